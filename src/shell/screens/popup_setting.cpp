/*
 * Opens and closes a group of setting buttons with a shade, and applies each choice when its
 * button is tapped. Show and OnExit are the guarded ways in: they ignore calls while
 * isPlaySettingAnim is set, then go through the zoom methods to PlayGroup, which starts the tweens
 * and the delay that clears the flag. The choices are kept in LocalStore, so the icons can be
 * redrawn from it at any time.
 */
#include "shell/screens/popup_setting.h"

#include "platform/engine/core/type_registry.h"
#include "platform/engine/device.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "services/bridge.h"
#include "shell/core/task_util.h"
#include "shell/screens/setting_group.h"
#include "shell/state/game_manager.h"
#include "shell/store/local_store.h"
#include "shell/ui/base_button.h"

HH_COMPONENT(PopupSetting, "PopupSetting",
             .Field("listSettingButton", &PopupSetting::listSettingButton)
                 .Field("buttonMusic", &PopupSetting::buttonMusic, engine::Required)
                 .Field("buttonSound", &PopupSetting::buttonSound, engine::Required)
                 .Field("buttonVibrate", &PopupSetting::buttonVibrate, engine::Required)
                 .Field("buttonPelmora", &PopupSetting::buttonPelmora, engine::Required)
                 .Field("buttonMotion", &PopupSetting::buttonMotion)
                 .Field("buttonOpen", &PopupSetting::buttonOpen)
                 .Field("shade", &PopupSetting::shade)
                 .Field("musicImage", &PopupSetting::musicImage, engine::Required)
                 .Field("musicEnableSprite", &PopupSetting::musicEnableSprite)
                 .Field("musicDisableSprite", &PopupSetting::musicDisableSprite)
                 .Field("soundImage", &PopupSetting::soundImage, engine::Required)
                 .Field("soundEnableSprite", &PopupSetting::soundEnableSprite)
                 .Field("soundDisableSprite", &PopupSetting::soundDisableSprite)
                 .Field("vibrateImage", &PopupSetting::vibrateImage, engine::Required)
                 .Field("vibrateEnableSprite", &PopupSetting::vibrateEnableSprite)
                 .Field("vibrateDisableSprite", &PopupSetting::vibrateDisableSprite)
                 .Field("motionImage", &PopupSetting::motionImage)
                 .Field("motionEnableSprite", &PopupSetting::motionEnableSprite)
                 .Field("motionDisableSprite", &PopupSetting::motionDisableSprite));

void PopupSetting::Awake() {
    buttonMusic->onClick.AddListener(this, [this] { OnMusicButtonClick(); });
    buttonSound->onClick.AddListener(this, [this] { OnSoundButtonClick(); });
    buttonVibrate->onClick.AddListener(this, [this] { OnVibrateButtonClick(); });
    buttonPelmora->onClick.AddListener(this, [this] { OnPolicyButtonClick(); });
    // The motion button, the open button and the shade are optional and tested for null; the four
    // buttons above must be set.
    if (auto* b = buttonMotion.get()) b->onClick.AddListener(this, [this] { OnMotionButtonClick(); });
    if (auto* b = buttonOpen.get())
        b->onClick.AddListener(this, [this] {
            // One button both opens and closes the group, going by the state it is in or moving
            // to.
            if (settingGroupShowing)
                OnExit();
            else
                Show();
        });
    if (auto* s = shade.get())
        if (auto* b = s->GetComponent<engine::ui::Button>()) b->onClick.AddListener(this, [this] { OnExit(); });
}

// Brings flags, buttons and shade back to closed together. If the popup was disabled in
// mid-animation, a flag left set would make Show and OnExit ignore every call.
void PopupSetting::OnEnable() {
    isPlaySettingAnim = false;
    settingGroupShowing = false;
    SnapGroupClosed();
    if (auto* s = shade.get()) s->SetActive(false);
    UpdateState();
}

void PopupSetting::Show() {
    // A tap during an animation is dropped, not queued: the player has to tap again once it ends.
    if (isPlaySettingAnim) return;
    // The main menu writes the same music and sound settings, so the icons are refreshed before
    // they come into view.
    UpdateState();
    ZoomOutSetting();
}

void PopupSetting::OnExit() {
    if (isPlaySettingAnim) return;
    ZoomInSetting();
}

void PopupSetting::ZoomOutSetting() {
    isPlaySettingAnim = true;
    settingGroupShowing = true;
    // The shade is up from the first moment of the opening, but a tap on it closes the group only
    // after the animation has ended.
    if (auto* s = shade.get()) s->SetActive(true);
    PlayGroup("Out");
}

void PopupSetting::ZoomInSetting() {
    isPlaySettingAnim = true;
    // Cleared while the buttons are still moving out, so the back key no longer sees an open group
    // and goes on to the screen behind it.
    settingGroupShowing = false;
    if (auto* s = shade.get()) s->SetActive(false);
    PlayGroup("In");
}

void PopupSetting::PlayGroup(const char* preset) {
    // Both callers set isPlaySettingAnim before this; here it is only cleared, after the time the
    // presets are given to finish.
    setting_group::Play(listSettingButton, preset);
    // A routine of the popup's own, which a replay's kill of every tween leaves alone.
    TaskUtil::Delay(
        this, [this] { isPlaySettingAnim = false; }, setting_group::kAnimSeconds);
}

void PopupSetting::SnapGroupClosed() { setting_group::SnapClosed(listSettingButton); }

void PopupSetting::UpdateState() {
    soundImage->SetSprite(LocalStore::SoundEnable() ? soundEnableSprite : soundDisableSprite);
    vibrateImage->SetSprite(LocalStore::VibrateEnable() ? vibrateEnableSprite : vibrateDisableSprite);
    musicImage->SetSprite(LocalStore::MusicEnable() ? musicEnableSprite : musicDisableSprite);
    // The "enable" sprite means that reduced motion is on, not that motion is.
    if (auto* m = motionImage.get())
        m->SetSprite(LocalStore::ReducedMotion() ? motionEnableSprite : motionDisableSprite);
}

void PopupSetting::OnMusicButtonClick() {
    setting_group::ToggleMusic(*musicImage, musicEnableSprite, musicDisableSprite);
}

void PopupSetting::OnSoundButtonClick() {
    setting_group::ToggleSound(*soundImage, soundEnableSprite, soundDisableSprite);
}

// Flips the stored value, then brings the icon, the device and GameManager in line with it. If
// vibration was on, false is stored, the disabled sprite is shown, nothing buzzes and GameManager
// is told false.
void PopupSetting::OnVibrateButtonClick() {
    bool on = !LocalStore::VibrateEnable();
    LocalStore::SetVibrateEnable(on);
    vibrateImage->SetSprite(on ? vibrateEnableSprite : vibrateDisableSprite);
    if (on) engine::device::Vibrate();
    GameManager::Instance()->OpenVibrate(on);
}

void PopupSetting::OnMotionButtonClick() {
    bool on = !LocalStore::ReducedMotion();
    // Storing the value is enough for the locked tiles, which read it at each refused tap; a shake
    // already running plays to its end.
    LocalStore::SetReducedMotion(on);
    if (auto* m = motionImage.get()) m->SetSprite(on ? motionEnableSprite : motionDisableSprite);
}

void PopupSetting::OnPolicyButtonClick() {
    // Without a Bridge instance the tap does nothing.
    if (Bridge* b = Bridge::Instance()) b->PrivacyPolicy();
}

// Lifts the block on Show and OnExit at once; the buttons, the shade and settingGroupShowing stay
// as they are.
void PopupSetting::ResetZoomSetting() { isPlaySettingAnim = false; }
