/*
 * Plays a clip by passing scaled RGBA frames from a worker thread to the main thread. Play fixes
 * the settings in a Decoder and starts its thread; Run opens the file, decodes, times and scales
 * the pictures, and queues them through Push, which blocks while the queue is full. Update takes
 * what the clock has reached, publishes it to the texture and wakes the worker. The queue and the
 * stop, finished and error fields are shared under one mutex, and resetting decoder_ stops and
 * joins the thread.
 */
#include "platform/video/video_player.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/type_registry.h"
#include "platform/engine/log.h"
#include "platform/video/internal/ffmpeg_library.h"
#include "platform/video/video_texture.h"

namespace video {

HH_COMPONENT(VideoPlayer, "VideoPlayer",
             .Field("isLooping", &VideoPlayer::isLooping)
                 .Field("url", &VideoPlayer::url)
                 .Field("targetTexture", &VideoPlayer::targetTexture));

namespace {
// Frames decoded ahead of the clock.
constexpr size_t kFramesAhead = 3;
// Pictures larger than this are refused (a promo is a small clip).
constexpr int kLargestSide = 4096;

std::string AvError(const FfmpegLibrary& av, int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {0};
    av.av_strerror(code, buf, sizeof buf);
    return buf;
}
}  // namespace

struct VideoPlayer::Decoder {
    struct Frame {
        double pts = 0;  // seconds since Play, loops included
        std::vector<uint8_t> rgba;
    };

    // Play sets the path, size and loop flag before the thread starts and nothing changes them
    // later, so Run reads them without the mutex.
    std::string path;
    int width = 0, height = 0;
    bool loop = false;

    std::mutex mutex;
    std::condition_variable cv;
    std::deque<Frame> frames;
    bool stop = false;
    bool finished = false;  // the end of a clip that does not loop, or an error
    std::string error;
    std::thread thread;

    // Setting stop under the mutex keeps a worker about to wait in Push from missing it, and the
    // join must come before the members that Run uses are destroyed.
    ~Decoder() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        cv.notify_all();
        if (thread.joinable()) thread.join();
    }

    void Fail(const std::string& why) {
        std::lock_guard lock(mutex);
        error = why;
        finished = true;
    }

