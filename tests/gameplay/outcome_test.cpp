// The outcome timelines of a level play, driven through the pointer.
#include <cmath>

#include "gameplay/game_world.h"
#include "platform/skeleton/skeleton_animation.h"
#include "shell/state/game_manager.h"

namespace {

class Outcome : public GameWorld {
protected:
    // Seconds of level time at which `pred` first holds, from now on.
    float When(const std::function<bool()>& pred, float limit = 10) {
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value. A wait that runs out is reported and the current time is returned all the same.
        EXPECT_TRUE(RunUntil(pred, limit));
        return T();
    }
    bool Ended() const { return gc()->lastOutcome != GameController::Outcome::None; }
};

// With both hands resting on finish nodes the win runs on a fixed timeline from t0: hands let go
// at 1.0 and 1.2 s, the pose appears at 2.0 s, and the outcome is set at 3.5 s.
TEST_F(Outcome, GoalWin) {
    Boot(1);
    Drag({-1.5f, 4}, {-1.5f, 0.5f});
    Drag({1.5f, 4}, {1.5f, 0.5f});
    float t0 = When([&] { return gc()->IsEnding; });
    std::string head = HeadAnimation();
    // Stops the test before substr(5), which would throw on a name shorter than five characters.
    // What follows the prefix also picks the matching sound.
    ASSERT_EQ(head.substr(0, 5), "z-win");
    EXPECT_TRUE(Played("sfx_khi_win_" + head.substr(5)));
    EXPECT_TRUE(left()->IsKinematic() && right()->IsKinematic());

    // Waits for either hand, then for both, so the test does not depend on which one goes first.
    float letGo = When([&] { return !left()->IsKinematic() || !right()->IsKinematic(); });
    EXPECT_NEAR(letGo - t0, 1.0f, 2 * kFrame) << "the hands let go after 1 s";
    float second = When([&] { return !left()->IsKinematic() && !right()->IsKinematic(); });
    EXPECT_NEAR(second - letGo, 0.2f, 2 * kFrame) << "one hand after the other";
    EXPECT_TRUE(node(2)->isHide && node(3)->isHide) << "the nodes fade";

    float pose = When([&] { return player()->anim->gameObject()->activeInHierarchy(); });
    EXPECT_NEAR(pose - t0, 2.0f, 2 * kFrame);
    EXPECT_EQ(PoseAnimation(), "z-01-1-win");
    EXPECT_TRUE(Played("sfx_win_lvl1"));
    EXPECT_FALSE(player()->leftRender->gameObject()->activeSelf()) << "the arms vanish at once";

    float end = When([&] { return Ended(); });
    EXPECT_EQ(gc()->lastOutcome, GameController::Outcome::Win);
    EXPECT_NEAR(end - t0, 3.5f, 2 * kFrame);
    EXPECT_TRUE(Played("sfx_win_sound"));
    EXPECT_FALSE(player()->character->activeSelf()) << "the pose has replaced the character";
}

TEST_F(Outcome, PlainFallLosesAndTheLevelFlashesAndReplays) {
    Boot(1);
    Drag({-1.5f, 4}, {-4.5f, -2});
    // Drag has already run a frame after the release, so the release is taken as one frame back.
    float release = T() - kFrame;
    EXPECT_FALSE(left()->IsKinematic()) << "the released hand lets go at once";
    EXPECT_TRUE(right()->IsKinematic());
    EXPECT_FALSE(Played("sfx_roi_xuong_dich"));
    float other = When([&] { return !right()->IsKinematic(); });
    EXPECT_NEAR(other - release, 0.2f, 2 * kFrame);
    EXPECT_TRUE(Played("sfx_roi_xuong_dich")) << "the fall sound comes with the second hand";

    float judged = When([&] { return gc()->IsEnding; });
    // 1.5 s after the second hand let go at 0.2 s.
    EXPECT_NEAR(judged - release, 1.7f, 2 * kFrame);
    float fail = When([&] { return Played("sfx_fail_sound"); });
    EXPECT_NEAR(fail - judged, 0.2f, 2 * kFrame);
    float end = When([&] { return Ended(); });
    EXPECT_EQ(gc()->lastOutcome, GameController::Outcome::Lose);
    EXPECT_NEAR(end - judged, 1.2f, 2 * kFrame);

    // The white flash covers the screen and the level starts again at its peak.
    engine::Handle<Level> lost = level();
    ASSERT_TRUE(RunUntil([&] { return gc()->IsPlaying; }, 1));
    // The replay builds a new level object instead of resetting the lost one.
    EXPECT_NE(level(), lost.get());
    EXPECT_EQ(gc()->lastOutcome, GameController::Outcome::None);
    EXPECT_FALSE(gc()->isHint) << "a replay shows no hint, even on level 1";
}

// Two drags carry the hands over toward the goal, and the third lets go in the air. Here the pose
// follows 0.1 s after the judgement, not 2 s as when both hands hold finish nodes.
TEST_F(Outcome, FallOntoTheGoalWins) {
    Boot(5);
    Drag({-4, 5}, {0.5f, 6});
    RunSeconds(1);
    Drag({-2, 5}, {3, 5.5f});
    RunSeconds(1);
    Drag({3, 5.5f}, {4.2f, 3});
    float judged = When([&] { return gc()->IsEnding; });
    float pose = When([&] { return player()->anim->gameObject()->activeInHierarchy(); });
    EXPECT_NEAR(pose - judged, 0.1f, 2 * kFrame);
    EXPECT_EQ(PoseAnimation(), "z-05-1-win");
    float end = When([&] { return Ended(); });
    EXPECT_EQ(gc()->lastOutcome, GameController::Outcome::Win);
    // The pose at 0.1 s plus the same 1.5 s that lie between pose and outcome in GoalWin.
    EXPECT_NEAR(end - judged, 1.6f, 2 * kFrame);
}

TEST_F(Outcome, WinningRaisesTheHighestLevelButNotTheCurrentOne) {
    Boot(1);
    Drag({-1.5f, 4}, {-1.5f, 0.5f});
    Drag({1.5f, 4}, {1.5f, 0.5f});
    ASSERT_TRUE(RunUntil([&] { return gc()->lastOutcome == GameController::Outcome::Win; }));
    EXPECT_EQ(GameManager::BiggestPlayLevel, 2);
    // Winning opens level 2 but does not move on to it: the player is still on level 1.
    EXPECT_EQ(GameManager::CurrentLevel, 1);
    // The level-complete popup opens a second later.
    ASSERT_TRUE(RunUntil([&] { return Played("sfx_win"); }, 1.5f));
}

}  // namespace

namespace {

// Calls DoWin directly, with no hand moved, to test the delay it is given: the pose comes after
// 0.3 s and the outcome 1.5 s after that.
TEST_F(Outcome, WinZone) {
    Boot(1);
    float t0 = T();
    level()->DoWin(0.3f);
    // Checked before any frame has run, so DoWin must set this itself.
    EXPECT_TRUE(gc()->IsEnding) << "no other outcome may start";
    EXPECT_TRUE(node(0)->isHide);
    float pose = When([&] { return player()->anim->gameObject()->activeInHierarchy(); });
    EXPECT_NEAR(pose - t0, 0.3f, 2 * kFrame);
    EXPECT_FALSE(Played("sfx_win_lvl1")) << "the zone plays no level sound";
    float end = When([&] { return Ended(); });
    EXPECT_EQ(gc()->lastOutcome, GameController::Outcome::Win);
    EXPECT_NEAR(end - t0, 1.8f, 2 * kFrame);
}

}  // namespace
