/*
 * Keeps a list of voices as the authority on what sounds and makes SDL_mixer channels follow it.
 * Start adds a voice, BeginFrame advances or removes it, and EndFrame passes on changed volumes. A
 * voice and its channel are tied by the voice's id in channelOwner_, which is checked before a
 * channel is paused, resumed or halted. Removal goes through RemoveIf, which halts the channel
 * before the voice and its chunk are freed.
 */
#include "platform/engine/audio/audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform/engine/audio/audio_source.h"
#include "platform/engine/log.h"

namespace engine {

namespace {

// Samples per mixing buffer: about 23 ms at 44100 Hz, short enough that an
// effect lands with its cause.
constexpr int kBufferFrames = 1024;
// Nobody hears the silent driver, and closing a device waits for about three
// of its buffers to drain: a short one lets the game exit without that wait.
constexpr int kSilentBufferFrames = 128;

// The mixer is one per process; the Audio that opened it.
Audio* g_mixerOwner = nullptr;

// Nothing SDL could play through: no sound server, no sound card and no ALSA
// configuration that might route elsewhere. Asking SDL anyway costs a tenth
// of a second at start-up, waiting for its device-watching thread to stop.
bool NoSoundDeviceInSight() {
#ifdef __EMSCRIPTEN__
    return false;  // a browser page always has its Web Audio device
#endif
    namespace fs = std::filesystem;
    // Passed to the filesystem calls so that a missing or unreadable path counts as not found; the
    // overloads without it would throw during start-up.
    std::error_code ec;
    // Each of these variables may point to sound that the file checks below can't see, so SDL gets
    // its try.
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER") || std::getenv("AUDIODEV")) return false;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        fs::path dir(runtime);
        if (fs::exists(dir / "pulse" / "native", ec) || fs::exists(dir / "pipewire-0", ec)) return false;
    }
    if (const char* home = std::getenv("HOME"))
        if (fs::exists(fs::path(home) / ".asoundrc", ec)) return false;
    if (fs::exists("/etc/asound.conf", ec)) return false;
    for (const auto& entry : fs::directory_iterator("/dev/snd", ec))
        if (entry.path().filename().string().rfind("pcm", 0) == 0) return false;
    return true;
}

// NaN needs its own test: std::clamp would pass it through, and rounding it to a mixer volume has
// no defined result.
float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

}  // namespace

// Both limits are made usable before the mixer opens: channels 0 and maxChannels -5 become 1 and
// 1. Doubling the channel count in StartOnDevice relies on starting above zero.
Audio::Audio(AudioConfig config) : config_(std::move(config)) {
    config_.channels = std::max(1, config_.channels);
    config_.maxChannels = std::max(config_.channels, config_.maxChannels);
    OpenMixer();
}

Audio::~Audio() {
    // Voices go first, while the mixer is still open, because halting their channels needs it.
    // Only the Audio that opened the mixer closes it and gives up the ownership.
    for (auto& v : voices_) Release(*v);
    voices_.clear();
    if (mixerOpen_) {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_mixerOwner = nullptr;
    }
}

Audio* Audio::Current() { return Engine::HasCurrent() ? Engine::Current().GetSubsystem<Audio>() : nullptr; }

void Audio::OpenMixer() {
    if (g_mixerOwner) {
        log::Warning(
            "audio: the mixer belongs to another engine; this one keeps its sources' states "
            "unheard");
        return;
    }
    std::vector<std::string> drivers = config_.drivers;
    if (drivers.empty()) {
        bool windowed = Engine::HasCurrent() && !Engine::Current().headless();
        drivers = windowed ? std::vector<std::string>{"", "dummy"} : std::vector<std::string>{"dummy"};
    }
    std::string failures;
    // The first driver that opens ends the loop. One that fails adds its reason to the list and
    // undoes its own initialisation, so that the next starts from a closed audio subsystem.
    for (const std::string& d : drivers) {
        if (d.empty())
            SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        else
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, d.c_str(), SDL_HINT_OVERRIDE);
        std::string label = d.empty() ? "default device" : "\"" + d + "\"";
        if (d.empty() && NoSoundDeviceInSight()) {
            failures += fmt::format("{}{}: no sound card or sound server found", failures.empty() ? "" : "; ", label);
            continue;
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failures += fmt::format("{}{}: {}", failures.empty() ? "" : "; ", label, SDL_GetError());
            continue;
        }
        Mix_Init(MIX_INIT_OGG);
        // No changes allowed: SDL converts for the device, and every clip is
        // decoded once into this one format.
        const char* opened = SDL_GetCurrentAudioDriver();
        // Asks which driver SDL really chose, since with an empty name the request doesn't tell.
        bool silentDriver = opened && std::string_view(opened) == "dummy";
        if (Mix_OpenAudioDevice(AudioClip::kFrequency, AUDIO_S16SYS, AudioClip::kChannels,
                                silentDriver ? kSilentBufferFrames : kBufferFrames, nullptr, 0) != 0) {
            failures += fmt::format("{}{}: {}", failures.empty() ? "" : "; ", label, Mix_GetError());
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            continue;
        }
        mixerOpen_ = true;
        // The mixer marks a paused channel with the tick count of the pause,
        // so a pause in SDL's first millisecond would not hold.
        while (SDL_GetTicks64() == 0) SDL_Delay(1);
        const char* current = SDL_GetCurrentAudioDriver();
        driver_ = current ? current : d;
        break;
    }
    // The override was only for the attempts above; left in place it would also steer later audio
    // initialisation in this process.
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!mixerOpen_) {
        log::Warning("audio: no mixer ({}); sound is off, sources keep their states", failures);
        return;
    }
    g_mixerOwner = this;
    Mix_AllocateChannels(config_.channels);
    // Voice ids start at 1, so 0 can mark a channel without a voice.
    channelOwner_.assign(static_cast<size_t>(config_.channels), 0);
    if (!failures.empty())
        log::Warning("audio: no sound device ({}); playing silently on \"{}\"", failures, driver_);
    else
        log::Info("audio: {} at {} Hz, {} channels{}", driver_, AudioClip::kFrequency, config_.channels,
                  silent() ? ", silent" : "");
}

