// Triggers report each collider pair once when it starts overlapping and once
// when it stops, to the components of both objects.
#include <functional>

#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::RigidbodyType2D;

class TriggerTest : public PhysicsTest {
public:
    // A static trigger zone 2 x 2 centred at the origin, tagged "Trap".
    engine::GameObject* Zone() {
        auto* zone = Object("Zone", {0, 0});
        zone->SetTag("Trap");
        Box(zone, {2, 2}, true);
        log = zone->AddComponent<ContactLog>();
        return zone;
    }
    ContactLog* log = nullptr;
};

TEST_F(TriggerTest, FallingBodyEntersOnceAndLeavesOnce) {
    Zone();
    auto* ball = Ball("Ball", {0, 3});
    ball->gameObject()->SetTag("Player");
    auto* ballLog = ball->gameObject()->AddComponent<ContactLog>();

    bool wasInside = false;
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        // Every step while the ball overlaps the zone, it is still entered exactly once.
        if (log->Count("trigger enter") == 1 && log->Count("trigger exit") == 0) wasInside = true;
    }
    EXPECT_TRUE(wasInside);
    EXPECT_EQ(log->Count("trigger enter", "Ball"), 1);
    EXPECT_EQ(log->Count("trigger exit", "Ball"), 1);
    // The other side hears of it too.
    EXPECT_EQ(ballLog->Count("trigger enter", "Zone"), 1);
    EXPECT_EQ(ballLog->Count("trigger exit", "Zone"), 1);
    EXPECT_LT(ball->position().y, -2.0f);
}

TEST_F(TriggerTest, ManyShapesOfOneColliderEnterOnce) {
    Zone();
    // An arm-like strip of five segments, all of them crossing the zone.
    auto* arm = Object("Arm", {-4, 0});
    arm->SetTag("Arm");
    Edge(arm, {{0, -0.8f}, {0.5f, 0.8f}, {1, -0.8f}, {1.5f, 0.8f}, {2, -0.8f}, {2.5f, 0.8f}});
    auto* rb = Body(arm, RigidbodyType2D::Kinematic);
    auto slide = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            rb->MovePosition(rb->position() + Vec2{0.2f, 0});
            Steps(1);
        }
    };
    slide(20);  // segments come and go inside the zone; the strip as a whole stays in
    EXPECT_EQ(log->Count("trigger enter", "Arm"), 1);
    EXPECT_EQ(log->Count("trigger exit", "Arm"), 0);
    slide(20);
    EXPECT_EQ(log->Count("trigger enter", "Arm"), 1);
    EXPECT_EQ(log->Count("trigger exit", "Arm"), 1);
}

