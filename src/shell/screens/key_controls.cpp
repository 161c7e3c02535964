/*
 * Turns key presses into calls on whichever popup or screen is in front. Update polls the keys
 * each frame and hands them to Back or Replay, which look up the screens through their shared
 * instances at the moment of the press. Back tries the layers in a fixed order, stops at the first
 * open one, and only then asks Busy whether it may change the screen. The order of those checks
 * decides what a key closes.
 */
#include "shell/screens/key_controls.h"

#include "gameplay/game_controller.h"
#include "platform/engine/core/type_registry.h"
#include "platform/engine/input/input.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "services/ad_video_overlay.h"
#include "shell/screens/fade_scene.h"
#include "shell/screens/list_level.h"
#include "shell/screens/main_view.h"
#include "shell/screens/popup_quit.h"
#include "shell/screens/popup_setting.h"
#include "shell/screens/popup_win.h"
#include "shell/screens/rate_controller.h"
#include "shell/screens/view_controller.h"

HH_COMPONENT(KeyControls, "KeyControls",
             .Field("quitPopup", &KeyControls::quitPopup).Field("settingPopup", &KeyControls::settingPopup));

namespace {
// A null component counts as not shown, so the get() of an unset handle can be passed straight in.
bool Shown(const engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }
}  // namespace

void KeyControls::Update() {
    engine::Input* in = engine::Input::Get();
    if (!in) return;
    bool back = in->GetKeyDown(engine::KeyCode::Escape) || in->GetKeyDown(engine::KeyCode::Back);
    bool replay = in->GetKeyDown(engine::KeyCode::R);
    // When both keys go down in the same frame, back wins and the replay is dropped.
    if (back)
        Back();
    else if (replay)
        Replay();
}

bool KeyControls::Busy() const {
    GameController* gc = GameController::Instance;
    if (!gc) return false;
    if (FadeScene* fade = gc->fadeScene.get())
        if (fade->render && fade->render->gameObject()->activeInHierarchy()) return true;
    // Outside the play screen only the flash can make the keys wait.
    ViewController* vc = ViewController::Instance;
    bool playing = vc && vc->viewState == ViewState::GamePlay;
    // Between the start of an outcome and the popup (or the replay) the level is not the player's.
    return playing && !gc->IsLive() && !Shown(gc->popupWin.get());
}

void KeyControls::Back() {
    // The video first: closing it early forfeits its reward, as its close control does.
    if (engine::GameObject* video = AdVideoOverlay::OpenPanel()) {
        if (auto* close = video->transform().Find("Close"))
            if (auto* b = close->gameObject()->GetComponent<engine::ui::Button>()) b->Press();
        // The return stands outside both tests: even when no Close button is found, the key is
        // used up and nothing beneath the video reacts.
        return;
    }
    if (PopupQuit* q = quitPopup.get(); q && q->isOpen()) {
        q->OnNo();
        return;
    }
    if (RateController::instance)
        if (RatePopup* r = RateController::instance->ratePopup.get(); Shown(r)) {
            r->OnExit();  // ignored while it is still opening
            return;
        }
    // The flag is set as soon as the group starts to open and cleared as soon as it starts to
    // close. A back during the opening is therefore swallowed by OnExit, while one during the
    // closing goes on to the checks below.
    if (PopupSetting* s = settingPopup.get(); s && s->settingGroupShowing) {
        s->OnExit();
        return;
    }
    if (ViewController* vc = ViewController::Instance; vc && vc->viewState == ViewState::Main && vc->mainView)
        if (auto* menu = vc->mainView->GetComponent<MainView>(); menu && menu->settingGroupShowing) {
            menu->OnSetting();  // closes the menu's settings group
            return;
        }
    // Tested after the popups, so an open one can still be closed while an outcome runs.
    if (Busy()) return;
    GameController* gc = GameController::Instance;
    ViewController* vc = ViewController::Instance;
    if (!vc) return;
    switch (vc->viewState) {
        case ViewState::GamePlay:
            if (gc && Shown(gc->popupWin.get()))
                gc->popupWin->OnSelectLevel();
            else if (gc)
                gc->OnHome();
            break;
        case ViewState::SelectLevel: vc->ShowMain(); break;
        case ViewState::Main:
            if (auto* q = quitPopup.get()) q->Open();
            break;
    }
}

void KeyControls::Replay() {
    if (Busy()) return;
    GameController* gc = GameController::Instance;
    ViewController* vc = ViewController::Instance;
    if (!gc || !vc || vc->viewState != ViewState::GamePlay || AdVideoOverlay::OpenPanel()) return;
    if (RateController::instance && Shown(RateController::instance->ratePopup.get())) return;
    if (Shown(gc->popupWin.get()))
        gc->popupWin->OnReplay();
    else if (gc->IsLive())
        gc->OnReplay();
}
