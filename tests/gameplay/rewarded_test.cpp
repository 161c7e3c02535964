// Hints and skips paid by rewarded videos, and what analytics hears.
#include <algorithm>

#include "gameplay/game_world.h"
#include "gameplay/hand_tutorial.h"
#include "platform/analytics/analytics.h"
#include "services/ads_manager.h"
#include "services/toast_util.h"
#include "shell/state/game_manager.h"

namespace {

// Events are read back from the local analytics service, so a test can wait for one by name or
// compare its count before and after an action.
class Rewarded : public GameWorld {
protected:
    bool AdReady() { return AdsManager::Instance() && AdsManager::Instance()->IsRewardedAdReady(); }
    std::vector<std::string> EventNames() {
        std::vector<std::string> names;
        // The cast holds only while the installed service is the local one, whose list of events
        // is read here; the names keep that list's order, repeats included.
        for (auto& e : static_cast<analytics::LocalService&>(analytics::Get()).events()) names.push_back(e.name);
        return names;
    }
    long Count(const std::string& name) {
        auto names = EventNames();
        return std::count(names.begin(), names.end(), name);
    }
    bool Logged(const std::string& name) { return Count(name) > 0; }
};

TEST_F(Rewarded, HintRebuildsTheLevelAndPlaysItsLines) {
    Boot(2);
    ASSERT_TRUE(WaitFor([&] { return AdReady(); }));
    // A handle rather than a pointer: it turns false once its level is destroyed, which is how the
    // rebuild is seen below.
    engine::Handle<Level> before = level();
    gc()->OnHint();
    ASSERT_TRUE(WaitFor([&] { return gc()->isHint; })) << "the video pays its reward";
    EXPECT_FALSE(before) << "the level is rebuilt from its template";
    ASSERT_TRUE(WaitFor([&] { return level()->handTutorial->IsMove; }, 1));
    EXPECT_TRUE(level()->listLineHint[0]->gameObject()->activeSelf());
    EXPECT_TRUE(log.Contains("Show Rewarded Ad"));
    ASSERT_TRUE(WaitFor([&] { return Logged("Hint_02"); }, 1));
    EXPECT_TRUE(Logged("LevelLoaded_02"));
    EXPECT_TRUE(Logged("ad_impression"));
    // While the hint runs, another hint is not offered.
    long loads = Count("LevelLoaded_02");
    // Half a second gives an unwanted reload time to show; both counts must then stand where they
    // were.
    gc()->OnHint();
    RunSeconds(0.5f);
    EXPECT_EQ(Count("LevelLoaded_02"), loads);
    EXPECT_EQ(Count("Hint_02"), 1);
}

// The same with the network answering on its own thread in real time, as a
// real network does: its answers reach the game through the main-thread queue.
TEST_F(Rewarded, HintPaidByANetworkOnItsOwnThread) {
    // Set before the boot, so that the network already answers on this clock when it starts.
    adNetwork.clock = ads::LocalNetworkSettings::Clock::Wall;
    Boot(2);
    ASSERT_TRUE(WaitFor([&] { return AdReady(); }));
    gc()->OnHint();
    ASSERT_TRUE(WaitFor([&] { return gc()->isHint; })) << "the video pays its reward";
    EXPECT_TRUE(Logged("ad_impression"));
}

TEST_F(Rewarded, SkipMovesOnToTheNextLevel) {
    Boot(2);
    ASSERT_TRUE(WaitFor([&] { return AdReady(); }));
    gc()->OnSkip();
    // The current level goes from 2 to 3 only once the reward is paid, so this wait covers the
    // whole video.
    ASSERT_TRUE(WaitFor([&] { return GameManager::CurrentLevel == 3; }));
    RunSeconds(0.1f);
    EXPECT_TRUE(gc()->IsPlaying);
    EXPECT_EQ(GameManager::BiggestPlayLevel, 3);
}

TEST_F(Rewarded, NoVideoShowsAToastAndChangesNothing) {
    adNetwork.fillRate = 0;
    Boot(2);
    // With a fill rate of 0 no ad becomes ready, so the test waits for the manager to be
    // initialized instead.
    ASSERT_TRUE(WaitFor([&] { return AdsManager::Instance()->IsInitialized(); }));
    engine::Handle<Level> before = level();
    gc()->OnHint();
    RunSeconds(0.1f);
    ASSERT_TRUE(ToastUtil::currentClone);
    EXPECT_FALSE(gc()->isHint);
    EXPECT_EQ(level(), before.get());
    // With the 0.1 s above this makes 2.2 s, just past the toast's life.
    RunSeconds(2.1f);
    EXPECT_FALSE(ToastUtil::currentClone) << "the toast goes after 2 s";
}

}  // namespace
