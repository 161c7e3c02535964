/*
 * Plays the tween presets of a group of setting buttons and flips the music and sound switches. It
 * keeps no state: callers pass the buttons, image and sprites, and the switches live in
 * LocalStore.
 */
#include "shell/screens/setting_group.h"

#include "platform/engine/ui/image.h"
#include "platform/tween/preset.h"
#include "shell/audio/sound_manager.h"
#include "shell/store/local_store.h"
#include "shell/ui/base_button.h"

namespace setting_group {

void Play(const Buttons& buttons, const char* preset) {
    for (auto& b : buttons)
        if (b) tween::Restart(b->gameObject(), preset);
}

void SnapClosed(const Buttons& buttons) {
    for (auto& b : buttons) {
        if (!b) continue;
        // An opening cut short must not carry on after the snap.
        auto presets = b->gameObject()->GetComponents<tween::TweenPreset>();
        for (auto* p : presets)
            if (p->id != "In") p->Kill();
        // Restarting and at once completing "In" jumps each button to its closed pose without the
        // flight.
        for (auto* p : presets)
            if (p->id == "In") {
                p->Restart();
                p->Complete();
            }
    }
}

// The stored value decides, not the sprite on show: stored on becomes stored off, with the off
// sprite and `false` for the sound manager.
void ToggleMusic(engine::ui::Image& image, const std::string& onSprite, const std::string& offSprite) {
    bool on = !LocalStore::MusicEnable();
    LocalStore::SetMusicEnable(on);
    image.SetSprite(on ? onSprite : offSprite);
    SoundManager::Instance()->OpenBGMusic(on);
}

void ToggleSound(engine::ui::Image& image, const std::string& onSprite, const std::string& offSprite) {
    bool on = !LocalStore::SoundEnable();
    LocalStore::SetSoundEnable(on);
    image.SetSprite(on ? onSprite : offSprite);
    SoundManager::Instance()->OpenSoundEffect(on);
}

}  // namespace setting_group
