// Joints: the hanging body between two kinematic hands, chains, ropes, motors.
#include <cmath>

#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::RigidbodyType2D;

class JointTest : public PhysicsTest {
public:
    engine::Rigidbody2D* Hand(const std::string& name, Vec2 pos) {
        auto* o = Object(name, pos);
        Circle(o, 0.3f, true);
        return Body(o, RigidbodyType2D::Kinematic);
    }
    // A round body hanging from both hands on springs. Spring damping acts
    // along the springs only; with the arms stretched near straight, the
    // body's own drag is what calms its swing across them.
    engine::Rigidbody2D* HangingBody(engine::Rigidbody2D* left, engine::Rigidbody2D* right, Vec2 pos, float mass) {
        auto* o = Object("Body", pos);
        Circle(o, 0.5f);
        auto* rb = Body(o, RigidbodyType2D::Dynamic);
        rb->mass = mass;
        rb->drag = 1;
        rb->freezeRotation = true;
        for (auto* hand : {left, right}) {
            auto* spring = o->AddComponent<engine::SpringJoint2D>();
            spring->connectedBody = hand;
            spring->autoConfigureDistance = false;
            spring->distance = 1.5f;
            spring->frequency = 2.5f;
            spring->dampingRatio = 0.6f;
        }
        return rb;
    }
    // Steps until the body has been still (below 1 mm/s) for half a second; the steps taken, or -1.
    int Settle(engine::Rigidbody2D* rb, int maxSteps = 1000) {
        int still = 0;
        for (int i = 1; i <= maxSteps; ++i) {
            Steps(1);
            still = rb->velocity().Length() < 1e-3f ? still + 1 : 0;
            if (still >= 25) return i;
        }
        return -1;
    }
};

TEST_F(JointTest, BodyOnSpringsSettlesBetweenTwoKinematicHands) {
    auto* left = Hand("LeftHand", {-1.5f, 0});
    auto* right = Hand("RightHand", {1.5f, 0});
    auto* body = HangingBody(left, right, {0.7f, -0.5f}, 3);  // let go off-centre
    int steps = Settle(body);
    ASSERT_GT(steps, 0);
    EXPECT_LT(steps, 300);  // within 6 s
    EXPECT_NEAR(body->position().x, 0, 1e-3);
    // Both springs rest at 1.5, level with the hands: the body sags below them.
    EXPECT_LT(body->position().y, -0.3f);
    EXPECT_GT(body->position().y, -1.0f);

    // The player drags the right hand up and across: the body follows and settles again.
    for (int i = 0; i < 25; ++i) {
        right->MovePosition(right->position() + Vec2{0.04f, 0.04f});
        Steps(1);
    }
    EXPECT_NEAR(right->position().x, 2.5f, 1e-4);
    ASSERT_GT(Settle(body), 0);
    // Pulled about equally toward both hands, and hanging below the line between them
    // (the arms are stretched nearly straight now, so only a little).
    EXPECT_NEAR(body->position().x, 0.5f, 0.15f);
    EXPECT_LT(body->position().y, 0.5f - 0.02f);
    // A hand put straight onto its node (a move of its transform) is followed too.
    left->transform().SetPosition({-0.5f, 1, 0});
    ASSERT_GT(Settle(body), 0);
    EXPECT_NEAR(body->position().x, 1.0f, 0.15f);
    EXPECT_LT(body->position().y, 1 - 0.3f);
}

TEST_F(JointTest, SpringsStayCalmWhenTheHandsAreShakenHard) {
    auto* left = Hand("LeftHand", {-1.5f, 0});
    auto* right = Hand("RightHand", {1.5f, 0});
    auto* body = HangingBody(left, right, {0, -0.5f}, 3);
    ASSERT_GT(Settle(body), 0);
    // The player whips the right hand back and forth every step as fast as a
    // drag goes (about 1.7 m a step, 86 m/s): the body swings hard but never
    // outruns the hand, and nothing blows up.
    const Vec2 ends[2] = {{1.5f, -0.7f}, {2.5f, 0.7f}};
    float handSpeed = Vec2::Distance(ends[0], ends[1]) / engine::Engine::kFixedDeltaTime;
    float fastest = 0;
    for (int i = 0; i < 100; ++i) {
        right->MovePosition(ends[i % 2]);
        Steps(1);
        fastest = std::max(fastest, body->velocity().Length());
        ASSERT_TRUE(std::isfinite(body->position().x) && std::isfinite(body->position().y));
    }
    EXPECT_LT(fastest, handSpeed);
    // Then both hands are flung 8.5 apart, the most a level allows: it settles between them.
    left->MovePosition({-4.25f, 0});
    right->MovePosition({4.25f, 0});
    ASSERT_GT(Settle(body), 0);
    EXPECT_NEAR(body->position().x, 0, 0.01f);
    EXPECT_LT(body->position().y, 0);
    EXPECT_GT(body->position().y, -0.5f);  // the arms are stretched nearly straight
}

