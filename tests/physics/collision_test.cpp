// Solid contacts: collision call-backs, ignored pairs and the layer matrix.
#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::Physics2D;
using engine::RigidbodyType2D;

class CollisionTest : public PhysicsTest {};

// Drops a ball on a floor that has no body and compares the two reports of the one landing, which
// must mirror each other.
TEST_F(CollisionTest, LandingReportsOneEnterWithContactsSeenFromEachSide) {
    auto* floor = Floor(0);
    auto* floorLog = floor->gameObject()->AddComponent<ContactLog>();
    auto* ball = Ball("Ball", {0, 2});
    auto* ballLog = ball->gameObject()->AddComponent<ContactLog>();
    Steps(100);
    EXPECT_EQ(ballLog->Count("collision enter", "Floor"), 1);
    EXPECT_EQ(ballLog->Count("collision exit"), 0);
    EXPECT_EQ(floorLog->Count("collision enter", "Ball"), 1);
    EXPECT_NEAR(ball->position().y, 0.25f, 0.02f);  // resting on the floor

    const engine::Collision2D& seenByBall = ballLog->lastCollision;
    EXPECT_EQ(seenByBall.gameObject, floor->gameObject());
    // rigidbody belongs to the other side and otherRigidbody to the receiver, so the ball sees
    // null for the floor and itself as the second.
    EXPECT_EQ(seenByBall.rigidbody, nullptr);
    EXPECT_EQ(seenByBall.otherRigidbody, ball);
    // Stops the test here if there is no contact, since the next lines read contacts[0].
    ASSERT_GE(seenByBall.contactCount, 1);
    EXPECT_NEAR(seenByBall.contacts[0].normal.y, 1, 1e-4);  // pushes the ball up
    EXPECT_NEAR(seenByBall.contacts[0].point.y, 0, 0.02f);
    // The velocity is the other side's minus the receiver's own: a ball landing at 5 downwards
    // sees 0 - (-5) = 5, and the floor sees -5.
    EXPECT_GT(seenByBall.relativeVelocity.y, 4);  // the floor comes up at the falling ball
    const engine::Collision2D& seenByFloor = floorLog->lastCollision;
    EXPECT_EQ(seenByFloor.rigidbody, ball);
    EXPECT_NEAR(seenByFloor.contacts[0].normal.y, -1, 1e-4);
    EXPECT_LT(seenByFloor.relativeVelocity.y, -4);
}

TEST_F(CollisionTest, IgnoredPairsPassThroughOthersStillCollide) {
    auto* floor = Floor(0);
    auto* ghost = Ball("Ghost", {-2, 1});
    auto* solid = Ball("Solid", {2, 1});
    Physics2D::IgnoreCollision(*floor, *ghost->gameObject()->GetComponent<engine::Collider2D>());
    // Asked with the two colliders swapped, since an ignored pair has no order.
    EXPECT_TRUE(Physics2D::GetIgnoreCollision(*ghost->gameObject()->GetComponent<engine::Collider2D>(), *floor));
    Steps(60);
    EXPECT_LT(ghost->position().y, -2);
    EXPECT_NEAR(solid->position().y, 0.25f, 0.02f);

    // Ignoring a pair that rests together ends the contact: it falls through.
    auto* solidLog = solid->gameObject()->AddComponent<ContactLog>();
    Physics2D::IgnoreCollision(*floor, *solid->gameObject()->GetComponent<engine::Collider2D>());
    Steps(60);
    EXPECT_LT(solid->position().y, -2);
    EXPECT_EQ(solidLog->Count("collision exit", "Floor"), 1);
}

// Four balls of radius 0.3 start only 0.02 apart, at x = 0, 0.02, 0.04 and 0.06, so every pair
// overlaps. Gravity is off for them, which leaves contacts as the one thing that could move them.
TEST_F(CollisionTest, ChainLinksIgnoringEachOtherAllPairs) {
    // Links stacked in one place push each other apart unless every pair is ignored.
    for (bool ignore : {false, true}) {
        SCOPED_TRACE(ignore ? "ignored" : "colliding");
        // Lives for a single pass, so the links of the colliding pass are not around in the
        // ignored one.
        engine::Engine local;
        std::vector<engine::Rigidbody2D*> links;
        for (int i = 0; i < 4; ++i) {
            links.push_back(Ball("Link" + std::to_string(i), {0.02f * i, 0}, 0.3f));
            links.back()->gravityScale = 0;
        }
        // k starts after i, so each pair is named once: 6 pairs for 4 links. One forgotten pair
        // would be enough to push links apart.
        if (ignore)
            for (size_t i = 0; i < links.size(); ++i)
                for (size_t k = i + 1; k < links.size(); ++k)
                    Physics2D::IgnoreCollision(*links[i]->gameObject()->GetComponent<engine::Collider2D>(),
                                               *links[k]->gameObject()->GetComponent<engine::Collider2D>());
        Steps(30);
        float spread = 0;  // the farthest any link went from where it started
        for (int i = 0; i < 4; ++i) spread = std::max(spread, Vec2::Distance(links[i]->position(), {0.02f * i, 0}));
        // Ignored links must not move at all, so their spread is compared with 0 exactly.
        if (ignore)
            EXPECT_EQ(spread, 0);
        else
            EXPECT_GT(spread, 0.1f);
    }
}

TEST_F(CollisionTest, LayerMatrixKeepsLayersApart) {
    auto* floor = Floor(0);
    floor->gameObject()->SetLayer(3);
    auto* apart = Ball("Apart", {-2, 1});
    apart->gameObject()->SetLayer(5);
    auto* together = Ball("Together", {2, 1});
    together->gameObject()->SetLayer(6);
    Physics2D::SetLayerCollision(3, 5, false);
    // Set as (3, 5) and read as (5, 3): the matrix is symmetric.
    EXPECT_FALSE(Physics2D::GetLayerCollision(5, 3));
    EXPECT_TRUE(Physics2D::GetLayerCollision(3, 6));
    Steps(60);
    EXPECT_LT(apart->position().y, -2);
    EXPECT_NEAR(together->position().y, 0.25f, 0.02f);
    // Moving the resting ball onto the excluded layer lets it drop.
    together->gameObject()->SetLayer(5);
    // The ball was already at rest on the floor, so the layer change has to end a standing
    // contact, not just prevent a new one.
    Steps(60);
    EXPECT_LT(together->position().y, -2);
}

}  // namespace
}  // namespace physics_test
