#pragma once
// Where each animation of a skeleton file lies in its text, found by a scan
// that parses nothing: the pose skeleton is some 350 KB of animations, read
// apart and side by side (skeleton_data.cpp).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skeleton {

struct AnimationSpan {
    std::string name;       // the member's name, unescaped
    std::string_view text;  // its value, as written
};

struct SplitSkeletonText {
    // The file with the value of "animations" replaced by {}.
    std::string rest;
    // Sorted by name, as a JSON object's members are read.
    std::vector<AnimationSpan> animations;
};

// Nothing when the text is not plainly an object with one object
// "animations" of uniquely named members (the whole file is then read in
// one piece, which also names any fault); comments are allowed.
std::optional<SplitSkeletonText> SplitAnimations(std::string_view text);

}  // namespace skeleton
