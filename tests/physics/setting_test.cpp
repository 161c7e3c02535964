// Settings written after a body, collider or joint is built, and settings
// copied with a cloned subtree, reach the physics at the next step.
#include "physics_fixture.h"

#include "platform/engine/templates.h"

namespace physics_test {

using engine::RigidbodyType2D;

namespace {

class SettingTest : public PhysicsTest {};

TEST_F(SettingTest, WritesAfterTheFirstStepTakeEffect) {
    auto* ball = Object("Ball", {0, 5});
    Circle(ball, 0.25f);
    auto* rb = Body(ball, RigidbodyType2D::Dynamic);
    Steps(5);
    EXPECT_LT(rb->velocity().y, 0);

    rb->gravityScale = 0;
    rb->SetVelocity({0, 0});
    Steps(10);
    EXPECT_NEAR(rb->velocity().y, 0, 1e-6);  // no gravity: it hangs in the air

    rb->gravityScale *= 0;  // a compound write leaves it at 0
    rb->gravityScale += 1;  // and this one brings gravity back
    Steps(5);
    EXPECT_LT(rb->velocity().y, 0);

    // A trigger flag and a radius written in place of the built ones.
    auto* zone = Object("Zone", {3, 0});
    auto* zc = Circle(zone, 0.1f);
    auto* log = zone->AddComponent<ContactLog>();
    auto* probe = Object("Probe", {3, 0.5f});
    Circle(probe, 0.1f);
    auto* prb = Body(probe, RigidbodyType2D::Kinematic);
    Steps(2);
    EXPECT_EQ(log->Count("trigger enter"), 0);
    zc->isTrigger = true;
    zc->radius = 1;
    Steps(2);
    EXPECT_EQ(log->Count("trigger enter", "Probe"), 1);
    EXPECT_TRUE(prb->hasBody());
    // The resting kinematic probe still notices the static zone moving away and back.
    zone->transform().SetPosition({8, 0, 0});
    Steps(2);
    EXPECT_EQ(log->Count("trigger exit", "Probe"), 1);
    zone->transform().SetPosition({3, 0, 0});
    Steps(2);
    EXPECT_EQ(log->Count("trigger enter", "Probe"), 2);
}

TEST_F(SettingTest, AClonedChainKeepsItsSettingsAndJoinsItsOwnLinks) {
    auto* chain = Object("Chain", {0, 0});
    auto* top = Object("Top", {0, 4}, chain);
    Box(top, {0.1f, 0.5f});
    auto* topBody = Body(top, RigidbodyType2D::Kinematic);
    auto* link = Object("Link", {0, 3.5f}, chain);
    Box(link, {0.1f, 0.5f});
    auto* linkBody = Body(link, RigidbodyType2D::Dynamic);
    linkBody->mass = 0.5f;
    auto* hinge = link->AddComponent<engine::HingeJoint2D>();
    hinge->anchor = {0, 0.25f};
    hinge->connectedBody = topBody;
    Steps(2);

    engine::GameObject* copy = engine::templates::Clone(*chain);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->children().size(), 2u);
    engine::GameObject* copiedTop = copy->children()[0].get();
    engine::GameObject* copiedLink = copy->children()[1].get();
    auto* copiedHinge = copiedLink->GetComponent<engine::HingeJoint2D>();
    auto* copiedBody = copiedLink->GetComponent<engine::Rigidbody2D>();
    ASSERT_NE(copiedHinge, nullptr);
    ASSERT_NE(copiedBody, nullptr);
    EXPECT_EQ(copiedHinge->connectedBody.get(), copiedTop->GetComponent<engine::Rigidbody2D>());
    EXPECT_EQ(copiedBody->bodyType, RigidbodyType2D::Dynamic);
    EXPECT_FLOAT_EQ(copiedBody->mass, 0.5f);
    EXPECT_EQ(copiedTop->GetComponent<engine::Rigidbody2D>()->bodyType, RigidbodyType2D::Kinematic);

    // Moved aside, the copy hangs from its own top, not from the original's.
    copy->transform().SetPosition({3, 0, 0});
    Steps(50);
    EXPECT_TRUE(copiedHinge->isActive());
    EXPECT_NEAR(copiedBody->position().x, 3, 0.05f);
    EXPECT_NEAR(copiedBody->simulatedMass(), 0.5f, 1e-4f);
    EXPECT_NEAR(linkBody->position().x, 0, 0.05f);
}

}  // namespace
}  // namespace physics_test
