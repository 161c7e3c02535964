// The browser build decodes no video: Play shows no frames and says why once,
// and whatever the target texture's panel shows (its still image) stays.
#include "platform/engine/core/type_registry.h"
#include "platform/engine/log.h"
#include "platform/video/video_player.h"

namespace video {

HH_COMPONENT(VideoPlayer, "VideoPlayer",
             .Field("isLooping", &VideoPlayer::isLooping)
                 .Field("url", &VideoPlayer::url)
                 .Field("targetTexture", &VideoPlayer::targetTexture));

struct VideoPlayer::Decoder {};

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::Play() {
    framesShown_ = 0;
    clock_ = 0;
    std::string why = targetTexture.empty() || url.empty() ? "nothing to play" : "no video playback in this build";
    if (why != error_ && !url.empty()) engine::log::Warning("video {}: {}", url, why);
    error_ = why;
}

void VideoPlayer::Stop() {}
bool VideoPlayer::isPlaying() const { return false; }
std::string VideoPlayer::lastError() const { return error_; }
void VideoPlayer::Update() {}
void VideoPlayer::OnDestroy() {}

}  // namespace video
