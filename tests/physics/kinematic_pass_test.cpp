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

TEST_F(KinematicPassTest, StaticTriggerSlidingPastARestingHandTouchesItExactlyWhileOverIt) {
    // The same from the other side: the hand rests and a static trap is moved
    // by its transform, in strides that stay near where the candidates were
    // chosen and in strides that jump far past.
    struct Case {
        const char* name;
        float stride;  // metres per step
    };
    const Case cases[] = {{"creeping", 0.02f}, {"walking", 0.07f}, {"leaping", 0.45f}, {"jumping", 1.7f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine local;
        auto* handObject = Object("Hand", {0, 0});
        auto* hand = Circle(handObject, 0.1f);
        Body(handObject, RigidbodyType2D::Kinematic);
        auto* trapObject = Object("Trap", {-4, 0});
        auto* trap = Circle(trapObject, 0.2f, true);
        auto* log = trapObject->AddComponent<ContactLog>();
        Steps(1);
        for (float x = -4; x < 4; x += c.stride) {
            trapObject->transform().SetPosition({x, 0, 0});
            Steps(1);
            float d = std::fabs(x);
            if (d < 0.27f) {
                EXPECT_TRUE(hand->IsTouching(*trap)) << "at x " << x;
            }
            if (d > 0.33f) {
                EXPECT_FALSE(hand->IsTouching(*trap)) << "at x " << x;
            }
        }
        EXPECT_EQ(log->Count("trigger exit", "Hand"), log->Count("trigger enter", "Hand"));
        if (c.stride < 0.1f) {
            EXPECT_EQ(log->Count("trigger enter", "Hand"), 1);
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

TEST_F(KinematicPassTest, LayersAndIgnoredPairsChangedOverARestingHandTakeEffectAtTheNextStep) {
    // The partners a resting hand is tested against are chosen ahead, layers
    // included: every change of who may meet whom must be seen at once, for a
    // static node as for a kinematic blade (which never counts as a static change).
    struct Case {
        const char* name;
        bool kinematicPartner;
    };
    const Case cases[] = {{"static node", false}, {"kinematic blade", true}};
    constexpr int kHandLayer = 8, kPartnerLayer = 3, kBlockedLayer = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine local;
        auto* handObject = Object("Hand", {0, 0});
        handObject->SetLayer(kHandLayer);
        auto* hand = Circle(handObject, 0.3f);
        Body(handObject, RigidbodyType2D::Kinematic);
        auto* partnerObject = Object("Partner", {0.2f, 0});
        partnerObject->SetLayer(kPartnerLayer);
        auto* partner = Circle(partnerObject, 0.3f, true);
        if (c.kinematicPartner) Body(partnerObject, RigidbodyType2D::Kinematic);
        engine::Physics2D::SetLayerCollision(kHandLayer, kBlockedLayer, false);
        auto* log = handObject->AddComponent<ContactLog>();
        auto expect = [&](bool touching, int enters, int exits, const char* after) {
            Steps(1);
            EXPECT_EQ(hand->IsTouching(*partner), touching) << after;
            EXPECT_EQ(log->Count("trigger enter", "Partner"), enters) << after;
            EXPECT_EQ(log->Count("trigger exit", "Partner"), exits) << after;
        };
        engine::Physics2D::SetLayerCollision(kHandLayer, kPartnerLayer, false);
        expect(false, 0, 0, "start with the layers apart");
        engine::Physics2D::SetLayerCollision(kHandLayer, kPartnerLayer, true);
        expect(true, 1, 0, "layers brought together");
        engine::Physics2D::IgnoreCollision(*hand, *partner);
        expect(false, 1, 1, "pair ignored");
        engine::Physics2D::IgnoreCollision(*hand, *partner, false);
        expect(true, 2, 1, "pair no longer ignored");
        partnerObject->SetLayer(kBlockedLayer);
        expect(false, 2, 2, "partner moved to a blocked layer");
        partnerObject->SetLayer(kPartnerLayer);
        expect(true, 3, 2, "partner back on its layer");
        Steps(10);  // nothing moves: nothing more is reported
        expect(true, 3, 2, "resting");
    }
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
