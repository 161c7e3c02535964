// Moving platforms and props: the track at 1 unit per second, its ends, the
// freeze at the end of the level play; a body righting itself; a balloon
// forcing the decision when it arrives.
#include <cmath>

#include "gameplay/balance.h"
#include "gameplay/balloon_handle.h"
#include "gameplay/game_world.h"
#include "level_objects/movers/track_mover.h"
#include "platform/engine/physics/rigidbody2d.h"
#include "platform/engine/render/sprite_renderer.h"

namespace {

class Movers : public GameWorld {
protected:
    // Makes an empty marker object; the movers take the ends of their track from such objects
    // rather than from plain coordinates.
    engine::GameObject* Point(engine::Vec2 at) {
        auto* o = engine::CreateObject("Point", level()->gameObject());
        o->transform().SetPosition({at, 0});
        return o;
    }
    // A platform with `T` on a track from `a` to `b`; with a kinematic body
    // for MovePosition.
    template <class T>
    T* Platform(engine::Vec2 a, engine::Vec2 b, bool noRepeat, bool isFacing) {
        auto* o = engine::CreateObject("Platform", level()->gameObject());
        // Kept inactive until both ends and the flags are set, so the mover does not start up with
        // an empty track.
        o->SetActive(false);
        o->AddComponent<engine::SpriteRenderer>()->SetSprite("Props/platform");
        // MoveObject gets no body here and is moved without one; a body is added for MovePosition
        // alone.
        if constexpr (std::is_same_v<T, MovePosition>) {
            auto* rb = o->AddComponent<engine::Rigidbody2D>();
            rb->SetBodyType(engine::RigidbodyType2D::Kinematic);
        }
        auto* m = o->AddComponent<T>();
        m->pos0 = Point(a);
        m->pos1 = Point(b);
        m->noRepeat = noRepeat;
        m->isFacing = isFacing;
        o->SetActive(true);
        return m;
    }
};

struct TrackCase {
    const char* name;
    bool rigidBody;  // MovePosition rather than MoveObject
    // The platform stops for good at pos1 instead of turning back.
    bool noRepeat;
    // The sign of the y scale shows the direction of travel: 1 from left to right, -1 from right
    // to left.
    bool isFacing;
};

class Track : public Movers, public ::testing::WithParamInterface<TrackCase> {
protected:
    // Turns the runtime flag into the template argument and returns the common base, so the tests
    // below are written once for both kinds of mover.
    TrackMover* Make(engine::Vec2 a, engine::Vec2 b) {
        const TrackCase c = GetParam();
        if (c.rigidBody) return Platform<MovePosition>(a, b, c.noRepeat, c.isFacing);
        return Platform<MoveObject>(a, b, c.noRepeat, c.isFacing);
    }
    float X(TrackMover* m) const { return m->transform().position().x; }
};

// The track is 3 units long, so at 1 unit per second the platform is halfway after 1.5 s and at
// its end after 3 s. From there the one-way cases must stay and the others come back.
TEST_P(Track, OneUnitASecondToTheEndThenBackOrStop) {
    const TrackCase c = GetParam();
    Boot(1);
    TrackMover* m = Make({-3, -6}, {0, -6});
    EXPECT_NEAR(X(m), -3, 1e-4f) << "starts at the first point";
    RunSeconds(1.5f);
    EXPECT_NEAR(X(m), -1.5f, 0.05f) << "1 unit a second";
    if (c.isFacing) {
        EXPECT_NEAR(m->transform().localScale().y, 1, 1e-4f) << "left to right";
    }

    bool reachedEnd = false;
    // At most 150 frames, 2.5 s, for the 1.5 units left. The loop stops in the frame that hits the
    // end, so the times below count from the end itself and carry no error over from the first
    // leg.
    for (int i = 0; i < 150 && !reachedEnd; ++i) {
        Frame();
        reachedEnd = std::abs(X(m)) < 1e-5f;
    }
    EXPECT_TRUE(reachedEnd) << "each end is reached exactly";
    RunSeconds(1);
    auto* sprite = m->GetComponent<engine::SpriteRenderer>();
    if (c.noRepeat) {
        EXPECT_FALSE(m->isMove);
        EXPECT_NEAR(X(m), 0, 1e-4f) << "a one-way trip stays at its end";
        EXPECT_NEAR(sprite->color().a, c.rigidBody ? 0.0f : 1.0f, 1e-3f)
            << "a body's one-way trip fades out; a plain object stays visible";
    } else {
        EXPECT_NEAR(X(m), -1, 0.05f) << "on its way back";
        if (c.isFacing) {
            EXPECT_NEAR(m->transform().localScale().y, -1, 1e-4f) << "right to left";
        }
        EXPECT_NEAR(sprite->color().a, 1, 1e-3f);
        // Together with the second before, 3.1 s have passed since the far end: 3 s back to x = -3
        // and 0.1 s out again, which gives -2.9.
        RunSeconds(2.1f);
        EXPECT_NEAR(X(m), -2.9f, 0.1f) << "turned again at the start";
    }
}

TEST_P(Track, FrozenOnceTheLevelPlayEnds) {
    Boot(1);
    TrackMover* m = Make({-3, -6}, {0, -6});
    RunSeconds(1);
    gc()->IsEnding = true;  // an outcome has begun
    RunSeconds(0.05f);      // a body's last asked-for move lands in the next step
    // Taken about 1 unit into a track of 3, far from either end, so standing still later cannot be
    // mistaken for having arrived.
    float x = X(m);
    RunSeconds(2);
    EXPECT_EQ(X(m), x);
    EXPECT_TRUE(m->isMove) << "stopped, not finished";
}

// A track of length zero has no direction. Dividing by that length would give NaN, and NaN fails
// these comparisons too.
TEST_P(Track, CoincidingEndsDoNotMove) {
    Boot(1);
    TrackMover* m = Make({2, -6}, {2, -6});
    RunSeconds(1);
    EXPECT_NEAR(X(m), 2, 1e-5f);
    EXPECT_NEAR(m->transform().position().y, -6, 1e-5f);
}

// The names become part of the test names, so they must differ and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Track,
                         ::testing::Values(TrackCase{"ObjectShuttles", false, false, false},
                                           TrackCase{"ObjectShuttlesFacing", false, false, true},
                                           TrackCase{"ObjectOneWay", false, true, false},
                                           TrackCase{"BodyShuttlesFacing", true, false, true},
                                           TrackCase{"BodyOneWay", true, true, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// The result is a signed turn in degrees, above -180 and up to 180. A half turn counts as positive
// (0 to 180 gives 180), one degree more flips the sign (0 to 181 gives -179), and full turns drop
// out (720 to 30 gives 30).
TEST(BalanceTurn, ShorterWay) {
    struct Case {
        float from, to, turn;
    } cases[] = {{350, 0, 10}, {10, 0, -10}, {0, 180, 180}, {0, 181, -179}, {-90, 90, 180}, {720, 30, 30}, {45, 45, 0}};
    for (auto c : cases) EXPECT_NEAR(Balance::ShorterTurn(c.from, c.to), c.turn, 1e-3f) << c.from << " -> " << c.to;
}

struct BalanceCase {
    const char* name;
    float start, target, force;
    int direction;  // the sign of the first turn
};

class BalanceProp : public Movers, public ::testing::WithParamInterface<BalanceCase> {};

// Looks early for the direction and late for the angle. From 10 to 300 the direct way is 290
// degrees, so the prop must go 70 degrees down through zero instead.
TEST_P(BalanceProp, TurnsTowardItsAngle) {
    const BalanceCase c = GetParam();
    Boot(1);
    auto* o = engine::CreateObject("Seesaw", level()->gameObject());
    o->SetActive(false);
    o->transform().SetPosition({0, -6, 0});
    o->transform().SetRotation(c.start);
    auto* rb = o->AddComponent<engine::Rigidbody2D>();
    rb->SetBodyType(engine::RigidbodyType2D::Kinematic);
    auto* b = o->AddComponent<Balance>();
    b->targetRotation = c.target;
    b->force = c.force;
    o->SetActive(true);
    RunSeconds(0.1f);
    // Measured as a shorter turn rather than a plain difference, because a prop starting at 350
    // crosses 360 on its way and its rotation may be read on either side of that.
    float turned = Balance::ShorterTurn(c.start, rb->rotation());
    EXPECT_EQ(turned > 0 ? 1 : -1, c.direction) << "turns the shorter way: " << turned;
    RunSeconds(10);
    // Also compared modulo a full turn, so a target of -10 is met by a rotation of 350 as well.
    EXPECT_NEAR(Balance::ShorterTurn(rb->rotation(), c.target), 0, 0.5f) << "reaches its angle";
}

INSTANTIATE_TEST_SUITE_P(Cases, BalanceProp,
                         ::testing::Values(BalanceCase{"UpOverZero", 350, 0, 2, 1},
                                           BalanceCase{"DownToZero", 20, 0, 2, -1},
                                           BalanceCase{"BackOverZero", 10, 300, 2, -1},
                                           BalanceCase{"Snaps", 30, -10, 600, -1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Movers, BalanceWithAFullStepSnapsInOneFrame) {
    Boot(1);
    auto* o = engine::CreateObject("Seesaw", level()->gameObject());
    o->SetActive(false);
    o->transform().SetPosition({0, -6, 0});
    o->transform().SetRotation(40);
    auto* rb = o->AddComponent<engine::Rigidbody2D>();
    rb->SetBodyType(engine::RigidbodyType2D::Kinematic);
    auto* b = o->AddComponent<Balance>();
    // From 40 to -5 is a turn of 45 degrees, which has to be complete within the three frames run
    // below.
    b->targetRotation = -5;
    b->force = 60;  // force x frame time = 1
    o->SetActive(true);
    Frame();
    Frame();
    Frame();
    EXPECT_NEAR(Balance::ShorterTurn(rb->rotation(), -5), 0, 1e-3f);
}

// Balloons: the right hand's node, or a free node, rides 1 unit up.
class Balloon : public Movers {
protected:
    // Puts a balloon at the node's place and sends it straight up by `rise` units, which at 1 unit
    // per second is also the trip's length in seconds. The node is taken over from its old parent.
    BalloonHandle* Carry(Node* carried, float rise) {
        auto* o = engine::CreateObject("Balloon", level()->gameObject());
        o->SetActive(false);
        // Read before the node gets its new parent; it gives both the balloon's position and the
        // foot of its track.
        engine::Vec2 at = Pos(carried);
        o->transform().SetPosition({at, 0});
        o->AddComponent<engine::SpriteRenderer>()->SetSprite("Props/balloon");
        auto* rb = o->AddComponent<engine::Rigidbody2D>();
        rb->SetBodyType(engine::RigidbodyType2D::Kinematic);
        auto* b = o->AddComponent<BalloonHandle>();
        b->pos0 = Point(at);
        b->pos1 = Point({at.x, at.y + rise});
        b->node = carried;
        // As a child of the balloon, the node follows it without any code of its own.
        carried->transform().SetParent(&o->transform());
        // The level has to know its balloon, because the arrival forces a decision about the whole
        // level play.
        level()->balloonHandle = b;
        o->SetActive(true);
        return b;
    }
};

TEST_F(Balloon, ArrivesOnceAfterItsDistanceInSeconds) {
    Boot(1);
    BalloonHandle* b = Carry(node(2), 3);
    float t0 = T();
    ASSERT_TRUE(RunUntil([&] { return !b->isMove; }, 5));
    EXPECT_NEAR(T() - t0, 3, 0.1f);
    // Node 2 starts at y = 0.5, so a rise of 3 ends at 3.5.
    EXPECT_NEAR(Pos(b).y, 0.5f + 3, 1e-4f) << "exactly at its end";
    EXPECT_NEAR(Pos(node(2)).y, 0.5f + 3, 1e-3f) << "the node rode along";
}

// The order after the arrival matters: first the hand on the balloon, then the other hand 0.2 s
// after the arrival, and only then the fall that is judged like any other.
TEST_F(Balloon, WithAHandOnItsNodeTheCharacterFalls) {
    Boot(1);
    RunSeconds(1);
    BalloonHandle* b = Carry(node(1), 1);  // the right hand's node
    RunSeconds(0.5f);
    // The hand began at y = 4 and has ridden for half a second, so it is at 4.5.
    EXPECT_NEAR(Pos(right()).y, 4.5f, 0.05f) << "the hand rides along";
    ASSERT_TRUE(RunUntil([&] { return !b->isMove; }, 2));
    float arrived = T();
    // The result is not used here: if the wait runs out, the check below fails with its own
    // message.
    RunUntil([&] { return !right()->IsKinematic(); }, 0.2f);
    EXPECT_FALSE(right()->IsKinematic()) << "the hand on the balloon lets go first";
    EXPECT_TRUE(left()->IsKinematic());
    ASSERT_TRUE(RunUntil([&] { return !left()->IsKinematic(); }, 1));
    EXPECT_NEAR(T() - arrived, 0.2f, 3 * kFrame);
    ASSERT_TRUE(RunUntil([&] { return gc()->lastOutcome != GameController::Outcome::None; }, 5));
    EXPECT_EQ(gc()->lastOutcome, GameController::Outcome::Lose) << "a fall away from the goal";
    auto* sprite = b->GetComponent<engine::SpriteRenderer>();
    EXPECT_NEAR(sprite->color().a, 0, 1e-3f) << "the balloon fades with the nodes";
}

TEST_F(Balloon, WithNoHandOnItsNodeTheLevelIsLost) {
    Boot(1);
    BalloonHandle* b = Carry(node(2), 1);
    ASSERT_TRUE(RunUntil([&] { return !b->isMove; }, 2));
    float arrived = T();
    ASSERT_TRUE(RunUntil([&] { return gc()->lastOutcome != GameController::Outcome::None; }, 1));
    EXPECT_EQ(gc()->lastOutcome, GameController::Outcome::Lose);
    // The loss comes 0.2 s after the arrival, with no fall to wait for.
    EXPECT_NEAR(T() - arrived, 0.2f, 3 * kFrame);
}

TEST_F(Balloon, WithTheCharacterOnAFinishNodePlayGoesOn) {
    Boot(1);
    Drag({-1.5f, 4}, {-1.5f, 0.5f});  // the left hand onto a finish node
    RunSeconds(1);
    // Makes sure the drag really ended on the finish node, since the rest of the test depends on
    // it.
    ASSERT_EQ(left()->currentNode.get(), node(2));
    BalloonHandle* b = Carry(node(3), 1);  // the other finish node, free
    ASSERT_TRUE(RunUntil([&] { return !b->isMove; }, 2));
    // Well past the 0.2 s after which the test above is lost, so an outcome still missing now is
    // not merely late.
    RunSeconds(1);
    EXPECT_EQ(gc()->lastOutcome, GameController::Outcome::None);
    EXPECT_TRUE(gc()->IsLive());
}

}  // namespace
