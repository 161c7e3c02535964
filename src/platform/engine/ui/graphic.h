#pragma once
// Base of the UI elements that draw: images and labels. A graphic has a colour
// (faded through the tint interface), may be hit by the pointer, and carries
// a second colour that the control owning it sets for its pressed or disabled
// look, so that a control's look never overwrites the colour code gave it.
#include "platform/engine/colorable.h"
#include "platform/engine/object.h"
#include "platform/engine/ui/rect_transform.h"

namespace engine::ui {

class Graphic : public Component, public Colorable {
public:
    // Template fields "color" and "raycastTarget". (The colour is `tint` in
    // code because color() is the tint interface's reader.)
    Color tint = Color::White();
    bool raycastTarget = true;

    Color color() const override { return tint; }
    void SetColor(Color c) override { tint = c; }

    Color stateTint() const { return stateTint_; }
    void SetStateTint(Color c) { stateTint_ = c; }

    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
    // Whether a point in the element's own space hits it: inside its rectangle.
    virtual bool HitTest(Vec2 localPoint) const {
        auto* rt = rectTransform();
        return rt && rt->rect().Contains(localPoint);
    }

private:
    Color stateTint_ = Color::White();
};

// Clips the drawing and the pointer hits of everything below it to its own
// rectangle (the viewport of a scrolling list).
class RectMask : public Component {};

}  // namespace engine::ui
