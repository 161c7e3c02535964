// A kinematic body asked to move gets there in exactly one physics step.
#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::RigidbodyType2D;

class MovePositionTest : public PhysicsTest {};

TEST_F(MovePositionTest, KinematicBodyArrivesExactlyInOneStep) {
    struct Case {
        const char* name;
        Vec2 from, to;
    };
    // The far move is beyond what Box2D lets a body travel in one step.
    const Case cases[] = {
        {"short", {0, 0}, {0.37f, -0.11f}},
        {"diagonal", {1, 2}, {-1.5f, 3.25f}},
        {"far", {0, 0}, {9.5f, -4.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine local;
        auto* hand = Object("Hand", c.from);
        Circle(hand, 0.3f);
        auto* rb = Body(hand, RigidbodyType2D::Kinematic);
        Steps(1);
        rb->MovePosition(c.to);
        // Nothing moves before the step.
        EXPECT_EQ(rb->position(), c.from);
        Steps(1);
        EXPECT_EQ(rb->position(), c.to);
        EXPECT_EQ(hand->transform().position().xy(), c.to);
        EXPECT_EQ(rb->velocity(), Vec2(0, 0));
        Steps(5);
        EXPECT_EQ(rb->position(), c.to);
    }
}

TEST_F(MovePositionTest, LastRequestBeforeTheStepWins) {
    auto* hand = Object("Hand", {0, 0});
    auto* rb = Body(hand, RigidbodyType2D::Kinematic);
    rb->MovePosition({5, 5});
    rb->MovePosition({1, -1});
    Steps(1);
    EXPECT_EQ(rb->position(), Vec2(1, -1));
}

TEST_F(MovePositionTest, MoveRotationTurnsInOneStep) {
    auto* bar = Object("Bar", {0, 0});
    Box(bar, {2, 0.2f});
    auto* rb = Body(bar, RigidbodyType2D::Kinematic);
    Steps(1);
    rb->MoveRotation(135);
    Steps(1);
    EXPECT_FLOAT_EQ(rb->rotation(), 135);
    EXPECT_NEAR(bar->transform().rotation(), 135, 1e-4);
    EXPECT_EQ(rb->angularVelocity(), 0);
}

TEST_F(MovePositionTest, MovingHandPushesADynamicBody) {
    auto* hand = Object("Hand", {-2, 0});
    Box(hand, {0.5f, 0.5f});
    auto* rb = Body(hand, RigidbodyType2D::Kinematic);
    auto* ball = Ball("Ball", {0, 0});
    ball->gravityScale = 0;
    for (int i = 0; i < 50; ++i) {
        rb->MovePosition(rb->position() + Vec2{0.1f, 0});
        Steps(1);
    }
    // The hand moved at 5 m/s through the ball's place: the ball was shoved ahead of it.
    EXPECT_GT(ball->position().x, rb->position().x + 0.4f);
    EXPECT_GT(ball->velocity().x, 1.0f);
}

TEST_F(MovePositionTest, DynamicBodyKeepsItsOwnVelocityAfterTheMove) {
    auto* box = Object("Crate", {0, 0});
    Box(box, {0.5f, 0.5f});
    auto* rb = Body(box, RigidbodyType2D::Dynamic);
    rb->gravityScale = 0;
    Steps(1);
    rb->SetVelocity({0, 1});
    rb->MovePosition({1, 0});
    Steps(1);
    EXPECT_NEAR(rb->position().x, 1.0f, 1e-4);
    EXPECT_EQ(rb->velocity(), Vec2(0, 1));
}

}  // namespace
}  // namespace physics_test
