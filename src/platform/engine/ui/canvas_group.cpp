#include "platform/engine/ui/canvas_group.h"

#include <typeinfo>

#include "platform/engine/core/type_registry.h"

namespace engine::ui {

bool CanvasGroup::DeclareType() {
    HH_COMPONENT(CanvasGroup, "CanvasGroup",
                 .Field("alpha", &CanvasGroup::alpha)
                     .Field("interactable", &CanvasGroup::interactable_)
                     .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
                     .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups_));
    return true;
}
static const bool kCanvasGroupDeclared = CanvasGroup::DeclareType();

namespace {
// Walks the enabled groups from `obj` upwards until one ignores its parents;
// `visit` returns false to stop early.
// Every button asks every frame, up its whole hierarchy: the components are
// walked in place (no list is made), and a group, being final, is known by
// its exact type.
template <class F>
void ForEachGroup(const GameObject& obj, F&& visit) {
    for (const GameObject* o = &obj; o; o = o->parent()) {
        bool stop = false;
        for (const auto& c : o->components()) {
            const Component& component = *c;  // typeid of a plain reference: clang warns on *c
            if (typeid(component) != typeid(CanvasGroup) || c->IsDestroyed()) continue;
            const auto* g = static_cast<const CanvasGroup*>(c.get());
            if (!g->enabled()) continue;
            if (!visit(*g)) return;
            stop = stop || g->ignoreParentGroups();
        }
        if (stop) return;
    }
}

}  // namespace

CanvasGroup::CanvasGroup() { BumpEpoch(); }
CanvasGroup::~CanvasGroup() { BumpEpoch(); }

void CanvasGroup::SetInteractable(bool value) {
    if (value == interactable_) return;
    interactable_ = value;
    BumpEpoch();
}
void CanvasGroup::SetIgnoreParentGroups(bool value) {
    if (value == ignoreParentGroups_) return;
    ignoreParentGroups_ = value;
    BumpEpoch();
}
// Also reached when the group is destroyed while enabled.
void CanvasGroup::OnEnable() { BumpEpoch(); }
void CanvasGroup::OnDisable() { BumpEpoch(); }

float CanvasGroup::AlphaAt(const GameObject& obj) {
    float a = 1;
    ForEachGroup(obj, [&](const CanvasGroup& g) {
        a *= g.alpha;
        return true;
    });
    return a;
}

bool CanvasGroup::InteractableAt(const GameObject& obj) {
    bool result = true;
    ForEachGroup(obj, [&](const CanvasGroup& g) {
        result = g.interactable_;
        return result;
    });
    return result;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject& obj) {
    bool result = true;
    ForEachGroup(obj, [&](const CanvasGroup& g) {
        result = g.blocksRaycasts;
        return result;
    });
    return result;
}

bool InteractableCache::Find(const GameObject& obj) {
    value_ = CanvasGroup::InteractableAt(obj);
    epoch_ = CanvasGroup::epoch();
    object_ = &obj;
    version_ = obj.transform().version();
    return value_;
}

}  // namespace engine::ui
