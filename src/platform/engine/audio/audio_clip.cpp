#include "platform/engine/audio/audio_clip.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cstring>
#include <fstream>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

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

bool DecodeWithMixer(const std::string& file, std::vector<int16_t>& out, std::string& error) {
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) {
        error = Mix_GetError();
        return false;
    }
    size_t count = chunk->alen / sizeof(int16_t);
    out.resize(count - count % AudioClip::kChannels);
    std::memcpy(out.data(), chunk->abuf, out.size() * sizeof(int16_t));
    Mix_FreeChunk(chunk);
    return true;
}

// Without a mixer SDL itself still reads and converts WAV files.
bool DecodeWav(const std::string& file, std::vector<int16_t>& out, std::string& error) {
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
    std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult));
    std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    size_t bytes = length;
    if (needed > 0) {
        cvt.buf = work.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) != 0) {
            error = SDL_GetError();
            return false;
        }
        bytes = static_cast<size_t>(cvt.len_cvt);
    }
    size_t count = bytes / sizeof(int16_t);
    out.resize(count - count % AudioClip::kChannels);
    std::memcpy(out.data(), work.data(), out.size() * sizeof(int16_t));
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
    bool ok;
    if (MixerOpenInClipFormat()) {
        ok = DecodeWithMixer(*file, clip->samples_, error);
    } else {
        std::string magic = Magic(*file);
        if (magic == "RIFF") {
            ok = DecodeWav(*file, clip->samples_, error);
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
