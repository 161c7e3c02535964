#pragma once
// The screen: the pixels drawn to (a window's drawable area, or the offscreen
// target when headless) and, inside it, the 9:16 view area that the camera
// and the UI canvas fill; the rest is letterbox bars.
//
// Screen positions are in pixels with the origin at the bottom-left corner
// and y up (as pointer positions are reported). Target pixels, used inside
// the renderer, have the origin at the top-left and y down.
#include "platform/engine/core/math.h"
#include "platform/engine/render/drawable.h"

namespace engine {

// Width over height of the view area: the reference shape is portrait 9:16;
// screens from a tall 9:21 phone to a 3:4 tablet are filled whole, anything
// narrower or wider gets bars down to the nearest of those two shapes.
constexpr float kViewAspect = 9.0f / 16.0f;
constexpr float kTallestViewAspect = 9.0f / 21.0f;
constexpr float kWidestViewAspect = 3.0f / 4.0f;
// The UI canvas, in canvas units.
constexpr float kCanvasWidth = 1080.0f;
constexpr float kCanvasHeight = 1920.0f;
// The offscreen target when none is configured.
constexpr int kDefaultHeadlessWidth = 540;
constexpr int kDefaultHeadlessHeight = 960;

struct ScreenGeometry {
    int width = kDefaultHeadlessWidth;
    int height = kDefaultHeadlessHeight;
    // The view area in screen pixels (origin bottom-left).
    Rect viewport{0, 0, static_cast<float>(kDefaultHeadlessWidth), static_cast<float>(kDefaultHeadlessHeight)};

    // The largest centred area of a width x height screen whose shape lies
    // between kTallestViewAspect and kWidestViewAspect.
    static ScreenGeometry Fit(int width, int height);
    // The view area in target pixels (origin top-left).
    Rect viewportTopDown() const { return {viewport.x, height - viewport.yMax(), viewport.width, viewport.height}; }
};

// The current engine's screen (its renderer's), or the default headless one.
ScreenGeometry CurrentScreen();

// Overlay pass units -> target pixels: the view is 1920 units high, as wide as
// its shape makes it; and the target pixels per unit.
Affine2 CanvasToTargetMatrix(const ScreenGeometry& screen);
float CanvasPixelsPerUnit(const ScreenGeometry& screen);
// World units -> target pixels for an orthographic view of half height
// `orthographicSize` centred on `center`.
Affine2 WorldToTargetMatrix(const ScreenGeometry& screen, Vec2 center, float orthographicSize);

// Screen pixels <-> canvas units.
Vec2 ScreenToCanvasPoint(const ScreenGeometry& screen, Vec2 screenPoint);
Vec2 CanvasToScreenPoint(const ScreenGeometry& screen, Vec2 canvasPoint);

// Screen size as game code asks for it.
struct Screen {
    static int width() { return CurrentScreen().width; }
    static int height() { return CurrentScreen().height; }
};

}  // namespace engine
