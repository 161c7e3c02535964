/*
 * Writes a buffer as a WAV file: a 44-byte header whose sizes are computed from the sample count
 * up front, then the samples, with numbers put out low byte first as RIFF expects.
 */
#include "wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace synth {

namespace {
void Put32(std::ofstream& o, uint32_t v) {
    for (int i = 0; i < 4; ++i) o.put(static_cast<char>((v >> (8 * i)) & 0xff));
}
void Put16(std::ofstream& o, uint16_t v) {
    o.put(static_cast<char>(v & 0xff));
    o.put(static_cast<char>(v >> 8));
}
}  // namespace

bool WriteWav(const std::string& path, const Buffer& samples) {
    std::ofstream o(path, std::ios::binary);
    if (!o) return false;
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    o.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36.
    Put32(o, 36 + dataBytes);
    o.write("WAVEfmt ", 8);
    Put32(o, 16);
    Put16(o, 1);  // PCM
    Put16(o, 1);  // mono
    Put32(o, kRate);
    Put32(o, kRate * 2);
    Put16(o, 2);
    Put16(o, 16);
    o.write("data", 4);
    Put32(o, dataBytes);
    for (float s : samples) {
        // Clamping first keeps the result within -32767 to 32767, so the int16_t cast cannot wrap.
        long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        Put16(o, static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    return static_cast<bool>(o);
}

}  // namespace synth
