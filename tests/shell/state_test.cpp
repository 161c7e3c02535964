// Progress, totals, switches and the event registry.
#include <gtest/gtest.h>

#include <any>
#include <climits>
#include <utility>

#include "platform/engine/core/engine.h"
#include "platform/engine/settings_store.h"
#include "shell/state/game_manager.h"
#include "shell/store/local_store.h"
#include "support/temp_dir.h"
using testing_support::TempDir;

namespace {

// Each test gets a store in its own temporary folder, so no progress carries over from another
// test. Event listeners are kept outside any object and must be cleared by hand. TearDown runs
// before the members are destroyed, so the store is closed before its folder goes.
class GameState : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SettingsStore::Open((dir.path() / "settings.db").string());
        GameManager::ClearEvents();
    }
    void TearDown() override { engine::SettingsStore::Close(); }
    // One start of the app: a scene with a GameManager.
    GameManager* Start(bool unlockAll = false) {
        auto* obj = engine::CreateObject("GameManager");
        // The object is inactive while the component is added, so its start-up code waits for
        // SetActive(true). Otherwise it would run before IsUnlockAllLevel is set.
        obj->SetActive(false);
        auto* gm = obj->AddComponent<GameManager>();
        gm->IsUnlockAllLevel = unlockAll;
        obj->SetActive(true);
        return gm;
    }
    TempDir dir;
};

TEST_F(GameState, FirstStartOnAFreshDevice) {
    engine::Engine e;
    Start();
    EXPECT_EQ(GameManager::CurrentLevel, 1);
    EXPECT_EQ(GameManager::BiggestPlayLevel, 1);
    EXPECT_EQ(GameManager::Coin, 0);
    EXPECT_EQ(GameManager::Hint, 0);
    EXPECT_TRUE(LocalStore::SoundEnable());
    EXPECT_TRUE(LocalStore::MusicEnable());
    EXPECT_TRUE(LocalStore::VibrateEnable());
    EXPECT_TRUE(engine::SettingsStore::Get().HasKey("VibrateKey")) << "the vibrate flag is written back at start";
    EXPECT_EQ(e.targetFrameRate, 60);
}

TEST_F(GameState, UnlockAllStartsAtTheLastLevel) {
    engine::Engine e;
    Start(true);
    // Unlocking is written to the store as the highest level reached, and the current level
    // follows from it.
    EXPECT_EQ(LocalStore::BiggestPlayLevel(), 80);
    EXPECT_EQ(GameManager::CurrentLevel, 80);
}

TEST_F(GameState, ChoosingALowerLevelKeepsTheHighestAndTheNextStartResumesThere) {
    {
        engine::Engine e;
        GameManager* gm = Start();
        gm->ChangeLevel(10);
        // Going down to 3 changes the current level only; the highest stays at the 10 reached
        // before.
        gm->ChangeLevel(3);
        EXPECT_EQ(GameManager::CurrentLevel, 3);
        EXPECT_EQ(GameManager::BiggestPlayLevel, 10);
        EXPECT_EQ(LocalStore::GetInt("CurrentLevelKey", 0), 3);
    }
    // A second start of the app: the first engine is gone with its block, while the store stays
    // open. Though 3 is stored as the current level, the start takes the highest, 10.
    engine::Engine e;
    Start();
    EXPECT_EQ(GameManager::CurrentLevel, 10);
}

TEST_F(GameState, ChangeLevelMaxOnlyRaises) {
    engine::Engine e;
    GameManager* gm = Start();
    gm->ChangeLevelMax(4);
    EXPECT_EQ(LocalStore::BiggestPlayLevel(), 4);
    // With the key removed, a second write would show. The highest level in memory is still 4, so
    // raising it to 4 again must not bring the key back.
    engine::SettingsStore::Get().DeleteKey("BiggestPlayLevelKey");
    gm->ChangeLevelMax(4);
    EXPECT_FALSE(engine::SettingsStore::Get().HasKey("BiggestPlayLevelKey")) << "not above: nothing is written";
    EXPECT_EQ(GameManager::CurrentLevel, 1);
}

