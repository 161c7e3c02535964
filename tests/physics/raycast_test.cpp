// Ray casts, line casts and the other queries, laser style included.
#include <cmath>

#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::Physics2D;
using engine::RaycastHit2D;

// The boxes made here get no Rigidbody2D, so the tests see them as static colliders with a null
// `rigidbody` in their hits. Most tests query without running a step first, which also checks that
// new colliders can be found straight away.
class RaycastTest : public PhysicsTest {
public:
    engine::BoxCollider2D* StaticBox(const std::string& name, Vec2 pos, Vec2 size, float rotation = 0) {
        auto* o = Object(name, pos);
        o->transform().SetRotation(rotation);
        return Box(o, size);
    }
};

// Compares each axis on its own, so a failure says which coordinate is off.
void ExpectNear(Vec2 actual, Vec2 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// The wall spans x 4 to 6 and y -2 to 2, so the ray at y = 1 enters at x = 4. The distance is in
// world units, 4 and not 4/3, although the direction has length 3. The fraction is 4 / 20 = 0.2 of
// the maximum distance.
TEST_F(RaycastTest, HitPointNormalAndDistanceOnABox) {
    StaticBox("Wall", {5, 0}, {2, 4});
    RaycastHit2D hit = Physics2D::Raycast({0, 1}, {3, 0}, 20);  // the direction need not be unit length
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->name(), "Wall");
    EXPECT_EQ(hit.rigidbody, nullptr);
    ExpectNear(hit.point, {4, 1});
    ExpectNear(hit.normal, {-1, 0});
    EXPECT_NEAR(hit.distance, 4, 1e-4);
    EXPECT_NEAR(hit.fraction, 0.2f, 1e-5);
    EXPECT_FALSE(Physics2D::Raycast({0, 1}, {1, 0}, 3.9f));  // out of reach
    EXPECT_FALSE(Physics2D::Raycast({0, 3}, {1, 0}, 20));    // passes above
}

TEST_F(RaycastTest, ReflectedRayHitsTheSecondBox) {
    // A thin mirror turned 45 degrees at (4, 0), a target above it and a decoy beyond it.
    StaticBox("Mirror", {4, 0}, {2, 0.2f}, 45);
    StaticBox("Target", {4, 6}, {4, 1});
    // The decoy lies on the unreflected line, so a beam that passed the mirror would end here.
    StaticBox("Decoy", {9, 0}, {1, 4});
    Vec2 dir{1, 0};
    RaycastHit2D first = Physics2D::Raycast({0, 0}, dir, 20);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.collider->name(), "Mirror");
    // The beam meets the mirror's upper-left face, 0.1 out from its centre line.
    float s = std::sqrt(0.5f);
    // Along the horizontal beam, the 0.1 half thickness of the tilted mirror measures 0.1 / s,
    // about 0.141, so the hit is at x = 3.859.
    ExpectNear(first.normal, {-s, s});
    ExpectNear(first.point, {4 - 0.1f / s, 0});

    Vec2 reflected = Vec2::Reflect(dir, first.normal);
    ExpectNear(reflected, {0, 1});
    // Starting 0.01 off the surface keeps the mirror itself from being reported at distance 0. The
    // target's underside is at 6 - 0.5 = 5.5, and the same 0.01 is missing from the distance
    // checked below.
    RaycastHit2D second = Physics2D::Raycast(first.point + reflected * 0.01f, reflected, 20);
    ASSERT_TRUE(second);
    EXPECT_EQ(second.collider->name(), "Target");
    ExpectNear(second.point, {first.point.x, 5.5f});
    ExpectNear(second.normal, {0, -1});
    EXPECT_NEAR(second.distance, 5.5f - 0.01f, 1e-4);
}

