/*
 * Runs an action later as a routine on its owner, rounds values, and maps world points onto a
 * canvas.
 */
#include "shell/core/task_util.h"

#include <cmath>

#include "platform/engine/render/camera.h"
#include "platform/engine/ui/rect_transform.h"

namespace {
engine::Routine DelayRoutine(std::function<void()> action, float seconds) {
    co_await engine::WaitSeconds(seconds);
    if (action) action();
}
}  // namespace

engine::RoutineId TaskUtil::Delay(engine::Component* owner, std::function<void()> action, float seconds) {
    // No owner means no routine: the action is dropped and the id is empty.
    if (!owner) return {};
    return owner->StartRoutine(DelayRoutine(std::move(action), seconds));
}

float TaskUtil::Round(float value, int digits) {
    // Work in double on the decimal text's value, so 0.125f counts as exactly 12.5 hundredths.
    double scale = std::pow(10.0, digits);
    double scaled = static_cast<double>(value) * scale;
    // 0.165f is stored slightly above 0.165 and scales to about 16.5000007; snapped to 16.5 it
    // rounds to the even 16, giving 0.16 instead of 0.17.
    double nearestHalf = std::round(scaled * 2.0) / 2.0;
    if (std::fabs(scaled - nearestHalf) < 1e-4 && std::fabs(std::fmod(nearestHalf, 1.0)) == 0.5)
        scaled = nearestHalf;  // treat float noise around an exact half as the half
    return static_cast<float>(std::nearbyint(scaled) / scale);
}

engine::Vec2 TaskUtil::WorldToCanvasPosition(const engine::ui::RectTransform& canvas, const engine::Camera& camera,
                                             engine::Vec3 world) {
    engine::Vec3 v = camera.WorldToViewportPoint(world);
    engine::Rect r = canvas.rect();
    // Viewport 0.5 on an 800 wide canvas with pivot 0.5 gives 400 - 400 = 0, the pivot itself.
    return {v.x * r.width - r.width * canvas.pivot().x, v.y * r.height - r.height * canvas.pivot().y};
}
