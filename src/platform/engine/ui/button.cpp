/*
 * Pointer events and SetInteractable change the button's state, then call ApplyLook, which derives
 * tint and scale from it. Update calls it too, so an interactable field written directly also
 * shows. A click runs the onClick listeners through Press, which checks IsInteractable but not the
 * pressed flag.
 */
#include "platform/engine/ui/button.h"

#include "platform/engine/core/type_registry.h"

namespace engine::ui {

static const bool kButtonTransitionNames = (DeclareEnum<ButtonTransition>({"None", "ColorTint", "Scale"}), true);

HH_COMPONENT(Button, "Button",
             .Field("interactable", &Button::interactable)
                 .Field("transition", &Button::transition)
                 .Field("normalColor", &Button::normalColor)
                 .Field("pressedColor", &Button::pressedColor)
                 .Field("disabledColor", &Button::disabledColor)
                 .Field("pressedScale", &Button::pressedScale)
                 .Field("targetGraphic", &Button::targetGraphic));

void Button::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    ApplyLook();
}

void Button::SetInteractable(bool value) {
    interactable = value;
    ApplyLook();
}

void Button::Press() {
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerDown(const PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    ApplyLook();
}

void Button::OnPointerUp(const PointerEventData&) {
    pressed_ = false;
    ApplyLook();
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

void Button::OnDisable() {
    // Cleared first so that ApplyLook restores the resting scale whatever IsInteractable reports.
    pressed_ = false;
    ApplyLook();
}

void Button::ApplyLook() {
    bool usable = IsInteractable();
    // A button made usable again under a held pointer stays unpressed until the next pointer down.
    if (!usable) pressed_ = false;
    if (Graphic* g = targetGraphic.get()) {
        // Other transitions send white, replacing a tint left from ColorTint.
        Color tint = Color::White();
        if (transition == ButtonTransition::ColorTint)
            tint = !usable ? disabledColor : pressed_ ? pressedColor : normalColor;
        g->SetStateTint(tint);
    }
    bool wantScaled = transition == ButtonTransition::Scale && pressed_;
    // The resting scale is read only on entering the scaled state, so repeated calls don't
    // compound: 1 becomes 0.92, never 0.8464.
    if (wantScaled && !scaled_) {
        restingScale_ = transform().localScale();
        transform().SetLocalScale({restingScale_.x * pressedScale, restingScale_.y * pressedScale, restingScale_.z});
    } else if (!wantScaled && scaled_) {
        transform().SetLocalScale(restingScale_);
    }
    scaled_ = wantScaled;
}

}  // namespace engine::ui
