#include "shell/screens/rate_controller.h"

#include "platform/engine/type_registry.h"
#include "platform/tween/tween.h"
#include "services/bridge.h"
#include "shell/core/task_util.h"
#include "shell/state/local_store.h"

HH_COMPONENT(RatePopup, "RatePopup", .Field("container", &RatePopup::container));
HH_COMPONENT(RateController, "RateController", .Field("ratePopup", &RateController::ratePopup));

bool RateController::HasRate() { return LocalStore::GetFlag("HasRateKey", false); }
void RateController::SetHasRate(bool v) { LocalStore::SetFlag("HasRateKey", v); }
int RateController::RateLevel() { return LocalStore::GetInt("RateLevelKey", 0); }
void RateController::SetRateLevel(int v) { LocalStore::SetInt("RateLevelKey", v); }

void RateController::CheckRateStatus(int currentLevel) {
    bool offered = currentLevel == 5 || currentLevel == 15 || currentLevel == 50;
    if (!offered || RateLevel() >= currentLevel || HasRate()) return;
    ShowRatePopup();
    SetRateLevel(currentLevel);
}

void RateController::ShowRatePopup() {
    TaskUtil::Delay(this, [this] {
        if (auto* p = ratePopup.get()) p->OnOpen();
    }, 0.5f);
}

void RatePopup::OnOpen() {
    engine::Handle<RatePopup> self = this;
    Show([self] {
        tween::DelayedCall(0.5f, [self] {
            if (RatePopup* p = self.get()) p->allowClickClose = true;
        });
    });
}

void RatePopup::OnExit() {
    if (!allowClickClose) return;
    allowClickClose = false;
    OnClose({});
}

void RatePopup::OnRateButtonClick() {
    RateController::SetHasRate(true);
    if (Bridge* b = Bridge::Instance()) b->OpenRate();
    if (allowClickClose) {
        allowClickClose = false;
        OnClose({});
    }
}
