// The pickup, platform and prop levels teach what they say: their recorded
// runs, replayed here, win and lose the way each level is about.
#include <fstream>
#include <nlohmann/json.hpp>

#include "gameplay/balloon_handle.h"
#include "gameplay/game_world.h"
#include "level_objects/pickups/items.h"
#include "platform/engine/input/input.h"
#include "platform/skeleton/skeleton_animation.h"

namespace {

using GameOutcome = GameController::Outcome;

class PickupLevel : public GameWorld {
protected:
    // Plays a recorded run, the level's time keeping the events' times,
    // calling `watch` every frame, until the level play ends.
    void Replay(
        int lv, const char* result, const std::function<void()>& watch = [] {}) {
        Boot(lv);
        // For level 27 and "win" this opens inputs/level_27_win.jsonl, with one event as JSON on
        // each line.
        std::ifstream in(std::string(HANDHOLD_TEST_FIXTURES) + "/inputs/level_" + std::to_string(lv) + "_" + result +
                         ".jsonl");
        // A failed ASSERT leaves only this function; the calling test carries on with its own
        // checks.
        ASSERT_TRUE(in.good());
        std::string line;
        while (std::getline(in, line)) {
            auto e = nlohmann::json::parse(line);
            float t = e["t"].get<float>();
            // Runs the level up to the event's time before sending it, because moving platforms
            // and coins must be where they were in the recording.
            while (T() < t && Ended() == false) {
                Frame();
                watch();
            }
            std::string ev = e["event"];
            // Any event name other than "down" and "up" is sent as a move.
            auto type = ev == "down" ? engine::PointerEventType::Pressed
                        : ev == "up" ? engine::PointerEventType::Released
                                     : engine::PointerEventType::Moved;
            engine::Input::Get()->InjectPointerAtWorld(type, {e["x"].get<float>(), e["y"].get<float>()});
        }
        // The last event often comes before the outcome, so the level gets up to 15 s more to
        // finish.
        for (int i = 0; i < 60 * 15 && !Ended(); ++i) {
            Frame();
            watch();
        }
        ASSERT_TRUE(Ended());
    }
    bool Ended() const { return gc()->lastOutcome != GameOutcome::None; }
    // Counts the pickups not yet collected. Empty handles count as collected, and isActivated is
    // read only when the handle holds an item.
    int Waiting() const {
        int n = 0;
        for (auto& it : level()->items) n += it && it->isActivated;
        return n;
    }
};

TEST_F(PickupLevel, CoinsSweptUpWin) {
    Replay(27, "win");
    EXPECT_EQ(gc()->lastOutcome, GameOutcome::Win);
    EXPECT_EQ(Waiting(), 0);
    EXPECT_TRUE(Played("sfx_eat_item"));
}

TEST_F(PickupLevel, TheStraightWayDownLeavesTheCoinsAndLoses) {
    bool bothOnGoal = false;
    Replay(27, "lose", [&] {
        auto* l = left()->currentNode.get();
        auto* r = right()->currentNode.get();
        // Gathered over all frames, because the hands no longer need to be on the goal once the
        // outcome is set. A hand without a node gives null, hence the checks before nodeType.
        bothOnGoal |= l && r && l->nodeType == NodeType::Finish && r->nodeType == NodeType::Finish;
    });
    EXPECT_TRUE(bothOnGoal) << "the goal was reached";
    EXPECT_EQ(gc()->lastOutcome, GameOutcome::Lose);
    EXPECT_EQ(Waiting(), 1) << "with the coins left";
    EXPECT_EQ(PoseAnimation(), "z-27-1-lose");
}

TEST_F(PickupLevel, HurryingPastTheMovingCoinsLoses) {
    Replay(34, "lose");
    EXPECT_EQ(gc()->lastOutcome, GameOutcome::Lose);
    EXPECT_GE(Waiting(), 1) << "the coins had not come by yet";
    EXPECT_EQ(PoseAnimation(), "z-34-1-lose");
}

TEST_F(PickupLevel, EveryStarAndTheGemCountBeforeTheWin) {
    for (int lv : {28, 29, 34}) {
        Replay(lv, "win");
        EXPECT_EQ(gc()->lastOutcome, GameOutcome::Win) << "level " << lv;
        EXPECT_EQ(Waiting(), 0) << "level " << lv;
        // Takes the game down by hand before the next level boots. gtest calls TearDown once more
        // after the last round, so the fixture must bear the second call.
        TearDown();
    }
}

TEST_F(PickupLevel, ARestingHandRidesThePlatform) {
    // Start values outside any position in the level: if the hand never rests on node 5, the
    // spread stays at -200 and the last check fails.
    float lowest = 100, highest = -100;
    Replay(30, "win", [&] {
        if (right()->currentNode && right()->currentNode.get() == node(5) && !right()->isMove) {
            lowest = std::min(lowest, Pos(right()).x);
            highest = std::max(highest, Pos(right()).x);
        }
    });
    EXPECT_EQ(gc()->lastOutcome, GameOutcome::Win);
    EXPECT_GT(highest - lowest, 2) << "the hand went along with the platform";
}

TEST_F(PickupLevel, StayingOnTheCartOverStretchesTheArms) {
    bool overStretched = false;
    // rfind with position 0 only tries the start of the name, so this is a prefix test. The
    // falling head and the running outcome must be seen in the same frame.
    Replay(31, "lose", [&] { overStretched |= HeadAnimation().rfind("z-roi", 0) == 0 && gc()->IsEnding; });
    EXPECT_EQ(gc()->lastOutcome, GameOutcome::Lose);
    EXPECT_TRUE(overStretched) << "the arms gave way";
}

TEST_F(PickupLevel, StayingOnTheBalloonDropsTheHandWhenItStops) {
    BalloonHandle* balloon = nullptr;
    bool dropped = false;
    Replay(33, "lose", [&] {
        // Fetched inside the callback, because the level comes into being only when Replay boots
        // it.
        balloon = level()->balloonHandle.get();
        if (balloon && !balloon->isMove && !right()->IsKinematic()) dropped = true;
    });
    // Also shows that the callback ran and the level had a balloon; otherwise the next check would
    // fail without saying why.
    ASSERT_NE(balloon, nullptr);
    EXPECT_TRUE(dropped) << "the hand on the balloon let go once it stopped";
    EXPECT_EQ(gc()->lastOutcome, GameOutcome::Lose);
}

}  // namespace
