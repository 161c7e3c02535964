/*
 * Decides when to invite the player to rate the game and runs the star prompt. CheckRateStatus
 * passes a level on to ShowRatePopup, which opens the popup half a second later. A tap on any star
 * stores the rated flag, which ends all later offers, while OnExit leaves that flag alone so the
 * next offered level may ask again. Closing is governed by allowClickClose, which is set after the
 * popup has been shown and cleared by the first close.
 */
#include "shell/screens/rate_controller.h"

#include "platform/engine/core/type_registry.h"
#include "platform/engine/log.h"
#include "platform/engine/ui/image.h"
#include "platform/tween/tween.h"
#include "services/bridge.h"
#include "services/toast_util.h"
#include "shell/core/task_util.h"
#include "shell/store/local_store.h"
#include "shell/ui/base_button.h"

HH_COMPONENT(RatePopup, "RatePopup",
             .Field("container", &RatePopup::container)
                 .Field("stars", &RatePopup::stars)
                 .Field("btnClose", &RatePopup::btnClose));
HH_COMPONENT(RateController, "RateController", .Field("ratePopup", &RateController::ratePopup));

namespace {
const engine::Color kLit{1, 0.82f, 0.25f, 1};
const engine::Color kUnlit{0.55f, 0.53f, 0.6f, 1};
}  // namespace

bool RateController::HasRate() { return LocalStore::GetFlag("HasRateKey", false); }
void RateController::SetHasRate(bool v) { LocalStore::SetFlag("HasRateKey", v); }
int RateController::RateLevel() { return LocalStore::GetInt("RateLevelKey", 0); }
void RateController::SetRateLevel(int v) { LocalStore::SetInt("RateLevelKey", v); }

void RateController::CheckRateStatus(int currentLevel) {
    bool offered = currentLevel == 5 || currentLevel == 15 || currentLevel == 50;
    // The stored level makes each offer a single one: with 15 stored, winning level 5 or 15 again
    // asks nothing, but level 50 still does.
    if (!offered || RateLevel() >= currentLevel || HasRate()) return;
    if (!ratePopup) {
        // Storing the level without a prompt to show would use the offer up unseen.
        engine::log::Warning("no rating prompt to show after level {}", currentLevel);
        return;
    }
    ShowRatePopup();
    SetRateLevel(currentLevel);
}

void RateController::ShowRatePopup() {
    TaskUtil::Delay(
        this,
        [this] {
            if (auto* p = ratePopup.get()) p->OnOpen();
        },
        0.5f);
}

void RatePopup::Awake() {
    for (size_t i = 0; i < stars.size(); ++i)
        if (BaseButton* b = stars[i].get()) {
            // Star numbers start at 1, so stars[0] reports 1. The lambda holds its own copy, as
            // `i` is gone by the time of a tap.
            int count = static_cast<int>(i) + 1;
            b->onClick.AddListener(this, [this, count] { OnStarClick(count); });
        }
    if (BaseButton* b = btnClose.get()) b->onClick.AddListener(this, [this] { OnExit(); });
}

void RatePopup::OnOpen() {
    chosenStars = 0;
    LightStars(static_cast<int>(stars.size()));
    engine::log::Info("rating prompt shown");
    engine::Handle<RatePopup> self = this;
    Show([self] {
        tween::DelayedCall(0.5f, [self] {
            if (RatePopup* p = self.get()) p->allowClickClose = true;
        });
    });
}

void RatePopup::OnExit() {
    // Taps are ignored until half a second after Show reports back, and clearing the flag keeps a
    // second tap from closing the popup twice.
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

void RatePopup::OnStarClick(int count) {
    chosenStars = count;
    LightStars(count);
    // Only the last star in the list counts as the top one: of five, star 5 opens the rating and
    // star 4 gets the thanks.
    if (count >= static_cast<int>(stars.size())) {
        OnRateButtonClick();
        return;
    }
    // A player who gave fewer stars has answered: thank them and never ask again.
    RateController::SetHasRate(true);
    ToastUtil::ShowMessage(kThanksMessage, ToastUtil::Position::Center, 1.5f);
    if (allowClickClose) {
        allowClickClose = false;
        OnClose({});
    }
}

void RatePopup::LightStars(int count) {
    // A count of 3 lights indexes 0 to 2 and dims the rest.
    for (size_t i = 0; i < stars.size(); ++i)
        if (BaseButton* b = stars[i].get())
            if (auto* img = b->GetComponent<engine::ui::Image>())
                img->SetColor(static_cast<int>(i) < count ? kLit : kUnlit);
}
