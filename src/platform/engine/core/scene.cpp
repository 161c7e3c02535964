#include "platform/engine/core/scene.h"

#include <algorithm>

namespace engine {

struct Scene::PassGuard {
    explicit PassGuard(Scene* s) : scene(s) { ++scene->passDepth_; }
    ~PassGuard() { --scene->passDepth_; }
    Scene* scene;
};

Scene::~Scene() { DestroyAll(); }

void Scene::DestroyAll() {
    auto roots = roots_;
    for (auto& r : roots) DestroyNow(r.get());
    destroyQueue_.clear();
    destroyComponentQueue_.clear();
    pendingStart_.clear();
    if (passDepth_ == 0) graveyard_.clear();
}

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
    auto obj = std::make_shared<GameObject>(this, std::move(name));
    GameObject* raw = obj.get();
    raw->parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(std::move(obj));
    GameObject::BumpHierarchyEpoch();
    raw->activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
    return raw;
}

namespace {
auto SlotAt(auto& list, uint64_t order) {
    return std::lower_bound(list.begin(), list.end(), order, [](const auto& s, uint64_t o) { return s.order < o; });
}
}  // namespace

void Scene::Register(Component* c) {
    c->registryIndex_ = static_cast<int>(components_.size());
    components_.push_back(c);
    c->order_ = nextOrder_++;
    ++liveCount_;
}

void Scene::Fill(std::vector<Slot>& list, Component* c) {
    // Most components join the lists as they are made, after every one listed.
    if (list.empty() || list.back().order < c->order_) {
        list.push_back({c->order_, c});
        ++slotsInserted_;
        return;
    }
    auto it = SlotAt(list, c->order_);
    if (it != list.end() && it->order == c->order_) {
        it->component = c;  // its slot is still there, vacated
        return;
    }
    list.insert(it, {c->order_, c});
    ++slotsInserted_;
}

void Scene::Vacate(std::vector<Slot>& list, const Component* c) {
    auto it = SlotAt(list, c->order_);
    if (it == list.end() || it->component != c) return;
    it->component = nullptr;
    ++vacatedSlots_;
}

void Scene::Enlist(Component* c) {
    static_assert(Component::kFixedUpdatePhase == 1 << kFixedUpdate && Component::kUpdatePhase == 1 << kUpdate &&
                  Component::kLateUpdatePhase == 1 << kLateUpdate);
    for (int p = 0; p < kPhaseCount; ++p)
        if (!(c->unusedPhases_ & PhaseBit(p))) Fill(called_[p], c);
}

void Scene::Delist(Component* c) {
    for (auto& list : called_) Vacate(list, c);
}

void Scene::Unregister(Component* c) {
    if (c->registryIndex_ < 0) return;
    components_[c->registryIndex_] = nullptr;
    c->registryIndex_ = -1;
    Delist(c);
    if (c->routineListed_) Vacate(routineOwners_, c);
    c->routineListed_ = false;
    --liveCount_;
    needsCompact_ = true;
}

void Scene::ListRoutineOwner(Component* c) {
    c->routineListed_ = true;
    Fill(routineOwners_, c);
}

void Scene::QueueStart(Component* c) {
    if (c->startQueued_ || c->started_) return;
    c->startQueued_ = true;
    pendingStart_.push_back(c);
}

void Scene::Destroy(GameObject* obj) {
    if (!obj || obj->IsDestroyed() || obj->pendingDestroy_) return;
    obj->pendingDestroy_ = true;
    destroyQueue_.emplace_back(obj);
}

void Scene::Destroy(Component* c) {
    if (!c || c->IsDestroyed()) return;
    destroyComponentQueue_.emplace_back(c);
}

void Scene::DestroyImmediate(GameObject* obj) {
    if (obj) DestroyNow(obj);
}
void Scene::DestroyImmediate(Component* c) {
    if (c) DestroyNow(c);
}

void Scene::DestroyNow(Component* c) {
    if (c->IsDestroyed()) return;
    std::shared_ptr<Component> keep;
    if (GameObject* go = c->gameObject_) {
        for (auto& p : go->components_)
            if (p.get() == c) keep = p;
    }
    if (c->enableCalled_) {
        c->MarkEnableCalled(false);
        c->OnDisable();
    }
    c->StopAllRoutines();
    if (c->awoken_) c->OnDestroy();
    c->destroyed_ = true;
    GameObject::BumpHierarchyEpoch();
    Unregister(c);
    if (GameObject* go = c->gameObject_) {
        auto& list = go->components_;
        list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }), list.end());
    }
    if (keep) graveyard_.push_back(std::move(keep));
}

void Scene::DestroyNow(GameObject* obj) { DestroySubtree(obj, nullptr); }

