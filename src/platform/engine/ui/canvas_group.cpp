#include "platform/engine/ui/canvas_group.h"

#include <atomic>
#include <typeinfo>
#include <utility>

#include "platform/engine/core/type_registry.h"

namespace engine::ui {

HH_COMPONENT(CanvasGroup, "CanvasGroup",
             .Field("alpha", &CanvasGroup::alpha)
                 .Field("interactable", &CanvasGroup::interactable)
                 .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
                 .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups));

namespace {
// Starts at 1 so that a cache's 0 means "nothing kept". Atomic only so that a
// group made off the main thread cannot tear it.
std::atomic<uint64_t> g_groupEpoch{1};

// Walks the enabled groups from `obj` upwards until one ignores its parents;
// `visit` returns false to stop early. `meet` hears of every live group the
// walk passes, disabled ones included.
// Every button asks every frame, up its whole hierarchy: the components are
// walked in place (no list is made), and a group, being final, is known by
// its exact type.
template <class F, class M>
void ForEachGroup(const GameObject& obj, F&& visit, M&& meet) {
    for (const GameObject* o = &obj; o; o = o->parent()) {
        bool stop = false;
        for (const auto& c : o->components()) {
            const Component& component = *c;  // typeid of a plain reference: clang warns on *c
            if (typeid(component) != typeid(CanvasGroup) || c->IsDestroyed()) continue;
            const auto* g = static_cast<const CanvasGroup*>(c.get());
            meet(*g);
            if (!g->enabled()) continue;
            if (!visit(*g)) return;
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}
template <class F>
void ForEachGroup(const GameObject& obj, F&& visit) {
    ForEachGroup(obj, std::forward<F>(visit), [](const CanvasGroup&) {});
}

bool Interactable(const GameObject& obj, auto&& meet) {
    bool result = true;
    ForEachGroup(
        obj,
        [&](const CanvasGroup& g) {
            result = g.interactable;
            return result;
        },
        meet);
    return result;
}
}  // namespace

CanvasGroup::CanvasGroup() { g_groupEpoch.fetch_add(1, std::memory_order_relaxed); }
CanvasGroup::~CanvasGroup() { g_groupEpoch.fetch_add(1, std::memory_order_relaxed); }
uint64_t CanvasGroup::epoch() { return g_groupEpoch.load(std::memory_order_relaxed); }

float CanvasGroup::AlphaAt(const GameObject& obj) {
    float a = 1;
    ForEachGroup(obj, [&](const CanvasGroup& g) {
        a *= g.alpha;
        return true;
    });
    return a;
}

bool CanvasGroup::InteractableAt(const GameObject& obj) {
    return Interactable(obj, [](const CanvasGroup&) {});
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject& obj) {
    bool result = true;
    ForEachGroup(obj, [&](const CanvasGroup& g) {
        result = g.blocksRaycasts;
        return result;
    });
    return result;
}

bool InteractableCache::StillHolds(const GameObject& obj) const {
    // A group met is not freed while the epoch stands, so reading it is safe.
    if (epoch_ != CanvasGroup::epoch() || object_ != &obj || version_ != obj.transform().version()) return false;
    for (int i = 0; i < seenCount_; ++i) {
        const Seen& s = seen_[i];
        const CanvasGroup& g = *s.group;
        if (g.IsDestroyed() || g.enabled() != s.enabled || g.interactable != s.interactable ||
            g.ignoreParentGroups != s.ignoreParentGroups)
            return false;
    }
    return true;
}

bool InteractableCache::Get(const GameObject& obj) {
    if (StillHolds(obj)) return value_;
    // Every live group the walk meets is noted, disabled ones included
    // (enabling one changes the answer).
    int count = 0;
    bool fits = true;
    bool result = Interactable(obj, [&](const CanvasGroup& g) {
        if (count < static_cast<int>(seen_.size()))
            seen_[count++] = {&g, g.enabled(), g.interactable, g.ignoreParentGroups};
        else
            fits = false;
    });
    // More groups than it holds: asked afresh every time.
    epoch_ = fits ? CanvasGroup::epoch() : 0;
    object_ = &obj;
    version_ = obj.transform().version();
    value_ = result;
    seenCount_ = count;
    return result;
}

}  // namespace engine::ui
