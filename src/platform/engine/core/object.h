#pragma once
// Scene objects, their transforms and their components.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/engine/core/handle.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/routine.h"

namespace engine {

class GameObject;
class Component;
class Scene;
class Collider2D;
struct Collision2D;

// Position, rotation (degrees; z is the 2D rotation) and scale of an object,
// local to its parent. World values are derived through the parent chain.
class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    GameObject* gameObject() const { return owner_; }
    Transform* parent() const;

    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    Vec3 localEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vec3 e);
    float localRotation() const { return localEuler_.z; }
    void SetLocalRotation(float degrees);
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);

    Vec3 position() const { return (cached_ & kPositionCached) ? position_ : ComputePosition(); }
    void SetPosition(Vec3 p);
    // World rotation about z, in degrees.
    float rotation() const { return eulerAngles().z; }
    void SetRotation(float degrees);
    Vec3 eulerAngles() const { return (cached_ & kEulerCached) ? euler_ : ComputeEulerAngles(); }
    void SetEulerAngles(Vec3 e);
    // Product of the scales along the chain (exact without rotated non-uniform parents).
    Vec3 lossyScale() const { return (cached_ & kScaleCached) ? lossyScale_ : ComputeLossyScale(); }

    Affine2 LocalMatrix() const { return (cached_ & kLocalMatrixCached) ? localMatrix_ : ComputeLocalMatrix(); }
    Affine2 LocalToWorld() const { return (cached_ & kLocalToWorldCached) ? localToWorld_ : ComputeLocalToWorld(); }
    Affine2 WorldToLocal() const { return LocalToWorld().Inverse(); }
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    // Unit vectors of the object's own axes in the world.
    Vec2 right() const;
    Vec2 up() const;

    int childCount() const;
    Transform* GetChild(int i) const;
    // Child by name, or by a path "A/B/C" of names below this object.
    Transform* Find(std::string_view path) const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();

    // Bumped on every change of this transform: lets renderers and physics
    // notice that game code moved an object.
    unsigned version() const { return version_; }

private:
    friend class GameObject;
    // Counts a change here and below; `moved`: a local value really changed
    // (the version counts every write, even of the same value).
    void Touch(bool moved = true);
    Vec3 ComputePosition() const;
    Vec3 ComputeEulerAngles() const;
    Vec3 ComputeLossyScale() const;
    Affine2 ComputeLocalMatrix() const;
    Affine2 ComputeLocalToWorld() const;

    GameObject* owner_;
    Vec3 localPosition_{};
    Vec3 localEuler_{};
    Vec3 localScale_{1, 1, 1};
    unsigned version_ = 0;

    // Derived values are read far more often than objects move, so each is
    // kept once computed: Touch (this transform or a parent changed) drops the
    // world values, a local rotation or scale change drops the local matrix.
    // Each holds exactly what the walk up the parents computes.
    enum : uint8_t {
        kLocalMatrixCached = 1,
        kPositionCached = 2,
        kEulerCached = 4,
        kScaleCached = 8,
        kLocalToWorldCached = 16,
    };
    mutable uint8_t cached_ = 0;
    mutable Vec3 position_;
    mutable Vec3 euler_;
    mutable Vec3 lossyScale_;
    mutable Affine2 localMatrix_;
    mutable Affine2 localToWorld_;
};

