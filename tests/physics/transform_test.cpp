// Bodies and transforms follow each other: poses written after each step,
// colliders that move, scale, change body or lose it.
#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::Physics2D;
using engine::RigidbodyType2D;

class TransformTest : public PhysicsTest {};

TEST_F(TransformTest, DynamicBodyWritesItsPoseAndChildrenFollow) {
    auto* rb = Ball("Ball", {0, 5});
    rb->transform().SetPosition({0, 5, 3});  // z is the drawing depth: physics leaves it alone
    auto* picture = Object("Picture", {0, 5.5f}, rb->gameObject());
    rb->SetAngularVelocity(90);
    rb->angularDrag = 0;
    Steps(25);
    EXPECT_EQ(rb->transform().position().xy(), rb->position());
    EXPECT_EQ(rb->transform().position().z, 3);
    EXPECT_NEAR(rb->transform().rotation(), rb->rotation(), 1e-4);
    EXPECT_NEAR(rb->rotation(), 45, 0.5f);
    // The child rides along, half a metre out along the body's turned up axis.
    Vec2 expected = rb->position() + rb->transform().up() * 0.5f;
    EXPECT_NEAR(picture->transform().position().x, expected.x, 1e-4);
    EXPECT_NEAR(picture->transform().position().y, expected.y, 1e-4);
}

TEST_F(TransformTest, RestingKinematicPoseIsNeverRewritten) {
    auto* hand = Object("Hand", {1.1f, 2.3f});
    hand->transform().SetRotation(30);
    Circle(hand, 0.3f);
    Body(hand, RigidbodyType2D::Kinematic);
    unsigned version = hand->transform().version();
    Steps(10);
    EXPECT_EQ(hand->transform().version(), version);
    EXPECT_EQ(hand->transform().rotation(), 30);
    EXPECT_EQ(hand->transform().position().xy(), Vec2(1.1f, 2.3f));
}

TEST_F(TransformTest, ChildColliderIsAShapeOfTheParentsBody) {
    auto* root = Object("Crate", {0, 0});
    auto* rb = Body(root, RigidbodyType2D::Kinematic);
    auto* side = Object("Side", {2, 0}, root);
    side->transform().SetLocalScale({2, 1, 1});
    auto* box = Box(side, {0.5f, 0.5f});
    box->offset = {0.25f, 0};  // scaled with the object: half a metre further out
    EXPECT_EQ(box->attachedRigidbody(), rb);
    // Box from x = 2.5 - 0.5 to 2.5 + 0.5.
    EXPECT_NEAR(Physics2D::Raycast({5, 0}, {-1, 0}).point.x, 3, 1e-4);
    // Turn the body a quarter: the shape turns about the body's origin.
    rb->MoveRotation(90);
    Steps(1);
    auto hit = Physics2D::Raycast({0, 5}, {0, -1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.point.y, 3, 1e-4);
    // Moving the child within the body moves its shape.
    side->transform().SetLocalPosition({1, 0, 0});
    EXPECT_NEAR(Physics2D::Raycast({0, 5}, {0, -1}).point.y, 2, 1e-4);
}

TEST_F(TransformTest, ColliderChangesBodyAsRigidbodiesComeAndGo) {
    auto* o = Object("Crate", {0, 1});
    auto* box = Box(o, {1, 1});
    Floor(-5);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);  // static on its own
    Steps(5);
    EXPECT_EQ(o->transform().position().y, 1);
    auto* rb = Body(o, RigidbodyType2D::Dynamic);
    Steps(5);
    EXPECT_EQ(box->attachedRigidbody(), rb);
    EXPECT_LT(o->transform().position().y, 1);
    EXPECT_NEAR(rb->simulatedMass(), 1, 1e-5);
    engine::Engine::Current().scene().DestroyImmediate(rb);
    float y = o->transform().position().y;
    Steps(5);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    EXPECT_EQ(o->transform().position().y, y);  // static again, where it was
    EXPECT_EQ(Physics2D::OverlapPoint({0, y}), box);
}

