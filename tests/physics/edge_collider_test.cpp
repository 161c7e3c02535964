// Edge colliders whose points change while the game runs (arms, beams, ropes).
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <utility>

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
    // With a radius of 0.25 the ball is now wholly below the old floor at 0, so whatever stops it
    // later is the new edge.
    ASSERT_LT(ball->position().y, -0.5f);
    // The new floor is placed relative to the ball: if y is -1, the floor lies at -4 and the ball
    // comes to rest at -3.75, its radius above it.
    float y = ball->position().y;
    // A new floor under the falling ball.
    edge->SetPoints({{-5, y - 3}, {5, y - 3}});
    Steps(120);
    EXPECT_NEAR(ball->position().y, y - 3 + 0.25f, 0.02f);
    EXPECT_NEAR(ball->velocity().y, 0, 0.05f);
    // Two points make one segment, so the new floor has replaced the old one instead of being
    // added to it.
    EXPECT_EQ(edge->shapeCount(), 1);
}

// Guards the contact itself while the edge is redrawn under it. Were the edge taken away and built
// anew on each change, the ball would report an exit and another enter.
TEST_F(EdgeColliderTest, RestingBallFollowsTheEdgeWithoutNewContacts) {
    auto* ground = Object("Ground", {0, 0});
    auto* edge = Edge(ground, {{-5, 0}, {5, 0}});
    auto* ball = Ball("Ball", {0, 0.5f});
    auto* log = ball->gameObject()->AddComponent<ContactLog>();
    Steps(60);
    ASSERT_EQ(log->Count("collision enter"), 1);
    // Raise the edge a little each step, as an arm's end moves: the ball rides along.
    for (int i = 0; i < 50; ++i) {
        // Climbs from 0.01 to 0.5 over the 50 steps, which is why the ball ends at 0.5 plus its
        // radius of 0.25.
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
    // Five points give four segments, but the one from -1 to -1.001 is too short to keep, which
    // leaves three.
    edge->SetPoints({{-3, 0}, {-1, 0}, {-1.001f, 0}, {1, 0}, {3, 1}});
    EXPECT_EQ(edge->shapeCount(), 3);  // the 1 mm step is skipped
    // The cast at x = 2 crosses the last segment, from (1, 0) to (3, 1), at y = 0.5.
    EXPECT_TRUE(engine::Physics2D::Linecast({2, 3}, {2, -3}));
    // Writing the field works too; it is picked up before the next query.
    edge->points = {{-3, 0}, {-2, 0}};
    // The points now end at x = -2, so the same cast finds nothing. No step runs in between: the
    // query itself has to bring the shape up to date.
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
    // With automatic syncing off, a query no longer picks up a write to the field, so the casts
    // below show just what SetPoints has built.
    engine::Physics2D::SetAutoSyncTransforms(false);  // only SetPoints builds from here
    // The field now holds the very points that SetPoints is about to receive, while the built
    // shape is still at y = 0. Comparing the new points with the field alone would find no change
    // and leave the old edge standing.
    edge->points = {{-3, 2}, {3, 2}};
    edge->SetPoints({{-3, 2}, {3, 2}});
    EXPECT_EQ(engine::Physics2D::Linecast({1, 3}, {1, -1}).point.y, 2);
    // Here field and shape both agree with the points, so this is a true repeat, and the edge must
    // stay at 2.
    edge->SetPoints({{-3, 2}, {3, 2}});
    EXPECT_EQ(engine::Physics2D::Linecast({1, 3}, {1, -1}).point.y, 2);
    // A real change straight after a repeat must still be built.
    edge->SetPoints({{-3, 1}, {3, 1}});
    EXPECT_EQ(engine::Physics2D::Linecast({1, 3}, {1, -1}).point.y, 1);
    EXPECT_EQ(edge->shapeCount(), 1);
}

// The arm's body never moves; only its points do. The trap must still hear of the touch and of its
// end, each in the first step after the points change.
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
    // The far end lands on (0, 3), the trap's own position, so the segment ends inside the box.
    edge->SetPoints({{-2, 0}, {0, 3}});  // the hand end swings through the trap
    Steps(1);
    EXPECT_EQ(trapLog->Count("trigger enter", "Arm"), 1);
    edge->SetPoints({{-2, 0}, {-1, 0}});
    Steps(1);
    EXPECT_EQ(trapLog->Count("trigger exit", "Arm"), 1);
}

// An arm's edge is edited in place when its points alone change. Whatever else
// changes in the same frame must be seen as well: the edge then answers every
// query exactly as one built afresh with the same settings.
struct InPlaceCase {
    const char* name;
    // Runs on the edge and its object just before the points are set, with no step in between.
    std::function<void(engine::EdgeCollider2D&, engine::GameObject&)> change;
    std::vector<Vec2> points;
};
// Lets a failing case print its name instead of the raw bytes of the struct.
void PrintTo(const InPlaceCase& c, std::ostream* os) { *os << c.name; }

