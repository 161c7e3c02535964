/*
 * Plays one-shot effects through one audio source and looping music through another, as the
 * switches kept in LocalStore allow. Awake makes sure both sources exist and queues the listed
 * clips for decoding; Start relies on those sources to set the opening volumes. A music request
 * ends in StartMusic at once if its track is ready. Otherwise it waits in wantedMusic_ and
 * wantedLoop_, which Update polls each frame. Fades are tweens on the music source's volume,
 * separate from which clip it holds.
 */
#include "shell/audio/sound_manager.h"

#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/core/type_registry.h"
#include "platform/tween/tween.h"
#include "shell/core/resources_cache.h"
#include "shell/store/local_store.h"

HH_COMPONENT(SoundManager, "SoundManager",
             .Field("listMusicGamePlay", &SoundManager::listMusicGamePlay)
                 .Field("listMusicMainMenu", &SoundManager::listMusicMainMenu)
                 .Field("listMusicSelectLevel", &SoundManager::listMusicSelectLevel)
                 .Field("listDialogWin", &SoundManager::listDialogWin)
                 .Field("listDialogLose", &SoundManager::listDialogLose)
                 .Field("winSound", &SoundManager::winSound)
                 .Field("loseSound", &SoundManager::loseSound)
                 .Field("audioSource", &SoundManager::audioSource)
                 .Field("backgroundSound", &SoundManager::backgroundSound));

void PlayEffect(const std::string& name) { SoundManager::Instance()->PlaySoundEffect(name, 1); }

bool SoundManager::SoundEnable() { return LocalStore::SoundEnable(); }
void SoundManager::SetSoundEnable(bool v) { LocalStore::SetSoundEnable(v); }
bool SoundManager::MusicEnable() { return LocalStore::MusicEnable(); }
void SoundManager::SetMusicEnable(bool v) { LocalStore::SetMusicEnable(v); }

void SoundManager::Awake() {
    // An object that StartUpSingleton turns down gets no sources and queues no clips.
    if (!StartUpSingleton()) return;
    EnsureSources();
    // Every view's music and the voices of the endings decode in the
    // background from now on, so that no frame decodes them.
    for (const ClipList* list : {&listMusicGamePlay, &listMusicMainMenu, &listMusicSelectLevel, &listDialogWin,
                                 &listDialogLose, &winSound, &loseSound})
        for (const std::string& path : *list) clips_.Start(path);
}

void SoundManager::EnsureSources() {
    // A manager created by look-up has no sources from a template: make its own.
    if (!audioSource) {
        auto* effects = gameObject()->AddComponent<engine::AudioSource>();
        effects->playOnAwake = false;
        audioSource = effects;
    }
    if (!backgroundSound) {
        auto* music = gameObject()->AddComponent<engine::AudioSource>();
        music->loop = true;
        music->playOnAwake = false;
        backgroundSound = music;
    }
}

void SoundManager::Start() {
    audioSource->volume = SoundEnable() ? 1.0f : 0.0f;
    backgroundSound->volume = MusicEnable() ? 1.0f : 0.0f;
}

void SoundManager::PlaySoundEffect(const std::string& name, float vol) {
    if (name.empty() || !SoundEnable()) return;
    auto clip = clips_.Take("Sounds/" + name);
    if (!clip) return;
    // Recorded only past the checks above, so a name asked for with sound off, or without a clip,
    // is not listed. Clips played by path or by pointer are not listed either.
    playedEffects_.push_back(name);
    audioSource->PlayOneShot(clip, vol);
}

void SoundManager::PreloadSoundEffect(const std::string& name, int when) {
    // A switched-off sound is never read, nor reported missing.
    if (name.empty() || !SoundEnable()) return;
    // The key must be built exactly as in PlaySoundEffect, or Take there would not find the
    // decoded clip: "sfx_win" becomes "Sounds/sfx_win" in both.
    clips_.Start("Sounds/" + name, ClipLoader::Priority::Soon, when);
}

// Leaves the volume alone, so a fade already running, or a muted source, stays in charge of how
// loud the new track is.
void SoundManager::StartMusic(const std::shared_ptr<engine::AudioClip>& clip, bool loop) {
    // A track that cannot be read (reported once) leaves silence, not the old music.
    if (!clip) backgroundSound->Stop();
    backgroundSound->clip = clip;
    backgroundSound->loop = loop;
    backgroundSound->Play();
}

