#pragma once
// The scene: owns the root objects, keeps the flat list of live components
// that the loop calls, and carries out deferred destroys at the end of a frame.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/object.h"

namespace engine {

class Scene {
public:
    Scene() = default;
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // A new object, active, under `parent` (a root when null).
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);

    // Deferred: the object (or component) is gone at the end of the frame.
    void Destroy(GameObject* obj);
    void Destroy(Component* c);
    // At once, call-backs included.
    void DestroyImmediate(GameObject* obj);
    void DestroyImmediate(Component* c);

    // Destroys every root that does not survive scene loads.
    void Clear();
    // Destroys everything, survivors included (shut-down).
    void DestroyAll();

    const std::vector<std::shared_ptr<GameObject>>& roots() const { return roots_; }
    // First active object with this name, searched depth-first from the roots.
    GameObject* Find(std::string_view name) const;
    std::vector<GameObject*> FindWithTag(std::string_view tag) const;

    // An active and enabled component of type T, in creation order.
    template <class T>
    T* FindObjectOfType() const {
        for (Component* c : components_)
            if (c && c->isActiveAndEnabled())
                if (auto* t = GameObject::ComponentAs<T>(c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (c && c->isActiveAndEnabled())
                if (auto* t = GameObject::ComponentAs<T>(c)) out.push_back(t);
        return out;
    }

    // The loop's phases, called by the engine.
    void RunPendingStarts();
    void FixedUpdate();
    void Update();
    void ResumeRoutines(double time, double unscaledTime);
    void LateUpdate();
    void FlushDestroyed();

    size_t componentCount() const { return liveCount_; }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    void Register(Component* c);
    void Unregister(Component* c);
    // A component that has just got its first routine joins the routine pass.
    void ListRoutineOwner(Component* c);
    void QueueStart(Component* c);
    void DestroyNow(GameObject* obj);
    void DestroyNow(Component* c);
    // `leavingWith`: the parent destroying all its children at once, which
    // takes them out of its list together (null for a destroy of its own).
    void DestroySubtree(GameObject* obj, GameObject* leavingWith);
    void Compact();
    // A component in one phase's list, by its registration order.
    struct Slot {
        uint64_t order;
        Component* component;  // null once it left
    };
    enum Phase { kFixedUpdate, kUpdate, kLateUpdate, kPhaseCount };
    static uint8_t PhaseBit(int phase) { return static_cast<uint8_t>(1u << phase); }
    // Enabled (OnEnable ran) or no longer: joins or leaves the phase lists.
    void Enlist(Component* c);
    void Delist(Component* c);
    void Fill(std::vector<Slot>& list, Component* c);
    void Vacate(std::vector<Slot>& list, const Component* c);
    template <class F>
    void Walk(std::vector<Slot>& list, F&& visit);
    template <class F>
    void CallPhase(Phase phase, F&& f);

    std::vector<std::shared_ptr<GameObject>> roots_;
    std::vector<Component*> components_;  // slots become null on removal
    // What each phase walks, in registration order: the enabled components
    // except those whose type has no call-back for it (found at their first
    // call), and for the routines the components that have some. A pass walks
    // only these rather than every component.
    std::vector<Slot> called_[kPhaseCount];
    std::vector<Slot> routineOwners_;
    unsigned slotsInserted_ = 0;  // counts insertions, which move the slots behind
    size_t vacatedSlots_ = 0;
    static constexpr size_t kVacatedSlotsKept = 64;
    uint64_t nextOrder_ = 1;
    // Handles: a component destroyed while its start waits reads as gone.
    std::vector<Handle<Component>> pendingStart_;
    std::vector<Handle<GameObject>> destroyQueue_;
    std::vector<Handle<Component>> destroyComponentQueue_;
    // Destroyed objects kept alive until the end of the frame, so that a
    // component destroying itself inside its own call-back stays valid.
    std::vector<std::shared_ptr<Object>> graveyard_;
    // Where the activation of an object keeps the lists it walks (its
    // children, its components) as they stood when the walk began.
    std::vector<std::shared_ptr<GameObject>> walkedObjects_;
    std::vector<std::shared_ptr<Component>> walkedComponents_;
    // The emptied list of a start pass, whose room the next queue reuses.
    std::vector<Handle<Component>> spareStarts_;
    struct PassGuard;
    int passDepth_ = 0;  // inside a pass over components_, which must not move
    size_t liveCount_ = 0;
    bool needsCompact_ = false;
};

}  // namespace engine
