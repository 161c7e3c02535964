#include <cstdio>

#include "app/options.h"
#include "platform/engine/device.h"
#include "platform/engine/engine.h"

int main(int argc, char** argv) {
    ParseResult parsed = ParseOptions(argc, argv);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "handhold: %s\n", parsed.error.c_str());
        return 2;
    }
    const Options& o = parsed.options;
    if (o.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("handhold %s\n", HANDHOLD_VERSION);
        return 0;
    }
    if (!o.dataDir.empty() && !engine::device::SetDataDir(o.dataDir)) return 2;
    engine::Engine e;
    long frames = o.frames.value_or(o.seconds ? static_cast<long>(*o.seconds * 60.0 + 0.5) : 120);
    e.RunFrames(static_cast<int>(frames));
    return 0;
}
