// The stored records: any bytes as "settings.db" (with no log beside it),
// opened as the game opens it, read as the game reads progress, then written.
#include <filesystem>

#include "platform/engine/settings_store.h"
#include "shell/store/local_store.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        fuzz::QuietLog();
        return fuzz::ScratchDir() + "/store";
    }();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    const std::string file = dir + "/settings.db";
    fuzz::WriteFile(file, data, size);
    {
        auto& store = engine::SettingsStore::Open(file);
        int level = LocalStore::BiggestPlayLevel();
        if (level < 1 || level > LocalStore::TotalLevel) __builtin_trap();
        (void)LocalStore::CurrentLevel();
        (void)LocalStore::Coin();
        (void)store.GetString("CROSS_ADS_INFO0");
        (void)store.GetFloat("volume");
        store.SetInt("CoinKey", 5);
        if (store.GetInt("CoinKey") != 5) __builtin_trap();  // writes always read back in the run
    }
    engine::SettingsStore::Close();
    return 0;
}
