#pragma once
// The audio subsystem: owns the SDL_mixer device and every sounding clip
// ("voice") of the audio sources.
//
// What plays is decided here, frame by frame, in unscaled time, whether or
// not anyone hears it: a one-second clip started in one frame stops playing
// one second of frames later, with a sound card, on SDL's silent "dummy"
// driver (headless runs, machines without sound) or with no mixer at all.
// The mixer only follows. So every call works and every test sees the same
// states on any machine.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/handle.h"

struct Mix_Chunk;

namespace engine {

class AudioSource;

struct AudioConfig {
    // SDL audio drivers tried in order; "" is SDL's own choice (the
    // SDL_AUDIODRIVER variable, else the best available). Empty: a headless
    // engine uses {"dummy"}, a windowed one {"", "dummy"}.
    std::vector<std::string> drivers;
    // Mixing channels at the start; doubled whenever all are busy, up to maxChannels.
    int channels = 16;
    int maxChannels = 256;
};

// One sounding clip, as tools and tests see it.
struct VoiceState {
    const AudioSource* source = nullptr;
    std::shared_ptr<AudioClip> clip;
    bool oneShot = false;
    bool paused = false;    // by its source
    float position = 0;     // seconds into the clip
    float volume = 0;       // what it should sound at, 0 to 1
    int channel = -1;       // mixer channel, -1 without one
    int deviceVolume = -1;  // the volume the mixer plays it at, 0 to 128
    bool devicePaused = false;
};

class Audio : public Subsystem {
public:
    explicit Audio(AudioConfig config = {});
    ~Audio() override;

    // The current engine's audio, or null when it has none.
    static Audio* Current();

    // The mixer is open (on a device or on the dummy driver).
    bool mixerOpen() const { return mixerOpen_; }
    // The SDL driver the mixer plays through ("pulseaudio", "dummy"), "" without mixer.
    const std::string& driver() const { return driver_; }
    // Nobody hears anything: no mixer, or only the dummy driver.
    bool silent() const { return !mixerOpen_ || driver_ == "dummy"; }
    int channelCount() const { return static_cast<int>(channelOwner_.size()); }

    // Holds every voice where it is (the window is minimised) and lets them
    // go on; a source paused on its own stays paused. Voices started while
    // everything is held wait for the release.
    void PauseAll(bool paused);
    bool allPaused() const { return allPaused_; }

    std::vector<VoiceState> voices() const;

    // Voices move on by the frame's unscaled time, before any game code.
    void BeginFrame() override;
    // The mixer takes the volumes that game code set during the frame.
    void EndFrame() override;

private:
    friend class AudioSource;
    struct Voice {
        uint64_t id = 0;
        const AudioSource* owner = nullptr;
        Handle<AudioSource> source;
        std::shared_ptr<AudioClip> clip;
        // The mixer keeps a pointer to it while the channel plays.
        std::unique_ptr<Mix_Chunk> chunk;
        bool oneShot = false;
        float volumeScale = 1;
        bool paused = false;
        double position = 0;
        int channel = -1;
        bool startedOnDevice = false;
        bool deviceLooping = false;
        int appliedVolume = -1;
    };

    void OpenMixer();
    void Start(AudioSource& source, const std::shared_ptr<AudioClip>& clip, bool oneShot, float volumeScale);
    void StopAll(const AudioSource& source);
    void StopMain(const AudioSource& source);
    void SetPaused(const AudioSource& source, bool paused);
    bool IsPlaying(const AudioSource& source) const;
    bool IsPaused(const AudioSource& source) const;
    // The voice of the source's own clip, if it sounds.
    const Voice* Main(const AudioSource& source) const;

    float VolumeOf(const Voice& v) const;
    bool Owns(const Voice& v) const;
    void StartOnDevice(Voice& v, bool loop);
    void ApplyVolume(Voice& v);
    void Release(Voice& v);
    void RemoveIf(const std::function<bool(Voice&)>& pred);

    AudioConfig config_;
    bool mixerOpen_ = false;
    std::string driver_;
    bool allPaused_ = false;
    uint64_t nextId_ = 1;
    std::vector<std::unique_ptr<Voice>> voices_;
    // Which voice each mixer channel plays (0: none), so that a voice never
    // touches a channel the mixer has since given to another.
    std::vector<uint64_t> channelOwner_;
    bool warnedFull_ = false;
};

}  // namespace engine
