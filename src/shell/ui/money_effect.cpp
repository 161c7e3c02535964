/*
 * Flies a coin along a path tween whose end calls Arrive, which pays, notifies the listener and
 * destroys the object.
 */
#include "shell/ui/money_effect.h"

#include "gameplay/game_controller.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/type_registry.h"
#include "platform/tween/tween.h"

HH_COMPONENT(MoneyEffect, "MoneyEffect");

void MoneyEffect::MoveTaget(const std::vector<engine::Vec3>& points, float duration) {
    engine::Handle<MoneyEffect> self = this;
    tween::Path(gameObject(), points, duration, 10).SetTarget(gameObject()).OnComplete([self] {
        if (MoneyEffect* m = self.get()) m->Arrive();
    });
}

void MoneyEffect::Arrive() {
    // The tween's end and an early call can both come here; only the first one pays.
    if (paid_) return;
    paid_ = true;
    tween::Kill(gameObject());
    if (GameController* gc = GameController::Instance) gc->OnCoinChange(kCoinValue, true);
    if (onArrive) onArrive();
    engine::Destroy(gameObject());
}
