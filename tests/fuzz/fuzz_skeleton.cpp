// Skeleton files (the character's bones, skins and animations).
#include <string_view>

#include "platform/skeleton/skeleton_data.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz::QuietLog(), true);
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)skeleton::ParseSkeletonData(text, "fuzz.json");
    return 0;
}
