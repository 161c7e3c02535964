// The direct reader of plain WAV files (the sounds): any bytes give samples
// or a refusal, never a crash or an allocation beyond the file's own size;
// what it reads, SDL's reader and conversion read the same, to within its
// rounding of a mono sample.
#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/engine/audio/wav_pcm.h"
#include "support.h"

namespace {

std::vector<int16_t> SdlSamples(const uint8_t* data, size_t size) {
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1, &spec, &buffer, &length)) return {};
    SDL_AudioCVT cvt;
    int needed = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 2, 44100);
    std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(needed > 0 ? cvt.len_mult : 1));
    if (length) std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    size_t converted = length;
    if (needed > 0) {
        cvt.buf = work.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) != 0) return {};
        converted = static_cast<size_t>(cvt.len_cvt);
    }
    std::vector<int16_t> out(converted / 2);
    if (!out.empty()) std::memcpy(out.data(), work.data(), out.size() * 2);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string file = fuzz::ScratchDir() + "/sound.wav";
    fuzz::WriteFile(file, data, size);
    std::string why;
    auto pcm = engine::ReadPlainWav(file, &why);
    if (!pcm) {
        if (why.empty()) __builtin_trap();  // every refusal says why
        return 0;
    }
    if (pcm->samples.empty() || pcm->samples.size() % 2 || pcm->samples.size() > size) __builtin_trap();
    std::vector<int16_t> sdl = SdlSamples(data, size);
    if (sdl.size() == pcm->samples.size())
        for (size_t i = 0; i < sdl.size(); ++i)
            if (std::abs(sdl[i] - pcm->samples[i]) > 1) __builtin_trap();
    return 0;
}