// "Far" is created before "Near", so the expected order can only come from distance, not from
// creation.
TEST_F(RaycastTest, RaycastAllListsEachColliderOnceNearestFirst) {
    StaticBox("Far", {8, 0}, {1, 1});
    StaticBox("Near", {3, 0}, {1, 1});
    // A concave outline made of several convex pieces: still one hit.
    auto* u = Object("U", {5.5f, 0});
    auto* poly = u->AddComponent<engine::PolygonCollider2D>();
    poly->points = {{-1, -1}, {1, -1}, {1, 1}, {0.5f, 1}, {0.5f, -0.5f}, {-0.5f, -0.5f}, {-0.5f, 1}, {-1, 1}};
    // At y = 0.25 the ray is above the inner floor of the U and crosses both of its walls, at x
    // 4.5 to 5 and 6 to 6.5. Only the nearer crossing is listed.
    auto hits = Physics2D::RaycastAll({0, 0.25f}, {1, 0}, 20);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->name(), "Near");
    EXPECT_EQ(hits[1].collider->name(), "U");
    EXPECT_NEAR(hits[1].distance, 4.5f, 1e-4);
    EXPECT_EQ(hits[2].collider->name(), "Far");
    // Proves that the single hit above came from merging several shapes and not from an outline
    // kept as one piece.
    EXPECT_GT(poly->shapeCount(), 1);
}

TEST_F(RaycastTest, LayerMaskAndTriggerSetting) {
    auto* wall = StaticBox("Wall", {3, 0}, {1, 1});
    wall->gameObject()->SetLayer(4);
    // The zone covers x 1 to 2, in front of the wall at 2.5, so whichever is reported tells
    // whether the mask and the trigger setting were applied.
    auto* zone = StaticBox("Zone", {1.5f, 0}, {1, 1});
    zone->isTrigger = true;

    EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}).collider->name(), "Zone");
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}, Physics2D::kInfinity, engine::LayerBit(4)).collider->name(), "Wall");
    // With layers 4 and 0 both masked out nothing is left to hit: the zone was never given a layer
    // and sits on layer 0.
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, Physics2D::kInfinity, ~engine::LayerBit(4) & ~engine::LayerBit(0)));
    Physics2D::SetQueriesHitTriggers(false);
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}).collider->name(), "Wall");
}

TEST_F(RaycastTest, RayStartingInsideAColliderReportsIt) {
    StaticBox("Room", {0, 0}, {2, 2});
    StaticBox("Wall", {5, 0}, {1, 4});
    RaycastHit2D hit = Physics2D::Raycast({0.5f, 0}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->name(), "Room");
    // A start inside a collider gives distance 0, the start itself as the point and a normal
    // facing back along the ray, not the data of a face.
    EXPECT_EQ(hit.distance, 0);
    ExpectNear(hit.point, {0.5f, 0});
    ExpectNear(hit.normal, {-1, 0});

    // A line cast from a point to itself lists what contains the point.
    auto here = Physics2D::LinecastAll({0.5f, 0}, {0.5f, 0});
    ASSERT_EQ(here.size(), 1u);
    EXPECT_EQ(here[0].collider->name(), "Room");

    // With this off, a collider containing the start is skipped and the ray goes on to the wall.
    // The zero-length line then finds nothing.
    Physics2D::SetQueriesStartInColliders(false);
    hit = Physics2D::Raycast({0.5f, 0}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->name(), "Wall");
    EXPECT_TRUE(Physics2D::LinecastAll({0.5f, 0}, {0.5f, 0}).empty());
}

// The wall's near face is at x = 4.5: the first segment ends 0.1 short of it, and the second meets
// it at 4.5 / 10 = 0.45 of its length.
TEST_F(RaycastTest, LinecastStopsAtTheSegmentEnd) {
    StaticBox("Wall", {5, 0}, {1, 4});
    EXPECT_FALSE(Physics2D::Linecast({0, 0}, {4.4f, 0}));
    RaycastHit2D hit = Physics2D::Linecast({0, 0}, {10, 0});
    ASSERT_TRUE(hit);
    ExpectNear(hit.point, {4.5f, 0});
    EXPECT_NEAR(hit.fraction, 0.45f, 1e-5);
}