void Scene::DestroySubtree(GameObject* obj, GameObject* leavingWith) {
    if (obj->IsDestroyed()) return;
    // Keep the object alive until the end of the frame.
    std::shared_ptr<GameObject> keep;
    if (!leavingWith) {
        auto& list = obj->parent_ ? obj->parent_->children_ : roots_;
        for (auto& p : list)
            if (p.get() == obj) keep = p;
    }

    // Disable the whole subtree first, then tell every component it is going.
    obj->pendingDestroy_ = true;
    if (obj->activeInHierarchy_) {
        obj->activeSelf_ = false;
        obj->UpdateActiveInHierarchy(false);
    }
    // The children leave this object's list together once they are all gone,
    // rather than each searching for itself in it: destroying many children
    // takes time in proportion to their number.
    auto kids = obj->children_;
    for (auto& ch : kids) DestroySubtree(ch.get(), obj);
    auto& list = obj->children_;
    list.erase(std::remove_if(list.begin(), list.end(), [](auto& p) { return p->IsDestroyed(); }), list.end());
    for (auto& ch : kids)
        if (ch->IsDestroyed()) graveyard_.push_back(std::move(ch));
    auto comps = obj->components_;
    for (auto& c : comps) DestroyNow(c.get());
    obj->destroyed_ = true;
    GameObject::BumpHierarchyEpoch();
    // Still under the parent that is going too: that parent takes it out of its list.
    if (leavingWith && obj->parent_ == leavingWith) return;

    auto& from = obj->parent_ ? obj->parent_->children_ : roots_;
    from.erase(std::remove_if(from.begin(), from.end(), [&](auto& p) { return p.get() == obj; }), from.end());
    if (keep) graveyard_.push_back(std::move(keep));
}

void Scene::Clear() {
    FlushDestroyed();
    auto roots = roots_;
    for (auto& r : roots)
        if (!r->persistent_) DestroyNow(r.get());
}

GameObject* Scene::Find(std::string_view name) const {
    std::vector<GameObject*> stack;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy()) continue;
        if (o->name() == name) return o;
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
    }
    return nullptr;
}

std::vector<GameObject*> Scene::FindWithTag(std::string_view tag) const {
    std::vector<GameObject*> out, stack;
    for (auto& r : roots_) stack.push_back(r.get());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy()) continue;
        if (o->tag() == tag) out.push_back(o);
        for (auto& ch : o->children_) stack.push_back(ch.get());
    }
    return out;
}

void Scene::RunPendingStarts() {
    PassGuard guard(this);
    while (!pendingStart_.empty()) {
        std::vector<Handle<Component>> batch = std::move(pendingStart_);
        pendingStart_ = std::move(spareStarts_);
        pendingStart_.clear();
        for (auto& h : batch)
            if (Component* c = h.get()) c->startQueued_ = false;
        for (auto& h : batch) {
            Component* c = h.get();
            if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            c->Start();
        }
        batch.clear();
        if (batch.capacity() > spareStarts_.capacity()) spareStarts_ = std::move(batch);
    }
}

template <class F>
void Scene::Walk(std::vector<Slot>& list, F&& visit) {
    PassGuard guard(this);
    // Components added during the pass wait for the next one; those that
    // join a list during it (enabled, or given a routine) are visited when
    // they come later in the order, as in a walk over every component.
    const uint64_t limit = nextOrder_;
    for (size_t i = 0; i < list.size() && list[i].order < limit;) {
        const Slot s = list[i];
        const unsigned inserted = slotsInserted_;
        if (s.component) visit(s.component);
        // A slot inserted before this one moved it: find the next one again
        // (slots keep their order and are only dropped between passes).
        if (inserted != slotsInserted_ && (i >= list.size() || list[i].order != s.order)) {
            i = static_cast<size_t>(SlotAt(list, s.order + 1) - list.begin());
            continue;
        }
        ++i;
    }
}

template <class F>
void Scene::CallPhase(Phase phase, F&& f) {
    auto& list = called_[phase];
    Walk(list, [&](Component* c) {
        if (!c->started_ || !c->enableCalled_) return;
        f(c);
        // Its type has no call-back of its own for this phase: it leaves the list for good.
        if (c->unusedPhases_ & PhaseBit(phase)) Vacate(list, c);
    });
}

void Scene::FixedUpdate() {
    CallPhase(kFixedUpdate, [](Component* c) { c->FixedUpdate(); });
}
void Scene::Update() {
    CallPhase(kUpdate, [](Component* c) { c->Update(); });
}
void Scene::LateUpdate() {
    CallPhase(kLateUpdate, [](Component* c) { c->LateUpdate(); });
}

void Scene::ResumeRoutines(double time, double unscaledTime) {
    Walk(routineOwners_, [&](Component* c) {
        if (!c->hasRoutines()) {
            Vacate(routineOwners_, c);
            c->routineListed_ = false;
        } else if (c->enableCalled_) {
            c->ResumeRoutines(time, unscaledTime);
        }
    });
}

void Scene::FlushDestroyed() {
    while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
        auto comps = std::move(destroyComponentQueue_);
        destroyComponentQueue_.clear();
        for (auto& h : comps)
            if (Component* c = h.get()) DestroyNow(c);
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& h : objs)
            if (GameObject* o = h.get()) DestroyNow(o);
    }
    // Inside a pass the caller may itself be in the graveyard: keep it for now.
    if (passDepth_ > 0) return;
    graveyard_.clear();
    // Slots left by disabled components are dropped once there are a few.
    if (needsCompact_ || vacatedSlots_ > kVacatedSlotsKept) Compact();
}

void Scene::Compact() {
    size_t j = 0;
    for (size_t i = 0; i < components_.size(); ++i) {
        if (Component* c = components_[i]) {
            c->registryIndex_ = static_cast<int>(j);
            components_[j++] = c;
        }
    }
    components_.resize(j);
    auto drop = [](std::vector<Slot>& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [](const Slot& s) { return !s.component; }), list.end());
    };
    for (auto& list : called_) drop(list);
    drop(routineOwners_);
    vacatedSlots_ = 0;
    needsCompact_ = false;
}

}  // namespace engine
