// Encodes the promo clip: the character swinging between two nodes, drawn
// from the game's own sprites, 256 x 256, 2 s at 12 frames a second, MPEG-4
// video in an MP4 file. Same input, same bytes.
//   promo_video OUT.mp4
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// The encoder's 4:2:0 format halves the colour planes both ways, so keep this size even.
constexpr int kSize = 256;
constexpr int kFps = 12;
// Also the length of one full swing: frame 24 would equal frame 0, so the clip loops without a
// jump.
constexpr int kFrames = 24;

// Draws an SVG at the wanted pixel size and returns it as RGBA with alpha blending on; the caller
// frees it. The loader leaves the stream open, so it is closed here whether or not loading worked.
// A failure is printed and gives null.
SDL_Surface* Sprite(const char* path, int w, int h) {
    std::string file = std::string(HANDHOLD_SOURCE_ASSETS) + "/" + path + ".svg";
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!s) {
        std::fprintf(stderr, "promo_video: cannot read %s: %s\n", file.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    SDL_SetSurfaceBlendMode(rgba, SDL_BLENDMODE_BLEND);
    return rgba;
}

// Centres the sprite on (cx, cy): a node 56 wide at x 64 starts at x 36. A null sprite is skipped,
// so the clip can still be drawn without the eyes or the star.
void Blit(SDL_Surface* sprite, SDL_Surface* canvas, float cx, float cy) {
    if (!sprite) return;
    SDL_Rect r{static_cast<int>(std::lround(cx - sprite->w / 2.0f)),
               static_cast<int>(std::lround(cy - sprite->h / 2.0f)), sprite->w, sprite->h};
    SDL_BlitSurface(sprite, nullptr, canvas, &r);
}

// A thick line of round dots: the arms.
void Arm(SDL_Surface* canvas, float x0, float y0, float x1, float y1, Uint32 color) {
    float len = std::hypot(x1 - x0, y1 - y0);
    // Steps are at most 2 pixels long and each square is 9 wide, so the line has no gaps. The + 1
    // keeps the division below valid when both ends meet; a length of 100 gives 51 steps.
    int steps = static_cast<int>(len / 2) + 1;
    for (int i = 0; i <= steps; ++i) {
        float t = static_cast<float>(i) / steps;
        SDL_Rect r{static_cast<int>(x0 + (x1 - x0) * t) - 4, static_cast<int>(y0 + (y1 - y0) * t) - 4, 9, 9};
        SDL_FillRect(canvas, &r, color);
    }
}

// Paints one whole frame from back to front, so the order of the calls decides what covers what.
// The sky rows are opaque and wipe the frame before.
void Draw(SDL_Surface* canvas, int frame, SDL_Surface* node, SDL_Surface* body, SDL_Surface* head, SDL_Surface* eyes,
          SDL_Surface* hand, SDL_Surface* star) {
    const SDL_PixelFormat* f = canvas->format;
    for (int y = 0; y < kSize; ++y) {
        // Runs from 0 at the top to just under 1, fading the colour downwards: row 128 has t = 0.5
        // and gets (157, 191, 229).
        float t = static_cast<float>(y) / kSize;
        SDL_Rect row{0, y, kSize, 1};
        SDL_FillRect(canvas, &row,
                     SDL_MapRGBA(f, static_cast<Uint8>(127 + 60 * t), static_cast<Uint8>(211 - 40 * t),
                                 static_cast<Uint8>(239 - 20 * t), 255));
    }
    float phase = 2.0f * static_cast<float>(M_PI) * frame / kFrames;
    float swing = std::sin(phase);
    const float leftX = 64, rightX = 192, nodeY = 58;
    Blit(node, canvas, leftX, nodeY);
    Blit(node, canvas, rightX, nodeY);
    // The body bobs twice per swing, lowest in the middle, since y grows downwards. Frame 0 puts
    // it at (128, 178), frame 6 at (162, 162) and frame 18 at (94, 162).
    float bodyX = 128 + 34 * swing, bodyY = 170 + 8 * std::cos(2 * phase);
    Uint32 arm = SDL_MapRGBA(f, 255, 178, 102, 255);
    Arm(canvas, leftX, nodeY, bodyX - 14, bodyY - 30, arm);
    Arm(canvas, rightX, nodeY, bodyX + 14, bodyY - 30, arm);
    // Drawn after the nodes and arms, so the hands cover the ends of the arms.
    Blit(hand, canvas, leftX, nodeY);
    Blit(hand, canvas, rightX, nodeY);
    Blit(body, canvas, bodyX, bodyY + 26);
    Blit(head, canvas, bodyX, bodyY - 26);
    Blit(eyes, canvas, bodyX, bodyY - 30);
    // A star twinkles in turn at each corner.
    if (frame % 12 < 6)
        Blit(star, canvas, 36, 220);
    else
        Blit(star, canvas, 220, 220);
}

// Encodes into OUT.part and renames it only after the trailer is written and the file closed, so a
// failed run does not replace an earlier clip.
bool Encode(const std::string& out) {
    std::error_code ec;
    // The error is ignored: a bare file name has no parent to create, and a folder that is really
    // absent makes avio_open fail later.
    std::filesystem::create_directories(std::filesystem::path(out).parent_path(), ec);
    std::string part = out + ".part";
    AVFormatContext* oc = nullptr;
    // The format is named outright because the ending .part tells the muxer nothing.
    if (avformat_alloc_output_context2(&oc, nullptr, "mp4", part.c_str()) < 0 || !oc) return false;
    oc->flags |= AVFMT_FLAG_BITEXACT;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec) return false;
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->width = kSize;
    ctx->height = kSize;
    // One tick is one frame, so the frame number serves as the time stamp.
    ctx->time_base = {1, kFps};
    ctx->framerate = {kFps, 1};
    ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    ctx->gop_size = kFps;
    ctx->bit_rate = 600000;
    // Together with the bitexact flags on the muxer and the encoder, a single thread keeps the
    // output the same from run to run.
    ctx->thread_count = 1;
    ctx->flags |= AV_CODEC_FLAG_BITEXACT;
    // MP4 keeps the codec headers in the container and not in the packets. The encoder must know
    // this before it is opened.
    if (oc->oformat->flags & AVFMT_GLOBALHEADER) ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(ctx, codec, nullptr) < 0) return false;
    AVStream* st = avformat_new_stream(oc, nullptr);
    // Copied after opening, because the encoder fills in its header data there.
    avcodec_parameters_from_context(st->codecpar, ctx);
    st->time_base = ctx->time_base;
    if (avio_open(&oc->pb, part.c_str(), AVIO_FLAG_WRITE) < 0) return false;
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "fflags", "+bitexact", 0);
    if (avformat_write_header(oc, &opts) < 0) return false;
    av_dict_free(&opts);

    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* node = Sprite("Nodes/node_normal", 56, 56);
    SDL_Surface* body = Sprite("Character/body", 60, 70);
    SDL_Surface* head = Sprite("Character/head_base", 78, 78);
    SDL_Surface* eyes = Sprite("Character/Face/eye_happy", 44, 22);
    SDL_Surface* hand = Sprite("Character/hand_normal", 30, 30);
    SDL_Surface* star = Sprite("Effects/star", 30, 30);
    if (!canvas || !node || !body || !head || !hand) return false;

    // The size stays the same; only the pixel format changes.
    SwsContext* sws = sws_getContext(kSize, kSize, AV_PIX_FMT_RGBA, kSize, kSize, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                                     nullptr, nullptr, nullptr);
    AVFrame* frame = av_frame_alloc();
    frame->format = ctx->pix_fmt;
    frame->width = kSize;
    frame->height = kSize;
    // Allocates from the format and size set just above, so those must come first.
    av_frame_get_buffer(frame, 0);
    AVPacket* pkt = av_packet_alloc();
    // Hands one frame to the encoder and writes out each packet that is ready. Receiving stops
    // when the encoder wants more input or, after a null frame, has nothing left.
    auto drain = [&](AVFrame* in) {
        if (avcodec_send_frame(ctx, in) < 0) return false;
        while (avcodec_receive_packet(ctx, pkt) == 0) {
            // Writing the header may have changed the stream's time base, so stamps are converted
            // from the encoder's ticks.
            av_packet_rescale_ts(pkt, ctx->time_base, st->time_base);
            pkt->stream_index = st->index;
            if (av_interleaved_write_frame(oc, pkt) < 0) return false;
        }
        return true;
    };
    bool ok = true;
    for (int i = 0; i < kFrames && ok; ++i) {
        Draw(canvas, i, node, body, head, eyes, hand, star);
        // The encoder may still hold the last frame's buffer; this gives the frame its own copy
        // before the pixels are overwritten.
        av_frame_make_writable(frame);
        const uint8_t* src[1] = {static_cast<const uint8_t*>(canvas->pixels)};
        int srcStride[1] = {canvas->pitch};
        sws_scale(sws, src, srcStride, 0, kSize, frame->data, frame->linesize);
        frame->pts = i;
        ok = drain(frame);
    }
    // The null frame flushes packets the encoder still holds, which must be written before the
    // trailer.
    ok = ok && drain(nullptr);
    ok = ok && av_write_trailer(oc) == 0;
    avio_closep(&oc->pb);
    av_packet_free(&pkt);
    av_frame_free(&frame);
    sws_freeContext(sws);
    avcodec_free_context(&ctx);
    avformat_free_context(oc);
    for (SDL_Surface* s : {canvas, node, body, head, eyes, hand, star}) SDL_FreeSurface(s);
    if (!ok) return false;
    std::filesystem::rename(part, out, ec);
    return !ec;
}

}  // namespace

// Exits with 2 for wrong arguments, 1 when encoding fails and 0 when the clip is in place.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: promo_video OUT.mp4\n");
        return 2;
    }
    av_log_set_level(AV_LOG_ERROR);
    if (!Encode(argv[1])) {
        std::fprintf(stderr, "promo_video: cannot encode %s\n", argv[1]);
        return 1;
    }
    return 0;
}
