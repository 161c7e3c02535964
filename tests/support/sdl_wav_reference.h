#pragma once
// SDL's own reading and conversion of a WAV file into the clips' format
// (16-bit stereo at 44.1 kHz), as the mixer does it: what the direct reader
// of plain WAV files is held against. Empty when SDL refuses the bytes.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace testing_support {

inline std::vector<int16_t> SdlWavSamples(const uint8_t* data, size_t size) {
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1, &spec, &buffer, &length)) return {};
    SDL_AudioCVT cvt;
    int needed = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 2, 44100);
    std::vector<Uint8> work(static_cast<size_t>(length) *
                            static_cast<size_t>(needed > 0 ? std::max(1, cvt.len_mult) : 1));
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

}  // namespace testing_support
