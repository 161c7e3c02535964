// Something started in the middle of a run (a level loaded by a button after
// other levels) runs as it would on the engine's first frame: its physics
// steps fall at the same moments after it, and it has started before the
// next frame's input reaches it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/engine.h"

namespace {

// Restarts the fixed steps in its Start or at its first Update, then records
// after every frame how many steps have run since.
struct Restarter : engine::Component {
    bool inStart = true;
    bool restarted = false;
    int steps = 0;
    std::vector<int>* stepsAfter = nullptr;

    void Restart() {
        engine::Engine::Current().RestartFixedSteps();
        restarted = true;
    }
    void Start() override {
        if (inStart) Restart();
    }
    void FixedUpdate() override {
        if (restarted) ++steps;
    }
    void Update() override {
        if (!restarted) Restart();
        stepsAfter->push_back(steps);
    }
};

// The steps, frame by frame, of something made before the engine's first frame.
std::vector<int> FirstFrames(int frames) {
    engine::Engine e;
    std::vector<int> steps;
    auto* r = engine::CreateObject("first")->AddComponent<Restarter>();
    r->stepsAfter = &steps;
    e.RunFrames(frames);
    return steps;
}

struct Late {
    int afterFrames;  // frames the engine ran before
    bool inStart;     // restarted in Start (before the frame's steps) or in Update (after them)
};

void PrintTo(const Late& l, std::ostream* os) { *os << (l.inStart ? "Start" : "Update") << " after " << l.afterFrames; }

class RestartedSteps : public ::testing::TestWithParam<Late> {};

TEST_P(RestartedSteps, FallAsOnTheFirstFrame) {
    constexpr int kFrames = 15;
    const std::vector<int> expected = FirstFrames(kFrames);
    engine::Engine e;
    e.RunFrames(GetParam().afterFrames);
    std::vector<int> steps;
    auto* r = engine::CreateObject("late")->AddComponent<Restarter>();
    r->inStart = GetParam().inStart;
    r->stepsAfter = &steps;
    e.RunFrames(kFrames);
    EXPECT_EQ(steps, expected) << "made after " << GetParam().afterFrames << " frames";
}

// Six frames of 1/60 s are five steps of 0.02 s: every phase of the step.
INSTANTIATE_TEST_SUITE_P(EveryPhase, RestartedSteps,
                         ::testing::Values(Late{1, true}, Late{2, true}, Late{3, true}, Late{4, true}, Late{5, true},
                                           Late{6, true}, Late{1, false}, Late{2, false}, Late{3, false},
                                           Late{4, false}, Late{5, false}, Late{6, false}),
                         [](const ::testing::TestParamInfo<Late>& p) {
                             return std::string(p.param.inStart ? "Start" : "Update") + "After" +
                                    std::to_string(p.param.afterFrames);
                         });

std::vector<std::string>* g_order = nullptr;

// Input polling stands in: it notes when the frame's input is delivered.
struct InputProbe : engine::Subsystem {
    void BeginFrame() override {
        if (g_order) g_order->push_back("input");
    }
};

struct Started : engine::Component {
    void Start() override {
        if (g_order) g_order->push_back("start");
    }
};

// Makes a new object in its Update, as a button's action loads a level.
struct Maker : engine::Component {
    bool made = false;
    void Update() override {
        if (made) return;
        made = true;
        engine::CreateObject("made")->AddComponent<Started>();
    }
};

TEST(FreshStart, WhatAFrameMadeHasStartedBeforeTheNextFramesInput) {
    std::vector<std::string> order;
    g_order = &order;
    {
        engine::Engine e;
        e.AddSubsystem<InputProbe>();
        engine::CreateObject("maker")->AddComponent<Maker>();
        e.Frame();  // the maker makes
        order.clear();
        e.Frame();
    }
    g_order = nullptr;
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order, (std::vector<std::string>{"start", "input"}));
}

}  // namespace