TEST_F(JointTest, SpringSagDoesNotDependOnMass) {
    // One spring straight up: its stretch under gravity is g / (2 pi f)^2 whatever the mass.
    float rest[2];
    float masses[2] = {1, 12};
    for (int k = 0; k < 2; ++k) {
        engine::Engine local;
        auto* anchor = Hand("Anchor", {0, 0});
        auto* o = Object("Weight", {0, -1});
        Circle(o, 0.25f);
        auto* rb = Body(o, RigidbodyType2D::Dynamic);
        rb->mass = masses[k];
        auto* spring = o->AddComponent<engine::SpringJoint2D>();
        spring->connectedBody = anchor;
        spring->frequency = 2;
        spring->dampingRatio = 1;
        ASSERT_GT(Settle(rb), 0);
        EXPECT_NEAR(spring->distance, 1, 1e-5);  // taken from the start
        rest[k] = rb->position().y;
    }
    float omega = 2 * engine::kPi * 2;
    EXPECT_NEAR(rest[0], -1 - 9.81f / (omega * omega), 0.01f);
    EXPECT_NEAR(rest[1], rest[0], 0.005f);
}

TEST_F(JointTest, MassChangedAtRunTimeKeepsTheSpringsFeel) {
    auto* left = Hand("LeftHand", {-2, 0});
    auto* right = Hand("RightHand", {2, 0});
    auto* body = HangingBody(left, right, {0, -1.5f}, 5);
    ASSERT_GT(Settle(body), 0);
    float y = body->position().y;
    body->mass = 7;  // the display character does this every few seconds
    Settle(body);
    EXPECT_NEAR(body->position().y, y, 0.005f);
    EXPECT_NEAR(body->simulatedMass(), 7, 1e-5);
}

TEST_F(JointTest, HingeChainBetweenTwoHandsSettles) {
    auto* left = Hand("LeftHand", {-1.5f, 0});
    auto* right = Hand("RightHand", {1.5f, 0});
    // Seven links 0.5 long, pinned end to end: 3.5 of chain across a gap of 3,
    // laid out squeezed in a straight line, so it has to drop into its sag.
    const int n = 7;
    std::vector<engine::Rigidbody2D*> links;
    engine::Rigidbody2D* previous = left;
    for (int i = 0; i < n; ++i) {
        auto* o = Object("Link" + std::to_string(i), {-1.5f + 3.0f * (i + 0.5f) / n, 0});
        Box(o, {0.5f, 0.1f});
        auto* rb = Body(o, RigidbodyType2D::Dynamic);
        rb->mass = 0.2f;
        rb->drag = 1;
        rb->angularDrag = 1;
        auto* hinge = o->AddComponent<engine::HingeJoint2D>();
        hinge->anchor = {-0.25f, 0};
        hinge->connectedBody = previous;
        hinge->autoConfigureConnectedAnchor = false;
        hinge->connectedAnchor = previous == left ? Vec2{0, 0} : Vec2{0.25f, 0};
        links.push_back(rb);
        previous = rb;
    }
    auto* last = links.back()->gameObject()->AddComponent<engine::HingeJoint2D>();
    last->anchor = {0.25f, 0};
    last->connectedBody = right;
    last->autoConfigureConnectedAnchor = false;

    Steps(500);
    float fastest = 0;
    for (auto* l : links) fastest = std::max(fastest, l->velocity().Length());
    EXPECT_LT(fastest, 0.01f);
    // The chain hangs symmetrically below the hands, its ends pinned to them.
    EXPECT_NEAR(links[0]->position().y, links[n - 1]->position().y, 0.01f);
    EXPECT_NEAR(links[n / 2]->position().x, 0, 0.01f);
    EXPECT_LT(links[n / 2]->position().y, -0.5f);
    Vec2 start = links[0]->transform().TransformPoint({-0.25f, 0, 0}).xy();
    Vec2 end = links[n - 1]->transform().TransformPoint({0.25f, 0, 0}).xy();
    EXPECT_LT(Vec2::Distance(start, left->position()), 0.01f);
    EXPECT_LT(Vec2::Distance(end, right->position()), 0.01f);
}

