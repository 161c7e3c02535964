#include "platform/engine/audio/audio_clip.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cstring>
#include <fstream>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "platform/engine/audio/wav_pcm.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"

namespace engine {

namespace {

struct Cache {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<AudioClip>> byFile;
};
Cache& cache() {
    static Cache c;
    return c;
}

// The mixer is only ever opened in the clips' own format (allowed changes 0),
// so a chunk it decodes is already in that format.
bool MixerOpenInClipFormat() {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    return Mix_QuerySpec(&frequency, &format, &channels) == 1 && frequency == AudioClip::kFrequency &&
           format == AUDIO_S16SYS && channels == AudioClip::kChannels;
}

// Samples in a buffer of the decoder's, which the clip keeps.
using Decoded = PcmSamples;

// Whole left/right frames of `bytes` bytes of samples at `data`.
std::span<const int16_t> Frames(const void* data, size_t bytes) {
    size_t count = bytes / sizeof(int16_t);
    return {static_cast<const int16_t*>(data), count - count % AudioClip::kChannels};
}

bool DecodeWithMixer(const std::string& file, Decoded& out, std::string& error) {
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) {
        error = Mix_GetError();
        return false;
    }
    // The chunk's samples become the clip's (the mixer allocates them with
    // SDL_malloc); only the chunk itself is freed.
    Uint8* samples = chunk->abuf;
    Uint32 bytes = chunk->alen;
    if (chunk->allocated) {
        chunk->abuf = nullptr;
        chunk->allocated = 0;
        out.buffer = std::shared_ptr<const void>(samples, [](const void* p) { SDL_free(const_cast<void*>(p)); });
    } else {
        // Not the chunk's to give (never so for a file): copied.
        auto copy = std::make_shared<std::vector<Uint8>>(samples, samples + bytes);
        samples = copy->data();
        out.buffer = std::move(copy);
    }
    Mix_FreeChunk(chunk);
    out.samples = Frames(samples, bytes);
    return true;
}

// Without a mixer SDL itself still reads and converts WAV files.
bool DecodeWav(const std::string& file, Decoded& out, std::string& error) {
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.c_str(), &spec, &buffer, &length)) {
        error = SDL_GetError();
        return false;
    }
    SDL_AudioCVT cvt;
    int needed = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, AudioClip::kChannels,
                                   AudioClip::kFrequency);
    if (needed < 0) {
        error = SDL_GetError();
        SDL_FreeWAV(buffer);
        return false;
    }
    // Converted in place, in room for the converted length.
    auto work = std::make_shared<std::vector<Uint8>>(static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult));
    std::memcpy(work->data(), buffer, length);
    SDL_FreeWAV(buffer);
    size_t bytes = length;
    if (needed > 0) {
        cvt.buf = work->data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) != 0) {
            error = SDL_GetError();
            return false;
        }
        bytes = static_cast<size_t>(cvt.len_cvt);
    }
    out.samples = Frames(work->data(), bytes);
    out.buffer = std::move(work);
    return true;
}

std::string Magic(const std::string& file) {
    char magic[4] = {};
    std::ifstream in(file, std::ios::binary);
    in.read(magic, sizeof magic);
    return std::string(magic, static_cast<size_t>(in.gcount()));
}

}  // namespace

const std::vector<std::string>& AudioClip::Extensions() {
    static const std::vector<std::string> extensions = {".wav", ".ogg"};
    return extensions;
}

void AudioClip::LowerDecodingPriority() {
#ifdef __linux__
    // A thread's own nice value (lowering it needs no rights); failing leaves it as it was.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
#endif
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path, std::string* whyNot) {
    auto refuse = [&](const std::string& reason) -> std::shared_ptr<AudioClip> {
        if (whyNot)
            *whyNot = reason;
        else
            log::Warning("{}", reason);
        return nullptr;
    };
    std::optional<std::string> file = resources::Find(path, Extensions());
    if (!file) return refuse(fmt::format("no sound \"{}\" (no .wav or .ogg file of that name)", path));

    auto& c = cache();
    {
        std::lock_guard lock(c.mutex);
        if (auto it = c.byFile.find(*file); it != c.byFile.end())
            if (auto alive = it->second.lock()) return alive;
    }
    // Decoded outside the lock: worker threads decode several files at once
    // (SDL's and the mixer's decoders keep no shared state).

    auto clip = std::make_shared<AudioClip>();
    clip->name_ = path;
    clip->file_ = *file;
    std::string error;
    Decoded decoded;
    bool ok;
    std::optional<PcmSamples> plain;
    if (file->ends_with(".wav")) plain = ReadPlainWav(*file);
    if (plain) {
        // The game's own sounds: read straight into the mixer's format, with or without a mixer.
        decoded = std::move(*plain);
        ok = true;
    } else if (MixerOpenInClipFormat()) {
        ok = DecodeWithMixer(*file, decoded, error);
    } else {
        std::string magic = Magic(*file);
        if (magic == "RIFF") {
            ok = DecodeWav(*file, decoded, error);
        } else if (magic == "OggS") {
            // Only the mixer decodes Ogg; with none open nothing is heard anyway.
            clip->decoded_ = false;
            return clip;
        } else {
            ok = false;
            error = "neither a WAV nor an Ogg file";
        }
    }
    if (!ok) return refuse(fmt::format("cannot read sound \"{}\" from {}: {}", path, *file, error));
    clip->buffer_ = std::move(decoded.buffer);
    clip->samples_ = decoded.samples;
    clip->decoded_ = true;
    std::lock_guard lock(c.mutex);
    // Another thread may have decoded the same file meanwhile: one clip is shared.
    if (auto it = c.byFile.find(*file); it != c.byFile.end())
        if (auto alive = it->second.lock()) return alive;
    c.byFile[*file] = clip;
    return clip;
}

void FieldCodec<std::shared_ptr<AudioClip>>::Read(std::shared_ptr<AudioClip>& v, const Json& j, FieldContext&) {
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    if (!j.is_string()) throw FieldError("expected the resource path of a sound");
    std::string whyNot;
    v = AudioClip::Load(j.get<std::string>(), &whyNot);
    if (!v) throw FieldError(whyNot);
}

}  // namespace engine
