/*
 * Keeps the player's settings and progress as integers in the engine's settings store, each under
 * a fixed key. The named accessors go through GetInt and SetInt, or through the flag pair built on
 * them, and nothing is cached here.
 */
#include "shell/state/local_store.h"

#include "platform/engine/settings_store.h"

namespace {
// Values are saved under these strings, so changing one leaves the player's old value behind and
// the fallback is read instead.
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

int LocalStore::GetInt(const std::string& key, int fallback) {
    return engine::SettingsStore::Get().GetInt(key, fallback);
}
void LocalStore::SetInt(const std::string& key, int v) { engine::SettingsStore::Get().SetInt(key, v); }
// Only a stored 1 is true: 0, 2 or -1 reads as false, whatever the fallback.
bool LocalStore::GetFlag(const std::string& key, bool fallback) { return GetInt(key, fallback ? 1 : 0) == 1; }
void LocalStore::SetFlag(const std::string& key, bool v) { SetInt(key, v ? 1 : 0); }

bool LocalStore::SoundEnable() { return GetFlag(kSound, true); }
void LocalStore::SetSoundEnable(bool v) { SetFlag(kSound, v); }
bool LocalStore::MusicEnable() { return GetFlag(kMusic, true); }
void LocalStore::SetMusicEnable(bool v) { SetFlag(kMusic, v); }
bool LocalStore::VibrateEnable() { return GetFlag(kVibrate, true); }
void LocalStore::SetVibrateEnable(bool v) { SetFlag(kVibrate, v); }
bool LocalStore::ReducedMotion() { return GetFlag(kReducedMotion, false); }
void LocalStore::SetReducedMotion(bool v) { SetFlag(kReducedMotion, v); }
int LocalStore::BiggestPlayLevel() { return GetInt(kBiggest, 1); }
void LocalStore::SetBiggestPlayLevel(int v) { SetInt(kBiggest, v); }
// With no current level stored, the highest unlocked one is used, and with neither stored the
// result is 1.
int LocalStore::CurrentLevel() { return GetInt(kCurrent, BiggestPlayLevel()); }
void LocalStore::SetCurrentLevel(int v) { SetInt(kCurrent, v); }
int LocalStore::Coin() { return GetInt(kCoin, 0); }
void LocalStore::SetCoin(int v) { SetInt(kCoin, v); }
int LocalStore::Hint() { return GetInt(kHint, 0); }
void LocalStore::SetHint(int v) { SetInt(kHint, v); }
bool LocalStore::IsWinAll() { return GetFlag(kWinAll, false); }
void LocalStore::SetIsWinAll(bool v) { SetFlag(kWinAll, v); }
// Reads true until SetFirstOpen(false) has been stored.
bool LocalStore::FirstOpen() { return GetFlag(kFirstOpen, true); }
void LocalStore::SetFirstOpen(bool v) { SetFlag(kFirstOpen, v); }
