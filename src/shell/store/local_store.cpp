/*
 * Keeps the player's settings and progress as integers in the engine's settings store, read afresh
 * on each call. Flags are stored as 1 or 0. The two level getters also pass through StoredLevel,
 * which brings the value into the game's range, while their setters write what they are given.
 */
#include "shell/store/local_store.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/engine/settings_store.h"

namespace {
// These strings identify the saved values, so a changed key makes the player's earlier setting
// read as its fallback.
constexpr const char* kSound = "SoundKey";
constexpr const char* kMusic = "MusicKey";
constexpr const char* kVibrate = "VibrateKey";
constexpr const char* kReducedMotion = "ReducedMotionKey";
constexpr const char* kBiggest = "BiggestPlayLevelKey";
constexpr const char* kCurrent = "CurrentLevelKey";
constexpr const char* kCoin = "CoinKey";
constexpr const char* kHint = "HintKey";
constexpr const char* kWinAll = "WinAllKey";
constexpr const char* kFirstOpen = "FirstOpenKey";
}  // namespace

int LocalStore::GetInt(std::string_view key, int fallback) {
    return engine::SettingsStore::Get().GetInt(key, fallback);
}
void LocalStore::SetInt(std::string_view key, int v) { engine::SettingsStore::Get().SetInt(key, v); }
// The fallback goes through the same integer form: true becomes 1, and the comparison turns it
// back.
bool LocalStore::GetFlag(std::string_view key, bool fallback) { return GetInt(key, fallback ? 1 : 0) == 1; }
void LocalStore::SetFlag(std::string_view key, bool v) { SetInt(key, v ? 1 : 0); }

bool LocalStore::SoundEnable() { return GetFlag(kSound, true); }
void LocalStore::SetSoundEnable(bool v) { SetFlag(kSound, v); }
bool LocalStore::MusicEnable() { return GetFlag(kMusic, true); }
void LocalStore::SetMusicEnable(bool v) { SetFlag(kMusic, v); }
bool LocalStore::VibrateEnable() { return GetFlag(kVibrate, true); }
void LocalStore::SetVibrateEnable(bool v) { SetFlag(kVibrate, v); }
bool LocalStore::ReducedMotion() { return GetFlag(kReducedMotion, false); }
void LocalStore::SetReducedMotion(bool v) { SetFlag(kReducedMotion, v); }
namespace {
// A stored level outside the game (an old or edited store) reads as the
// nearest level there is.
int StoredLevel(const char* key, int fallback) {
    int v = LocalStore::GetInt(key, fallback);
    // A stored 0 becomes 1, and TotalLevel + 3 becomes TotalLevel. The store itself is left as it
    // was, so the warning comes again on each read until a valid level is saved.
    int level = std::clamp(v, 1, LocalStore::TotalLevel);
    if (level != v) engine::log::Warning("stored {} {} is no level of the game; {} is used", key, v, level);
    return level;
}
}  // namespace

int LocalStore::BiggestPlayLevel() { return StoredLevel(kBiggest, 1); }
void LocalStore::SetBiggestPlayLevel(int v) { SetInt(kBiggest, v); }
// The fallback is worked out on every call, even when a current level is stored, so an
// out-of-range highest level is logged from here too.
int LocalStore::CurrentLevel() { return StoredLevel(kCurrent, BiggestPlayLevel()); }
void LocalStore::SetCurrentLevel(int v) { SetInt(kCurrent, v); }
int LocalStore::Coin() { return GetInt(kCoin, 0); }
void LocalStore::SetCoin(int v) { SetInt(kCoin, v); }
int LocalStore::Hint() { return GetInt(kHint, 0); }
void LocalStore::SetHint(int v) { SetInt(kHint, v); }
bool LocalStore::IsWinAll() { return GetFlag(kWinAll, false); }
void LocalStore::SetIsWinAll(bool v) { SetFlag(kWinAll, v); }
bool LocalStore::FirstOpen() { return GetFlag(kFirstOpen, true); }
void LocalStore::SetFirstOpen(bool v) { SetFlag(kFirstOpen, v); }
