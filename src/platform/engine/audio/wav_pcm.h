#pragma once
// The direct reader of the sounds the game ships: WAV files of 16-bit PCM at
// the mixer's rate, mono or stereo, read in one pass straight into a clip's
// stereo samples. SDL's reader, kept for every other file, converts through
// floats in several passes and buffers, and costs a few times more.
//
// A mono sample is copied to both sides as it is: SDL's float pass scales by
// 32767/32768 and so moves about one sample in fifty by one step, which a
// stereo file, copied unconverted by SDL too, never sees.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace engine {

struct PcmSamples {
    std::shared_ptr<const void> buffer;  // owns the samples
    std::span<const int16_t> samples;    // interleaved left/right, whole frames
};

// The samples of `file` when it is such a WAV file, whole and plain; nothing
// for any other file (another format, truncated, a chunk out of place), with
// the reason in `whyNot`: such a file is left to SDL's reader, which gives
// its own verdict.
std::optional<PcmSamples> ReadPlainWav(const std::string& file, std::string* whyNot = nullptr);

}  // namespace engine
