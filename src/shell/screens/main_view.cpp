/*
 * Handles the main menu's buttons and the folding group of settings. settingGroupShowing holds the
 * state the group is in or moving to, and isPlaySettingAnim makes OnSetting ignore taps until a
 * delayed call clears it. OnEnable puts both flags, the timer and the buttons back to closed. The
 * music and sound choices live in LocalStore, and the icons are drawn from there.
 */
#include "shell/screens/main_view.h"

#include "platform/engine/core/type_registry.h"
#include "platform/engine/device.h"
#include "platform/engine/ui/image.h"
#include "services/bridge.h"
#include "shell/screens/setting_group.h"
#include "shell/screens/view_controller.h"
#include "shell/state/game_manager.h"
#include "shell/store/local_store.h"
#include "shell/ui/base_button.h"

HH_COMPONENT(MainView, "MainView",
             .Field("buttonSetting", &MainView::buttonSetting, engine::Required)
                 .Field("buttonPlay", &MainView::buttonPlay, engine::Required)
                 .Field("listSettingButton", &MainView::listSettingButton)
                 .Field("buttonMusic", &MainView::buttonMusic, engine::Required)
                 .Field("buttonSound", &MainView::buttonSound, engine::Required)
                 .Field("buttonPelmora", &MainView::buttonPelmora, engine::Required)
                 .Field("musicImage", &MainView::musicImage, engine::Required)
                 .Field("musicEnableSprite", &MainView::musicEnableSprite)
                 .Field("musicDisableSprite", &MainView::musicDisableSprite)
                 .Field("soundImage", &MainView::soundImage, engine::Required)
                 .Field("soundEnableSprite", &MainView::soundEnableSprite)
                 .Field("soundDisableSprite", &MainView::soundDisableSprite)
                 .Field("crossAds", &MainView::crossAds));

// The handles are used without a null test, so all five buttons must be set before Awake runs.
void MainView::Awake() {
    buttonSetting->onClick.AddListener(this, [this] { OnSetting(); });
    buttonPlay->onClick.AddListener(this, [this] { OnShowLevel(); });
    buttonMusic->onClick.AddListener(this, [this] { OnMusicButtonClick(); });
    buttonSound->onClick.AddListener(this, [this] { OnSoundButtonClick(); });
    buttonPelmora->onClick.AddListener(this, [this] { OnPolicyButtonClick(); });
}

void MainView::OnEnable() {
    isPlaySettingAnim = false;
    settingGroupShowing = false;
    // A timer left from the previous showing could otherwise clear the flag in the middle of a new
    // animation.
    settingAnimDone_.Kill();
    // The menu may have been hidden with the group open or halfway, so the buttons are moved to
    // match the cleared flags.
    SnapGroupClosed();
    UpdateState();
    if (CrossAdsEvent* e = crossAds.get()) e->ShowCrossAds();
}

void MainView::UpdateState() {
    soundImage->SetSprite(LocalStore::SoundEnable() ? soundEnableSprite : soundDisableSprite);
    musicImage->SetSprite(LocalStore::MusicEnable() ? musicEnableSprite : musicDisableSprite);
}

void MainView::OnSetting() {
    if (isPlaySettingAnim) return;
    if (settingGroupShowing) {
        ZoomInSetting();
    } else {
        // The play screen's settings popup changes the same stored values, so the icons are read
        // again before the group comes into view.
        UpdateState();
        ZoomOutSetting();
    }
}

void MainView::ZoomOutSetting() {
    isPlaySettingAnim = true;
    // Set at the start of the animation, so the back key already treats the group as open.
    settingGroupShowing = true;
    PlayGroup("Out");
}

void MainView::ZoomInSetting() {
    isPlaySettingAnim = true;
    settingGroupShowing = false;
    PlayGroup("In");
}

void MainView::PlayGroup(const char* preset) {
    setting_group::Play(listSettingButton, preset);
    // OnShowLevel can start a closing while an opening still runs. If play is tapped 0.3 s into a
    // 0.5 s opening, the old timer would free the settings button only 0.2 s into the closing.
    settingAnimDone_.Kill();
    // The callback holds a handle, not a bare pointer, as the view may be gone by the time it
    // runs.
    engine::Handle<MainView> self = this;
    settingAnimDone_ = tween::DelayedCall(setting_group::kAnimSeconds, [self] {
                           if (MainView* v = self.get()) v->isPlaySettingAnim = false;
                       }).SetTarget(gameObject());
}

void MainView::SnapGroupClosed() { setting_group::SnapClosed(listSettingButton); }

// Unlike a tap on a level tile, this changes no level; it folds the group away, whatever the
// animation flag says, and shows the play screen.
void MainView::OnShowLevel() {
    ZoomInSetting();
    if (ViewController* vc = ViewController::Instance) vc->ShowGamePlay();
}

void MainView::OnMusicButtonClick() { setting_group::ToggleMusic(*musicImage, musicEnableSprite, musicDisableSprite); }

void MainView::OnSoundButtonClick() { setting_group::ToggleSound(*soundImage, soundEnableSprite, soundDisableSprite); }

void MainView::OnVibrateButtonClick() {
    bool on = !LocalStore::VibrateEnable();
    LocalStore::SetVibrateEnable(on);
    // Buzzes only when switched on, as a sample of what was chosen.
    if (on) engine::device::Vibrate();
    GameManager::Instance()->OpenVibrate(on);
}

void MainView::OnPolicyButtonClick() {
    if (Bridge* b = Bridge::Instance()) b->PrivacyPolicy();
}

void MainView::ResetZoomSetting() { isPlaySettingAnim = false; }
