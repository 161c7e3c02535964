#pragma once
// The play screen's settings: a group of toggles (music, sound, vibration,
// reduced motion) and the privacy-policy button that fly out of the settings
// button and back. A light shade behind the open group closes it when tapped.
#include <string>
#include <vector>

#include "platform/engine/core/object.h"

class BaseButton;
namespace engine::ui {
class Image;
}

class PopupSetting : public engine::Component {
public:
    // Each carries the preset tweens "Out" (into view) and "In" (out of view), each within 0.5 s.
    std::vector<engine::Handle<BaseButton>> listSettingButton;
    engine::Handle<BaseButton> buttonMusic, buttonSound, buttonVibrate, buttonPelmora, buttonMotion;
    engine::Handle<BaseButton> buttonOpen;     // the settings button: opens, or closes when open
    engine::Handle<engine::GameObject> shade;  // shown while the group is open; a tap closes it
    engine::Handle<engine::ui::Image> musicImage, soundImage, vibrateImage, motionImage;
    std::string musicEnableSprite, musicDisableSprite;
    std::string soundEnableSprite, soundDisableSprite;
    std::string vibrateEnableSprite, vibrateDisableSprite;
    std::string motionEnableSprite, motionDisableSprite;  // "enable": reduced motion on
    bool isPlaySettingAnim = false;
    bool settingGroupShowing = false;

    void Awake() override;
    void OnEnable() override;

    void Show();
    void OnExit();
    void ZoomOutSetting();
    void ZoomInSetting();
    void UpdateState();
    void OnMusicButtonClick();
    void OnSoundButtonClick();
    void OnVibrateButtonClick();
    void OnMotionButtonClick();
    void OnPolicyButtonClick();
    void ResetZoomSetting();

private:
    void PlayGroup(const char* preset);
    void SnapGroupClosed();
};
