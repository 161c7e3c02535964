#pragma once
// A button: a click on it (press and release over it) calls its listeners.
// It shows whether it is pressed or disabled either by tinting its target
// graphic or by scaling itself; subclasses may replace the click handling
// (a press animation first) and call Press() when the action should run.
#include "platform/engine/core/object.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/pointer_events.h"
#include "platform/engine/ui/ui_event.h"

namespace engine::ui {

enum class ButtonTransition { None, ColorTint, Scale };

class Button : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    // Template fields.
    bool interactable = true;
    ButtonTransition transition = ButtonTransition::ColorTint;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // Scale of the pressed look, relative to the resting scale.
    float pressedScale = 0.92f;
    // The graphic the tint goes to; the graphic on the button's object when unset.
    Handle<Graphic> targetGraphic;

    UiEvent onClick;

    // The button's own flag, its object active and the component enabled, and
    // every CanvasGroup above it interactable.
    bool IsInteractable() const { return interactable && isActiveAndEnabled() && groups_.Get(*gameObject()); }
    void SetInteractable(bool value);
    bool isPressed() const { return pressed_; }

    // The ordinary click handling: calls the listeners if the button is
    // active, enabled and interactable.
    void Press();

    void Awake() override;
    // Asked afresh once active again (see InteractableCache).
    void OnEnable() override { groups_.Forget(); }
    void Update() override { ApplyLook(); }
    void OnDisable() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;

private:
    void ApplyLook();
    bool pressed_ = false;
    bool scaled_ = false;
    // The look is applied every frame: the groups above are not walked each time.
    mutable InteractableCache groups_;
    Vec3 restingScale_{1, 1, 1};
};

}  // namespace engine::ui