    // Waits for room; false when asked to stop.
    bool Push(Frame f) {
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return stop || frames.size() < kFramesAhead; });
        if (stop) return false;
        frames.push_back(std::move(f));
        return true;
    }

    void Run() {
        std::string whyNot;
        const FfmpegLibrary* library = FfmpegLibrary::Get(&whyNot);
        if (!library) return Fail(whyNot);
        const FfmpegLibrary& av = *library;
        AVFormatContext* fmt = nullptr;
        AVCodecContext* codec = nullptr;
        SwsContext* sws = nullptr;
        AVPacket* packet = av.av_packet_alloc();
        AVFrame* frame = av.av_frame_alloc();
        // Each way out of Run after the allocations goes through this; the free functions accept
        // null, so it works however far the setup got.
        auto cleanup = [&] {
            av.sws_freeContext(sws);
            av.av_frame_free(&frame);
            av.av_packet_free(&packet);
            av.avcodec_free_context(&codec);
            av.avformat_close_input(&fmt);
        };
        // A downloaded file is read as MP4 and nothing else, and may reach no
        // other file or address: a playlist posing as a video gets nowhere.
        const AVInputFormat* mp4 = av.av_find_input_format("mp4");
        AVDictionary* opts = nullptr;
        av.av_dict_set(&opts, "protocol_whitelist", "file", 0);
        int rc = av.avformat_open_input(&fmt, path.c_str(), mp4, &opts);
        av.av_dict_free(&opts);
        if (rc < 0) {
            Fail(AvError(av, rc));
            return cleanup();
        }
        if ((rc = av.avformat_find_stream_info(fmt, nullptr)) < 0) {
            Fail(AvError(av, rc));
            return cleanup();
        }
        const AVCodec* decoder = nullptr;
        int stream = av.av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (stream < 0 || !decoder) {
            Fail("no video stream");
            return cleanup();
        }
        AVStream* st = fmt->streams[stream];
        codec = av.avcodec_alloc_context3(decoder);
        if (!codec || av.avcodec_parameters_to_context(codec, st->codecpar) < 0) {
            Fail("cannot set up the decoder");
            return cleanup();
        }
        codec->thread_count = 1;
        if ((rc = av.avcodec_open2(codec, decoder, nullptr)) < 0) {
            Fail(AvError(av, rc));
            return cleanup();
        }
        if (codec->width <= 0 || codec->height <= 0 || codec->width > kLargestSide || codec->height > kLargestSide) {
            Fail("picture size out of range");
            return cleanup();
        }
        double timeBase = av_q2d(st->time_base);
        // At 25 frames a second this is 0.04 s; with no known rate, 1/30 s is taken.
        double frameStep = st->avg_frame_rate.num > 0 ? 1.0 / av_q2d(st->avg_frame_rate) : 1.0 / 30.0;
        double offset = 0, lastPts = -1;
        long decoded = 0;
        std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);

        // Times must keep rising, as Update takes frames from the front until one lies ahead of
        // the clock. A missing timestamp continues from the last frame: after 0.50 with a step of
        // 0.04 it becomes 0.54, and a time that does not pass the last one is moved the same way.
        auto emit = [&]() -> bool {
            int64_t ts = frame->best_effort_timestamp;
            double pts = ts == AV_NOPTS_VALUE ? (lastPts < 0 ? 0 : lastPts - offset + frameStep) : ts * timeBase;
            pts += offset;
            if (pts <= lastPts) pts = lastPts + frameStep;
            lastPts = pts;
            // The context is reused while size and format stay the same and rebuilt when a frame
            // differs, so a change within the clip still comes out at the texture's size.
            sws = av.sws_getCachedContext(sws, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                          width, height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
            if (!sws) return false;
            uint8_t* dst[4] = {rgba.data(), nullptr, nullptr, nullptr};
            int dstStride[4] = {width * 4, 0, 0, 0};
            av.sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
            ++decoded;
            return Push({pts, rgba});
        };

        while (true) {
            {
                std::lock_guard lock(mutex);
                if (stop) break;
            }
            rc = av.av_read_frame(fmt, packet);
            if (rc < 0) {
                // The end: drain the decoder, then start again or finish.
                av.avcodec_send_packet(codec, nullptr);
                while (av.avcodec_receive_frame(codec, frame) == 0)
                    if (!emit()) return cleanup();
                // A pass that gave no picture ends playback even when looping, or the loop would
                // go over an undecodable file for ever.
                if (!loop || decoded == 0) {
                    if (decoded == 0) Fail("no picture could be decoded");
                    std::lock_guard lock(mutex);
                    finished = true;
                    break;
                }
                // A drained decoder takes no more packets until it is flushed.
                av.avcodec_flush_buffers(codec);
                if (av.av_seek_frame(fmt, stream, st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time,
                                     AVSEEK_FLAG_BACKWARD) < 0) {
                    Fail("cannot go back to the start");
                    break;
                }
                // The next pass starts one step after the last picture: if that was at 1.96 with a
                // step of 0.04, a frame stamped 0 is now due at 2.00.
                offset = lastPts + frameStep;
                decoded = 0;
                continue;
            }
            // Packets of other streams, such as sound, are skipped, and so is one the decoder
            // refuses.
            if (packet->stream_index == stream && av.avcodec_send_packet(codec, packet) >= 0) {
                while (av.avcodec_receive_frame(codec, frame) == 0)
                    if (!emit()) {
                        av.av_packet_unref(packet);
                        return cleanup();
                    }
            }
            av.av_packet_unref(packet);
        }
        cleanup();
    }
};

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::Play() {
    decoder_.reset();
    error_.clear();
    framesShown_ = 0;
    clock_ = 0;
    if (targetTexture.empty() || url.empty()) {
        error_ = "nothing to play";
        return;
    }
    texture_ = TextureAt(targetTexture);
    auto d = std::make_unique<Decoder>();
    d->path = url;
    d->width = texture_->width();
    d->height = texture_->height();
    d->loop = isLooping;
    // The thread keeps a plain pointer: moving the unique_ptr leaves the Decoder where it is, and
    // its destructor joins before the memory goes.
    Decoder* raw = d.get();
    d->thread = std::thread([raw] { raw->Run(); });
    decoder_ = std::move(d);
}

// Blocks until the worker has left Run; the texture keeps its last picture.
void VideoPlayer::Stop() { decoder_.reset(); }

// Until the frame after the last picture (or the failure) was taken.
bool VideoPlayer::isPlaying() const { return decoder_ != nullptr; }

std::string VideoPlayer::lastError() const { return error_; }

void VideoPlayer::Update() {
    if (!decoder_) return;
    Decoder& d = *decoder_;
    std::vector<uint8_t> due;
    bool took = false, ended = false;
    std::string error;
    {
        std::lock_guard lock(d.mutex);
        // The first frame shows at once; later ones when the clock reaches them.
        while (!d.frames.empty() && (framesShown_ == 0 && !took ? true : d.frames.front().pts <= clock_)) {
            // Each due frame replaces the one before, so late ones are dropped: with the clock at
            // 0.10 and frames at 0.04, 0.08 and 0.12, only 0.08 is shown and 0.12 waits.
            due = std::move(d.frames.front().rgba);
            d.frames.pop_front();
            took = true;
            if (framesShown_ == 0) break;
        }
        ended = d.finished && d.frames.empty();
        error = d.error;
    }
    if (took) {
        d.cv.notify_all();
        texture_->Publish(due.data());
        ++framesShown_;
    }
    // The clock stands still until the first picture is shown, so time spent opening the file
    // skips no frames.
    if (framesShown_ > 0) clock_ += engine::Time::unscaledDeltaTime();
    if (ended) {
        if (!error.empty() && error_ != error) {
            error_ = error;
            engine::log::Warning("video {}: {}", url, error);
        }
        decoder_.reset();
    }
}

void VideoPlayer::OnDestroy() { decoder_.reset(); }

}  // namespace video