void Audio::PauseAll(bool paused) {
    if (paused == allPaused_) return;
    allPaused_ = paused;
    for (auto& v : voices_) {
        if (paused) {
            if (Owns(*v)) Mix_Pause(v->channel);
        } else if (!v->paused) {
            // A voice added while everything was held has never reached the mixer, so there is
            // nothing to resume: it starts now, with the source's loop setting of this moment.
            if (v->chunk && !v->startedOnDevice)
                StartOnDevice(*v, !v->oneShot && v->source && v->source->loop);
            else if (Owns(*v))
                Mix_Resume(v->channel);
        }
    }
}

std::vector<VoiceState> Audio::voices() const {
    std::vector<VoiceState> out;
    for (const auto& v : voices_) {
        VoiceState s;
        s.source = v->owner;
        s.clip = v->clip;
        s.oneShot = v->oneShot;
        s.paused = v->paused;
        s.position = static_cast<float>(v->position);
        s.volume = VolumeOf(*v);
        if (Owns(*v)) {
            s.channel = v->channel;
            // A volume of -1 only asks for the current value and changes nothing.
            s.deviceVolume = Mix_VolumeChunk(v->chunk.get(), -1);
            s.devicePaused = Mix_Paused(v->channel) != 0;
        }
        out.push_back(std::move(s));
    }
    return out;
}

void Audio::BeginFrame() {
    float dt = Engine::HasCurrent() ? Engine::Current().unscaledDeltaTime : 0.0f;
    RemoveIf([&](Voice& v) {
        AudioSource* source = v.source.get();
        // Tested before the pause checks, so voices of a destroyed source disappear even while
        // everything is held.
        if (!source) return true;
        if (allPaused_ || v.paused) return false;
        v.position += dt;
        double length = v.clip->length();
        if (v.position < length) return false;
        // A zero-length clip ends here even when looping, which also keeps zero out of the fmod
        // below.
        if (v.oneShot || !source->loop || length <= 0) return true;
        // Keeps the overshoot: a looping 1 s clip that reaches 1.25 s goes on at 0.25 s. A frame
        // longer than several rounds wraps correctly too.
        v.position = std::fmod(v.position, length);
        // Looping was switched on while the clip played once on the mixer.
        if (v.chunk && !v.deviceLooping) {
            Release(v);
            StartOnDevice(v, true);
        }
        return false;
    });
}

void Audio::EndFrame() {
    for (auto& v : voices_) ApplyVolume(*v);
}

// The clip must not be null, as its length is read each frame. Without a mixer, or with an empty
// clip, the voice gets no chunk but still joins the list and runs on frame time.
void Audio::Start(AudioSource& source, const std::shared_ptr<AudioClip>& clip, bool oneShot, float volumeScale) {
    auto v = std::make_unique<Voice>();
    v->id = nextId_++;
    v->owner = &source;
    v->source = &source;
    v->clip = clip;
    v->oneShot = oneShot;
    v->volumeScale = Clamp01(volumeScale);
    if (mixerOpen_ && clip->sampleFrames() > 0) {
        // The chunk borrows the clip's samples (allocated = 0: the mixer
        // never frees them); the voice holds the clip while the chunk lives.
        v->chunk = std::make_unique<Mix_Chunk>();
        v->chunk->allocated = 0;
        v->chunk->abuf = reinterpret_cast<Uint8*>(const_cast<int16_t*>(clip->samples().data()));
        v->chunk->alen = static_cast<Uint32>(clip->samples().size() * sizeof(int16_t));
        v->chunk->volume = 0;
        // Set before playing, so the first samples mixed already have the right level.
        // appliedVolume starts at -1, which no real volume equals, so this first call takes
        // effect.
        ApplyVolume(*v);
        if (!allPaused_) StartOnDevice(*v, !oneShot && source.loop);
    }
    voices_.push_back(std::move(v));
}

