#pragma once
// FFmpeg, opened when the first video plays rather than linked: its libraries
// and the hundred-odd they pull in would otherwise be loaded and bound at
// every start of the game (about half of a start's time), while most runs
// play no video at all. Internal to the video module.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <string>

namespace video {

// The FFmpeg functions the player calls, by their own names.
struct FfmpegLibrary {
// clang-format off
#define HH_FFMPEG_FUNCTIONS(X) \
    X(av_packet_alloc) \
    X(av_packet_free) \
    X(av_packet_unref) \
    X(av_frame_alloc) \
    X(av_frame_free) \
    X(av_strerror) \
    X(av_dict_set) \
    X(av_dict_free) \
    X(av_find_input_format) \
    X(avformat_open_input) \
    X(avformat_find_stream_info) \
    X(avformat_close_input) \
    X(av_find_best_stream) \
    X(av_read_frame) \
    X(av_seek_frame) \
    X(avcodec_alloc_context3) \
    X(avcodec_free_context) \
    X(avcodec_parameters_to_context) \
    X(avcodec_open2) \
    X(avcodec_send_packet) \
    X(avcodec_receive_frame) \
    X(avcodec_flush_buffers) \
    X(sws_getCachedContext) \
    X(sws_scale) \
    X(sws_freeContext)
// clang-format on
#define HH_FFMPEG_POINTER(name) decltype(&::name) name = nullptr;
    HH_FFMPEG_FUNCTIONS(HH_FFMPEG_POINTER)
#undef HH_FFMPEG_POINTER

    // The library, opened on the first call (from any thread, once per run);
    // null when it cannot be, with the reason in `whyNot`, the same every call.
    static const FfmpegLibrary* Get(std::string* whyNot);
};

}  // namespace video
