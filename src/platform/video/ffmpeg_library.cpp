#include "platform/video/internal/ffmpeg_library.h"

#include <dlfcn.h>

#include <mutex>

namespace video {

namespace {

// The libraries of the FFmpeg the game was built with, by their major
// versions, in the order they depend on each other.
constexpr const char* kLibraries[] = {
    "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
    "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
    "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
};

struct Opened {
    FfmpegLibrary library;
    std::string whyNot;  // empty once every function is bound
};

Opened Open() {
    Opened o;
    void* handles[std::size(kLibraries)] = {};
    for (size_t i = 0; i < std::size(kLibraries); ++i) {
        // Kept open for the run: decoders may run until the game ends.
        handles[i] = dlopen(kLibraries[i], RTLD_NOW | RTLD_LOCAL);
        if (!handles[i]) {
            const char* why = dlerror();
            o.whyNot = std::string("cannot load FFmpeg: ") + (why ? why : kLibraries[i]);
            return o;
        }
    }
    auto find = [&](const char* name) -> void* {
        for (void* h : handles)
            if (void* f = dlsym(h, name)) return f;
        return nullptr;
    };
#define HH_FFMPEG_FIND(name)                                                      \
    if (!(o.library.name = reinterpret_cast<decltype(&::name)>(find(#name)))) {   \
        o.whyNot = "cannot load FFmpeg: " #name " is missing from its libraries"; \
        return o;                                                                 \
    }
    HH_FFMPEG_FUNCTIONS(HH_FFMPEG_FIND)
#undef HH_FFMPEG_FIND
    return o;
}

}  // namespace

const FfmpegLibrary* FfmpegLibrary::Get(std::string* whyNot) {
    static std::once_flag once;
    static Opened opened;
    std::call_once(once, [] { opened = Open(); });
    if (opened.whyNot.empty()) return &opened.library;
    if (whyNot) *whyNot = opened.whyNot;
    return nullptr;
}

}  // namespace video
