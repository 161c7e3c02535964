#pragma once
// Delayed actions owned by a component, and rounding for the layout widgets.
#include <functional>

#include "platform/engine/object.h"

class TaskUtil {
public:
    // Calls `action` after `seconds` of game time, unless the owner is
    // disabled or destroyed first (its routines stop then).
    static engine::RoutineId Delay(engine::Component* owner, std::function<void()> action, float seconds);
    // Rounds to `digits` decimals, halves to the even neighbour (0.125 -> 0.12).
    static float Round(float value, int digits);
};