// Who may set off a static trigger: kinematic and dynamic bodies do, other
// static colliders, disabled colliders, ignored pairs and masked layers do not.
TEST_F(TriggerTest, OnlyTheCollidersItShouldReportEnter) {
    struct Case {
        const char* name;
        std::function<void(TriggerTest&, engine::GameObject* zone, engine::GameObject* visitor)> setup;
        int enters;
    };
    const Case cases[] = {
        {"kinematic hand", [](TriggerTest& t, auto*, auto* v) { t.Body(v, RigidbodyType2D::Kinematic); }, 1},
        {"dynamic body", [](TriggerTest& t, auto*, auto* v) { t.Body(v, RigidbodyType2D::Dynamic)->gravityScale = 0; },
         1},
        {"static collider", [](TriggerTest&, auto*, auto*) {}, 0},
        {"static rigidbody", [](TriggerTest& t, auto*, auto* v) { t.Body(v, RigidbodyType2D::Static); }, 0},
        {"disabled collider",
         [](TriggerTest& t, auto*, auto* v) {
             t.Body(v, RigidbodyType2D::Kinematic);
             v->template GetComponent<engine::Collider2D>()->SetEnabled(false);
         },
         0},
        {"ignored pair",
         [](TriggerTest& t, auto* z, auto* v) {
             t.Body(v, RigidbodyType2D::Kinematic);
             engine::Physics2D::IgnoreCollision(*z->template GetComponent<engine::Collider2D>(),
                                                *v->template GetComponent<engine::Collider2D>());
         },
         0},
        {"layer that does not meet the zone's",
         [](TriggerTest& t, auto*, auto* v) {
             t.Body(v, RigidbodyType2D::Kinematic);
             v->SetLayer(8);
             engine::Physics2D::SetLayerCollision(0, 8, false);
         },
         0},
        {"another layer that does",
         [](TriggerTest& t, auto*, auto* v) {
             t.Body(v, RigidbodyType2D::Kinematic);
             v->SetLayer(9);
             engine::Physics2D::SetLayerCollision(0, 8, false);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine local;
        TriggerTest& t = *this;
        auto* zone = t.Zone();
        auto* hand = t.Object("Hand", {0, 5});
        hand->SetTag("Hand");
        t.Circle(hand, 0.3f);
        c.setup(t, zone, hand);
        t.Steps(2);
        // The visitor is put inside the zone (a move of its transform) and stays there.
        hand->transform().SetPosition({0.5f, 0.5f, 0});
        t.Steps(10);
        EXPECT_EQ(t.log->Count("trigger enter", "Hand"), c.enters);
        EXPECT_EQ(t.log->Count("trigger exit", "Hand"), 0);
    }
}

TEST_F(TriggerTest, KinematicTriggerFindsStaticCollider) {
    auto* wall = Object("Wall", {3, 0});
    Box(wall, {1, 4});
    auto* hand = Object("Hand", {0, 0});
    Circle(hand, 0.3f, true);
    auto* rb = Body(hand, RigidbodyType2D::Kinematic);
    auto* handLog = hand->AddComponent<ContactLog>();
    auto* wallLog = wall->AddComponent<ContactLog>();
    for (int i = 0; i < 20; ++i) {
        rb->MovePosition(rb->position() + Vec2{0.2f, 0});
        Steps(1);
    }
    EXPECT_EQ(handLog->Count("trigger enter", "Wall"), 1);
    EXPECT_EQ(wallLog->Count("trigger enter", "Hand"), 1);
}

TEST_F(TriggerTest, DisablingAColliderExitsAndEnablingEntersAgain) {
    Zone();
    auto* hand = Object("Hand", {0.5f, 0});
    auto* collider = Circle(hand, 0.3f);
    Body(hand, RigidbodyType2D::Kinematic);
    Steps(3);
    ASSERT_EQ(log->Count("trigger enter"), 1);
    collider->SetEnabled(false);
    Steps(3);
    EXPECT_EQ(log->Count("trigger exit"), 1);
    collider->SetEnabled(true);
    Steps(3);
    EXPECT_EQ(log->Count("trigger enter"), 2);
    // Off and on again between two steps is no change at all.
    collider->SetEnabled(false);
    collider->SetEnabled(true);
    Steps(3);
    EXPECT_EQ(log->Count("trigger enter"), 2);
    EXPECT_EQ(log->Count("trigger exit"), 1);
}

TEST_F(TriggerTest, ChildColliderReportsToItsObjectAndToTheBodysObject) {
    Zone();
    auto* player = Object("Player", {0.5f, 5});
    Body(player, RigidbodyType2D::Kinematic);
    auto* bodyLog = player->AddComponent<ContactLog>();
    auto* hand = Object("Hand", {0.5f, 5}, player);
    Circle(hand, 0.3f);
    auto* handLog = hand->AddComponent<ContactLog>();
    Steps(1);
    player->transform().SetPosition({0.5f, 0, 0});
    Steps(2);
    EXPECT_EQ(handLog->Count("trigger enter", "Zone"), 1);
    EXPECT_EQ(bodyLog->Count("trigger enter", "Zone"), 1);
    EXPECT_EQ(log->Count("trigger enter", "Hand"), 1);
    EXPECT_EQ(hand->GetComponent<engine::Collider2D>()->attachedRigidbody(),
              player->GetComponent<engine::Rigidbody2D>());
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

TEST_F(TriggerTest, HandLettingGoInsideAZoneStaysEntered) {
    Zone();
    auto* hand = Object("Hand", {0.5f, 0});
    Circle(hand, 0.3f);
    auto* rb = Body(hand, RigidbodyType2D::Kinematic);
    rb->gravityScale = 0;
    Steps(3);
    ASSERT_EQ(log->Count("trigger enter"), 1);
    // Kinematic to dynamic and back: the overlap is found by other means each
    // time, but it is the same overlap, so nothing is reported.
    rb->SetKinematic(false);
    Steps(3);
    rb->SetKinematic(true);
    Steps(3);
    EXPECT_EQ(log->Count("trigger enter"), 1);
    EXPECT_EQ(log->Count("trigger exit"), 0);
    hand->transform().SetPosition({5, 0, 0});
    Steps(2);
    EXPECT_EQ(log->Count("trigger exit"), 1);
}

TEST_F(TriggerTest, TeleportedBodyEntersInTheVeryNextStep) {
    Zone();
    auto* ball = Ball("Ball", {0, 5});
    ball->gravityScale = 0;
    Steps(2);
    ball->transform().SetPosition({0, 0, 0});
    Steps(1);
    EXPECT_EQ(log->Count("trigger enter", "Ball"), 1);
}

}  // namespace
}  // namespace physics_test
