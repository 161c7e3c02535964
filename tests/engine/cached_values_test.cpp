// World values of transforms are kept between reads, and each phase walks
// only the components that take part in it: what is read and called must be
// exactly what a walk over everything would give.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/core/engine.h"

namespace {

using engine::Transform;
using engine::Vec3;

// Bit for bit: a kept value must be the one computed afresh, not a near one.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

struct WorldValues {
    Vec3 position, euler, scale, point, back;
    float rotation;
    engine::Affine2 matrix;
    engine::Vec2 right;
    static WorldValues Of(const Transform& t) {
        return {t.position(),
                t.eulerAngles(),
                t.lossyScale(),
                t.TransformPoint({0.3f, -0.7f, 0.1f}),
                t.InverseTransformPoint({1.1f, 2.2f, 0.5f}),
                t.rotation(),
                t.LocalToWorld(),
                t.right()};
    }
};

void ExpectSame(const WorldValues& got, const WorldValues& fresh) {
    EXPECT_TRUE(SameBits(got.position, fresh.position));
    EXPECT_TRUE(SameBits(got.euler, fresh.euler));
    EXPECT_TRUE(SameBits(got.scale, fresh.scale));
    EXPECT_TRUE(SameBits(got.point, fresh.point));
    EXPECT_TRUE(SameBits(got.back, fresh.back));
    EXPECT_TRUE(SameBits(got.rotation, fresh.rotation));
    EXPECT_TRUE(SameBits(got.matrix, fresh.matrix));
    EXPECT_TRUE(SameBits(got.right, fresh.right));
}

// The local values of a chain root > middle > leaf, and of a second root.
struct Locals {
    Vec3 position, euler, scale;
};
void Apply(Transform& t, const Locals& l) {
    t.SetLocalPosition(l.position);
    t.SetLocalEulerAngles(l.euler);
    t.SetLocalScale(l.scale);
}
Locals Read(const Transform& t) { return {t.localPosition(), t.localEulerAngles(), t.localScale()}; }

struct Chain {
    engine::GameObject *root, *middle, *leaf, *other;
    Chain() {
        root = engine::CreateObject("root");
        other = engine::CreateObject("other");
        middle = engine::CreateObject("middle", root);
        leaf = engine::CreateObject("leaf", middle);
        Apply(root->transform(), {{1.5f, -2.25f, 0.5f}, {0, 0, 33.3f}, {1.7f, 0.6f, 1}});
        Apply(other->transform(), {{-3.1f, 0.9f, 0}, {0, 0, -71}, {0.8f, 1.3f, 1}});
        Apply(middle->transform(), {{0.7f, 3.3f, 1}, {0, 0, -12.9f}, {1.1f, 2.3f, 1}});
        Apply(leaf->transform(), {{-0.4f, 0.35f, 2}, {0, 0, 57.1f}, {0.9f, 1.05f, 1}});
    }
    // The same objects built anew with the chain's present local values and
    // parents: nothing of theirs has been read before.
    WorldValues FreshLeaf() const {
        auto copy = [](const engine::GameObject* o, engine::GameObject* parent) {
            auto* c = engine::CreateObject(o->name() + " copy", parent);
            Apply(c->transform(), Read(o->transform()));
            return c;
        };
        std::vector<const engine::GameObject*> up;
        for (const engine::GameObject* o = leaf; o; o = o->parent()) up.insert(up.begin(), o);
        engine::GameObject* parent = nullptr;
        for (const engine::GameObject* o : up) parent = copy(o, parent);
        return WorldValues::Of(parent->transform());
    }
};

struct Change {
    const char* name;
    std::function<void(Chain&)> apply;
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class KeptWorldValues : public ::testing::TestWithParam<Change> {
protected:
    engine::Engine e;
};

TEST_P(KeptWorldValues, FollowEveryChangeAboveAndOnTheObject) {
    Chain chain;
    // Read everything first, parents included, so that every value is kept.
    WorldValues::Of(chain.root->transform());
    WorldValues::Of(chain.middle->transform());
    WorldValues::Of(chain.leaf->transform());
    GetParam().apply(chain);
    ExpectSame(WorldValues::Of(chain.leaf->transform()), chain.FreshLeaf());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, KeptWorldValues,
    ::testing::Values(Change{"RootMoved",
                             [](Chain& c) {
                                 c.root->transform().SetPosition({4.4f, 1.2f, -1});
                             }},
                      Change{"RootTurned", [](Chain& c) { c.root->transform().SetLocalRotation(-140.5f); }},
                      Change{"MiddleScaled",
                             [](Chain& c) {
                                 c.middle->transform().SetLocalScale({0.35f, 1.9f, 2});
                             }},
                      Change{"MiddleTurnedInTheWorld", [](Chain& c) { c.middle->transform().SetRotation(200); }},
                      Change{"LeafMovedInTheWorld",
                             [](Chain& c) {
                                 c.leaf->transform().SetPosition({-2.5f, 7.25f, 3});
                             }},
                      Change{"LeafMovedThenTurned",
                             [](Chain& c) {
                                 c.leaf->transform().SetLocalPosition({5.5f, -6.5f, 0});
                                 WorldValues::Of(c.leaf->transform());
                                 c.leaf->transform().SetLocalEulerAngles({10, 20, 95.5f});
                             }},
                      Change{"SameValuesWrittenAgainThenRootScaled",
                             [](Chain& c) {
                                 for (auto* o : {c.root, c.middle, c.leaf}) Apply(o->transform(), Read(o->transform()));
                                 WorldValues::Of(c.leaf->transform());
                                 c.root->transform().SetLocalScale({2.5f, 0.4f, 1});
                             }},
                      Change{"MiddleMovedUnderAnotherParent",
                             [](Chain& c) { c.middle->transform().SetParent(&c.other->transform(), true); }},
                      Change{"MiddleMadeARootKeepingItsLocalValues",
                             [](Chain& c) { c.middle->transform().SetParent(nullptr, false); }},
                      Change{"LeafMovedUnderARoot",
                             [](Chain& c) { c.leaf->transform().SetParent(&c.root->transform(), false); }}),
    [](const ::testing::TestParamInfo<Change>& p) { return std::string(p.param.name); });

// ---- Phases ------------------------------------------------------------------

std::vector<std::string>* g_calls = nullptr;

void Note(const std::string& s) {
    if (g_calls) g_calls->push_back(s);
}

// Only a late update: left out of the update phase, still called in its own.
struct LateOnly : engine::Component {
    void LateUpdate() override { Note("late"); }
};

struct Updater : engine::Component {
    std::string id;
    engine::GameObject* addTo = nullptr;  // adds one more updater there once
    std::function<void()> then;           // set between frames, never by itself
    void Update() override {
        Note(id + ".update");
        if (auto* o = std::exchange(addTo, nullptr)) o->AddComponent<Updater>()->id = "added";
        if (then) then();
    }
};

struct Plain : engine::Component {};

engine::Routine Ticks(std::string id, int n) {
    for (int i = 0; i < n; ++i) {
        Note(id + ".tick" + std::to_string(i));
        co_await engine::NextFrame();
    }
}

// Starts a routine on another component from inside its own routine.
engine::Routine Starter(engine::Component* target, std::string id) {
    Note("starter");
    co_await engine::NextFrame();
    Note("starter resumed");
    target->StartRoutine(Ticks(id, 2));
}

class Phases : public ::testing::Test {
protected:
    void SetUp() override { g_calls = &calls; }
    void TearDown() override { g_calls = nullptr; }
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
    engine::Engine e;
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

TEST_F(Phases, ATypeWithoutAPhasesCallBackStillGetsTheOthersInOrder) {
    auto* obj = engine::CreateObject("a");
    auto* first = obj->AddComponent<Updater>();
    first->id = "first";
    obj->AddComponent<LateOnly>();
    auto* last = obj->AddComponent<Updater>();
    last->id = "last";
    e.RunFrames(3);
    EXPECT_EQ(Take(), (Calls{"first.update", "last.update", "late", "first.update", "last.update", "late",
                             "first.update", "last.update", "late"}));
    // One added by an update waits for the next frame and then takes its place in the order.
    first->addTo = obj;
    e.Frame();
    EXPECT_EQ(Take(), (Calls{"first.update", "last.update", "late"}));
    e.Frame();
    EXPECT_EQ(Take(), (Calls{"first.update", "last.update", "added.update", "late"}));
    // Disabled and enabled again, destroyed: the lists follow.
    last->SetEnabled(false);
    e.Frame();
    EXPECT_EQ(Take(), (Calls{"first.update", "added.update", "late"}));
    last->SetEnabled(true);
    engine::Destroy(first);
    e.Frame();
    EXPECT_EQ(Take(), (Calls{"first.update", "last.update", "added.update", "late"}));
    e.Frame();
    EXPECT_EQ(Take(), (Calls{"last.update", "added.update", "late"}));
}

TEST_F(Phases, AComponentEnabledDuringThePassIsCalledOnlyWhenItComesLater) {
    auto* obj = engine::CreateObject("a");
    Updater* u[3];
    for (int i = 0; i < 3; ++i) {
        u[i] = obj->AddComponent<Updater>();
        u[i]->id = std::string(1, static_cast<char>('a' + i));
    }
    e.Frame();
    u[2]->SetEnabled(false);
    Take();
    // a enables c (later: called now) and disables b (later: skipped).
    u[0]->then = [&] {
        u[2]->SetEnabled(true);
        u[1]->SetEnabled(false);
    };
    e.Frame();
    EXPECT_EQ(Take(), (Calls{"a.update", "c.update"}));
    // c enables b again, which came earlier: from the next frame on.
    u[0]->then = nullptr;
    u[2]->then = [&] { u[1]->SetEnabled(true); };
    e.Frame();
    EXPECT_EQ(Take(), (Calls{"a.update", "c.update"}));
    u[2]->then = nullptr;
    e.Frame();
    EXPECT_EQ(Take(), (Calls{"a.update", "b.update", "c.update"}));
    // Disabled, its place dropped while something else is destroyed, enabled
    // again: it takes its old place in the order.
    u[1]->SetEnabled(false);
    engine::Destroy(obj->AddComponent<Plain>());
    e.Frame();
    u[1]->SetEnabled(true);
    Take();
    e.Frame();
    EXPECT_EQ(Take(), (Calls{"a.update", "b.update", "c.update"}));
}

TEST_F(Phases, ARoutineStartedDuringThePassRunsThisFrameOnlyOnALaterComponent) {
    auto* early = engine::CreateObject("early")->AddComponent<Plain>();
    auto* starter = engine::CreateObject("starter")->AddComponent<Plain>();
    auto* late = engine::CreateObject("late")->AddComponent<Plain>();
    e.Frame();
    starter->StartRoutine(Starter(late, "late"));
    EXPECT_EQ(Take(), (Calls{"starter"}));
    // The later component's routine runs to its first wait when started and
    // is due again in the same pass.
    e.Frame();
    EXPECT_EQ(Take(), (Calls{"starter resumed", "late.tick0", "late.tick1"}));
    e.Frame();
    EXPECT_TRUE(Take().empty());

    // An earlier component's waits for the next frame; a component whose
    // routines all ended takes new ones.
    starter->StartRoutine(Starter(early, "early"));
    e.Frame();
    EXPECT_EQ(Take(), (Calls{"starter", "starter resumed", "early.tick0"}));
    e.Frame();
    EXPECT_EQ(Take(), (Calls{"early.tick1"}));
    late->StartRoutine(Ticks("again", 2));
    e.Frame();
    EXPECT_EQ(Take(), (Calls{"again.tick0", "again.tick1"}));
}

// ---- Kept answers about types and subsystems ---------------------------------

struct Clickable {
    virtual ~Clickable() = default;
};
struct Shape : engine::Component {};
struct Round final : Shape {};
struct Button final : engine::Component, Clickable {};

TEST(KeptTypeAnswers, EveryKindOfComponentIsAskedForItself) {
    engine::Engine e;
    auto* a = engine::CreateObject("a");
    auto* plain = a->AddComponent<Plain>();
    auto* round = a->AddComponent<Round>();
    auto* b = engine::CreateObject("b");
    auto* shape = b->AddComponent<Shape>();
    auto* button = b->AddComponent<Button>();
    // Asked twice: the second answer comes from what the first one kept.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(a->GetComponent<Shape>(), round);
        EXPECT_EQ(b->GetComponent<Shape>(), shape);
        EXPECT_EQ(a->GetComponent<Round>(), round);
        EXPECT_EQ(b->GetComponent<Round>(), nullptr);
        EXPECT_EQ(a->GetComponent<Clickable>(), nullptr);
        EXPECT_EQ(b->GetComponent<Clickable>(), static_cast<Clickable*>(button));
        EXPECT_EQ(a->GetComponent<Plain>(), plain);
        EXPECT_EQ(b->GetComponent<Plain>(), nullptr);
        EXPECT_EQ(a->GetComponents<engine::Component>().size(), 2u);
    }
}

struct Counter : engine::Subsystem {
    int id = 0;
};

TEST(KeptSubsystems, ANewEngineOrANewSubsystemIsSeen) {
    Counter* first = nullptr;
    {
        engine::Engine e;
        EXPECT_EQ(e.GetSubsystem<Counter>(), nullptr);
        first = e.AddSubsystem<Counter>();
        EXPECT_EQ(e.GetSubsystem<Counter>(), first);
        auto* replaced = e.AddSubsystem<Counter>();
        EXPECT_EQ(e.GetSubsystem<Counter>(), replaced);
    }
    // Perhaps at the same address as the one before: it has no counter.
    engine::Engine e;
    EXPECT_EQ(e.GetSubsystem<Counter>(), nullptr);
    {
        engine::Engine inner;
        inner.AddSubsystem<Counter>()->id = 2;
        EXPECT_EQ(inner.GetSubsystem<Counter>()->id, 2);
        EXPECT_EQ(e.GetSubsystem<Counter>(), nullptr);
    }
    e.AddSubsystem<Counter>()->id = 3;
    EXPECT_EQ(e.GetSubsystem<Counter>()->id, 3);
}

}  // namespace
