// Level and prefab templates: parsed, then built and checked in a scene of
// their own as the level validator does (nothing is woken).
#include <filesystem>

#include "platform/engine/core/engine.h"
#include "platform/engine/resources.h"
#include "platform/engine/templates.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        fuzz::QuietLog();
        std::string root = fuzz::ScratchDir() + "/assets";
        std::filesystem::create_directories(root + "/FuzzInput");
        engine::resources::AddRoot(root);
        return root + "/FuzzInput";
    }();
    static engine::Engine engine;
    fuzz::WriteFile(folder + "/level.json", data, size);
    std::string error;
    if (engine::templates::Parse("FuzzInput/level", &error)) engine::templates::Validate("FuzzInput/level");
    return 0;
}
