#pragma once
// The ending features' section of the contact sheet.
#include <functional>
#include <string>

#include "platform/engine/core/math.h"

namespace contactsheet {

struct Drawers {
    std::function<void(const std::string& path, engine::Vec2 at, float scale)> sprite;
    // A looping animation held at `time`.
    std::function<void(const std::string& file, const std::string& animation, float time, engine::Vec2 at, float scale)>
        skeleton;
};

// Height in world units the section takes below `top`, with the rows its
// pictures add to the sheet's list of every picture.
constexpr float kFeaturesHeight = 19.0f;

// Draws every feature kind in its three states below `top`; returns the y under them.
float DrawFeatures(const Drawers& draw, float left, float right, float top);

}  // namespace contactsheet