void Audio::StartOnDevice(Voice& v, bool loop) {
    // Set even if no channel is found below: such a voice runs out its time unheard, and a later
    // resume doesn't start it midway.
    v.startedOnDevice = true;
    int loops = loop ? -1 : 0;
    int channel = Mix_PlayChannel(-1, v.chunk.get(), loops);
    while (channel < 0 && channelCount() < config_.maxChannels) {
        // Every channel is busy: make room rather than drop the sound.
        int more = std::min(config_.maxChannels, channelCount() * 2);
        Mix_AllocateChannels(more);
        channelOwner_.resize(static_cast<size_t>(more), 0);
        channel = Mix_PlayChannel(-1, v.chunk.get(), loops);
    }
    if (channel < 0) {
        if (!warnedFull_)
            log::Warning("audio: all {} mixing channels are busy; \"{}\" is not heard", channelCount(), v.clip->name());
        warnedFull_ = true;
        v.channel = -1;
        return;
    }
    if (static_cast<size_t>(channel) >= channelOwner_.size()) channelOwner_.resize(static_cast<size_t>(channel) + 1, 0);
    // Overwriting the entry also cuts off a voice that finished on this channel earlier: its Owns
    // turns false, so it can't halt or pause the newcomer.
    channelOwner_[static_cast<size_t>(channel)] = v.id;
    v.channel = channel;
    v.deviceLooping = loop;
}

// The scale given at the start counts for one-shots only: source volume 0.5 with scale 0.5 gives
// 0.25, while the main clip stays at 0.5.
float Audio::VolumeOf(const Voice& v) const {
    const AudioSource* source = v.source.get();
    if (!source || source->mute) return 0;
    float volume = Clamp01(source->volume);
    return v.oneShot ? volume * v.volumeScale : volume;
}

// True means the channel hasn't passed to another voice, not that it is still sounding; a clip
// that ended on the mixer keeps its entry until reuse or Release.
bool Audio::Owns(const Voice& v) const {
    return v.channel >= 0 && static_cast<size_t>(v.channel) < channelOwner_.size() &&
           channelOwner_[static_cast<size_t>(v.channel)] == v.id;
}

void Audio::ApplyVolume(Voice& v) {
    if (!v.chunk) return;
    // Maps 0 to 1 onto the mixer's 0 to 128, so 0.25 becomes 32. The volume is set on the chunk,
    // and each voice has its own, so two voices of one clip can differ in loudness.
    int volume = static_cast<int>(std::lround(VolumeOf(v) * MIX_MAX_VOLUME));
    if (volume == v.appliedVolume) return;
    Mix_VolumeChunk(v.chunk.get(), volume);
    v.appliedVolume = volume;
}

void Audio::Release(Voice& v) {
    if (Owns(v)) {
        // Halting takes the mixer's lock: once it returns, the mixer no
        // longer reads the chunk.
        Mix_HaltChannel(v.channel);
        channelOwner_[static_cast<size_t>(v.channel)] = 0;
    }
    v.channel = -1;
}

// Closes the gaps in one pass and keeps the order: removing B from A, B, C moves C into B's place
// and erases the tail. The predicate may change the voice it gets but must not add or remove
// voices, which would invalidate the iterators.
void Audio::RemoveIf(const std::function<bool(Voice&)>& pred) {
    auto keep = voices_.begin();
    for (auto it = voices_.begin(); it != voices_.end(); ++it) {
        if (pred(**it)) {
            Release(**it);
        } else {
            if (keep != it) *keep = std::move(*it);
            ++keep;
        }
    }
    voices_.erase(keep, voices_.end());
}

void Audio::StopAll(const AudioSource& source) {
    // Compares the stored address without following it, so this doesn't depend on the voice's
    // handle still resolving.
    RemoveIf([&](Voice& v) { return v.owner == &source; });
}

void Audio::StopMain(const AudioSource& source) {
    RemoveIf([&](Voice& v) { return v.owner == &source && !v.oneShot; });
}

void Audio::SetPaused(const AudioSource& source, bool paused) {
    for (auto& v : voices_) {
        if (v->owner != &source || v->paused == paused) continue;
        v->paused = paused;
        // While everything is held only the flag changes; PauseAll(false) reads it later to decide
        // which voices go on.
        if (allPaused_) continue;
        if (paused) {
            if (Owns(*v)) Mix_Pause(v->channel);
        } else if (v->chunk && !v->startedOnDevice) {
            StartOnDevice(*v, !v->oneShot && source.loop);
        } else if (Owns(*v)) {
            Mix_Resume(v->channel);
        }
    }
}

// One-shots count as well, and so do voices held by PauseAll, since only the source's own pause is
// looked at.
bool Audio::IsPlaying(const AudioSource& source) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const auto& v) { return v->owner == &source && !v->paused; });
}

bool Audio::IsPaused(const AudioSource& source) const {
    return std::any_of(voices_.begin(), voices_.end(), [&](const auto& v) { return v->owner == &source && v->paused; });
}

// Null once the clip has run out, because BeginFrame has then removed its voice; the pointer lasts
// only until that removal.
const Audio::Voice* Audio::Main(const AudioSource& source) const {
    for (const auto& v : voices_)
        if (v->owner == &source && !v->oneShot) return v.get();
    return nullptr;
}

}  // namespace engine
