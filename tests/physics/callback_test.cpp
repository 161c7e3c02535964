// Call-backs may destroy or deactivate anything, the other object included.
#include <functional>

#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::RigidbodyType2D;

// Runs `action` on its first trigger enter and counts every call-back.
class Reactor : public engine::Component {
public:
    std::function<void(engine::Collider2D& other)> action;
    int calls = 0;
    int* tally = nullptr;  // counts on after the reactor is destroyed
    void OnTriggerEnter2D(engine::Collider2D& other) override {
        Count();
        if (action) std::exchange(action, nullptr)(other);
    }
    void OnTriggerExit2D(engine::Collider2D&) override { Count(); }
    void Count() {
        ++calls;
        if (tally) ++*tally;
    }
};

class CallbackTest : public PhysicsTest {
public:
    // A kinematic hand at the origin and `n` pickups around it, all overlapping.
    struct Scene {
        engine::GameObject* hand;
        Reactor* handReactor;
        std::vector<engine::GameObject*> pickups;
        std::vector<Reactor*> reactors;
    };
    Scene Build(int n) {
        Scene s;
        s.hand = Object("Hand", {0, 0});
        s.hand->SetTag("Hand");
        Circle(s.hand, 0.5f);
        Body(s.hand, RigidbodyType2D::Kinematic);
        // A second reactor on the hand's object: it must not be reached once the hand is gone.
        s.handReactor = s.hand->AddComponent<Reactor>();
        s.hand->AddComponent<Reactor>();
        for (int i = 0; i < n; ++i) {
            auto* p = Object("Pickup" + std::to_string(i), {0.1f * i, 0});
            Circle(p, 0.3f, true);
            s.pickups.push_back(p);
            s.reactors.push_back(p->AddComponent<Reactor>());
        }
        return s;
    }
};

TEST_F(CallbackTest, DestroyingTheOtherObjectImmediatelySkipsItsCalls) {
    Scene s = Build(3);
    // The first pickup to hear of the hand destroys the hand at once.
    for (auto* r : s.reactors)
        r->action = [this](engine::Collider2D& other) {
            engine::Engine::Current().scene().DestroyImmediate(other.gameObject());
        };
    Steps(3);
    int pickupCalls = 0;
    for (auto* r : s.reactors) pickupCalls += r->calls;
    // One pickup was told; the hand is gone, so nobody else hears of it.
    EXPECT_EQ(pickupCalls, 1);
    EXPECT_EQ(engine::Engine::Current().scene().Find("Hand"), nullptr);
    Steps(3);
}

TEST_F(CallbackTest, DestroyingOneselfOrTheOtherAtTheEndOfTheFrame) {
    Scene s = Build(2);
    // The hand collects pickups: each one destroys itself when touched (at the end of the frame).
    s.handReactor->action = nullptr;
    int tallies[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        Reactor* r = s.reactors[i];
        r->tally = &tallies[i];
        r->action = [r](engine::Collider2D&) { engine::Destroy(r->gameObject()); };
    }
    Steps(1);
    // Deferred destroys still let this step's call-backs through, on both sides.
    EXPECT_EQ(tallies[0], 1);
    EXPECT_EQ(tallies[1], 1);
    EXPECT_EQ(engine::Engine::Current().scene().Find("Pickup0"), nullptr);
    EXPECT_EQ(engine::Engine::Current().scene().Find("Pickup1"), nullptr);
    EXPECT_EQ(s.handReactor->calls, 2);
    Steps(3);
    // Their colliders went with them; an exit whose other side is destroyed
    // is not delivered, so the hand hears nothing more.
    EXPECT_EQ(s.handReactor->calls, 2);
    EXPECT_EQ(engine::Engine::Current().scene().componentCount(), 4u);  // the hand's own four
}

TEST_F(CallbackTest, DeactivatingTheOtherObjectStopsItsCallsAndEndsItsContacts) {
    Scene s = Build(2);
    auto* pickupLog = s.pickups[1]->AddComponent<ContactLog>();
    int handCallsWhenDeactivated = -1;
    s.reactors[0]->action = [&](engine::Collider2D& other) {
        other.gameObject()->SetActive(false);
        handCallsWhenDeactivated = s.handReactor->calls;
    };
    Steps(3);
    EXPECT_FALSE(s.hand->activeSelf());
    // Pickup1 may or may not have been told before the hand went (delivery order),
    // but it is left with no open enter, and the hand gets nothing while inactive.
    EXPECT_EQ(pickupLog->Count("trigger enter") - pickupLog->Count("trigger exit"), 0);
    EXPECT_EQ(s.handReactor->calls, handCallsWhenDeactivated);
    s.hand->SetActive(true);
    Steps(3);
    // Back in the world: it overlaps the pickups again.
    EXPECT_EQ(pickupLog->Count("trigger enter") - pickupLog->Count("trigger exit"), 1);
    EXPECT_GT(s.handReactor->calls, 0);
}

TEST_F(CallbackTest, CallBackCreatingAndMovingBodiesIsSafe) {
    Scene s = Build(1);
    s.reactors[0]->action = [this](engine::Collider2D& other) {
        // Spawn a new trigger right on the hand and move the hand away.
        auto* spawned = Object("Spawned", {0, 0});
        Circle(spawned, 0.5f, true);
        spawned->AddComponent<ContactLog>();
        other.attachedRigidbody()->SetPosition({0.2f, 0});
    };
    Steps(3);
    auto* spawned = engine::Engine::Current().scene().Find("Spawned");
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->GetComponent<ContactLog>()->Count("trigger enter", "Hand"), 1);
}

}  // namespace
}  // namespace physics_test