void SoundManager::Update() {
    if (wantedMusic_.empty()) return;
    // There are two levels of "nothing" here: an empty result means still decoding, so try again
    // next frame, while a result holding a null clip means decoding ended without a track, which
    // StartMusic handles.
    auto clip = clips_.TryTake(wantedMusic_);
    if (!clip) return;
    wantedMusic_.clear();
    StartMusic(*clip, wantedLoop_);
}

void SoundManager::PlayBackgroundSound(const ClipList& list, bool loop) {
    if (list.empty()) return;
    // The list is captured by value because the switch may run a second later, when the caller's
    // list may be gone. The track is picked when the switch runs, not when it is asked for.
    auto switchClip = [this, list, loop] {
        const std::string& path = list[engine::Random::Range(0, static_cast<int>(list.size()) - 1)];
        if (auto clip = clips_.TryTake(path)) {
            // Drops an earlier request that is still decoding; otherwise Update would replace this
            // track as soon as that one was ready.
            wantedMusic_.clear();
            StartMusic(*clip, loop);
            return;
        }
        // Still decoding: the old music stops now and this one starts when
        // ready, unless other music is asked for first.
        backgroundSound->Stop();
        // With no clip set, a further request made while this one decodes switches at once instead
        // of fading out silence.
        backgroundSound->clip = nullptr;
        wantedMusic_ = path;
        wantedLoop_ = loop;
    };
    if (!backgroundSound->clip) {
        switchClip();
        return;
    }
    // The cross-fade ends at volume 1, which would make switched-off music audible. The track is
    // changed without touching the volume, so OpenBGMusic(true) can later fade in the right one.
    if (!MusicEnable()) {
        switchClip();
        return;
    }
    // Cross-fade through silence: 1 s down, switch, 1 s up.
    TweenMusicVolume(1, 0, 1, [this, switchClip] {
        switchClip();
        TweenMusicVolume(0, 1, 1);
    });
}

void SoundManager::TweenMusicVolume(float from, float to, float time, std::function<void()> done) {
    // The tween holds a handle rather than a pointer, so a step that runs after the source is
    // destroyed does nothing.
    engine::Handle<engine::AudioSource> music = backgroundSound;
    tween::To<float>(from, to, time,
                     [music](float v) {
                         if (auto* m = music.get()) m->volume = v;
                     })
        .SetTarget(gameObject())
        .OnComplete(std::move(done));
}

void SoundManager::OpenBGMusic(bool value) {
    if (value)
        VolumeUp(1);
    else
        VolumeDown(1);
}

void SoundManager::OpenSoundEffect(bool value) { audioSource->volume = value ? 1.0f : 0.0f; }

void SoundManager::VolumeDown(float time) { TweenMusicVolume(1, 0, time); }
void SoundManager::VolumeUp(float time) { TweenMusicVolume(0, 1, time); }

// Dips the music under a voice. The delay counts from the call, not from the end of the fade: down
// from 0 to 1 s, silent until 3 s, back at full volume at 4 s.
void SoundManager::ControlBGM() {
    if (!MusicEnable()) return;
    VolumeDown(1);
    tween::DelayedCall(3, [this] { VolumeUp(1); }).SetTarget(gameObject());
}

void SoundManager::PlayRandomAudioClip(const ClipList& list, float vol) {
    if (!SoundEnable() || list.empty()) return;
    const std::string& path = list[engine::Random::Range(0, static_cast<int>(list.size()) - 1)];
    if (auto clip = clips_.Take(path)) audioSource->PlayOneShot(clip, vol);
}

void SoundManager::PlayAudioClip(const std::shared_ptr<engine::AudioClip>& clip, float vol) {
    if (!SoundEnable() || !clip) return;
    audioSource->PlayOneShot(clip, vol);
}

// The dip depends on the music switch alone, so the music goes down even when sound is off and no
// voice is played.
void SoundManager::PlayWin() {
    ControlBGM();
    PlayRandomAudioClip(listDialogWin, 1);
}
void SoundManager::PlayLose() {
    ControlBGM();
    PlayRandomAudioClip(listDialogLose, 1);
}
void SoundManager::PlaySoundWin(int) { PlayRandomAudioClip(winSound, 1); }
void SoundManager::PlaySoundLose(int) { PlayRandomAudioClip(loseSound, 1); }
void SoundManager::PlayNextPageLevel() { PlaySoundEffect("", 1); }
