#pragma once
// Background music per view and every sound effect by name, under the sound
// and music switches. One source plays one-shot effects, one loops music.
#include <memory>
#include <string>
#include <vector>

#include "shell/core/singleton.h"

namespace engine {
class AudioSource;
class AudioClip;
}  // namespace engine

class SoundManager;

// Gameplay plays every effect by name at volume 1.
void PlayEffect(const std::string& name);

class SoundManager : public Singleton<SoundManager> {
public:
    using ClipList = std::vector<std::string>;  // resource paths of clips

    ClipList listMusicGamePlay, listMusicMainMenu, listMusicSelectLevel;
    ClipList listDialogWin, listDialogLose;
    ClipList winSound, loseSound;
    engine::Handle<engine::AudioSource> audioSource;
    engine::Handle<engine::AudioSource> backgroundSound;

    static bool SoundEnable();
    static void SetSoundEnable(bool v);
    static bool MusicEnable();
    static void SetMusicEnable(bool v);

    void Awake() override;
    void Start() override;

    // Plays "Sounds/" + name once, if sound is on and the clip exists.
    void PlaySoundEffect(const std::string& name, float vol);
    // Reads an effect ("sfx_win") now, so that playing it later reads nothing.
    void PreloadSoundEffect(const std::string& name);
    void PlayBackgroundSound(const ClipList& list, bool loop);
    void OpenBGMusic(bool value);
    void OpenSoundEffect(bool value);
    void VolumeDown(float time);
    void VolumeUp(float time);
    void ControlBGM();
    void PlayRandomAudioClip(const ClipList& list, float vol);
    void PlayAudioClip(const std::shared_ptr<engine::AudioClip>& clip, float vol);
    void PlayWin();
    void PlayLose();
    void PlaySoundWin(int level);
    void PlaySoundLose(int level);
    void PlayNextPageLevel();
    void MuteSoundWhenAdsOpen() {}
    void PlaySoundWhenAdsClose() {}

    // Effect names asked for in this run, in order (automation and tests read it).
    const std::vector<std::string>& playedEffects() const { return playedEffects_; }

private:
    void EnsureSources();
    void TweenMusicVolume(float from, float to, float time, std::function<void()> done = {});
    std::vector<std::string> playedEffects_;
};
