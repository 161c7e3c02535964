/*
 * Turns calls on the component into requests to the current Audio subsystem, which holds the
 * voices and the paused state; nothing about playback is kept here. Play and PlayOneShot look the
 * subsystem up through AudioFor, which warns when there is none, and refuse a disabled source. The
 * other calls ask Audio::Current directly and quietly do nothing, or answer false or 0, without
 * it. Enabling may start the clip; disabling and destroying stop everything.
 */
#include "platform/engine/audio/audio_source.h"

#include "platform/engine/audio/audio.h"
#include "platform/engine/core/type_registry.h"
#include "platform/engine/log.h"

namespace engine {

// clang-format off
HH_COMPONENT(AudioSource, "AudioSource",
    .Field("clip", &AudioSource::clip)
    .Field("volume", &AudioSource::volume)
    .Field("loop", &AudioSource::loop)
    .Field("playOnAwake", &AudioSource::playOnAwake)
    .Field("mute", &AudioSource::mute));
// clang-format on

namespace {
Audio* AudioFor(const AudioSource& source) {
    Audio* audio = Audio::Current();
    // Static, so one warning serves the whole run, whichever source asks first.
    static bool warned = false;
    if (!audio && !warned) {
        warned = true;
        log::Warning("audio: the engine has no Audio subsystem; \"{}\" and every other source stay silent",
                     source.gameObject() ? source.name() : std::string("?"));
    }
    return audio;
}
}  // namespace

void AudioSource::Play() {
    Audio* audio = AudioFor(*this);
    if (!audio) return;
    if (!isActiveAndEnabled()) {
        log::Warning("audio: cannot play the disabled audio source of \"{}\"", name());
        return;
    }
    // Read before the next line clears it; afterwards a resumed source would look like one that
    // was never paused.
    bool wasPaused = audio->IsPaused(*this);
    audio->SetPaused(*this, false);
    const Audio::Voice* main = audio->Main(*this);
    // Resumes only while the paused voice still plays the clip now set; a clip swapped during the
    // pause starts from its beginning instead.
    if (wasPaused && main && main->clip == clip) return;
    // Without a clip nothing starts, but the pause has already been lifted.
    if (!clip) return;
    audio->StopMain(*this);
    audio->Start(*this, clip, false, 1);
}

void AudioSource::Stop() {
    if (Audio* audio = Audio::Current()) audio->StopAll(*this);
}

void AudioSource::Pause() {
    if (Audio* audio = Audio::Current()) audio->SetPaused(*this, true);
}

void AudioSource::UnPause() {
    if (Audio* audio = Audio::Current()) audio->SetPaused(*this, false);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShotClip, float volumeScale) {
    Audio* audio = AudioFor(*this);
    if (!audio || !oneShotClip) return;
    if (!isActiveAndEnabled()) {
        log::Warning("audio: cannot play \"{}\" on the disabled audio source of \"{}\"", oneShotClip->name(), name());
        return;
    }
    audio->Start(*this, oneShotClip, true, volumeScale);
}

bool AudioSource::isPlaying() const {
    const Audio* audio = Audio::Current();
    return audio && audio->IsPlaying(*this);
}

bool AudioSource::isPaused() const {
    const Audio* audio = Audio::Current();
    return audio && audio->IsPaused(*this);
}

float AudioSource::time() const {
    const Audio* audio = Audio::Current();
    const Audio::Voice* main = audio ? audio->Main(*this) : nullptr;
    return main ? static_cast<float>(main->position) : 0.0f;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
