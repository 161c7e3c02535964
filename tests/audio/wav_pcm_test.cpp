// The direct reader of plain WAV files, against SDL's own reading and
// conversion of the same files, and what it leaves to SDL.
#include "platform/engine/audio/wav_pcm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "support/sdl_wav_reference.h"
#include "support/temp_dir.h"

namespace {

// Builds WAV files byte by byte and checks that engine::ReadPlainWav either returns the right
// samples or refuses with a reason. The helpers nest: U16 and U32 write the numbers, Chunk and Fmt
// make chunks of them and Riff wraps the chunks, so a case can spoil one field and leave the rest
// correct. Accepted files are compared with their source samples and then with what SDL makes of
// the same bytes.
std::string U16(uint16_t v) { return {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)}; }
std::string U32(uint32_t v) { return U16(static_cast<uint16_t>(v & 0xffff)) + U16(static_cast<uint16_t>(v >> 16)); }

// A chunk with its pad byte when odd-sized; `declared` overrides the size field.
std::string Chunk(const char* id, const std::string& payload, int64_t declared = -1) {
    // The default of -1 can mark "not given" because `declared` is 64 bits wide: 0xfffffff0
    // arrives as a positive number, where a 32-bit int would turn negative and select the real
    // size.
    std::string c = std::string(id, 4) + U32(static_cast<uint32_t>(declared < 0 ? payload.size() : declared)) + payload;
    // Follows the real payload, not the declared size, and is not counted in the size field:
    // "abcde" gives a size of 5, five bytes and one zero.
    if (payload.size() % 2) c += '\0';
    return c;
}

std::string Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, std::string extra = "") {
    // Bytes in one frame: 16-bit stereo gives 2 * 16 / 8 = 4, and so a byte rate of 44100 * 4 =
    // 176400.
    uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    return Chunk("fmt ", U16(tag) + U16(channels) + U32(rate) + U32(rate * align) + U16(align) + U16(bits) + extra);
}

