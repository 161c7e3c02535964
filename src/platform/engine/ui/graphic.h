#pragma once
// Base of the UI elements that draw: images and labels. A graphic has a colour
// (faded through the tint interface), may be hit by the pointer, and carries
// a second colour that the control owning it sets for its pressed or disabled
// look, so that a control's look never overwrites the colour code gave it.
#include "platform/engine/colorable.h"
#include "platform/engine/core/object.h"
#include "platform/engine/render/drawable.h"
#include "platform/engine/ui/rect_transform.h"

namespace engine::ui {

// How a graphic is to be drawn this frame, worked out by its canvas.
struct GraphicDraw {
    // The element's own space -> units of the overlay pass.
    Affine2 toPass;
    // The product of the CanvasGroup alphas above it.
    float alpha = 1;
    // Target pixels per canvas unit, not counting the element's own scale
    // (labels rasterise at this density, so a scale tween never re-renders them).
    float canvasPixelsPerUnit = 1;
    // Target pixels per unit of the element's own space, its scale included.
    float pixelsPerUnit = 1;
};

class Graphic : public Component, public Colorable {
public:
    // Template fields "color" (through color() and SetColor) and "raycastTarget".
    bool raycastTarget = true;

    Color color() const override { return color_; }
    void SetColor(Color c) override { color_ = c; }

    Color stateTint() const { return stateTint_; }
    void SetStateTint(Color c) { stateTint_ = c; }

    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
    // The colour drawn: the colour times the control's tint, alpha times the groups'.
    Color DrawColor(float groupAlpha) const {
        Color c = color_ * stateTint_;
        c.a *= groupAlpha;
        return c;
    }
    // Called by the canvas, in drawing order, while the graphic is active and enabled.
    virtual void DrawGraphic(RenderContext& ctx, const GraphicDraw& d) = 0;
    // Whether a point in the element's own space hits it: inside its rectangle.
    virtual bool HitTest(Vec2 localPoint) const {
        auto* rt = rectTransform();
        return rt && rt->rect().Contains(localPoint);
    }

protected:
    Color color_ = Color::White();

private:
    Color stateTint_ = Color::White();
};

// Clips the drawing and the pointer hits of everything below it to its own
// rectangle (the viewport of a scrolling list).
class RectMask final : public Component {};

}  // namespace engine::ui
