// Quick flicks, as phone players make them: a press, two moves and a release
// within a few frames. A held finger keeps pulling the hand every frame, and
// a release takes the hand to the finger's point, so a flick onto a node
// lands on it however fast it was; a flick into empty space still falls.
#include <cmath>

#include "gameplay/game_world.h"
#include "platform/engine/input/input.h"

namespace {

struct Flick {
    float seconds;
    bool ontoNode;
};

class Flicks : public GameWorld, public ::testing::WithParamInterface<Flick> {
protected:
    // Press at `from`, two moves and a release at `to`, spread over `seconds`
    // of frames; events that fall in one frame arrive together.
    void FlickTo(engine::Vec2 from, engine::Vec2 to, float seconds) {
        int frames = std::max(1, static_cast<int>(std::lround(seconds * 60)));
        const engine::PointerEventType kinds[] = {engine::PointerEventType::Pressed, engine::PointerEventType::Moved,
                                                  engine::PointerEventType::Moved, engine::PointerEventType::Released};
        int next = 0;
        for (int f = 0; f <= frames && next < 4; ++f) {
            while (next < 4 && next * frames / 3 <= f) {
                engine::Vec2 p = engine::Vec2::Lerp(from, to, next / 3.0f);
                engine::Input::Get()->InjectPointerAtWorld(kinds[next], p);
                ++next;
            }
            Frame();
        }
    }
};

TEST_P(Flicks, LandOnTheNodeOrFall) {
    Boot(2);
    HandController* hand = left();
    ASSERT_EQ(hand->currentNode.get(), node(0));
    Node* target = node(2);  // 5 units right of the left hand, within reach of the right one
    engine::Vec2 to = GetParam().ontoNode ? Pos(target) : engine::Vec2(-4.5f, -3);
    FlickTo(Pos(hand), to, GetParam().seconds);
    RunSeconds(0.4f);
    if (GetParam().ontoNode) {
        EXPECT_EQ(hand->currentNode.get(), target);
        EXPECT_TRUE(target->hasHand);
        EXPECT_FALSE(hand->isMove);
        EXPECT_LT(engine::Vec2::Distance(Pos(hand), Pos(target)), 0.01f);
        EXPECT_TRUE(hand->IsKinematic() && right()->IsKinematic()) << "the character holds on";
    } else {
        EXPECT_FALSE(hand->IsKinematic()) << "the hand lets go";
        EXPECT_TRUE(RunUntil([&] { return gc()->lastOutcome != GameController::Outcome::None; }, 4));
        EXPECT_EQ(gc()->lastOutcome, GameController::Outcome::Lose);
    }
}

INSTANTIATE_TEST_SUITE_P(Seconds, Flicks,
                         ::testing::Values(Flick{0.02f, true}, Flick{0.05f, true}, Flick{0.1f, true}, Flick{0.2f, true},
                                           Flick{0.02f, false}, Flick{0.2f, false}),
                         [](const auto& p) {
                             return std::string(p.param.ontoNode ? "Node" : "Empty") + "_" +
                                    std::to_string(static_cast<int>(std::lround(p.param.seconds * 1000))) + "ms";
                         });

// A finger that stops while held is caught up with, without a move event.
TEST_F(GameWorld, HeldFingerKeepsPulling) {
    Boot(2);
    HandController* hand = left();
    engine::Vec2 from = Pos(hand), to = from + engine::Vec2(3, -2);
    engine::Input::Get()->InjectPointerAtWorld(engine::PointerEventType::Pressed, from);
    Frame();
    engine::Input::Get()->InjectPointerAtWorld(engine::PointerEventType::Moved, to);
    Frame();
    EXPECT_GT(engine::Vec2::Distance(Pos(hand), to), 1.0f) << "one frame moves at most 100 units a second";
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_LT(engine::Vec2::Distance(Pos(hand), to), 0.01f);
    EXPECT_TRUE(hand->isMove);
}

}  // namespace
