#pragma once
// Helpers over the drawing interface's rectangle, which the UI uses for its
// layout in canvas units (y up).
#include "platform/engine/core/math.h"
#include "platform/engine/render/drawable.h"

namespace engine::ui {

using engine::Rect;

constexpr Vec2 RectMin(const Rect& r) { return {r.x, r.y}; }
constexpr Vec2 RectMax(const Rect& r) { return {r.xMax(), r.yMax()}; }
constexpr Vec2 RectSize(const Rect& r) { return {r.width, r.height}; }
constexpr Vec2 RectCenter(const Rect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }
constexpr Rect RectFromMinMax(Vec2 min, Vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
// Maps the drawing interface's unit square [-0.5, 0.5]^2 onto `r`.
constexpr Affine2 RectModel(const Rect& r) {
    return {r.width, 0, r.x + r.width * 0.5f, 0, r.height, r.y + r.height * 0.5f};
}

}  // namespace engine::ui
