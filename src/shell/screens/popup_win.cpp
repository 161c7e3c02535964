/*
 * Runs the level-complete popup. Show fills in the reward and heading, shrinks the buttons to
 * nothing, activates the object and hands over to OnOpen, which zooms onto the level and then
 * grows the buttons in a chain of tween completions. On a first win FlyCoins launches coins under
 * the popup's own object, and each arrival refreshes the coin count. The three button handlers
 * call LandCoins before anything else, so no coin is in flight when the level changes. Tween
 * callbacks reach the popup through a handle and check it, since it may be gone by then.
 */
#include "shell/screens/popup_win.h"

#include <algorithm>

#include "gameplay/game_controller.h"
#include "gameplay/level.h"
#include "platform/engine/core/type_registry.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/tween/tween.h"
#include "shell/audio/sound_manager.h"
#include "shell/core/motion.h"
#include "shell/core/task_util.h"
#include "shell/core/utils.h"
#include "shell/screens/key_controls.h"
#include "shell/screens/popup_setting.h"
#include "shell/screens/rate_controller.h"
#include "shell/screens/view_controller.h"
#include "shell/state/game_manager.h"
#include "shell/store/local_store.h"
#include "shell/ui/money_effect.h"
#include "shell/ui/notify.h"

HH_COMPONENT(PopupWin, "PopupWin",
             .Field("container", &PopupWin::container)
                 .Field("txtCoin", &PopupWin::txtCoin)
                 .Field("txtTitle", &PopupWin::txtTitle)
                 .Field("btnReplay", &PopupWin::btnReplay, engine::Required)
                 .Field("btnLevels", &PopupWin::btnLevels, engine::Required)
                 .Field("btnNext", &PopupWin::btnNext, engine::Required)
                 .Field("crossAds", &PopupWin::crossAds));

namespace {
// Grows from whatever scale the button has, which Show has set to zero. `done` runs only when the
// tween completes, and that is what puts the buttons in sequence.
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
    LandCoins();  // none left from a popup closed before its coins landed
    coinReward = reward;
    // OnOpen only ever grows the buttons, so without this reset a second win would show them at
    // the full size left by the first.
    for (auto* b : {btnReplay.get(), btnNext.get(), btnLevels.get()}) b->transform().SetLocalScale({0, 0, 0});
    if (auto* t = txtCoin.get()) t->SetText(Utils::FormatNumber(reward));
    // Winning the last level ends the game: the heading says so.
    bool gameComplete = GameManager::CurrentLevel >= LocalStore::TotalLevel && LocalStore::IsWinAll();
    // The win-all flag is stored for good, so the level is tested as well: an earlier level
    // replayed after the game is won still gets the level heading.
    if (auto* t = txtTitle.get()) t->SetText(gameComplete ? kGameComplete : kLevelComplete);
    PlayEffect("sfx_win");
    // The level's own buttons would sit bright and live under the popup's.
    if (GameController* gc = GameController::Instance) gc->ShowPlayButtons(false);
    if (ViewController* vc = ViewController::Instance)
        if (auto* keys = vc->GetComponent<KeyControls>(); keys && keys->settingPopup)
            if (keys->settingPopup->settingGroupShowing) keys->settingPopup->ZoomInSetting();
    gameObject()->SetActive(true);
    OnOpen();
}

void PopupWin::OnOpen() {
    PlayEffect("sfx_win_pop_up");
    GameController* gc = GameController::Instance;
    Level* level = gc ? gc->level.get() : nullptr;
    engine::Camera* cam = engine::Camera::main();
    // Reduced motion: the level stays as it is, the buttons simply appear.
    bool zoom = !motion::Reduced();
    // The 0.6 matches the scale the level shrinks to below. A target at (2, 5) with the camera at
    // z -10 sends the camera to (1.2, 3, -6), which is where the target itself ends up if it
    // shrinks with a level placed at the world's origin.
    if (zoom && level && cam && level->targetPos) {
        engine::Vec3 t = level->targetPos->transform().position();
        float cz = cam->transform().position().z;
        tween::Move(cam->gameObject(), {0.6f * t.x, 0.6f * t.y, 0.6f * cz}, 0.5f);
    }
    engine::Handle<PopupWin> self = this;
    // Copied now, because growButtons may run half a second later and must go by the win that
    // opened the popup.
    bool firstWin = gc && gc->firstWin;
    auto growButtons = [self, firstWin] {
        PopupWin* p = self.get();
        if (!p) return;
        if (firstWin) p->FlyCoins();
        // Replay, levels and next grow in turn at 0.25 s each, so the last is full 0.75 s after
        // the chain starts, and only then are the cross ads shown. A popup that is gone ends the
        // chain at the next check.
        Grow(p->btnReplay.get(), [self] {
            if (PopupWin* p2 = self.get())
                Grow(p2->btnLevels.get(), [self] {
                    if (PopupWin* p3 = self.get())
                        Grow(p3->btnNext.get(), [self] {
                            if (PopupWin* p4 = self.get())
                                if (CrossAdsEvent* e = p4->crossAds.get()) e->ShowCrossAds();
                        });
                });
        });
    };
    // With the zoom, the buttons wait for the 0.5 s shrink to complete. Without it there is no
    // tween to wait for, so the chain starts within this call.
    if (zoom && level)
        tween::Scale(level->gameObject(), {0.6f, 0.6f, 0.6f}, 0.5f).OnComplete(growButtons);
    else
        growButtons();
    // Independent of the button chain. The level number is read when the call fires, and the rate
    // controller decides whether that level earns a prompt.
    tween::DelayedCall(0.25f, [] {
        if (RateController* rc = RateController::instance) rc->CheckRateStatus(GameManager::CurrentLevel);
    });
}

