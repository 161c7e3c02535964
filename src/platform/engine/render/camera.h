#pragma once
// The orthographic camera: it looks down +z at the world from its position
// (normally (0, 0, -10)) and shows orthographicSize world units above and
// below its centre; the width follows the 9:16 view area. Its rotation and
// scale are ignored, and so is its depth: moving it along z never zooms.
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/render/drawable.h"
#include "platform/engine/render/screen.h"

namespace engine {

class Camera : public Component {
public:
    // Half the view's height in world units.
    float orthographicSize = 10;
    // Fills the view area before the world is drawn.
    Color backgroundColor{0, 0, 0, 1};

    // The camera that draws the world: the first active and enabled camera
    // tagged "MainCamera", else the first active and enabled camera; null when none.
    static Camera* main();

    // View width over height.
    float aspect() const;
    // The view area in screen pixels (origin bottom-left).
    Rect pixelRect() const;
    int pixelWidth() const { return static_cast<int>(pixelRect().width); }
    int pixelHeight() const { return static_cast<int>(pixelRect().height); }

    // Screen points are pixels from the bottom-left corner; z is the
    // distance in front of the camera (world z minus the camera's z).
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    // Viewport points run from (0, 0) at the view's bottom-left to (1, 1) at its top-right.
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 ScreenToViewportPoint(Vec3 screen) const;
    Vec3 ViewportToScreenPoint(Vec3 viewport) const;

    // The world rectangle the camera shows.
    Rect WorldBounds() const;
    // World units -> target pixels of `screen`.
    Affine2 WorldToTargetMatrix(const ScreenGeometry& screen) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// World units -> target pixels through Camera::main(), or, with no camera,
// through the view a default one (size 10 at the origin) would give.
Affine2 MainWorldToTargetMatrix(const ScreenGeometry& screen);
// Screen <-> world through the same view (z: the camera's, 0 in front of it).
Vec2 ScreenToWorldThroughMain(Vec2 screenPoint);
Vec2 WorldToScreenThroughMain(Vec2 worldPoint);

}  // namespace engine