TEST_F(TransformTest, ColliderOnItsOwnBodyKeepsItWhileMovedAndTakesTheParentsWhenItGoes) {
    // A moved collider looks for its body again only when one may have
    // changed: its own body stays its own while moved or reparented.
    auto* crate = Object("Crate", {0, 0});
    auto* crateBody = Body(crate, RigidbodyType2D::Kinematic);
    auto* hand = Object("Hand", {3, 0});
    auto* circle = Circle(hand, 0.25f);
    auto* handBody = Body(hand, RigidbodyType2D::Kinematic);
    Steps(1);
    EXPECT_EQ(circle->attachedRigidbody(), handBody);
    hand->transform().SetPosition({4, 0, 0});
    hand->transform().SetParent(&crate->transform());
    Steps(1);
    EXPECT_EQ(circle->attachedRigidbody(), handBody);
    EXPECT_EQ(Physics2D::OverlapPoint({4, 0}), circle);
    handBody->SetEnabled(false);  // its own body leaves: it becomes a shape of the crate's
    hand->transform().SetPosition({5, 0, 0});
    Steps(1);
    EXPECT_EQ(circle->attachedRigidbody(), crateBody);
    EXPECT_EQ(Physics2D::OverlapPoint({5, 0}), circle);
    handBody->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(circle->attachedRigidbody(), handBody);
    hand->transform().SetParent(nullptr);
    hand->transform().SetPosition({6, 0, 0});
    Steps(1);
    EXPECT_EQ(circle->attachedRigidbody(), handBody);
    EXPECT_EQ(Physics2D::OverlapPoint({6, 0}), circle);
    EXPECT_EQ(Physics2D::OverlapPoint({5, 0}), nullptr);
}

TEST_F(TransformTest, StaticColliderJoinsABodyWhenItOrAParentIsPutUnderOne) {
    // A static collider moved within its parents stays static; put under a
    // body, by its own parent or by one further up, it becomes part of it.
    struct Case {
        const char* name;
        int reparented;  // 0: the collider's object, 1: its parent, 2: its grandparent
    };
    const Case cases[] = {{"object", 0}, {"parent", 1}, {"grandparent", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine local;
        auto* crate = Object("Crate", {10, 0});
        auto* crateBody = Body(crate, RigidbodyType2D::Kinematic);
        auto* top = Object("Top", {0, 0});
        auto* middle = Object("Middle", {0, 0}, top);
        auto* gem = Object("Gem", {0, 0}, middle);
        auto* circle = Circle(gem, 0.25f, true);
        Steps(1);
        for (int i = 1; i <= 3; ++i) {
            gem->transform().SetPosition({0.1f * i, 0, 0});
            Steps(1);
            EXPECT_EQ(circle->attachedRigidbody(), nullptr);
        }
        engine::GameObject* chain[] = {gem, middle, top};
        chain[c.reparented]->transform().SetParent(&crate->transform());
        Steps(1);
        EXPECT_EQ(circle->attachedRigidbody(), crateBody);
        crateBody->MovePosition({12, 0});
        Steps(1);
        EXPECT_EQ(Physics2D::OverlapPoint(Vec2(gem->transform().position().xy())), circle);
    }
}

TEST_F(TransformTest, MovingAStaticPlatformWakesWhatRestsOnIt) {
    auto* platform = Object("Platform", {0, 0});
    Box(platform, {4, 0.5f});
    auto* ball = Ball("Ball", {0, 1});
    Steps(150);
    ASSERT_FALSE(ball->IsAwake());  // settled and asleep
    platform->transform().SetPosition({10, 0, 0});
    Steps(30);
    EXPECT_LT(ball->position().y, -1);
}

TEST_F(TransformTest, ScalingABodysObjectScalesItsShapesAndMass) {
    auto* o = Object("Ball", {0, 0});
    auto* circle = Circle(o, 0.5f);
    auto* rb = Body(o, RigidbodyType2D::Dynamic);
    rb->gravityScale = 0;
    Steps(1);
    o->transform().SetLocalScale({2, 3, 1});  // a circle takes the larger axis
    EXPECT_NEAR(Physics2D::Raycast({5, 0}, {-1, 0}).point.x, 1.5f, 1e-4);
    EXPECT_NEAR(circle->ClosestPoint({0, 10}).y, 1.5f, 1e-4);
    Steps(1);
    EXPECT_NEAR(rb->simulatedMass(), 1, 1e-5);  // the mass is what the body says
}

TEST_F(TransformTest, SimulatedOffTakesTheBodyOutOfTheWorld) {
    auto* rb = Ball("Ball", {0, 0});
    rb->simulated = false;
    Steps(10);
    EXPECT_EQ(rb->position(), Vec2(0, 0));
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    rb->simulated = true;
    EXPECT_NE(Physics2D::OverlapPoint({0, 0}), nullptr);
    Steps(10);
    EXPECT_LT(rb->position().y, -0.1f);
}

TEST_F(TransformTest, LettingAKinematicHandGoMakesItFall) {
    auto* hand = Object("Hand", {0, 0});
    Circle(hand, 0.3f);
    auto* rb = Body(hand, RigidbodyType2D::Kinematic);
    Steps(10);
    EXPECT_EQ(rb->position(), Vec2(0, 0));
    rb->SetKinematic(false);
    rb->gravityScale = 5;
    EXPECT_FALSE(rb->isKinematic());
    Steps(10);
    // 10 steps at 5 g: v = 49 * 0.2 m/s.
    EXPECT_NEAR(rb->velocity().y, -5 * 9.81f * 0.2f, 0.01f);
}

}  // namespace
}  // namespace physics_test