TEST_F(RaycastTest, OverlapQueries) {
    StaticBox("Box", {0, 0}, {2, 2});
    auto* ball = Object("Ball", {4, 0});
    Circle(ball, 1);
    auto* wire = Object("Wire", {0, 3});
    Edge(wire, {{-1, 0}, {1, 0}});

    EXPECT_EQ(Physics2D::OverlapPoint({0.9f, 0.9f})->name(), "Box");
    EXPECT_EQ(Physics2D::OverlapPoint({1.1f, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 3}), nullptr);  // an edge contains no point
    // The circle reaches from x = 0.8 to 3.2, over the box's edge at 1 and the ball's at 3. The
    // small box two lines down, 1.75 to 2.25, fits in the gap between them.
    EXPECT_EQ(Physics2D::OverlapCircleAll({2, 0}, 1.2f).size(), 2u);
    EXPECT_EQ(Physics2D::OverlapCircle({0, 3.1f}, 0.2f)->name(), "Wire");
    EXPECT_EQ(Physics2D::OverlapBox({2, 0}, {0.5f, 0.5f}, 0), nullptr);
    EXPECT_EQ(Physics2D::OverlapBoxAll({2, 0}, {3, 0.5f}, 0).size(), 2u);
    // A long thin box lying down touches nothing; turned upright it reaches box and wire.
    EXPECT_TRUE(Physics2D::OverlapBoxAll({0, 1.8f}, {4, 0.1f}, 0).empty());
    // Lying down it covers only y 1.75 to 1.85, between the box's top at 1 and the wire at 3.
    // Turned by 90 degrees it spans y -0.2 to 3.8 and crosses both.
    EXPECT_EQ(Physics2D::OverlapBoxAll({0, 1.8f}, {4, 0.1f}, 90).size(), 2u);
}

TEST_F(RaycastTest, ClosestPointOnEachShape) {
    auto* box = StaticBox("Box", {0, 0}, {2, 2});
    auto* ballObject = Object("Ball", {5, 0});
    auto* ball = Circle(ballObject, 1);
    auto* wireObject = Object("Wire", {0, 5});
    auto* wire = Edge(wireObject, {{-1, 0}, {1, 0}});

    ExpectNear(Physics2D::ClosestPoint({3, 0.5f}, *box), {1, 0.5f});
    ExpectNear(Physics2D::ClosestPoint({3, 3}, *box), {1, 1});
    ExpectNear(Physics2D::ClosestPoint({0.5f, 0.5f}, *box), {0.5f, 0.5f});  // inside: the point itself
    ExpectNear(ball->ClosestPoint({5, 4}), {5, 1});
    // Beyond the end of an edge the nearest point is its end point, here (1, 5) in world space.
    ExpectNear(wire->ClosestPoint({3, 6}), {1, 5});
    ExpectNear(wire->ClosestPoint({0.2f, 4}), {0.2f, 5});
}

TEST_F(RaycastTest, QueriesSeeTransformsMovedSinceTheStep) {
    auto* wall = StaticBox("Wall", {5, 0}, {1, 4});
    // The step lets the physics take in the wall at x = 5. No step follows the moves below, so the
    // queries themselves must pick up the new pose and scale.
    Steps(1);
    wall->transform().SetPosition({2, 0, 0});
    RaycastHit2D hit = Physics2D::Raycast({0, 0}, {1, 0});
    ASSERT_TRUE(hit);
    ExpectNear(hit.point, {1.5f, 0});
    // Scaling the object scales the shape.
    wall->transform().SetLocalScale({3, 1, 1});
    // Three times as wide, the wall reaches 1.5 to each side of x = 2, so its near face is at 0.5.
    ExpectNear(Physics2D::Raycast({0, 0}, {1, 0}).point, {0.5f, 0});
}

}  // namespace
}  // namespace physics_test
