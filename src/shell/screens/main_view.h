#pragma once
// The main menu: a play button, a settings button that opens and closes a
// small group of setting buttons (music, sound, privacy policy), and a slot
// for the cross-promotion panel.
#include <string>
#include <vector>

#include "platform/engine/core/object.h"
#include "platform/tween/tween.h"
#include "services/cross_ads_event.h"

class BaseButton;
namespace engine::ui {
class Image;
}

class MainView : public engine::Component {
public:
    engine::Handle<BaseButton> buttonSetting, buttonPlay;
    // Each carries the preset tweens "Out" (into view) and "In" (out of view), each within 0.5 s.
    std::vector<engine::Handle<BaseButton>> listSettingButton;
    engine::Handle<BaseButton> buttonMusic, buttonSound, buttonPelmora;
    engine::Handle<engine::ui::Image> musicImage, soundImage;
    std::string musicEnableSprite, musicDisableSprite;
    std::string soundEnableSprite, soundDisableSprite;
    engine::Handle<CrossAdsEvent> crossAds;
    bool isPlaySettingAnim = false;
    bool settingGroupShowing = false;

    void Awake() override;
    void OnEnable() override;

    void UpdateState();
    void OnSetting();
    void ZoomOutSetting();
    void ZoomInSetting();
    void OnShowLevel();
    void OnMusicButtonClick();
    void OnSoundButtonClick();
    void OnVibrateButtonClick();
    void OnPolicyButtonClick();
    void ResetZoomSetting();

private:
    // Restarts `preset` on every group button; the settings button is ignored for 0.5 s.
    void PlayGroup(const char* preset);
    // Puts the group's buttons where the "In" presets leave them.
    void SnapGroupClosed();
    tween::Tween settingAnimDone_;
};