std::string Riff(const std::string& chunks) {
    return "RIFF" + U32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

// The extremes of the range, then a fixed pseudo-random spread.
std::vector<int16_t> Tone(size_t count) {
    std::vector<int16_t> s = {-32768, -32767, -16384, -1, 0, 1, 16384, 32766, 32767};
    uint32_t x = 12345;
    while (s.size() < count) {
        // Unsigned arithmetic wraps at 32 bits, so every run gives the same samples; the upper
        // half is used because the low bits of such a generator repeat in short cycles.
        x = x * 1103515245u + 12345u;
        s.push_back(static_cast<int16_t>(x >> 16));
    }
    return s;
}

std::string Bytes(const std::vector<int16_t>& samples) {
    std::string b;
    // The cast keeps the two's complement bits: -32768 becomes 0x8000 and is written as 00 80.
    for (int16_t v : samples) b += U16(static_cast<uint16_t>(v));
    return b;
}

std::vector<int16_t> SdlSamples(const std::string& bytes) {
    return testing_support::SdlWavSamples(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

class PlainWav : public ::testing::Test {
protected:
    std::string Write(const std::string& bytes) {
        std::string file = dir / ("case" + std::to_string(++files_) + ".wav");
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the reader opens the path.
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    testing_support::TempDir dir;
    int files_ = 0;
};

TEST_F(PlainWav, ReadsWhatSdlReadsWithTheFilesOwnSamples) {
    const std::vector<int16_t> mono = Tone(20001), stereo = Tone(2 * 9000);
    const struct {
        const char* name;
        std::string bytes;
        int channels;
        size_t frames;
    } cases[] = {
        {"mono", Riff(Fmt(1, 1, 44100, 16) + Chunk("data", Bytes(mono))), 1, mono.size()},
        {"stereo", Riff(Fmt(1, 2, 44100, 16) + Chunk("data", Bytes(stereo))), 2, stereo.size() / 2},
        {"format extension and an odd-sized chunk before the samples",
         Riff(Fmt(1, 1, 44100, 16, U16(0)) + Chunk("LIST", "abcde") + Chunk("data", Bytes(mono))), 1, mono.size()},
        {"a stray byte after the last whole frame", Riff(Fmt(1, 2, 44100, 16) + Chunk("data", Bytes(stereo) + "x")), 2,
         stereo.size() / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        auto pcm = engine::ReadPlainWav(Write(c.bytes), &why);
        ASSERT_TRUE(pcm) << why;
        // The result is interleaved stereo for either channel count: 20001 mono frames come back
        // as 40002 samples, with samples 0 and 1 both equal to source sample 0.
        ASSERT_EQ(pcm->samples.size(), c.frames * 2);
        const std::vector<int16_t>& source = c.channels == 1 ? mono : stereo;
        for (size_t i = 0; i < pcm->samples.size(); ++i)
            ASSERT_EQ(pcm->samples[i], source[c.channels == 1 ? i / 2 : i]) << "sample " << i;
        // SDL gives as many frames; it copies stereo as it is and moves a
        // mono sample by at most one step (its pass through floats).
        std::vector<int16_t> sdl = SdlSamples(c.bytes);
        // Has to end the test on a mismatch, because the loop below indexes both vectors up to the
        // length of one.
        ASSERT_EQ(sdl.size(), pcm->samples.size());
        int moved = 0;
        for (size_t i = 0; i < sdl.size(); ++i) {
            ASSERT_LE(std::abs(sdl[i] - pcm->samples[i]), 1) << "sample " << i;
            moved += sdl[i] != pcm->samples[i];
        }
        if (c.channels == 2) {
            EXPECT_EQ(moved, 0);
        }
    }
}

// A wrong sample size, rate, tag or channel count all share the reason "not 16-bit PCM". The 1000
// samples take 2000 bytes, so a declared 4000 runs past the end; the two bytes of "ab" are less
// than one 4-byte stereo frame and count as no samples.
TEST_F(PlainWav, LeavesEveryOtherFileToSdlWithItsReason) {
    const std::string samples = Bytes(Tone(1000));
    const struct {
        const char* name;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"8-bit", Riff(Fmt(1, 1, 44100, 8) + Chunk("data", samples)), "not 16-bit PCM"},
        {"22050 Hz", Riff(Fmt(1, 1, 22050, 16) + Chunk("data", samples)), "not 16-bit PCM"},
        {"float", Riff(Fmt(3, 1, 44100, 32) + Chunk("data", samples)), "not 16-bit PCM"},
        {"three channels", Riff(Fmt(1, 3, 44100, 16) + Chunk("data", samples)), "not 16-bit PCM"},
        {"cut short", Riff(Fmt(1, 1, 44100, 16) + Chunk("data", samples, 4000)), "runs past the end"},
        {"a huge declared size", Riff(Fmt(1, 1, 44100, 16) + Chunk("data", samples, 0xfffffff0)), "runs past the end"},
        {"a huge chunk before the samples", Riff(Fmt(1, 1, 44100, 16) + Chunk("junk", "ab", 0x7ffffff0)),
         "runs past the end"},
        {"samples before the format", Riff(Chunk("data", samples) + Fmt(1, 1, 44100, 16)), "before the format"},
        {"two formats", Riff(Fmt(1, 1, 44100, 16) + Fmt(1, 1, 44100, 16) + Chunk("data", samples)), "two format"},
        {"a short format", Riff(Chunk("fmt ", std::string(10, '\1')) + Chunk("data", samples)), "short format"},
        {"no data chunk", Riff(Fmt(1, 1, 44100, 16)), "no data chunk"},
        {"no samples", Riff(Fmt(1, 2, 44100, 16) + Chunk("data", "ab")), "no samples"},
        {"not RIFF", "OggS" + std::string(60, '\0'), "not a RIFF WAVE"},
        {"empty", "", "not a RIFF WAVE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_FALSE(engine::ReadPlainWav(Write(c.bytes), &why));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    std::string why;
    // A missing file has its own reason, compared in full, and is kept apart from the empty file
    // above.
    EXPECT_FALSE(engine::ReadPlainWav((dir / "absent.wav"), &why));
    EXPECT_EQ(why, "cannot be opened");
}

}  // namespace
