/*
 * Turns a click into two chained scale tweens, up to percentScale and back, and calls Press when
 * the second one ends. isAnimRun is set before the first tween and cleared just before Press,
 * which is how a click in between is told apart and dropped; without isEffect, Press runs at once.
 */
#include "shell/ui/base_button.h"

#include "platform/engine/core/type_registry.h"
#include "platform/tween/tween.h"
#include "shell/audio/sound_manager.h"

// The engine button's fields come first, so a template sets them the same way.
HH_COMPONENT(BaseButton, "BaseButton",
             .Field("interactable", &BaseButton::interactable)
                 .Field("transition", &BaseButton::transition)
                 .Field("normalColor", &BaseButton::normalColor)
                 .Field("pressedColor", &BaseButton::pressedColor)
                 .Field("disabledColor", &BaseButton::disabledColor)
                 .Field("pressedScale", &BaseButton::pressedScale)
                 .Field("targetGraphic", &BaseButton::targetGraphic)
                 .Field("percentScale", &BaseButton::percentScale)
                 .Field("isEffect", &BaseButton::isEffect)
                 .Field("isSound", &BaseButton::isSound));

void BaseButton::OnPointerClick(const engine::ui::PointerEventData&) {
    if (isAnimRun) return;
    if (isEffect) {
        isAnimRun = true;
        engine::Vec3 rest = transform().localScale();
        // With the default of 110, k is 1.1, so a resting scale of 1 grows to 1.1.
        float k = percentScale / 100;
        // The tweens may outlive the button, so their callbacks look it up through a handle.
        engine::Handle<BaseButton> self = this;
        float phase = PhaseDuration();
        tween::Scale(gameObject(), {rest.x * k, rest.y * k, 0}, phase).OnComplete([self, rest, phase] {
            if (BaseButton* b = self.get())
                tween::Scale(b->gameObject(), rest, phase).OnComplete([self] {
                    if (BaseButton* b2 = self.get()) {
                        b2->isAnimRun = false;
                        b2->Press();
                    }
                });
        });
    } else {
        Press();
    }
    if (isSound) SoundManager::Instance()->PlaySoundEffect(ClickSound(), 1);
}
