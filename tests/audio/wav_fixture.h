#pragma once
// Small WAV files written by the tests themselves, under a "Sounds" folder of
// a temporary asset root.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/resources.h"
#include "support/temp_dir.h"

namespace testing_support {

// 16-bit PCM with a 440 Hz tone.
inline void WriteWav(const std::string& file, int rate, int channels, int frames) {
    std::vector<int16_t> samples;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            samples.push_back(static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440.0 * f / rate)));
    auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    std::ofstream o(file, std::ios::binary);
    o.write("RIFF", 4);
    u32(o, 36 + data);
    o.write("WAVEfmt ", 8);
    u32(o, 16);
    u16(o, 1);  // PCM
    u16(o, static_cast<uint16_t>(channels));
    u32(o, static_cast<uint32_t>(rate));
    u32(o, static_cast<uint32_t>(rate * channels * 2));
    u16(o, static_cast<uint16_t>(channels * 2));
    u16(o, 16);
    o.write("data", 4);
    u32(o, data);
    o.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(data));
}

// The sounds every audio test uses, written once per test program:
//   "Sounds/tone_half"  0.5 s, 22050 Hz mono (converted on load)
//   "Sounds/tone_long"  3 s, 44100 Hz stereo
//   "Sounds/chime"      0.25 s Ogg Vorbis, 22050 Hz mono (tests/audio/fixtures)
//   "Sounds/garbage", "Sounds/empty", "Sounds/cut": .wav files that are not sounds
class SoundAssets {
public:
    static SoundAssets& Get() {
        static SoundAssets assets;
        return assets;
    }
    std::string root() const { return dir_.path().string(); }

private:
    SoundAssets() {
        std::filesystem::create_directories(dir_.path() / "Sounds");
        std::string sounds = (dir_.path() / "Sounds").string();
        WriteWav(sounds + "/tone_half.wav", 22050, 1, 11025);
        WriteWav(sounds + "/tone_long.wav", 44100, 2, 3 * 44100);
        std::ofstream(sounds + "/garbage.wav", std::ios::binary) << std::string(512, '\x5a');
        std::ofstream(sounds + "/empty.wav", std::ios::binary);
        std::ofstream(sounds + "/cut.wav", std::ios::binary) << std::string("RIFF\x24\x10\x00\x00WAVEfmt ", 16);
        std::filesystem::copy_file(std::filesystem::path(__FILE__).parent_path() / "fixtures" / "chime.ogg",
                                   sounds + "/chime.ogg");
        engine::resources::AddRoot(root());
    }
    TempDir dir_;
};

}  // namespace testing_support
