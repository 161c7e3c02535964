#pragma once
// One animation of a skeleton file read straight from its text, without
// building a JSON document first: the pose skeleton's 177 animations cost
// most of its reading that way. Only the plain case is read here: known
// keys, each once, values of the right kind and in range, no comments, no
// escapes or bytes beyond ASCII in texts. Anything else gives nothing, and
// the full reader (skeleton_data.cpp) reads the animation instead, with its
// warnings and its fault's place. What this gives equals the full reader's
// result, to the bit.
#include <optional>
#include <string>
#include <string_view>

#include "platform/skeleton/animation.h"

namespace skeleton {

class SkeletonData;

std::optional<Animation> QuickReadAnimation(std::string_view text, const std::string& name, const SkeletonData& data);

}  // namespace skeleton