class GameObject : public Object {
public:
    GameObject(Scene* scene, std::string name);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int l) { layer_ = l; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    GameObject* parent() const { return parent_; }
    const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    // Adds a component created elsewhere (the template loader's factories).
    Component* AttachComponent(std::shared_ptr<Component> c);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    // Counts every change, anywhere, to which objects hang where and in which
    // order and to which components they carry (made, attached, re-parented,
    // re-ordered, destroyed): a cache of a subtree's shape is good while it stands.
    static uint64_t hierarchyEpoch();

    // The component as a T, or null: what dynamic_cast answers, with the
    // answer for each type of component kept per T (a cast walks the type's
    // bases comparing names, and the layout asks thousands of times a frame).
    template <class T>
    static T* ComponentAs(Component* c);

    // Survives the clearing of the scene (service objects).
    void DontDestroyOnLoad();
    bool survivesSceneLoad() const { return persistent_; }
    bool isBeingDestroyed() const { return pendingDestroy_; }

private:
    friend class Transform;
    friend class Scene;
    friend class Component;
    static void BumpHierarchyEpoch();
    void UpdateActiveInHierarchy(bool parentActive);
    void ActivateComponents();
    void DeactivateComponents();

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool persistent_ = false;
    bool pendingDestroy_ = false;
    GameObject* parent_ = nullptr;
    Transform transform_;
    std::vector<std::shared_ptr<GameObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const { return gameObject_->transform(); }
    const std::string& name() const { return gameObject_->name(); }
    bool CompareTag(std::string_view t) const { return gameObject_->CompareTag(t); }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool isActiveAndEnabled() const {
        return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !IsDestroyed();
    }

    template <class T>
    T* GetComponent() const {
        return gameObject_->GetComponent<T>();
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return gameObject_->GetComponentInChildren<T>(includeInactive);
    }

    // Call-backs, in the engine's order: Awake when the object is first active
    // in the hierarchy, OnEnable, Start before the first Update or
    // FixedUpdate, then Update and LateUpdate every frame and FixedUpdate every
    // physics step; OnDisable and OnDestroy at the end.
    // A type without its own Update, LateUpdate or FixedUpdate lands in these
    // empty ones once and is not called for that phase again (an override
    // never calls them).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() { unusedPhases_ |= kUpdatePhase; }
    virtual void LateUpdate() { unusedPhases_ |= kLateUpdatePhase; }
    virtual void FixedUpdate() { unusedPhases_ |= kFixedUpdatePhase; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}

    // Routines owned by this component; they stop when it is disabled or destroyed.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    bool hasRoutines() const { return !routines_.empty(); }

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

private:
    friend class GameObject;
    friend class Scene;
    struct RunningRoutine {
        RoutineId id;
        Routine routine;
    };
    void ResumeRoutines(double time, double unscaledTime);
    void MarkEnableCalled(bool called);
    // Bits by the scene's phase numbers: FixedUpdate, Update, LateUpdate.
    enum : uint8_t { kFixedUpdatePhase = 1, kUpdatePhase = 2, kLateUpdatePhase = 4 };

    GameObject* gameObject_ = nullptr;
    const std::type_info* type_ = nullptr;  // its own type, from when it was attached
    uint64_t order_ = 0;                    // registration order in the scene, kept for good
    uint8_t unusedPhases_ = 0;
    bool routineListed_ = false;  // in the scene's list of components with routines
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    int registryIndex_ = -1;
    std::vector<RunningRoutine> routines_;
};

template <class T>
T* GameObject::ComponentAs(Component* c) {
    if (!c) return nullptr;
    const std::type_info* type = c->type_ ? c->type_ : &typeid(*c);
    bool is = type == &typeid(T);
    if (!is) {
        // A small table per T, shared by the threads, by the type's address:
        // each slot holds the type with its answer in the lowest bit (a
        // type_info is aligned); a slot taken by another type is simply asked
        // again. Not thread_local: every new thread would clear a copy of
        // each table (tens of kilobytes) before it ran.
        static_assert(alignof(std::type_info) >= 2);
        static std::atomic<uintptr_t> kept[64];
        const auto address = reinterpret_cast<uintptr_t>(type);
        auto bits = static_cast<uint32_t>(address >> 3);
        std::atomic<uintptr_t>& slot = kept[(bits * 0x9E3779B1u) >> 26];  // Fibonacci hashing: the top 6 bits
        const uintptr_t k = slot.load(std::memory_order_relaxed);
        if ((k & ~uintptr_t{1}) == address) {
            is = (k & 1) != 0;
        } else {
            if constexpr (std::is_final_v<T>)
                is = *type == typeid(T);
            else
                is = dynamic_cast<T*>(c) != nullptr;
            slot.store(address | (is ? 1 : 0), std::memory_order_relaxed);
        }
    }
    if (!is) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<T*>(c);
    else
        return dynamic_cast<T*>(c);  // an interface beside Component
}

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (auto* t = ComponentAs<T>(c.get()); t && !c->IsDestroyed()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = ComponentAs<T>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
        if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (auto& ch : children_)
        for (auto* t : ch->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

}  // namespace engine
