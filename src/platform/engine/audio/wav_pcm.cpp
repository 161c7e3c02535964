/*
 * Walks a WAV file's chunks once, front to back, and returns its samples as interleaved stereo.
 * ReadPlainWav drives the walk: it accepts one format chunk through PlainFormat, then hands the
 * first data chunk to ReadData and stops there, ignoring whatever follows. All reads go through
 * Reader, whose count of bytes left bounds every size the file claims. Any mismatch ends the walk
 * with nothing and a reason.
 */
#include "platform/engine/audio/wav_pcm.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/engine/audio/audio_clip.h"

namespace engine {

namespace {

// Samples are copied as they lie in the file (WAV is little-endian).
static_assert(std::endian::native == std::endian::little);

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// Two little-endian halves, low one first: bytes 44 AC 00 00 (hex) give 0xAC44, which is 44100.
uint32_t U32(const uint8_t* p) { return U16(p) | static_cast<uint32_t>(U16(p + 2)) << 16; }

struct Closer {
    // unique_ptr does not call this for a null pointer, so a failed fopen is never closed.
    void operator()(std::FILE* f) const { std::fclose(f); }
};

class Reader {
public:
    // Measures the file by seeking to its end and back. If a seek or ftell fails, left_ stays 0
    // and the first real read is refused, though open() is true.
    explicit Reader(const std::string& file) : f_(std::fopen(file.c_str(), "rb")) {
        if (f_ && std::fseek(f_.get(), 0, SEEK_END) == 0) {
            long end = std::ftell(f_.get());
            if (end >= 0 && std::fseek(f_.get(), 0, SEEK_SET) == 0) left_ = static_cast<uint64_t>(end);
        }
    }
    bool open() const { return f_ != nullptr; }
    uint64_t left() const { return left_; }
    // Exactly `n` bytes, or false.
    bool Read(void* to, size_t n) {
        if (n > left_ || std::fread(to, 1, n, f_.get()) != n) return false;
        left_ -= n;
        return true;
    }
    bool Skip(uint64_t n) {
        // The check against left_ is needed because fseek can move past the end of a file without
        // failing. It also keeps the cast in range, as left_ came from a long.
        if (n > left_ || std::fseek(f_.get(), static_cast<long>(n), SEEK_CUR) != 0) return false;
        left_ -= n;
        return true;
    }

private:
    std::unique_ptr<std::FILE, Closer> f_;
    uint64_t left_ = 0;
};

struct Format {
    int channels = 0;
};

// The format chunk's first 16 bytes; only plain PCM in the clips' own rate and width passes.
bool PlainFormat(const uint8_t* fmt, Format& out) {
    uint16_t tag = U16(fmt), channels = U16(fmt + 2), blockAlign = U16(fmt + 12), bits = U16(fmt + 14);
    uint32_t rate = U32(fmt + 4), byteRate = U32(fmt + 8);
    if (tag != 1 || bits != 16 || rate != AudioClip::kFrequency || (channels != 1 && channels != 2)) return false;
    // The derived fields must agree with the others: stereo needs a blockAlign of 4 and a byteRate
    // of 176400, mono 2 and 88200.
    if (blockAlign != channels * 2 || byteRate != rate * blockAlign) return false;
    out.channels = channels;
    return true;
}

std::optional<PcmSamples> ReadData(Reader& in, uint32_t bytes, int channels, std::string& why) {
    // Rounds down, so a partial last frame is dropped: 10 bytes of stereo make 2 frames, and 3
    // bytes make none.
    const size_t frames = bytes / (static_cast<size_t>(channels) * 2);
    if (frames == 0) {
        why = "no samples";
        return std::nullopt;
    }
    std::shared_ptr<int16_t[]> out;
    try {
        // The caller has checked `bytes` against what is left of the file, so a false size cannot
        // ask for more than twice the file's length here.
        out.reset(new int16_t[frames * AudioClip::kChannels]);  // every sample is written below
    } catch (const std::bad_alloc&) {
        why = "too large";
        return std::nullopt;
    }
    if (channels == 2) {
        // The file's layout is already the clip's, 4 bytes a frame, so one read fills the buffer.
        if (!in.Read(out.get(), frames * 4)) {
            why = "cut short";
            return std::nullopt;
        }
    } else {
        // Mono: read a block at a time and copied to both sides.
        uint8_t block[16384];
        size_t done = 0;
        while (done < frames) {
            // At most 8192 samples a round: 10000 frames are read as 8192 and then 1808.
            size_t n = std::min(frames - done, sizeof block / 2);
            if (!in.Read(block, n * 2)) {
                why = "cut short";
                return std::nullopt;
            }
            int16_t* to = out.get() + done * 2;
            for (size_t i = 0; i < n; ++i) {
                int16_t s;
                std::memcpy(&s, block + i * 2, 2);
                to[i * 2] = s;
                to[i * 2 + 1] = s;
            }
            done += n;
        }
    }
    PcmSamples pcm;
    // Taken before the move below, which leaves `out` null. The samples stay where they are, so
    // the span remains valid as long as `buffer` lives.
    pcm.samples = {out.get(), frames * AudioClip::kChannels};
    pcm.buffer = std::move(out);
    return pcm;
}

}  // namespace

std::optional<PcmSamples> ReadPlainWav(const std::string& file, std::string* whyNot) {
    std::string why;
    auto no = [&](const char* reason) -> std::optional<PcmSamples> {
        if (whyNot) *whyNot = reason;
        return std::nullopt;
    };
    Reader in(file);
    if (!in.open()) return no("cannot be opened");
    uint8_t riff[12];
    if (!in.Read(riff, sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return no("not a RIFF WAVE file");
    std::optional<Format> format;
    // The chunks in turn up to the samples; the RIFF size is not relied on.
    while (true) {
        uint8_t chunk[8];
        if (!in.Read(chunk, sizeof chunk)) return no("no data chunk");
        const uint32_t size = U32(chunk + 4);
        // Checked before any chunk is used, so ReadData never allocates for samples the file does
        // not hold.
        if (size > in.left()) return no("a chunk runs past the end of the file");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            uint8_t fmt[16];
            if (format) return no("two format chunks");
            if (size < sizeof fmt || !in.Read(fmt, sizeof fmt)) return no("a short format chunk");
            format.emplace();
            if (!PlainFormat(fmt, *format)) return no("not 16-bit PCM at 44100 Hz, mono or stereo");
            // Extra format bytes, and the pad byte of an odd-sized chunk.
            if (!in.Skip(size - sizeof fmt + (size & 1))) return no("a short format chunk");
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The channel count is needed to split the bytes into frames, so the format has to
            // come first.
            if (!format) return no("samples before the format");
            auto pcm = ReadData(in, size, format->channels, why);
            if (!pcm && whyNot) *whyNot = why;
            return pcm;
        } else if (!in.Skip(size + (size & 1))) {
            // The chunk itself fits, as checked above; what can be lacking is the pad byte of an
            // odd-sized chunk that ends the file.
            return no("no data chunk");
        }
    }
}

}  // namespace engine
