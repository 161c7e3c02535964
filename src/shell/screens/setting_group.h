#pragma once
// What the main menu's and the play screen's settings have in common: the
// group of setting buttons that flies out and back on its "Out" and "In"
// presets, and the music and sound toggles with their on and off sprites.
#include <string>
#include <vector>

#include "platform/engine/core/handle.h"

class BaseButton;
namespace engine::ui {
class Image;
}

namespace setting_group {

using Buttons = std::vector<engine::Handle<BaseButton>>;

// How long the group takes to fly out or back: a tap meanwhile is ignored.
constexpr float kAnimSeconds = 0.5f;

// Restarts `preset` on every button of the group.
void Play(const Buttons& buttons, const char* preset);
// Puts the group's buttons where the "In" presets leave them.
void SnapClosed(const Buttons& buttons);

// Flip the stored setting, show it with its on or off sprite and start or
// stop the music or the sound effects.
void ToggleMusic(engine::ui::Image& image, const std::string& onSprite, const std::string& offSprite);
void ToggleSound(engine::ui::Image& image, const std::string& onSprite, const std::string& offSprite);

}  // namespace setting_group
