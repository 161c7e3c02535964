// Kinematic bodies against static and kinematic ones: the physics tests each
// kinematic fixture only against the triggers near where it was, so these
// check that moving far, moving a trigger onto a resting hand, and stopping
// all keep the overlaps exact. And a body asked to move that leaves the world
// before the step is forgotten.
#include <cmath>

#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::RigidbodyType2D;

class KinematicPassTest : public PhysicsTest {};

TEST_F(KinematicPassTest, HandSlidingPastARowOfNodesTouchesEachExactlyWhileOverIt) {
    struct Case {
        const char* name;
        float stride;  // metres per step
    };
    // Short strides leave the hand near where its triggers were chosen for a
    // few steps; long ones jump past a node's neighbourhood in one step.
    const Case cases[] = {{"creeping", 0.02f}, {"walking", 0.07f}, {"leaping", 0.45f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine local;
        std::vector<engine::CircleCollider2D*> nodes;
        std::vector<ContactLog*> logs;
        for (int i = 0; i < 6; ++i) {
            auto* node = Object("Node", {1.0f + 1.3f * i, 0});
            nodes.push_back(Circle(node, 0.2f, true));
            logs.push_back(node->AddComponent<ContactLog>());
        }
        auto* handObject = Object("Hand", {0, 0});
        auto* hand = Circle(handObject, 0.1f);
        auto* rb = Body(handObject, RigidbodyType2D::Kinematic);
        Steps(1);
        for (float x = 0; x < 9; x += c.stride) {
            rb->MovePosition({x, 0});
            Steps(1);
            for (size_t i = 0; i < nodes.size(); ++i) {
                float d = std::fabs(x - (1.0f + 1.3f * i));
                if (d < 0.27f) {
                    EXPECT_TRUE(hand->IsTouching(*nodes[i])) << "node " << i << " at x " << x;
                }
                if (d > 0.33f) {
                    EXPECT_FALSE(hand->IsTouching(*nodes[i])) << "node " << i << " at x " << x;
                }
            }
        }
        for (size_t i = 0; i < nodes.size(); ++i) {
            // A leap may land beside a node without ever covering it.
            int enters = logs[i]->Count("trigger enter", "Hand");
            EXPECT_EQ(logs[i]->Count("trigger exit", "Hand"), enters) << "node " << i;
            if (c.stride < 0.1f) {
                EXPECT_EQ(enters, 1) << "node " << i;
            }
        }
    }
}

TEST_F(KinematicPassTest, TriggersBroughtToARestingHandEnterAndLeaveWhenTakenAway) {
    auto* handObject = Object("Hand", {0, 0});
    auto* hand = Circle(handObject, 0.3f);
    Body(handObject, RigidbodyType2D::Kinematic);
    // A static trap far away, and a moving blade on a kinematic body.
    auto* trapObject = Object("Trap", {5, 0});
    auto* trap = Box(trapObject, {1, 1}, true);
    auto* bladeObject = Object("Blade", {0, 6});
    auto* blade = Circle(bladeObject, 0.4f, true);
    auto* bladeBody = Body(bladeObject, RigidbodyType2D::Kinematic);
    auto* handLog = handObject->AddComponent<ContactLog>();
    Steps(3);
    EXPECT_FALSE(hand->IsTouching(*trap));
    EXPECT_FALSE(hand->IsTouching(*blade));

    // The trap is put onto the hand by moving its object: the hand never moved.
    trapObject->transform().SetPosition({0.5f, 0, 0});
    Steps(1);
    EXPECT_TRUE(hand->IsTouching(*trap));
    EXPECT_EQ(handLog->Count("trigger enter", "Trap"), 1);

    // The blade comes down in small steps and stops over the hand.
    for (float y = 6; y > 0.2f; y -= 0.1f) {
        bladeBody->MovePosition({0, y});
        Steps(1);
    }
    EXPECT_TRUE(hand->IsTouching(*blade));
    Steps(20);  // resting on it: still touching, nothing more reported
    EXPECT_TRUE(hand->IsTouching(*blade));
    EXPECT_EQ(handLog->Count("trigger enter", "Blade"), 1);
    EXPECT_EQ(handLog->Count("trigger exit", "Blade"), 0);

    // Both go away again: one exit each, and nothing left over.
    bladeBody->MovePosition({0, 8});
    trapObject->transform().SetPosition({-6, 0, 0});
    Steps(2);
    EXPECT_FALSE(hand->IsTouching(*blade));
    EXPECT_FALSE(hand->IsTouching(*trap));
    EXPECT_EQ(handLog->Count("trigger exit", "Blade"), 1);
    EXPECT_EQ(handLog->Count("trigger exit", "Trap"), 1);
}

TEST_F(KinematicPassTest, BodyAskedToMoveThatLeavesTheWorldBeforeTheStepIsForgotten) {
    auto* goneObject = Object("Gone", {0, 0});
    Circle(goneObject, 0.2f);
    auto* gone = Body(goneObject, RigidbodyType2D::Kinematic);
    auto* awayObject = Object("Away", {3, 0});
    Circle(awayObject, 0.2f);
    auto* away = Body(awayObject, RigidbodyType2D::Kinematic);
    auto* stayObject = Object("Stay", {-3, 0});
    Circle(stayObject, 0.2f);
    auto* stay = Body(stayObject, RigidbodyType2D::Kinematic);
    Steps(1);

    gone->MovePosition({1, 1});
    away->MovePosition({4, 4});
    away->MoveRotation(90);
    stay->MovePosition({-3, 2});
    engine::Engine::Current().scene().DestroyImmediate(goneObject);
    awayObject->SetActive(false);
    Steps(2);
    EXPECT_EQ(stay->position(), Vec2(-3, 2));

    // Back in the world, the old request is gone; a new one is carried out.
    awayObject->SetActive(true);
    Steps(2);
    EXPECT_EQ(away->position(), Vec2(3, 0));
    EXPECT_EQ(away->rotation(), 0);
    away->MovePosition({3, -1});
    Steps(1);
    EXPECT_EQ(away->position(), Vec2(3, -1));
}

}  // namespace
}  // namespace physics_test
