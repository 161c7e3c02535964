// The answers GameObject::ComponentAs keeps per type are shared by every
// thread: threads asking at once about many kinds of component (more than
// the table has slots, so that they keep taking each other's slots) all get
// what dynamic_cast says.
#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/core/engine.h"

namespace {

using engine::Component;
using engine::GameObject;

struct Ticking : Component {};
template <int N>
struct PlainKind : Component {};
template <int N>
struct TickingKind : Ticking {};

template <int... N>
std::vector<Component*> MakeKinds(GameObject& obj, std::integer_sequence<int, N...>) {
    std::vector<Component*> out;
    ((out.push_back(obj.AddComponent<PlainKind<N>>()), out.push_back(obj.AddComponent<TickingKind<N>>())), ...);
    return out;
}

TEST(ComponentCast, ThreadsAskingAtOnceGetTheCastsAnswers) {
    engine::Engine e;
    GameObject* obj = e.scene().CreateObject("Kinds");
    const std::vector<Component*> kinds = MakeKinds(*obj, std::make_integer_sequence<int, 48>{});
    std::vector<int> wrong(4, 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < wrong.size(); ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round)
                for (size_t i = 0; i < kinds.size(); ++i) {
                    Component* c = kinds[(i * (t + 1) + round) % kinds.size()];
                    if (GameObject::ComponentAs<Ticking>(c) != dynamic_cast<Ticking*>(c)) ++wrong[t];
                }
        });
    for (auto& t : threads) t.join();
    for (size_t t = 0; t < wrong.size(); ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

}  // namespace
