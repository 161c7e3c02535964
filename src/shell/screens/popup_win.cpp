#include "shell/screens/popup_win.h"

#include "gameplay/game_controller.h"
#include "gameplay/level.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/type_registry.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/text.h"
#include "platform/tween/tween.h"
#include "shell/audio/sound_manager.h"
#include "shell/core/utils.h"
#include "shell/screens/rate_controller.h"
#include "shell/screens/view_controller.h"
#include "shell/state/game_manager.h"
#include "shell/state/local_store.h"

HH_COMPONENT(PopupWin, "PopupWin",
             .Field("container", &PopupWin::container)
             .Field("txtCoin", &PopupWin::txtCoin)
             .Field("txtTitle", &PopupWin::txtTitle)
             .Field("btnReplay", &PopupWin::btnReplay, engine::Required)
             .Field("btnLevels", &PopupWin::btnLevels, engine::Required)
             .Field("btnNext", &PopupWin::btnNext, engine::Required)
             .Field("crossAds", &PopupWin::crossAds));

namespace {
void Grow(engine::ui::Button* b, std::function<void()> done) {
    tween::Scale(b->gameObject(), {1, 1, 1}, 0.25f).OnComplete(std::move(done));
}
}  // namespace

void PopupWin::Awake() {
    btnReplay->onClick.AddListener(this, [this] { OnReplay(); });
    btnNext->onClick.AddListener(this, [this] { OnNext(); });
    btnLevels->onClick.AddListener(this, [this] { OnSelectLevel(); });
}

void PopupWin::Show(int reward) {
    coinReward = reward;
    for (auto* b : {btnReplay.get(), btnNext.get(), btnLevels.get()}) b->transform().SetLocalScale({0, 0, 0});
    if (auto* t = txtCoin.get()) t->SetText(Utils::FormatNumber(reward));
    // Winning the last level ends the game: the heading says so.
    bool gameComplete = GameManager::CurrentLevel >= LocalStore::TotalLevel && LocalStore::IsWinAll();
    if (auto* t = txtTitle.get()) t->SetText(gameComplete ? kGameComplete : kLevelComplete);
    PlayEffect("sfx_win");
    gameObject()->SetActive(true);
    OnOpen();
}

void PopupWin::OnOpen() {
    PlayEffect("sfx_win_pop_up");
    GameController* gc = GameController::Instance;
    Level* level = gc ? gc->level.get() : nullptr;
    engine::Camera* cam = engine::Camera::main();
    if (level && cam && level->targetPos) {
        engine::Vec3 t = level->targetPos->transform().position();
        float cz = cam->transform().position().z;
        tween::Move(cam->gameObject(), {0.6f * t.x, 0.6f * t.y, 0.6f * cz}, 0.5f);
    }
    engine::Handle<PopupWin> self = this;
    auto growButtons = [self] {
        PopupWin* p = self.get();
        if (!p) return;
        Grow(p->btnReplay.get(), [self] {
            if (PopupWin* p2 = self.get())
                Grow(p2->btnLevels.get(), [self] {
                    if (PopupWin* p3 = self.get()) Grow(p3->btnNext.get(), {});
                });
        });
    };
    if (level)
        tween::Scale(level->gameObject(), {0.6f, 0.6f, 0.6f}, 0.5f).OnComplete(growButtons);
    else
        growButtons();
    tween::DelayedCall(0.25f, [] {
        if (RateController* rc = RateController::instance) rc->CheckRateStatus(GameManager::CurrentLevel);
    });
}

void PopupWin::OnReplay() {
    gameObject()->SetActive(false);
    if (GameController* gc = GameController::Instance) gc->OnReplay();
}

void PopupWin::OnNext() {
    gameObject()->SetActive(false);
    if (GameController* gc = GameController::Instance) gc->OnNextLevel();
}

void PopupWin::OnSelectLevel() {
    if (ViewController* vc = ViewController::Instance) vc->ShowLevel();
    gameObject()->SetActive(false);
}
