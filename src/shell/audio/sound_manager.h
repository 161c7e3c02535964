#pragma once
// Background music per view and every sound effect by name, under the sound
// and music switches. One source plays one-shot effects, one loops music.
#include <memory>
#include <string>
#include <vector>

#include "shell/audio/clip_loader.h"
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
    // Starts the music asked for while its track was still decoding.
    void Update() override;

    // Plays "Sounds/" + name once, if sound is on and the clip exists.
    void PlaySoundEffect(const std::string& name, float vol);
    // Starts decoding an effect ("sfx_win") on a worker thread, so that
    // playing it later decodes nothing. Effects decode by `when` (the moment
    // of play they are wanted at, earliest first), whenever they were asked for.
    void PreloadSoundEffect(const std::string& name, int when = 0);
    // Ends once every effect asked for so far has decoded, decoding the ones
    // still queued here (the end of start-up: no frame then decodes them).
    void FinishPreloadedEffects() { clips_.FinishSoon(); }
    // The effects still waiting for the effects' worker, as resource paths, in decoding order (tests).
    std::vector<std::string> QueuedEffects() { return clips_.Queued(ClipLoader::Priority::Soon); }
    // Switches the music to a track of `list` (cross-fading when music is
    // on). Tracks decode on a worker thread from Awake on: one not decoded
    // yet starts as soon as it is, unless other music was asked for meanwhile.
    void PlayBackgroundSound(const ClipList& list, bool loop);
    // The track asked for and still decoding ("" when none).
    const std::string& musicDecoding() const { return wantedMusic_; }
    // Blocks until every clip started (or `path`) has decoded; the music
    // asked for starts on the next frame (tests).
    void WaitForMusic() const { clips_.WaitAll(); }
    void WaitForMusic(const std::string& path) const { clips_.Wait(path); }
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
    void StartMusic(const std::shared_ptr<engine::AudioClip>& clip, bool loop);
    std::vector<std::string> playedEffects_;
    ClipLoader clips_;
    std::string wantedMusic_;
    bool wantedLoop_ = true;
};
