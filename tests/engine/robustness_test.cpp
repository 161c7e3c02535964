// The engine under load and at the edges: components destroyed while their
// start waits, objects with very many children, and game time after days.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/engine.h"

namespace {

int g_starts = 0;
int g_destroys = 0;

struct Counted : engine::Component {
    void Start() override { ++g_starts; }
    void OnDestroy() override { ++g_destroys; }
};

// In its LateUpdate, after the frame's last start pass, activates an object
// (whose component then waits for its start) and destroys it again.
struct ActivateThenDestroy : engine::Component {
    engine::Handle<engine::GameObject> target;
    void LateUpdate() override {
        if (!target) return;
        target->SetActive(true);
        engine::Destroy(target.get());
        target.reset();
    }
};

class EngineEdges : public ::testing::Test {
protected:
    void SetUp() override { g_starts = g_destroys = 0; }
    engine::Engine e;
};

TEST_F(EngineEdges, ComponentDestroyedWhileItsStartWaitsIsNeverStarted) {
    for (int round = 0; round < 3; ++round) {
        auto* target = engine::CreateObject("target");
        target->SetActive(false);
        target->AddComponent<Counted>();
        auto* driver = engine::CreateObject("driver")->AddComponent<ActivateThenDestroy>();
        driver->target = target;
        e.RunFrames(3);  // under the sanitizers the old start queue read freed memory here
        EXPECT_EQ(g_starts, 0);
        EXPECT_EQ(g_destroys, round + 1);
        engine::Destroy(driver->gameObject());
        e.Frame();
    }
}

TEST_F(EngineEdges, ComponentStartedAfterItsObjectWasReactivatedInTheSameFrame) {
    auto* target = engine::CreateObject("target");
    target->SetActive(false);
    target->AddComponent<Counted>();
    target->SetActive(true);
    target->SetActive(false);
    target->SetActive(true);
    e.RunFrames(2);
    EXPECT_EQ(g_starts, 1);
}

TEST_F(EngineEdges, DestroyingAnObjectWithAHundredThousandChildren) {
    // Each child used to search for itself in its parent's list: 8.6 s here.
    // bench_engine prints the time this takes.
    constexpr int kChildren = 100000;
    auto* parent = engine::CreateObject("parent");
    for (int i = 0; i < kChildren; ++i) {
        auto* child = engine::CreateObject("c", parent);
        if (i % 1000 == 0) child->AddComponent<Counted>();
    }
    auto* grandchild = engine::CreateObject("g", parent->children()[kChildren / 2].get());
    grandchild->AddComponent<Counted>();
    engine::Handle<engine::GameObject> last = parent->children().back().get();
    engine::Destroy(parent);
    e.Frame();
    EXPECT_FALSE(last);
    EXPECT_EQ(g_destroys, kChildren / 1000 + 1);
    EXPECT_TRUE(e.scene().roots().empty());
    EXPECT_EQ(e.scene().componentCount(), 0u);
}

TEST_F(EngineEdges, ChildDestroyedAloneLeavesItsSiblings) {
    auto* parent = engine::CreateObject("parent");
    auto* a = engine::CreateObject("a", parent);
    engine::CreateObject("b", parent);
    engine::Destroy(a);
    e.Frame();
    ASSERT_EQ(parent->children().size(), 1u);
    EXPECT_EQ(parent->children()[0]->name(), "b");
}

TEST_F(EngineEdges, GameTimeKeepsAdvancingAfterDaysOfPlay) {
    // A float clock stops at about 5e5 s: a frame of 1/60 s no longer adds to it.
    for (double start : {6e5, 1e7, 1e9}) {
        e.time = e.unscaledTime = start;
        e.RunFrames(60);
        EXPECT_NEAR(engine::Time::time() - start, 1.0, 1e-6) << start;
        EXPECT_NEAR(engine::Time::unscaledTime() - start, 1.0, 1e-6) << start;
    }
}

}  // namespace
