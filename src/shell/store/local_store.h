#pragma once
// The one place that knows the keys, types and defaults of the settings
// store. Every property reads or writes the store at each access (the store
// keeps what it read in memory, so a read costs no SQL). Flags are stored as
// 1 or 0 and read as true only when exactly 1.
#include <string_view>

class LocalStore {
public:
    static constexpr int TotalLevel = 80;

    static bool SoundEnable();
    static void SetSoundEnable(bool v);
    static bool MusicEnable();
    static void SetMusicEnable(bool v);
    static bool VibrateEnable();
    static void SetVibrateEnable(bool v);
    // No camera zoom or screen flash, shorter fades ("ReducedMotionKey", off by default).
    static bool ReducedMotion();
    static void SetReducedMotion(bool v);
    static int BiggestPlayLevel();
    static void SetBiggestPlayLevel(int v);
    // Defaults to the stored highest level (itself 1 when absent).
    static int CurrentLevel();
    static void SetCurrentLevel(int v);
    static int Coin();
    static void SetCoin(int v);
    static int Hint();
    static void SetHint(int v);
    static bool IsWinAll();
    static void SetIsWinAll(bool v);
    static bool FirstOpen();
    static void SetFirstOpen(bool v);

    // The shared flag convention, for the other owners of store keys.
    static bool GetFlag(std::string_view key, bool fallback);
    static void SetFlag(std::string_view key, bool v);
    static int GetInt(std::string_view key, int fallback);
    static void SetInt(std::string_view key, int v);
};
