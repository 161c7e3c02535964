// The order of component call-backs, activation, destroys and handles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/engine.h"

namespace {

// Puts small probe components into a scene, runs headless frames of 1/60 s and checks what the
// engine called and when. Recorder appends each call-back to the vector this pointer names, which
// the Lifecycle fixture sets to its own log. Take hands over the entries and empties the log, so
// an expectation covers only what happened since the previous Take. Further probes count steps,
// destroy their own object or serve as search targets, and the last test checks transforms without
// the fixture.
std::vector<std::string>* g_log = nullptr;

struct Recorder : engine::Component {
    std::string id = "r";
    void Say(const std::string& what) {
        if (g_log) g_log->push_back(id + "." + what);
    }
    void Awake() override { Say("Awake"); }
    void OnEnable() override { Say("OnEnable"); }
    void Start() override { Say("Start"); }
    void Update() override { Say("Update"); }
    void FixedUpdate() override { Say("FixedUpdate"); }
    void OnDisable() override { Say("OnDisable"); }
    void OnDestroy() override { Say("OnDestroy"); }
};

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { g_log = &log; }
    // Members are destroyed in reverse order, the log before the engine, so a Recorder called back
    // while the engine goes down must already find the pointer null.
    void TearDown() override { g_log = nullptr; }
    std::vector<std::string> Take() { return std::exchange(log, {}); }
    engine::Engine e;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(Lifecycle, ActiveObjectGetsCallbacksInEngineOrder) {
    auto* obj = engine::CreateObject("a");
    obj->AddComponent<Recorder>();
    EXPECT_EQ(Take(), (Log{"r.Awake", "r.OnEnable"}));
    // First headless frame (1/60 s) runs no physics step yet; the second does.
    e.Frame();
    EXPECT_EQ(Take(), (Log{"r.Start", "r.Update"}));
    e.Frame();
    EXPECT_EQ(Take(), (Log{"r.FixedUpdate", "r.Update"}));
    engine::Destroy(obj);
    EXPECT_TRUE(Take().empty()) << "destroy is deferred to the end of the frame";
    // Three frames make 0.05 s, enough for a second step of 0.02 s: the object still gets its
    // whole last frame before it is disabled and destroyed.
    e.Frame();
    EXPECT_EQ(Take(), (Log{"r.FixedUpdate", "r.Update", "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(Lifecycle, InactiveObjectIsCreatedOnlyWhenActivated) {
    auto* obj = engine::CreateObject("a");
    obj->SetActive(false);
    auto* r = obj->AddComponent<Recorder>();
    e.RunFrames(3);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(r->awoken());
    obj->SetActive(true);
    EXPECT_EQ(Take(), (Log{"r.Awake", "r.OnEnable"}));
    e.Frame();
    auto frame = Take();
    ASSERT_FALSE(frame.empty());
    // Only the first entry is compared, so the test does not depend on how many physics steps fall
    // into this frame.
    EXPECT_EQ(frame.front(), "r.Start") << "Start comes before the first FixedUpdate and Update";
    obj->SetActive(false);
    EXPECT_EQ(Take(), (Log{"r.OnDisable"}));
    obj->SetActive(true);
    EXPECT_EQ(Take(), (Log{"r.OnEnable"})) << "Awake and Start run once only";
}

TEST_F(Lifecycle, ParentActivationReachesChildren) {
    auto* parent = engine::CreateObject("p");
    parent->SetActive(false);
    auto* child = engine::CreateObject("c", parent);
    // The id can be set after AddComponent because the inactive parent holds Awake back. On an
    // active object Awake would already have been logged under the default id.
    child->AddComponent<Recorder>()->id = "child";
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Log{"child.Awake", "child.OnEnable"}));
    child->SetActive(false);
    parent->SetActive(false);
    // The child's own flag is still off, so switching the parent off and on adds nothing to the
    // one OnDisable from the child's own SetActive.
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Log{"child.OnDisable"}));
}

TEST_F(Lifecycle, DisabledComponentSkipsUpdatesButStaysAwake) {
    auto* obj = engine::CreateObject("a");
    auto* r = obj->AddComponent<Recorder>();
    e.Frame();
    // Drops the entries of the start, so that the next Take shows whether any update slipped
    // through while disabled.
    Take();
    r->SetEnabled(false);
    e.RunFrames(2);
    EXPECT_EQ(Take(), (Log{"r.OnDisable"}));
    r->SetEnabled(true);
    EXPECT_EQ(Take(), (Log{"r.OnEnable"}));
}

TEST_F(Lifecycle, HandlesReadEmptyAfterDestroy) {
    auto* obj = engine::CreateObject("a");
    auto* r = obj->AddComponent<Recorder>();
    engine::Handle<engine::GameObject> ho = obj;
    engine::Handle<Recorder> hr = r;
    // A handle to the base type made from another handle follows the same component and must empty
    // along with it.
    engine::Handle<engine::Component> hc = hr;
    engine::Destroy(obj);
    EXPECT_TRUE(ho) << "still there until the end of the frame";
    e.Frame();
    EXPECT_FALSE(ho);
    EXPECT_FALSE(hr);
    EXPECT_FALSE(hc);

    auto* other = engine::CreateObject("b");
    engine::Handle<engine::GameObject> hb = other;
    e.scene().DestroyImmediate(other);
    EXPECT_FALSE(hb) << "an immediate destroy empties handles at once";
}

struct SelfDestroyer : engine::Component {
    int updates = 0;
    void Update() override {
        ++updates;
        engine::Engine::Current().scene().DestroyImmediate(gameObject());
        // Still safe to touch members here: the object lives until the frame ends.
        ++updates;
    }
};

