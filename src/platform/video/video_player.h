#pragma once
// Plays a video file into a video texture. Decoding runs with FFmpeg's
// libraries on a worker thread, which keeps a few frames ready, scaled to the
// texture's size; the main thread hands the frame that is due to the texture
// every frame, on the unscaled clock. Only the picture is decoded: the sound
// would go to an audio source, and a player with none plays silently.
#include <memory>
#include <string>

#include "platform/engine/core/object.h"

namespace video {

class VideoTexture;

enum class AudioOutputMode { None, AudioSource };

class VideoPlayer : public engine::Component {
public:
    VideoPlayer();
    ~VideoPlayer() override;

    bool isLooping = false;
    AudioOutputMode audioOutputMode = AudioOutputMode::AudioSource;
    // The file played (a path on disk).
    std::string url;
    // Resource path of the video texture the picture goes to.
    std::string targetTexture;

    // Starts (or restarts) playing `url` from its beginning.
    void Play();
    void Stop();
    bool isPlaying() const;
    // Frames handed to the texture since the last Play.
    long framesShown() const { return framesShown_; }
    // The last reason the file could not be played; empty when it plays.
    std::string lastError() const;

    void Update() override;
    void OnDestroy() override;

private:
    struct Decoder;
    std::unique_ptr<Decoder> decoder_;
    std::shared_ptr<VideoTexture> texture_;
    double clock_ = 0;
    long framesShown_ = 0;
    std::string error_;
};

}  // namespace video
