#pragma once
// A sound decoded into memory in the mixer's one format (44100 Hz, 16-bit,
// stereo), loaded by resource path: "Sounds/sfx_win" is the first of
// Sounds/sfx_win.wav and Sounds/sfx_win.ogg under the asset folders.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/core/type_registry.h"

namespace engine {

class AudioClip {
public:
    static constexpr int kFrequency = 44100;
    static constexpr int kChannels = 2;

    // The clip at resource path `path`, or nothing with one warning naming the
    // path (no such file) or the file (not a sound that can be decoded). With
    // `whyNot`, the reason goes there instead of the log. Clips in use are
    // shared: loading a path again while a clip of it is alive returns that clip.
    static std::shared_ptr<AudioClip> Load(const std::string& path, std::string* whyNot = nullptr);
    static const std::vector<std::string>& Extensions();
    // Lowers the calling thread below the game's priority: a worker decoding
    // clips nobody waits for (music, which may start a few frames late) then
    // takes only the time the game's own threads leave, on a small machine.
    static void LowerDecodingPriority();

    // The resource path it was loaded from.
    const std::string& name() const { return name_; }
    const std::string& file() const { return file_; }
    // Interleaved left/right samples.
    std::span<const int16_t> samples() const { return samples_; }
    int sampleFrames() const { return static_cast<int>(samples_.size() / kChannels); }
    // Seconds.
    float length() const { return static_cast<float>(sampleFrames()) / kFrequency; }
    // False for an Ogg file found while no mixer is open: such a clip is known
    // to exist but holds no samples, and plays for no time.
    bool decoded() const { return decoded_; }

private:
    std::string name_;
    std::string file_;
    // The decoder's own buffer, kept as it was decoded rather than copied.
    std::shared_ptr<const void> buffer_;
    std::span<const int16_t> samples_;  // in buffer_
    bool decoded_ = false;
};

// Template fields of clip type take the clip's resource path; a path that
// finds no clip is a broken reference.
template <>
struct FieldCodec<std::shared_ptr<AudioClip>> {
    static std::string Kind() { return "audio clip"; }
    static void Read(std::shared_ptr<AudioClip>& v, const Json& j, FieldContext&);
};

}  // namespace engine