void PopupWin::OnReplay() {
    LandCoins();
    gameObject()->SetActive(false);
    if (GameController* gc = GameController::Instance) gc->OnReplay();
}

void PopupWin::OnNext() {
    LandCoins();
    gameObject()->SetActive(false);
    if (GameController* gc = GameController::Instance) gc->OnNextLevel();
}

// Show hid the level's own buttons. This way out leads to the level list and not through the game
// controller's replay or next, so they are turned back on here.
void PopupWin::OnSelectLevel() {
    LandCoins();
    if (GameController* gc = GameController::Instance) gc->ShowPlayButtons(true);
    if (ViewController* vc = ViewController::Instance) vc->ShowLevel();
    gameObject()->SetActive(false);
}

// Takes the total from the controller instead of adding up per coin, so the text is right however
// many coins have landed. Without a controller the reward given to Show stays.
void PopupWin::ShowCoinCount() {
    GameController* gc = GameController::Instance;
    if (gc) coinReward = gc->match_Coin;
    if (auto* t = txtCoin.get()) t->SetText(Utils::FormatNumber(coinReward));
}

void PopupWin::FlyCoins() {
    auto* canvasRect = gameObject()->GetComponent<engine::ui::RectTransform>();
    engine::Camera* cam = engine::Camera::main();
    GameController* gc = GameController::Instance;
    Level* level = gc ? gc->level.get() : nullptr;
    engine::ui::Text* counter = txtCoin.get();
    if (!canvasRect || !cam || !counter) return;
    // From the pose (or the screen's middle) to the coin count, over a curve that rises first.
    engine::Vec3 from3 = level && level->winPos ? level->winPos->transform().position() : cam->transform().position();
    engine::Vec2 from = TaskUtil::WorldToCanvasPosition(*canvasRect, *cam, from3);
    engine::Rect r = engine::ui::RectOf(*counter->gameObject()).canvasRect();
    // Aims 40 units in from the counter's left edge at half its height: a rect at (100, 200) with
    // height 60 gives (140, 230).
    engine::Vec2 to{r.x + 40, r.y + r.height / 2};
    engine::Vec2 mid = (from + to) * 0.5f + engine::Vec2{-160, 220};
    engine::Handle<PopupWin> self = this;
    // Four coins picked up give 3 + 4 = 7 flying coins, while fifteen would give 18 and are capped
    // at 12. Without a controller the three basic coins still fly.
    int count = std::min(kMaxFlyingCoins, kFirstWinCoins + std::max(0, gc ? gc->coinsPicked : 0));
    for (int i = 0; i < count; ++i) {
        engine::GameObject* coin = engine::ui::CreateElement("FlyingCoin", gameObject());
        auto& rt = engine::ui::RectOf(*coin);
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetSizeDelta({90, 90});
        rt.SetAnchoredPosition(from);
        // Hidden until its own start, or the waiting coins would be seen piled up at the starting
        // point.
        coin->transform().SetLocalScale({0, 0, 0});
        auto* img = coin->AddComponent<engine::ui::Image>();
        img->SetSprite("UI/coin");
        img->preserveAspect = true;
        img->raycastTarget = false;
        auto* money = coin->AddComponent<MoneyEffect>();
        money->onArrive = [self] {
            if (PopupWin* p = self.get()) {
                p->ShowCoinCount();
                PlayEffect("sfx_coins_land");
            }
        };
        engine::Handle<MoneyEffect> m = money;
        // Coin i leaves i * 0.15 s after the call, so the twelfth starts at 1.65 s and, with a 0.7
        // s flight, lands at about 2.35 s. The handle check covers a coin that is gone before its
        // turn.
        tween::DelayedCall(i * kCoinGap, [m, from, mid, to] {
            MoneyEffect* e = m.get();
            if (!e) return;
            tween::Scale(e->gameObject(), {1, 1, 1}, 0.15f);
            e->MoveTaget({{from, 0}, {mid, 0}, {to, 0}}, kCoinFlight);
        }).SetTarget(coin);
    }
    if (Notify* n = Notify::instance) n->Show("+" + std::to_string(count * MoneyEffect::kCoinValue) + " coins!", 0.4f);
}

void PopupWin::LandCoins() {
    // Each coin gets its MoneyEffect when it is created, so this also finds the ones still waiting
    // at zero scale for their delayed start.
    for (auto* m : gameObject()->GetComponentsInChildren<MoneyEffect>(true)) m->Arrive();
    // Their "+15 coins!" goes with them, not on into the next level.
    if (Notify* n = Notify::instance) n->Hide();
}