// Runs each case twice, once on an arm that has been stepped and is then edited, once on a newly
// made arm, and compares what the same set of queries sees. A new setting that the edge's shape
// depends on belongs in the list of cases below.
class EdgeEditedInPlaceTest : public PhysicsTest, public ::testing::WithParamInterface<InPlaceCase> {
public:
    engine::GameObject* character = nullptr;

    // Makes the same arm both times. Its parent is shifted and turned by 10 degrees, so an edit
    // that mixed up local and world coordinates would show in the casts.
    engine::EdgeCollider2D* Arm() {
        character = Object("Character", {0.3f, -0.2f});
        character->transform().SetRotation(10);
        auto* arm = Object("Arm", {0, 0}, character);
        auto* edge = Edge(arm, {{-2, 0}, {0, 1}});
        Body(arm, RigidbodyType2D::Kinematic);
        return edge;
    }
    struct Probe {
        int shapes;
        std::vector<float> seen;  // hit or not, point and normal of each cast; closest points
    };
    // Casts a grid of 13 vertical and 13 horizontal lines, at -3 to 3 in steps of 0.5, and asks
    // for 13 closest points. That makes 12 numbers per round and 156 in all.
    Probe Look(engine::EdgeCollider2D& edge) {
        // Triggers are left out here, and layer 3 is left out of the casts below, so the Trigger
        // and Layer cases show up as misses. Otherwise an edge that had kept its old setting would
        // give the same answers.
        engine::Physics2D::SetQueriesHitTriggers(false);
        Probe p{edge.shapeCount(), {}};
        for (int i = -6; i <= 6; ++i) {
            float x = 0.5f * i;
            for (auto [from, to] : {std::pair<Vec2, Vec2>{{x, 5}, {x, -5}}, {{-5, x}, {5, x}}}) {
                auto hit = engine::Physics2D::Linecast(from, to, ~engine::LayerBit(3));
                // A miss adds its five numbers too, so both lists keep the same length and line up
                // entry by entry.
                p.seen.insert(p.seen.end(), {hit ? 1.0f : 0.0f, hit.point.x, hit.point.y, hit.normal.x, hit.normal.y});
            }
            Vec2 c = edge.ClosestPoint({x, 2});
            p.seen.insert(p.seen.end(), {c.x, c.y});
        }
        // The setting is shared by all queries, so it is switched back on before the test goes on.
        engine::Physics2D::SetQueriesHitTriggers(true);
        return p;
    }
};

