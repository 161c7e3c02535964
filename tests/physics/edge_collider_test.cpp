// Edge colliders whose points change while the game runs (arms, beams, ropes).
#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::RigidbodyType2D;

class EdgeColliderTest : public PhysicsTest {};

TEST_F(EdgeColliderTest, BallThroughTheGapRestsOnTheNewEdge) {
    auto* ground = Object("Ground", {0, 0});
    // A floor from -5 to -0.5: the ball at x = 0 misses it.
    auto* edge = Edge(ground, {{-5, 0}, {-0.5f, 0}});
    auto* ball = Ball("Ball", {0, 1});
    Steps(40);
    ASSERT_LT(ball->position().y, -0.5f);
    float y = ball->position().y;
    // A new floor under the falling ball.
    edge->SetPoints({{-5, y - 3}, {5, y - 3}});
    Steps(120);
    EXPECT_NEAR(ball->position().y, y - 3 + 0.25f, 0.02f);
    EXPECT_NEAR(ball->velocity().y, 0, 0.05f);
    EXPECT_EQ(edge->shapeCount(), 1);
}

TEST_F(EdgeColliderTest, RestingBallFollowsTheEdgeWithoutNewContacts) {
    auto* ground = Object("Ground", {0, 0});
    auto* edge = Edge(ground, {{-5, 0}, {5, 0}});
    auto* ball = Ball("Ball", {0, 0.5f});
    auto* log = ball->gameObject()->AddComponent<ContactLog>();
    Steps(60);
    ASSERT_EQ(log->Count("collision enter"), 1);
    // Raise the edge a little each step, as an arm's end moves: the ball rides along.
    for (int i = 0; i < 50; ++i) {
        float h = 0.01f * (i + 1);
        edge->SetPoints({{-5, h}, {5, h}});
        Steps(1);
    }
    Steps(30);
    EXPECT_NEAR(ball->position().y, 0.5f + 0.25f, 0.03f);
    EXPECT_EQ(log->Count("collision enter"), 1);
    EXPECT_EQ(log->Count("collision exit"), 0);
}

TEST_F(EdgeColliderTest, DegenerateAndChangingPointCounts) {
    auto* ground = Object("Ground", {0, 0});
    auto* edge = Edge(ground, {{0, 0}, {0, 0}});
    Steps(1);
    EXPECT_EQ(edge->shapeCount(), 0);  // the two ends coincide: nothing to collide with
    edge->SetPoints({{-3, 0}, {-1, 0}, {-1.001f, 0}, {1, 0}, {3, 1}});
    EXPECT_EQ(edge->shapeCount(), 3);  // the 1 mm step is skipped
    EXPECT_TRUE(engine::Physics2D::Linecast({2, 3}, {2, -3}));
    // Writing the field works too; it is picked up before the next query.
    edge->points = {{-3, 0}, {-2, 0}};
    EXPECT_FALSE(engine::Physics2D::Linecast({2, 3}, {2, -3}));
    EXPECT_EQ(edge->shapeCount(), 1);
}

TEST_F(EdgeColliderTest, PointsSetAgainUnchangedKeepTheEdgeAndAPendingWriteStillLands) {
    // An arm sets the same points every frame while nothing moves: that is no
    // change. But points written to the field and not yet built are built
    // when the same points are then set.
    auto* ground = Object("Ground", {0, 0});
    auto* edge = Edge(ground, {{-3, 0}, {3, 0}});
    Steps(1);
    for (int i = 0; i < 3; ++i) {
        edge->SetPoints({{-3, 0}, {3, 0}});
        Steps(1);
        EXPECT_EQ(engine::Physics2D::Linecast({1, 1}, {1, -1}).point.y, 0);
    }
    engine::Physics2D::SetAutoSyncTransforms(false);  // only SetPoints builds from here
    edge->points = {{-3, 2}, {3, 2}};
    edge->SetPoints({{-3, 2}, {3, 2}});
    EXPECT_EQ(engine::Physics2D::Linecast({1, 3}, {1, -1}).point.y, 2);
    edge->SetPoints({{-3, 2}, {3, 2}});
    EXPECT_EQ(engine::Physics2D::Linecast({1, 3}, {1, -1}).point.y, 2);
    edge->SetPoints({{-3, 1}, {3, 1}});
    EXPECT_EQ(engine::Physics2D::Linecast({1, 3}, {1, -1}).point.y, 1);
    EXPECT_EQ(edge->shapeCount(), 1);
}

TEST_F(EdgeColliderTest, ArmEdgeOnAKinematicBodyTriggersATrapWhenItsPointsSweepIn) {
    auto* trap = Object("Trap", {0, 3});
    Box(trap, {1, 1}, true);
    auto* trapLog = trap->AddComponent<ContactLog>();
    auto* arm = Object("Arm", {0, 0});
    arm->SetTag("Arm");
    auto* edge = Edge(arm, {{-2, 0}, {-1, 0}});
    Body(arm, RigidbodyType2D::Kinematic);
    Steps(2);
    EXPECT_EQ(trapLog->Count("trigger enter"), 0);
    edge->SetPoints({{-2, 0}, {0, 3}});  // the hand end swings through the trap
    Steps(1);
    EXPECT_EQ(trapLog->Count("trigger enter", "Arm"), 1);
    edge->SetPoints({{-2, 0}, {-1, 0}});
    Steps(1);
    EXPECT_EQ(trapLog->Count("trigger exit", "Arm"), 1);
}

}  // namespace
}  // namespace physics_test