TEST_F(Lifecycle, ComponentDestroyingItsObjectMidUpdateIsSafe) {
    auto* obj = engine::CreateObject("a");
    auto* s = obj->AddComponent<SelfDestroyer>();
    engine::Handle<SelfDestroyer> h = s;
    auto* r = engine::CreateObject("b")->AddComponent<Recorder>();
    (void)r;
    e.Frame();
    EXPECT_FALSE(h);
    // Only the Recorder on the second object is left. The frames after this check that the update
    // loop no longer reaches the removed component.
    EXPECT_EQ(e.scene().componentCount(), 1u);
    e.RunFrames(2);
}

TEST_F(Lifecycle, SceneClearKeepsSurvivors) {
    auto* keep = engine::CreateObject("keep");
    keep->DontDestroyOnLoad();
    auto* child = engine::CreateObject("child", keep);
    auto* gone = engine::CreateObject("gone");
    engine::Handle<engine::GameObject> hk = keep, hc = child, hg = gone;
    // Only the parent is marked to survive; the child stays because it hangs below it.
    e.scene().Clear();
    EXPECT_TRUE(hk);
    EXPECT_TRUE(hc);
    EXPECT_FALSE(hg);
}

struct Finder : engine::Component {};

TEST_F(Lifecycle, FindObjectOfTypeSeesOnlyActiveAndEnabled) {
    auto* a = engine::CreateObject("a");
    auto* fa = a->AddComponent<Finder>();
    auto* b = engine::CreateObject("b");
    auto* fb = b->AddComponent<Finder>();
    // Both components qualify here, and the one made first is returned.
    EXPECT_EQ(engine::FindObjectOfType<Finder>(), fa);
    a->SetActive(false);
    EXPECT_EQ(engine::FindObjectOfType<Finder>(), fb);
    fb->SetEnabled(false);
    EXPECT_EQ(engine::FindObjectOfType<Finder>(), nullptr);
}

// The counter shows how far the routine got: 1 once the wait is over, 2 a frame later. It is held
// by pointer, so the int must outlive the routine.
engine::Routine CountFrames(int* counter, float wait) {
    co_await engine::WaitSeconds(wait);
    ++*counter;
    co_await engine::NextFrame();
    ++*counter;
}

TEST_F(Lifecycle, RoutinesWaitAndStopWithTheirOwner) {
    auto* obj = engine::CreateObject("a");
    auto* owner = obj->AddComponent<Finder>();
    int done = 0;
    owner->StartRoutine(CountFrames(&done, 0.1f));
    e.RunFrames(5);  // 0.083 s
    EXPECT_EQ(done, 0);
    e.RunFrames(1);  // 0.1 s
    EXPECT_EQ(done, 1);
    e.Frame();
    EXPECT_EQ(done, 2);

    int stopped = 0;
    // 0.05 s is three frames, so within the ten frames below a routine that survived the disabling
    // would have counted.
    owner->StartRoutine(CountFrames(&stopped, 0.05f));
    owner->SetEnabled(false);
    owner->SetEnabled(true);
    e.RunFrames(10);
    EXPECT_EQ(stopped, 0) << "disabling the owner stops its routines";

    int destroyed = 0;
    owner->StartRoutine(CountFrames(&destroyed, 0.05f));
    engine::Destroy(obj);
    e.RunFrames(10);
    EXPECT_EQ(destroyed, 0);
}

TEST_F(Lifecycle, TimeScaleSlowsGameTimeNotUnscaledTime) {
    engine::Time::SetTimeScale(0.5f);
    e.RunFrames(60);
    EXPECT_NEAR(engine::Time::time(), 0.5f, 1e-3);
    EXPECT_NEAR(engine::Time::unscaledTime(), 1.0f, 1e-3);
}

struct StepCounter : engine::Component {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

TEST_F(Lifecycle, FixedStepsFollowGameTimeAndAreBoundedPerFrame) {
    auto* c = engine::CreateObject("a")->AddComponent<StepCounter>();
    e.RunFrames(60);  // one second
    EXPECT_EQ(c->steps, 50);
    c->steps = 0;
    // Uncapped, five seconds would be 250 steps of 0.02 s; the cap of 0.1 s leaves 5.
    e.Frame(5.0f);  // a five-second hitch
    EXPECT_EQ(c->steps, 5) << "a slow frame simulates at most 0.1 s";
}

TEST(Transform, WorldValuesComposeThroughParents) {
    engine::Engine e;
    auto* p = engine::CreateObject("p");
    p->transform().SetLocalPosition({1, 2, 0});
    p->transform().SetLocalRotation(90);
    p->transform().SetLocalScale({2, 2, 1});
    auto* c = engine::CreateObject("c", p);
    c->transform().SetLocalPosition({1, 0, 0});
    // The local (1, 0) is scaled by 2 to (2, 0), turned by 90 degrees to (0, 2), then moved by the
    // parent's (1, 2) to (1, 4).
    engine::Vec3 w = c->transform().position();
    EXPECT_NEAR(w.x, 1, 1e-5);
    EXPECT_NEAR(w.y, 4, 1e-5);
    c->transform().SetPosition({0, 0, 0});
    EXPECT_NEAR(c->transform().position().x, 0, 1e-5);
    EXPECT_NEAR(c->transform().position().y, 0, 1e-5);
    EXPECT_NEAR(c->transform().rotation(), 90, 1e-5);
    // Passing true keeps the world values, so the parent's scale of 2 moves into the child's own
    // local scale.
    c->transform().SetParent(nullptr, true);
    EXPECT_NEAR(c->transform().position().y, 0, 1e-5);
    EXPECT_NEAR(c->transform().localScale().x, 2, 1e-5);
    EXPECT_EQ(p->transform().Find("c"), nullptr);
}

}  // namespace
