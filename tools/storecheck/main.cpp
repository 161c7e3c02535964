// Used by scripts/kill_test.sh after each kill: is the store sound, and what
// progress does it hold?
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/settings_store.h"
#include "shell/store/local_store.h"

namespace {
int g_errors = 0;
}

// Exit codes are 0 for a sound store, 1 for one that is not, and 2 for a wrong argument count.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: storecheck DATA_FOLDER\n");
        return 2;
    }
    // Installed before the store opens, so that errors logged during opening and reading are
    // counted too. The lambda captures nothing, which is why the count is a global.
    engine::log::SetTestSink(
        [](engine::log::Level level, const std::string& text, void*) {
            if (level == engine::log::Level::Error) {
                ++g_errors;
                std::fprintf(stderr, "storecheck: %s\n", text.c_str());
            }
        },
        nullptr);
    auto& store = engine::SettingsStore::Open(
        (std::filesystem::path(argv[1]) / engine::SettingsStore::kFileName).string());
    std::printf("biggest %d current %d coins %d hints %d\n", LocalStore::BiggestPlayLevel(), LocalStore::CurrentLevel(),
                LocalStore::Coin(), LocalStore::Hint());
    // Must be worked out before Close, because two of its three conditions are asked of the open
    // store.
    bool sound = g_errors == 0 && store.persistent() && !store.progressReset();
    engine::SettingsStore::Close();
    return sound ? 0 : 1;
}
