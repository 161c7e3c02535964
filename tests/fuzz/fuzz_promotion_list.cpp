// The cross promotion list ("ad_inhouse" in the remote configuration) and
// the stored form of each promoted game, written after its video arrives and
// read back on the next run.
#include <string>

#include "services/cross_ads_info.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz::QuietLog(), true);
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);

    CrossAdsList list = ParseCrossAdsList(text);
    for (const auto& entry : list.entries) {
        // What is stored reads back as the same game.
        auto back = CrossAdsInfo::FromJson(entry->ToJson());
        if (!back || back->id != entry->id) __builtin_trap();
    }

    // A stored record damaged on disk.
    if (auto info = CrossAdsInfo::FromJson(text)) {
        auto again = CrossAdsInfo::FromJson(info->ToJson());
        if (!again || again->id != info->id || again->gameUrl != info->gameUrl) __builtin_trap();
    }
    return 0;
}
