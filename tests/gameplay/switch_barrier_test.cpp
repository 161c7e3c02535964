// The switch (level 41) and the barrier (level 42) reacting to the hands while
// the level is played.
#include "gameplay/game_world.h"
#include "level_objects/features/feature_ray.h"
#include "level_objects/features/feature_swith.h"
#include "platform/engine/physics/physics.h"
#include "platform/skeleton/skeleton_animation.h"

namespace {

// Fixture for both level groups. A test can go the long way, dragging a hand with DragVia so that
// physics raises the trigger, or hand a collider straight to OnTriggerEnter2D when the time of the
// touch must be exact. The accessors read through the booted level, so Boot has to come first.
class HandsInPlay : public GameWorld {
protected:
    // Press at `from`, pass over `via` and release at `to`, a step a frame.
    void DragVia(engine::Vec2 from, engine::Vec2 via, engine::Vec2 to) {
        Down(from);
        // Both legs start at i = 1 because the hand already stands at the start of each: Down put
        // it at `from`, and the first leg ends on `via`. The cast keeps i / 20 from being an
        // integer division, which would give 0 until the last step.
        for (int i = 1; i <= 20; ++i) Move(engine::Vec2::Lerp(from, via, static_cast<float>(i) / 20));
        for (int i = 1; i <= 20; ++i) Move(engine::Vec2::Lerp(via, to, static_cast<float>(i) / 20));
        // One still frame at `to` before the release, so the last step is played while the hand is
        // still held.
        Frame();
        Up(to);
    }
    engine::Collider2D& HandCollider() const { return *left()->GetComponent<engine::Collider2D>(); }
    engine::Collider2D& BodyCollider() const { return *player()->body->GetComponent<engine::Collider2D>(); }
    engine::Collider2D& ArmCollider() const { return *player()->leftEdgeCollider2D.get(); }
    engine::Collider2D& ByTag(const std::string& tag) const {
        // The tag is only a label from the test tables and is not read from the collider. Whatever
        // is neither "Hand" nor "Player" gives the arm, so a misspelt tag would quietly test the
        // arm.
        return tag == "Hand" ? HandCollider() : tag == "Player" ? BodyCollider() : ArmCollider();
    }
    static engine::Vec2 At(const engine::Handle<engine::GameObject>& o) { return o->transform().position().xy(); }
};

// ---- The switch ---------------------------------------------------------------

class Switch : public HandsInPlay {
protected:
    // Null when the first ending feature is of another type, which the first test asserts against.
    // The index itself is unchecked, so the level must have at least one ending feature.
    FeatureSwith* Get() const { return dynamic_cast<FeatureSwith*>(level()->endingFeatures[0].get()); }
};

TEST_F(Switch, AHandOpensItAndTheLidSlidesOverOneSecond) {
    Boot(41);
    FeatureSwith* sw = Get();
    ASSERT_NE(sw, nullptr);
    EXPECT_EQ(At(sw->thanhChan), At(sw->point0)) << "the lid starts shut";
    // The waypoint leads the hand over the lever; a straight line to the node need not touch it.
    // This is the one switch test in which the touch comes from real input and physics.
    DragVia(Pos(left()), {-4.4f, 1.5f}, Pos(node(2)));
    ASSERT_TRUE(sw->isOpen) << "the dragged hand brushed the lever";
    // isOpen flips at the touch and isMove holds until the lid arrives, so both are true here.
    // That needs the frames left in the drag after the touch to take less than the one-second
    // move.
    EXPECT_TRUE(sw->isMove);
    EXPECT_TRUE(Played("sfx_cong_tac"));
    EXPECT_FALSE(sw->render->activeSelf());
    EXPECT_TRUE(sw->renderOpen->activeSelf());
    ASSERT_TRUE(RunUntil([&] { return !sw->isMove; }, 2));
    EXPECT_NEAR(engine::Vec2::Distance(At(sw->thanhChan), At(sw->point1)), 0, 1e-4f);
    EXPECT_EQ(sw->thanhChan->transform().position().z, 0);
}

TEST_F(Switch, TheLidIsHalfWayAfterHalfASecond) {
    Boot(41);
    FeatureSwith* sw = Get();
    engine::Vec2 from = At(sw->point0), to = At(sw->point1);
    // Called directly so that the move starts exactly here; a drag would leave the moment of the
    // touch uncertain by some frames.
    sw->OnTriggerEnter2D(HandCollider());
    RunSeconds(0.5f);
    // The share of the track covered, from 0 at point0 to 1 at point1. A linear move would give
    // 0.5, while a quadratic ease-out, for example, gives 1 - 0.5 * 0.5 = 0.75. The upper bound
    // rules out a lid that jumps to its end.
    float done = engine::Vec2::Distance(At(sw->thanhChan), from) / engine::Vec2::Distance(to, from);
    EXPECT_GT(done, 0.5f) << "the default ease starts fast";
    EXPECT_LT(done, 0.95f);
    EXPECT_TRUE(sw->isMove);
}

// One row of the double touch test. `after` is chosen against the one-second move: 0.5 falls
// inside it and 1.2 after it.
struct SecondTouch {
    bool isOneTurn;
    float after;  // seconds after the first touch
    bool open;    // then, once everything has settled
    const char* lidAt;
};

// GoogleTest prints a parameter through this operator; without it a failing case would be shown as
// raw bytes.
std::ostream& operator<<(std::ostream& os, const SecondTouch& c) {
    return os << (c.isOneTurn ? "one turn, " : "") << "again after " << c.after << " s";
}

class SwitchTouchedTwice : public Switch, public ::testing::WithParamInterface<SecondTouch> {};

TEST_P(SwitchTouchedTwice, MovesOneMoveAtATime) {
    const SecondTouch& c = GetParam();
    Boot(41);
    FeatureSwith* sw = Get();
    // Set between Boot, which creates the switch, and the first touch, so the whole sequence runs
    // under the chosen mode.
    sw->isOneTurn = c.isOneTurn;
    sw->OnTriggerEnter2D(HandCollider());
    RunSeconds(c.after);
    sw->OnTriggerEnter2D(HandCollider());
    // Long enough for a second move to finish too. In the second row the lid arrives at 1 s, is
    // touched at 1.2 s and is back at point0 at about 2.2 s, well before the checks at 3.7 s.
    RunSeconds(2.5f);
    EXPECT_EQ(sw->isOpen, c.open);
    EXPECT_EQ(sw->renderOpen->activeSelf(), c.open);
    EXPECT_EQ(sw->render->activeSelf(), !c.open);
    // Wrapped in std::string because comparing two const char pointers would compare addresses,
    // not text.
    auto& target = std::string(c.lidAt) == "point1" ? sw->point1 : sw->point0;
    EXPECT_NEAR(engine::Vec2::Distance(At(sw->thanhChan), At(target)), 0, 1e-4f);
    // With isOneTurn the move flag stays set after the arrival. That is the same state in which
    // the first row's second touch is ignored.
    EXPECT_EQ(sw->isMove, c.isOneTurn) << "a one-turn switch stays spent";
}

INSTANTIATE_TEST_SUITE_P(Cases, SwitchTouchedTwice,
                         ::testing::Values(SecondTouch{false, 0.5f, true, "point1"},   // during the move: ignored
                                           SecondTouch{false, 1.2f, false, "point0"},  // after it: shut again
                                           SecondTouch{true, 1.2f, true, "point1"}));  // one turn only

struct Toucher {
    const char* tag;
    bool ending;  // the level's outcome has begun
    bool ended;   // the feature has shown its outcome
    bool flips;
};

std::ostream& operator<<(std::ostream& os, const Toucher& c) {
    return os << c.tag << (c.ending ? ", level ending" : "") << (c.ended ? ", feature ended" : "");
}

class SwitchTouchedBy : public Switch, public ::testing::WithParamInterface<Toucher> {};

TEST_P(SwitchTouchedBy, OnlyAHandInPlayFlipsIt) {
    const Toucher& c = GetParam();
    Boot(41);
    FeatureSwith* sw = Get();
    // Each of the two conditions has to block the hand by itself, so no row sets both.
    if (c.ending) gc()->IsEnding = true;
    if (c.ended) sw->Deactivate();
    sw->OnTriggerEnter2D(ByTag(c.tag));
    EXPECT_EQ(sw->isOpen, c.flips);
    // An ignored touch must also be silent, so the sound is expected exactly when the lid flips.
    EXPECT_EQ(Played("sfx_cong_tac"), c.flips);
}

// The first row is the control that flips the switch. The next two change only the toucher, and
// the last two keep the hand and change only the state of play.
INSTANTIATE_TEST_SUITE_P(Cases, SwitchTouchedBy,
                         ::testing::Values(Toucher{"Hand", false, false, true}, Toucher{"Player", false, false, false},
                                           Toucher{"Arm", false, false, false}, Toucher{"Hand", true, false, false},
                                           Toucher{"Hand", false, true, false}));

TEST_F(Switch, AWinShowsItOpenAndALossLeavesIt) {
    Boot(41);
    FeatureSwith* sw = Get();
    // Deactivate comes first because it must leave the shut picture in place; ActiveFeature can
    // then be tested on the same switch, since nothing visible has changed yet.
    sw->Deactivate();
    EXPECT_TRUE(sw->render->activeSelf());
    EXPECT_FALSE(sw->isActivated);
    sw->ActiveFeature();
    EXPECT_FALSE(sw->render->activeSelf());
    EXPECT_TRUE(sw->renderOpen->activeSelf());
    EXPECT_FALSE(sw->isOpen) << "the picture changes, not the lid";
}

// ---- The barrier --------------------------------------------------------------

class Barrier : public HandsInPlay {
protected:
    // Searched for in the level's hierarchy rather than taken from endingFeatures as the switch
    // is. The result is null when the level has no barrier.
    FeatureRay* Get() const { return level()->gameObject()->GetComponentInChildren<FeatureRay>(); }
};

TEST_F(Barrier, AHandOnTheButtonSlidesItToItsEndAtThreeUnitsASecond) {
    Boot(42);
    FeatureRay* ray = Get();
    ASSERT_NE(ray, nullptr);
    engine::Vec2 start = At(ray->thanhChan);
    RunSeconds(0.5f);
    EXPECT_EQ(At(ray->thanhChan), start) << "nothing moves it before a hand";
    DragVia(Pos(left()), {-4.8f, 0.8f}, Pos(node(2)));
    ASSERT_TRUE(ray->isMove);
    engine::Vec2 a = At(ray->thanhChan);
    RunSeconds(0.5f);
    // Half a second at 3 units a second is 1.5 units. The tolerance is the distance covered in two
    // frames, as the slide advances in whole steps.
    EXPECT_NEAR(engine::Vec2::Distance(At(ray->thanhChan), a), 1.5f, 3 * 2 * kFrame);
    // Compared with exactly 0: the slide has to land on the end point itself, neither short of it
    // nor swinging around it.
    ASSERT_TRUE(RunUntil([&] { return engine::Vec2::Distance(At(ray->thanhChan), At(ray->point1)) == 0; }, 3));
    RunSeconds(1);
    EXPECT_EQ(At(ray->thanhChan), At(ray->point1)) << "there it stays";
    EXPECT_FALSE(ray->isOpen);
}

// Arrived, it is at rest only while it and its end point are: moved away, or
// with its end point moved, it slides again.
TEST_F(Barrier, ArrivedItSlidesAgainWhenItOrItsEndIsMoved) {
    Boot(42);
    FeatureRay* ray = Get();
    ray->OnTriggerEnter2D(HandCollider());
    ASSERT_TRUE(RunUntil([&] { return At(ray->thanhChan) == At(ray->point1); }, 3));
    // A short rest at the end, so that the next step tests a restart and not a slide that was
    // still running.
    RunSeconds(0.2f);
    engine::Vec2 end = At(ray->point1);
    // The end moves 0.5 units, which takes about 0.17 s at 3 units a second, so the half second
    // that follows is ample.
    ray->point1->transform().SetPosition({end.x + 0.5f, end.y, 0});
    RunSeconds(0.5f);
    EXPECT_NEAR(engine::Vec2::Distance(At(ray->thanhChan), At(ray->point1)), 0, 1e-4f) << "on to the moved end";
    ray->thanhChan->transform().SetPosition({end.x, end.y, 0});
    RunSeconds(0.5f);
    EXPECT_NEAR(engine::Vec2::Distance(At(ray->thanhChan), At(ray->point1)), 0, 1e-4f)
        << "back from where it was pushed";
}

TEST_F(Barrier, TheBodyAndTheArmsDoNotMoveIt) {
    Boot(42);
    FeatureRay* ray = Get();
    // One boot serves both touchers because an ignored touch changes nothing. The hand afterwards
    // shows that the barrier was able to react all along.
    for (const char* tag : {"Player", "Arm"}) {
        ray->OnTriggerEnter2D(ByTag(tag));
        EXPECT_FALSE(ray->isMove) << tag;
    }
    ray->OnTriggerEnter2D(HandCollider());
    EXPECT_TRUE(ray->isMove);
}

TEST_F(Barrier, ItStopsWhenTheLevelEndsAndDoesNotResume) {
    Boot(42);
    FeatureRay* ray = Get();
    ray->OnTriggerEnter2D(HandCollider());
    RunSeconds(0.3f);
    gc()->IsEnding = true;
    // Read with no frame between it and the flag, so any later movement, even of a single step,
    // breaks the exact comparison below. The check against point0 makes sure the barrier was
    // really under way.
    engine::Vec2 stopped = At(ray->thanhChan);
    EXPECT_NE(stopped, At(ray->point0));
    RunSeconds(1);
    EXPECT_EQ(At(ray->thanhChan), stopped);
}

TEST_F(Barrier, SwithTweensItOnceOverOneSecond) {
    Boot(42);
    FeatureRay* ray = Get();
    ray->Swith();
    EXPECT_TRUE(ray->isMove);
    // The second call arrives while isMove is set and must be ignored. If it turned the tween
    // round, the barrier would not be at point1 after 1.1 s.
    ray->Swith();
    RunSeconds(1.1f);
    EXPECT_NEAR(engine::Vec2::Distance(At(ray->thanhChan), At(ray->point1)), 0, 1e-4f);
    EXPECT_FALSE(ray->isOpen) << "the flag is left as it was";
}

}  // namespace
