// The ad settings files: the network's settings ("Settings/AdNetwork") and
// the mediation settings ("MaxSettings").
#include <filesystem>
#include <string>

#include "platform/ads/local_network.h"
#include "platform/engine/resources.h"
#include "services/ads_manager.h"
#include "support.h"

// Gives the same bytes to both parsers: the network's settings straight from memory, the mediation
// settings through a file under a resource root that is added once, on the first input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string file = [] {
        fuzz::QuietLog();
        std::string root = fuzz::ScratchDir() + "/assets";
        std::filesystem::create_directories(root);
        engine::resources::AddRoot(root);
        return root + "/FuzzMaxSettings.json";
    }();
    std::string text(reinterpret_cast<const char*>(data), size);
    auto s = ads::LocalNetworkSettings::FromJson(text);
    // Written as a negated >= so that NaN traps too, which a plain < 0 would let through.
    if (!(s.fillRate >= 0) || !(s.loadSeconds >= 0)) __builtin_trap();
    fuzz::WriteFile(file, data, size);
    (void)MaxSettings::Load("FuzzMaxSettings");
    return 0;
}
