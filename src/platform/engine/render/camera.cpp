/*
 * Maps between world units, target pixels, screen points and viewport points for the current
 * screen. Enabling and disabling cameras maintains one shared list, and main() searches it for the
 * camera that draws the world. Conversions go through WorldToTargetMatrix or its inverse. Target y
 * runs down while screen y runs up, so crossing between the two flips y against the screen height.
 */
#include "platform/engine/render/camera.h"

#include <algorithm>
#include <vector>

#include "platform/engine/core/type_registry.h"

namespace engine {

HH_COMPONENT(Camera, "Camera",
             .Field("orthographicSize", &Camera::orthographicSize).Field("backgroundColor", &Camera::backgroundColor));

namespace {
// Enabled cameras in the order they were enabled.
std::vector<Camera*>& enabledCameras() {
    // Created on first call, so static initialisation order does not matter. The list borrows its
    // pointers; OnDisable takes them out.
    static std::vector<Camera*> cameras;
    return cameras;
}
}  // namespace

void Camera::OnEnable() { enabledCameras().push_back(this); }

void Camera::OnDisable() {
    auto& list = enabledCameras();
    // Keeps the order of the remaining cameras, which main() depends on for its fallback.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : enabledCameras()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->CompareTag("MainCamera")) return c;
        // Remembered as the fallback while the search for a tagged camera goes on.
        if (!first) first = c;
    }
    return first;
}

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : kViewAspect;
}

Rect Camera::pixelRect() const { return CurrentScreen().viewport; }

Rect Camera::WorldBounds() const {
    Vec2 c = transform().position().xy();
    // Size 10 with aspect 0.5625 gives h = 10 and w = 5.625, so a rectangle 11.25 wide and 20
    // high.
    float h = orthographicSize, w = orthographicSize * aspect();
    return {c.x - w, c.y - h, 2 * w, 2 * h};
}

Affine2 Camera::WorldToTargetMatrix(const ScreenGeometry& screen) const {
    // The qualifier is needed: inside the class, the member's name hides the free function.
    return engine::WorldToTargetMatrix(screen, transform().position().xy(), orthographicSize);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    ScreenGeometry s = CurrentScreen();
    Vec2 t = WorldToTargetMatrix(s).Apply(world.xy());
    return {t.x, s.height - t.y, world.z - transform().position().z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    ScreenGeometry s = CurrentScreen();
    Vec2 w = WorldToTargetMatrix(s).Inverse().Apply({screen.x, s.height - screen.y});
    // Adds back the camera z that WorldToScreenPoint subtracted, so the two are inverses in depth
    // too.
    return {w, transform().position().z + screen.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 screen) const {
    Rect r = pixelRect();
    return {(screen.x - r.x) / r.width, (screen.y - r.y) / r.height, screen.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 viewport) const {
    Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const { return ScreenToViewportPoint(WorldToScreenPoint(world)); }

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const { return ScreenToWorldPoint(ViewportToScreenPoint(viewport)); }

Affine2 MainWorldToTargetMatrix(const ScreenGeometry& screen) {
    if (Camera* c = Camera::main()) return c->WorldToTargetMatrix(screen);
    return WorldToTargetMatrix(screen, {0, 0}, 10);
}

Vec2 ScreenToWorldThroughMain(Vec2 p) {
    ScreenGeometry s = CurrentScreen();
    return MainWorldToTargetMatrix(s).Inverse().Apply({p.x, s.height - p.y});
}

Vec2 WorldToScreenThroughMain(Vec2 p) {
    ScreenGeometry s = CurrentScreen();
    Vec2 t = MainWorldToTargetMatrix(s).Apply(p);
    return {t.x, s.height - t.y};
}

}  // namespace engine
