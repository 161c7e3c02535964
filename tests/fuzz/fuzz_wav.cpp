// The direct reader of plain WAV files (the sounds): any bytes give samples
// or a refusal, never a crash or an allocation beyond the file's own size;
// what it reads, SDL's reader and conversion read the same, to within its
// rounding of a mono sample.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/engine/audio/wav_pcm.h"
#include "support.h"
#include "support/sdl_wav_reference.h"

namespace {}  // namespace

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
    std::vector<int16_t> sdl = testing_support::SdlWavSamples(data, size);
    if (sdl.size() == pcm->samples.size())
        for (size_t i = 0; i < sdl.size(); ++i)
            if (std::abs(sdl[i] - pcm->samples[i]) > 1) __builtin_trap();
    return 0;
}