TEST_P(EdgeEditedInPlaceTest, AnswersAsAFreshEdge) {
    const InPlaceCase& c = GetParam();
    engine::EdgeCollider2D* edge = Arm();
    Steps(2);
    c.change(*edge, *edge->gameObject());
    edge->SetPoints(c.points);
    // No step runs between the change and the queries, so the edited edge must answer correctly at
    // once.
    Probe edited = Look(*edge);
    // The destroy takes effect at the end of the frame, so one step is run before the second arm
    // is made; otherwise its casts could hit the first.
    engine::Destroy(character);
    Steps(1);

    engine::EdgeCollider2D* fresh = Arm();
    c.change(*fresh, *fresh->gameObject());
    // Written to the field and not through SetPoints, so the arm used for comparison does not go
    // through the call under test.
    fresh->points = c.points;
    Steps(2);
    Probe built = Look(*fresh);
    EXPECT_EQ(edited.shapes, built.shapes);
    // The floats are compared exactly, with no tolerance. As NaN is unequal even to itself, a NaN
    // in the answers would fail too, so the NotANumber case also demands that none comes out of
    // the queries.
    EXPECT_EQ(edited.seen, built.seen);
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
INSTANTIATE_TEST_SUITE_P(Changes, EdgeEditedInPlaceTest,
                         ::
                             testing::Values(InPlaceCase{"PointsOnly",
                                                         [](engine::EdgeCollider2D&, engine::GameObject&) {},
                                                         {{-2, 0}, {1, 2}}},
                                             InPlaceCase{"SamePoints",
                                                         [](engine::EdgeCollider2D&, engine::GameObject&) {},
                                                         {{-2, 0}, {0, 1}}},
                                             InPlaceCase{"Offset",
                                                         [](engine::EdgeCollider2D& e, engine::GameObject&) {
                                                             e.offset = {0.5f, -0.25f};
                                                         },
                                                         {{-2, 0}, {1, 2}}},
                                             InPlaceCase{"OffsetSamePoints",
                                                         [](engine::EdgeCollider2D& e, engine::GameObject&) {
                                                             // The points are the arm's own, so only the offset
                                                             // tells that the shape is out of date: the end at
                                                             // (-2, 0) has to move to (-1.5, -0.25).
                                                             e.offset = {0.5f, -0.25f};
                                                         },
                                                         {{-2, 0}, {0, 1}}},
                                             InPlaceCase{"Trigger",
                                                         [](engine::EdgeCollider2D& e, engine::GameObject&) {
                                                             // Look leaves triggers out, so an edge that stayed
                                                             // solid would be hit by casts that pass through the
                                                             // fresh one.
                                                             e.isTrigger = true;
                                                         },
                                                         {{-2, 0}, {1, 2}}},
                                             InPlaceCase{
                                                 "Layer",
                                                 [](engine::EdgeCollider2D&, engine::GameObject& o) { o.SetLayer(3); },
                                                 {{-2, 0}, {1, 2}}},
                                             InPlaceCase{"Moved",
                                                         [](engine::EdgeCollider2D&, engine::GameObject& o) {
                                                             // The arm's pose changes with no step before the
                                                             // queries, so the edit must not rely on where the
                                                             // body stood after the last step.
                                                             o.transform().SetPosition({0.5f, 0.25f, 0});
                                                             o.transform().SetRotation(-20);
                                                         },
                                                         {{-2, 0}, {1, 2}}},
                                             InPlaceCase{"ParentScaled",
                                                         [](engine::EdgeCollider2D&, engine::GameObject& o) {
                                                             // The scale sits on the parent and is uneven, so it
                                                             // bends directions as well as lengths: along the
                                                             // parent's axes, (3, 2) becomes (6, 1).
                                                             o.transform().parent()->SetLocalScale({2, 0.5f, 1});
                                                         },
                                                         {{-2, 0}, {1, 2}}},
                                             InPlaceCase{"ThreePoints",
                                                         [](engine::EdgeCollider2D&, engine::GameObject&) {},
                                                         {{-2, 0}, {0, 1}, {2, 0}}},
                                             InPlaceCase{"Welded",
                                                         [](engine::EdgeCollider2D&, engine::GameObject&) {},
                                                         {{1, 1}, {1.001f, 1}}},
                                             InPlaceCase{"NotANumber",
                                                         [](engine::EdgeCollider2D&, engine::GameObject&) {},
                                                         {{kNaN, 0}, {1, 2}}},
                                             InPlaceCase{"Reenabled",
                                                         [](engine::EdgeCollider2D& e, engine::GameObject&) {
                                                             // The edge ends up enabled as it began, so comparing
                                                             // the flag before and after would miss that it had
                                                             // been off in between.
                                                             e.SetEnabled(false);
                                                             e.SetEnabled(true);
                                                         },
                                                         {{-2, 0}, {1, 2}}},
                                             InPlaceCase{"BodyRemoved",
                                                         [](engine::EdgeCollider2D&, engine::GameObject& o) {
                                                             // Destroyed at once and not at the end of the frame,
                                                             // so the body is already gone when the points are
                                                             // set.
                                                             engine::Engine::Current().scene().DestroyImmediate(
                                                                 o.GetComponent<engine::Rigidbody2D>());
                                                         },
                                                         {{-2, 0}, {1, 2}}}),
                         [](const ::testing::TestParamInfo<InPlaceCase>& p) { return std::string(p.param.name); });

// Uses the ball's spin to measure friction, because a contact without friction cannot turn a round
// ball.
TEST_F(EdgeColliderTest, FrictionChangedWithThePointsReachesTheEdge) {
    // A ball on a slope rolls while the edge grips it and slides without
    // turning once the friction is gone, here set in the frame the slope is redrawn.
    auto* slope = Object("Slope", {0, 0});
    auto* edge = Edge(slope, {{-5, 2}, {5, -2}});
    Body(slope, RigidbodyType2D::Kinematic);
    // The slope passes through the origin, and a ball centred 0.3 above it is about 0.28 away from
    // the line. With a radius of 0.25 it starts just clear of the edge.
    auto* ball = Ball("Ball", {0, 0.3f});
    Steps(30);
    // Shows first that the edge does grip; without this the last check could pass on a ball that
    // never turned at all.
    ASSERT_GT(std::fabs(ball->angularVelocity()), 10.0f);
    edge->friction = 0;
    // Lifts the whole slope by 0.01, so the points really change and the new friction has to
    // arrive along with them.
    edge->SetPoints({{-5, 2.01f}, {5, -1.99f}});
    // Without friction nothing would slow the ball's old spin either, so it is cleared; any spin
    // found afterwards must come from the edge.
    ball->SetAngularVelocity(0);
    Steps(30);
    EXPECT_LT(std::fabs(ball->angularVelocity()), 0.01f);
}

}  // namespace
}  // namespace physics_test