TEST_F(JointTest, RopeHoldsOnlyAtItsFullLength) {
    auto* anchor = Hand("Anchor", {0, 0});
    auto* o = Object("Weight", {0, -1});
    Circle(o, 0.25f);
    auto* rb = Body(o, RigidbodyType2D::Dynamic);
    auto* rope = o->AddComponent<engine::DistanceJoint2D>();
    rope->connectedBody = anchor;
    rope->autoConfigureDistance = false;
    rope->distance = 2;
    rope->maxDistanceOnly = true;
    Steps(10);
    EXPECT_LT(rb->position().y, -1.05f);  // slack: it falls freely at first
    ASSERT_GT(Settle(rb), 0);
    EXPECT_NEAR(rb->position().y, -2, 0.01f);
    // Made rigid, it also pushes: lifting the weight up to the anchor is refused.
    rope->maxDistanceOnly = false;
    rb->SetVelocity({0, 5});
    Steps(30);
    EXPECT_NEAR(Vec2::Distance(rb->position(), anchor->position()), 2, 0.01f);
}

TEST_F(JointTest, HingeMotorAndLimits) {
    // A wheel pinned to the world, driven at 90 degrees a second.
    auto* wheel = Object("Wheel", {0, 0});
    Circle(wheel, 0.5f);
    auto* rb = Body(wheel, RigidbodyType2D::Dynamic);
    auto* hinge = wheel->AddComponent<engine::HingeJoint2D>();
    hinge->useMotor = true;
    hinge->motorSpeed = 90;
    Steps(50);
    EXPECT_NEAR(rb->angularVelocity(), 90, 0.5f);
    EXPECT_NEAR(hinge->jointSpeed(), 90, 0.5f);
    EXPECT_NEAR(rb->position().Length(), 0, 1e-3);

    // A pendulum that may swing only 30 degrees either way.
    auto* bob = Object("Bob", {2, 0});
    Box(bob, {2, 0.2f});
    auto* pendulum = Body(bob, RigidbodyType2D::Dynamic);
    auto* pin = bob->AddComponent<engine::HingeJoint2D>();
    pin->anchor = {-1, 0};
    pin->useLimits = true;
    pin->lowerAngle = -30;
    pin->upperAngle = 30;
    float lowest = 0;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        lowest = std::min(lowest, pendulum->rotation());
    }
    EXPECT_NEAR(lowest, -30, 1.0f);
    EXPECT_NEAR(pin->jointAngle(), -30, 1.0f);
}

TEST_F(JointTest, FixedJointCarriesABodyWithTheHand) {
    auto* hand = Hand("Hand", {0, 0});
    auto* o = Object("Crate", {1, 0});
    Box(o, {0.5f, 0.5f});
    auto* crate = Body(o, RigidbodyType2D::Dynamic);
    o->AddComponent<engine::FixedJoint2D>()->connectedBody = hand;
    for (int i = 0; i < 50; ++i) {
        hand->MovePosition(hand->position() + Vec2{0, 0.05f});
        Steps(1);
    }
    Steps(20);
    EXPECT_NEAR(crate->position().x, 1, 0.01f);
    EXPECT_NEAR(crate->position().y, 2.5f, 0.01f);
    EXPECT_NEAR(crate->rotation(), 0, 0.5f);
}

TEST_F(JointTest, ReconnectingAndLosingTheConnectedBody) {
    auto* a = Hand("A", {-1, 0});
    auto* b = Hand("B", {3, 0});
    auto* o = Object("Link", {0, 0});
    Circle(o, 0.2f);
    auto* rb = Body(o, RigidbodyType2D::Dynamic);
    auto* joint = o->AddComponent<engine::DistanceJoint2D>();
    joint->connectedBody = a;
    Steps(60);
    EXPECT_TRUE(joint->isActive());
    EXPECT_NEAR(Vec2::Distance(rb->position(), a->position()), 1, 0.01f);
    // Connect(body) as a chain link does: now it hangs from B, at the distance it has now.
    float d = Vec2::Distance(rb->position(), b->position());
    joint->SetConnectedBody(b);
    EXPECT_NEAR(joint->distance, d, 1e-4);
    EXPECT_EQ(joint->connectedAnchor, Vec2(0, 0));  // B's origin
    Steps(60);
    EXPECT_NEAR(Vec2::Distance(rb->position(), b->position()), d, 0.01f);
    // B is destroyed: the joint stops and the link falls.
    engine::Engine::Current().scene().DestroyImmediate(b->gameObject());
    Steps(30);
    EXPECT_FALSE(joint->isActive());
    EXPECT_LT(rb->velocity().y, -2);
}

}  // namespace
}  // namespace physics_test
