/*
 * Opens a popup by growing its container from zero scale, and closes it after a short delay
 * without a closing animation.
 */
#include "shell/screens/base_popup.h"

#include "platform/tween/tween.h"

void BasePopup::Show(std::function<void()> showComplete) {
    if (auto* c = container.get()) c->transform().SetLocalScale({0, 0, 0});
    gameObject()->SetActive(true);
    if (auto* c = container.get())
        tween::Scale(c, {1, 1, 1}, 0.5f).SetEase(tween::Ease::OutExpo).OnComplete(std::move(showComplete));
}

void BasePopup::OnClose(std::function<void()> nextAction) {
    engine::Handle<BasePopup> self = this;
    tween::DelayedCall(0.125f, [self, nextAction = std::move(nextAction)] {
        // The action runs before hiding and may destroy the popup, so the handle is looked up only
        // afterwards.
        if (nextAction) nextAction();
        if (BasePopup* p = self.get()) {
            if (auto* c = p->container.get()) c->transform().SetLocalScale({0, 0, 0});
            p->gameObject()->SetActive(false);
        }
    });
}
