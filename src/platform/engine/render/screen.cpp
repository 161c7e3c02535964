/*
 * Computes the letterboxed view area of a screen and the matrices that map canvas and world units
 * to target pixels. Fit produces the geometry, and the other conversions derive from its viewport.
 * Canvas, world and screen have y up while target pixels have y down, hence the negative y scale
 * in the matrices and the height - y in the point conversions.
 */
#include "platform/engine/render/screen.h"

#include <cmath>

#include "platform/engine/render/renderer.h"

namespace engine {

ScreenGeometry ScreenGeometry::Fit(int width, int height) {
    // The UI asks several times a frame for the same screen: the last answer
    // is kept (one per thread, the function being pure).
    thread_local struct {
        bool valid = false;
        int width = 0, height = 0;
        ScreenGeometry geometry;
    } last;
    // Compared with the arguments as passed, before clamping, so a repeated 0x0 request also hits.
    if (last.valid && last.width == width && last.height == height) return last.geometry;
    ScreenGeometry g;
    g.width = width > 0 ? width : 1;
    g.height = height > 0 ? height : 1;
    float aspect = static_cast<float>(g.width) / g.height;
    float vw = static_cast<float>(g.width), vh = static_cast<float>(g.height);
    // For 1920x1080 the view is 1080 * 0.75 = 810 wide, with bars of 555 on both sides.
    if (aspect > kWidestViewAspect)
        vw = g.height * kWidestViewAspect;  // bars left and right
    else if (aspect < kTallestViewAspect)
        vh = g.width / kTallestViewAspect;  // bars above and below
    int w = std::max(1, static_cast<int>(std::lround(vw)));
    int h = std::max(1, static_cast<int>(std::lround(vh)));
    w = std::min(w, g.width);
    h = std::min(h, g.height);
    // Integer halves keep the view on whole pixels; an odd leftover pixel goes to the right or top
    // bar.
    g.viewport = {static_cast<float>((g.width - w) / 2), static_cast<float>((g.height - h) / 2), static_cast<float>(w),
                  static_cast<float>(h)};
    last.valid = true;
    last.width = width;
    last.height = height;
    last.geometry = g;
    return g;
}

ScreenGeometry CurrentScreen() {
    if (Renderer* r = Renderer::Get()) return r->screen();
    return ScreenGeometry::Fit(kDefaultHeadlessWidth, kDefaultHeadlessHeight);
}

float CanvasPixelsPerUnit(const ScreenGeometry& screen) { return screen.viewport.height / kCanvasHeight; }

// Canvas (0, 0) is the view's bottom-left corner. On a 540x960 screen the scale is 0.5, so (0, 0)
// maps to (0, 960) and (0, 1920) to (0, 0).
Affine2 CanvasToTargetMatrix(const ScreenGeometry& screen) {
    Rect vp = screen.viewportTopDown();
    float ppu = CanvasPixelsPerUnit(screen);
    return {ppu, 0, vp.x, 0, -ppu, vp.y + vp.height};
}

Affine2 WorldToTargetMatrix(const ScreenGeometry& screen, Vec2 center, float orthographicSize) {
    Rect vp = screen.viewportTopDown();
    // A half height of 5 on a 960-pixel view gives 96 pixels per unit. The lower limit prevents
    // division by zero or a flipped view.
    float ppu = vp.height / (2.0f * (orthographicSize > 1e-6f ? orthographicSize : 1e-6f));
    return {ppu, 0, vp.x + vp.width * 0.5f - center.x * ppu, 0, -ppu, vp.y + vp.height * 0.5f + center.y * ppu};
}

Vec2 ScreenToCanvasPoint(const ScreenGeometry& screen, Vec2 p) {
    return CanvasToTargetMatrix(screen).Inverse().Apply({p.x, screen.height - p.y});
}

Vec2 CanvasToScreenPoint(const ScreenGeometry& screen, Vec2 p) {
    Vec2 t = CanvasToTargetMatrix(screen).Apply(p);
    return {t.x, screen.height - t.y};
}

}  // namespace engine
