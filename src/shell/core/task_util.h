#pragma once
// Delayed actions owned by a component, and rounding for the layout widgets.
#include <functional>

#include "platform/engine/core/object.h"

namespace engine {
class Camera;
namespace ui {
class RectTransform;
}
}  // namespace engine

class TaskUtil {
public:
    // Calls `action` after `seconds` of game time, unless the owner is
    // disabled or destroyed first (its routines stop then).
    static engine::RoutineId Delay(engine::Component* owner, std::function<void()> action, float seconds);
    // Rounds to `digits` decimals, halves to the even neighbour (0.125 -> 0.12).
    static float Round(float value, int digits);
    // A world point's place on a canvas: its viewport position through `camera`
    // scaled to the canvas rectangle, measured from the rectangle's pivot.
    static engine::Vec2 WorldToCanvasPosition(const engine::ui::RectTransform& canvas, const engine::Camera& camera,
                                              engine::Vec3 world);
};