TEST_F(GameState, CoinsAreStoredAndAnnounced) {
    engine::Engine e;
    Start();
    GameManager::ChangeCoin(5);  // nobody listens: nothing happens
    std::vector<int> seen;
    // Register hands back the callback in a form that can be registered again and later taken out.
    auto cb = GameManager::Register(Event_e::DiamonChange,
                                    [&](const std::any& v) { seen.push_back(std::any_cast<int>(v)); });
    GameManager::Register(Event_e::DiamonChange, cb);
    GameManager::ChangeCoin(5);
    // The first 5 coins were stored although nobody was listening, so the total is now 10.
    // Listeners get the new total, not the change.
    EXPECT_EQ(LocalStore::Coin(), 10);
    EXPECT_EQ(seen, (std::vector<int>{10, 10})) << "registered twice, called twice";
    // Takes out one of the two registrations: the next change, from 10 to 7, is heard once.
    GameManager::UnRegister(Event_e::DiamonChange, cb);
    GameManager::ChangeCoin(-3);
    EXPECT_EQ(seen, (std::vector<int>{10, 10, 7}));
    GameManager::UnRegister(Event_e::ExcuteSkillThrough, cb);  // no entry: nothing
}

TEST_F(GameState, FlagsReadTrueOnlyWhenExactlyOne) {
    // Any number but 1 reads as off, even one that is not zero.
    engine::SettingsStore::Get().SetInt("SoundKey", 2);
    EXPECT_FALSE(LocalStore::SoundEnable());
    engine::SettingsStore::Get().SetInt("SoundKey", 1);
    EXPECT_TRUE(LocalStore::SoundEnable());
    LocalStore::SetMusicEnable(false);
    EXPECT_EQ(engine::SettingsStore::Get().GetInt("MusicKey", -1), 0);
    // No current level has been stored in this test, so the highest stands in for it: first 1,
    // then 7 once that is set.
    EXPECT_EQ(LocalStore::CurrentLevel(), 1) << "defaults to the highest level";
    LocalStore::SetBiggestPlayLevel(7);
    EXPECT_EQ(LocalStore::CurrentLevel(), 7);
}

}  // namespace

namespace {

// The parameter is a pair: the level found in the store and the level the game must start on.
class StoredLevel : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override { engine::SettingsStore::Open((dir.path() / "settings.db").string()); }
    void TearDown() override { engine::SettingsStore::Close(); }
    TempDir dir;
};

// A level outside the game in the store (an edited or old file) starts the
// nearest level there is, every launch.
TEST_P(StoredLevel, StartsOnALevelOfTheGame) {
    auto [stored, expected] = GetParam();
    engine::SettingsStore::Get().SetInt("BiggestPlayLevelKey", stored);
    engine::SettingsStore::Get().SetInt("CurrentLevelKey", stored);
    // The readers of the store already bring the level into range, before a GameManager exists;
    // the start below must then arrive at the same level.
    EXPECT_EQ(LocalStore::BiggestPlayLevel(), expected);
    EXPECT_EQ(LocalStore::CurrentLevel(), expected);
    engine::Engine e;
    auto* obj = engine::CreateObject("GameManager");
    obj->AddComponent<GameManager>();
    EXPECT_EQ(GameManager::CurrentLevel, expected);
    EXPECT_EQ(GameManager::BiggestPlayLevel, expected);
}

// Anything below 1 becomes 1, down to the smallest int, and 1000 becomes the last level. 7 and 80
// lie inside the range and stay as they are.
INSTANTIATE_TEST_SUITE_P(Levels, StoredLevel,
                         ::testing::Values(std::pair{0, 1}, std::pair{-5, 1}, std::pair{1000, LocalStore::TotalLevel},
                                           std::pair{INT_MIN, 1}, std::pair{7, 7}, std::pair{80, 80}));

}  // namespace
