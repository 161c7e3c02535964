// The rewarded video panel: counts down, pays at its end, closes on demand.
#include "gameplay/game_world.h"
#include "gameplay/hand_tutorial.h"
#include "platform/engine/ui/button.h"
#include "platform/tween/tween.h"
#include "services/ad_video_overlay.h"
#include "shell/state/game_manager.h"

namespace {

class AdOverlay : public GameWorld {};

TEST_F(AdOverlay, PaysAtTheEndAndClosesOnDemand) {
    Boot(1);
    AdVideoOverlay overlay;
    int finished = 0, closed = 0;
    overlay.Present(
        0.5, [&] { ++finished; }, [&] { ++closed; });
    ASSERT_NE(overlay.panel(), nullptr);
    RunSeconds(0.4f);
    EXPECT_EQ(finished, 0);
    RunSeconds(0.15f);
    EXPECT_EQ(finished, 1) << "the reward comes when the video has played";
    auto* close = overlay.panel()->transform().Find("Close")->gameObject()->GetComponent<engine::ui::Button>();
    close->Press();
    Frame();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(overlay.panel(), nullptr);
}

TEST_F(AdOverlay, ClosingEarlyForfeitsTheReward) {
    Boot(1);
    AdVideoOverlay overlay;
    int finished = 0, closed = 0;
    overlay.Present(
        2, [&] { ++finished; }, [&] { ++closed; });
    RunSeconds(0.5f);
    overlay.panel()->transform().Find("Close")->gameObject()->GetComponent<engine::ui::Button>()->Press();
    RunSeconds(2);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(finished, 0) << "the countdown went with the panel";
}

// Once paid, the panel says so and goes by itself, even when the reward
// starts a new level (which kills every tween of the game).
TEST_F(AdOverlay, ClosesItselfOnceThePrizeIsPaid) {
    Boot(1);
    AdVideoOverlay overlay;
    int finished = 0, closed = 0;
    overlay.Present(
        0.5, [&] { ++finished; }, [&] { ++closed; });
    RunSeconds(0.55f);
    ASSERT_EQ(finished, 1);
    tween::KillAll();
    ASSERT_NE(overlay.panel(), nullptr) << "\"Reward earned!\" shows for a moment";
    RunSeconds(AdVideoOverlay::kEarnedSeconds + 0.05f);
    EXPECT_EQ(overlay.panel(), nullptr);
    EXPECT_EQ(closed, 1);
    RunSeconds(0.5f);
    EXPECT_EQ(closed, 1) << "told once";
}

// The bulb on the first level replays its tutorial hint, without a video.
TEST_F(AdOverlay, BulbOnLevelOneReplaysTheHint) {
    Boot(1);
    RunSeconds(0.5f);
    gc()->OnReplay();  // a replay starts without the hint
    RunSeconds(0.5f);
    ASSERT_FALSE(level()->handTutorial->IsMove);
    engine::Handle<Level> before = level();
    Click(gc()->btnHint.get());
    ASSERT_TRUE(RunUntil([&] { return level() && level()->handTutorial->IsMove; }, 1));
    EXPECT_FALSE(before) << "the level is rebuilt for the hint";
    EXPECT_TRUE(gc()->isHint);
    EXPECT_FALSE(log.Contains("Show Rewarded Ad"));
    EXPECT_EQ(GameManager::CurrentLevel, 1);
}

}  // namespace
