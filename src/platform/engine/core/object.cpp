/*
 * Runs the life of scene objects: world transforms, parenting, activation, component call-backs
 * and routines. A write to a Transform bumps the version of its whole subtree and, if a value
 * changed, drops the cached world values there, which the next read computes again. Activation
 * goes from an object to its components and then to its children; components being enabled are
 * queued with the Scene for Start. Call-backs may change the hierarchy under a running walk, so
 * flags are set before a call and tested again after it, and lists are walked as snapshots or by
 * id.
 */
#include "platform/engine/core/object.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/scene.h"

namespace engine {

// ---- Transform -------------------------------------------------------------

Transform* Transform::parent() const { return owner_->parent_ ? &owner_->parent_->transform_ : nullptr; }

void Transform::Touch(bool moved) {
    ++version_;
    // Keeps only the local matrix bit: that matrix depends on this object's own values, while
    // every other cached value also depends on the parents. The setters for rotation and scale
    // clear that bit themselves before they call this.
    if (moved) cached_ &= kLocalMatrixCached;
    // Children are visited even when nothing moved, because their versions count every write above
    // them too.
    for (auto& ch : owner_->children_) ch->transform_.Touch(moved);
}

namespace {
// A value written again unchanged, to the bit, leaves every derived value as it was.
template <class T>
bool SameBits(const T& a, const T& b) {
    // Stricter than ==: 0.0 and -0.0 count as different, while a NaN written again counts as the
    // same. T must have no padding, since memcmp reads every byte; it is used here with float and
    // Vec3.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

// The local matrix bit is left alone. If the matrix is not cached, the two values written into it
// are harmless, as ComputeLocalMatrix fills the whole matrix before it is used.
void Transform::SetLocalPosition(Vec3 p) {
    bool moved = !SameBits(p, localPosition_);
    localPosition_ = p;
    // The matrix's translation is the position itself: no need to build it again.
    localMatrix_.tx = p.x;
    localMatrix_.ty = p.y;
    Touch(moved);
}
void Transform::SetLocalEulerAngles(Vec3 e) {
    bool moved = !SameBits(e, localEuler_);
    localEuler_ = e;
    if (moved) cached_ &= ~kLocalMatrixCached;
    Touch(moved);
}
void Transform::SetLocalRotation(float degrees) {
    bool moved = !SameBits(degrees, localEuler_.z);
    localEuler_.z = degrees;
    if (moved) cached_ &= ~kLocalMatrixCached;
    Touch(moved);
}
void Transform::SetLocalScale(Vec3 s) {
    bool moved = !SameBits(s, localScale_);
    localScale_ = s;
    if (moved) cached_ &= ~kLocalMatrixCached;
    Touch(moved);
}

// Only the z rotation and the x and y scale enter the matrix. The cached fields are mutable, so
// this const method can store its result.
Affine2 Transform::ComputeLocalMatrix() const {
    localMatrix_ = Affine2::TRS(localPosition_.xy(), localEuler_.z, {localScale_.x, localScale_.y});
    cached_ |= kLocalMatrixCached;
    return localMatrix_;
}

Affine2 Transform::ComputeLocalToWorld() const {
    Affine2 m = LocalMatrix();
    // Each ancestor is multiplied on the left, so the root acts last. The walk leaves the
    // ancestors' local matrices cached as well, which makes the next sibling's walk cheaper.
    for (Transform* p = parent(); p; p = p->parent()) m = p->LocalMatrix() * m;
    localToWorld_ = m;
    cached_ |= kLocalToWorldCached;
    return m;
}

// The object's own rotation and scale do not affect its position, so the walk starts at the
// parent. With a parent at (10, 0), turned 90 degrees and scaled by 2, a local (1, 0) lands at
// (10, 2). Depth is a plain sum along the chain, neither scaled nor rotated.
Vec3 Transform::ComputePosition() const {
    Vec2 p = localPosition_.xy();
    float z = localPosition_.z;
    for (Transform* t = parent(); t; t = t->parent()) {
        p = t->LocalMatrix().Apply(p);
        z += t->localPosition_.z;
    }
    position_ = {p, z};
    cached_ |= kPositionCached;
    return position_;
}

void Transform::SetPosition(Vec3 p) {
    Transform* par = parent();
    if (!par) {
        SetLocalPosition(p);
        return;
    }
    // Takes the world point back into the parent's space; z needs only the parent's depth
    // subtracted, matching the sum in ComputePosition.
    Vec2 local = par->LocalToWorld().Inverse().Apply(p.xy());
    SetLocalPosition({local, p.z - par->position().z});
}

void Transform::SetRotation(float degrees) {
    Transform* par = parent();
    // World rotation is the sum of the angles along the chain, so the parent's share is
    // subtracted: 30 under a parent at 90 is stored as -60. The result is not wrapped to one turn.
    SetLocalRotation(par ? degrees - par->rotation() : degrees);
}

Vec3 Transform::ComputeEulerAngles() const {
    Vec3 e = localEuler_;
    for (Transform* t = parent(); t; t = t->parent()) e += t->localEuler_;
    euler_ = e;
    cached_ |= kEulerCached;
    return e;
}

void Transform::SetEulerAngles(Vec3 e) {
    Transform* par = parent();
    SetLocalEulerAngles(par ? e - par->eulerAngles() : e);
}

Vec3 Transform::ComputeLossyScale() const {
    Vec3 s = localScale_;
    for (Transform* t = parent(); t; t = t->parent())
        s = {s.x * t->localScale_.x, s.y * t->localScale_.y, s.z * t->localScale_.z};
    lossyScale_ = s;
    cached_ |= kScaleCached;
    return s;
}

// x and y go through the matrix, while z is only added, as in ComputePosition;
// InverseTransformPoint mirrors this.
Vec3 Transform::TransformPoint(Vec3 local) const { return {LocalToWorld().Apply(local.xy()), position().z + local.z}; }

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    return {WorldToLocal().Apply(world.xy()), world.z - position().z};
}

// Built from the summed angle and not from the matrix, so scale never changes its length. At 90
// degrees right is (0, 1) and up is (-1, 0).
Vec2 Transform::right() const {
    float r = rotation() * kDeg2Rad;
    return {std::cos(r), std::sin(r)};
}
Vec2 Transform::up() const {
    float r = rotation() * kDeg2Rad;
    return {-std::sin(r), std::cos(r)};
}

int Transform::childCount() const { return static_cast<int>(owner_->children_.size()); }

Transform* Transform::GetChild(int i) const {
    if (i < 0 || i >= childCount()) return nullptr;
    return &owner_->children_[i]->transform_;
}

// Takes one name per round: "A/B" looks for A here, then for B below A. An empty path answers this
// transform. Inactive children are found, destroyed ones are skipped. The first child of a
// matching name is final: if B hangs only below a second A, the answer is null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto& ch : cur->owner_->children_)
            if (ch->name() == part && !ch->IsDestroyed()) {
                next = &ch->transform_;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* obj = owner_;
    GameObject* np = newParent ? newParent->owner_ : nullptr;
    if (np == obj->parent_) return;
    for (GameObject* p = np; p; p = p->parent_)
        if (p == obj) return;  // would make a cycle
    // The world values must be read before the move, while the parent chain is still the old one.
    Vec3 wp = position();
    float wr = rotation();
    Vec3 ws = lossyScale();

    auto& from = obj->parent_ ? obj->parent_->children_ : obj->scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == obj; });
    if (it == from.end()) return;
    // The list may hold the only owning pointer; this copy keeps the object alive between the
    // erase and the insertion into the new list.
    std::shared_ptr<GameObject> self = *it;
    from.erase(it);
    obj->parent_ = np;
    (np ? np->children_ : obj->scene_->roots_).push_back(self);
    GameObject::BumpHierarchyEpoch();

    if (worldPositionStays) {
        // These setters read the new parent's world values, never this object's own cached ones,
        // which still belong to the old parent at this point.
        SetPosition(wp);
        SetRotation(wr);
        Vec3 ps = newParent ? newParent->lossyScale() : Vec3{1, 1, 1};
        // A parent scale of 0 cannot be divided out, so the old world scale is then stored as the
        // local one.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        SetLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
    }
    // Needed even if no local value changed: the cached world values here and below were computed
    // through the old parent.
    Touch();
    // Comes last, because it may run call-backs, which should find the object fully in its new
    // place. A root counts as having an active parent.
    obj->UpdateActiveInHierarchy(np ? np->activeInHierarchy_ : true);
}

int Transform::GetSiblingIndex() const {
    auto& list = owner_->parent_ ? owner_->parent_->children_ : owner_->scene_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == owner_) return static_cast<int>(i);
    return -1;
}

void Transform::SetSiblingIndex(int index) {
    auto& list = owner_->parent_ ? owner_->parent_->children_ : owner_->scene_->roots_;
    int cur = GetSiblingIndex();
    if (cur < 0) return;
    auto self = list[cur];
    list.erase(list.begin() + cur);
    // The index counts positions after the object was taken out: in A B C, moving A to 1 gives B A
    // C. Clamping also lets SetAsLastSibling pass a huge number to mean the end.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, self);
    GameObject::BumpHierarchyEpoch();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// ---- GameObject ------------------------------------------------------------

namespace {
// The list as it stood when a walk over it began (call-backs may change the
// list meanwhile), holding each entry alive, kept on one of the scene's
// stacks rather than in a copy of its own: walks nest (a parent's walk runs
// its children's), and after the first few no walk allocates.
template <class T>
class Snapshot {
public:
    // Keeps a start index and not a pointer, since a nested walk may grow the stack and move its
    // storage. Snapshots must end in the reverse order of their creation, which local variables do
    // by themselves.
    Snapshot(std::vector<std::shared_ptr<T>>& stack, const std::vector<std::shared_ptr<T>>& list)
        : stack_(stack), begin_(stack.size()) {
        stack_.insert(stack_.end(), list.begin(), list.end());
        size_ = list.size();
    }
    ~Snapshot() {
        // One at a time, so that a destructor this lets run finds the stack whole.
        while (stack_.size() > begin_) {
            std::shared_ptr<T> last = std::move(stack_.back());
            stack_.pop_back();
        }
    }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;
    size_t size() const { return size_; }
    T* operator[](size_t i) const { return stack_[begin_ + i].get(); }

private:
    std::vector<std::shared_ptr<T>>& stack_;
    size_t begin_;
    size_t size_;
};
}  // namespace

GameObject::GameObject(Scene* scene, std::string name) : scene_(scene), name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() = default;

namespace {
// The scene's thread alone changes the hierarchy, so no locked add is needed
// (thousands of objects are made in a level's first frame); atomic only so
// that a reader elsewhere never sees a torn value.
std::atomic<uint64_t> g_hierarchyEpoch{1};
}  // namespace
// Relaxed order promises a whole number only: a reader on another thread cannot conclude that it
// also sees the changes that were counted.
uint64_t GameObject::hierarchyEpoch() { return g_hierarchyEpoch.load(std::memory_order_relaxed); }
void GameObject::BumpHierarchyEpoch() {
    g_hierarchyEpoch.store(g_hierarchyEpoch.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

// The component is listed and registered before Awake, so Awake can already find it on the object.
// On an inactive object Awake waits until ActivateComponents runs.
Component* GameObject::AttachComponent(std::shared_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->type_ = &typeid(*raw);
    components_.push_back(std::move(c));
    BumpHierarchyEpoch();
    scene_->Register(raw);
    if (activeInHierarchy_) {
        raw->awoken_ = true;
        raw->Awake();
        // Awake may have disabled or destroyed the component, switched the object off, or already
        // caused OnEnable by toggling it; each case must keep OnEnable from running here.
        if (raw->enabled_ && activeInHierarchy_ && !raw->IsDestroyed() && !raw->enableCalled_) {
            raw->MarkEnableCalled(true);
            raw->OnEnable();
            scene_->QueueStart(raw);
        }
    }
    return raw;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Under an inactive parent only activeSelf_ changes now; it takes effect when the parent is
    // activated.
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_ && !destroyed_;
    // Without a change here nothing below can change either, so the walk stops. This also ends the
    // recursion at a child that is switched off itself.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now)
        ActivateComponents();
    else
        DeactivateComponents();
    // A call-back may have changed the state again; children follow what holds now.
    if (children_.empty()) return;
    Snapshot<GameObject> kids(scene_->walkedObjects_, children_);
    for (size_t i = 0; i < kids.size(); ++i) kids[i]->UpdateActiveInHierarchy(activeInHierarchy_);
}

void GameObject::ActivateComponents() {
    Snapshot<Component> comps(scene_->walkedComponents_, components_);
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i];
        // Tested for each component, as an earlier one's call-back may have destroyed this one or
        // switched the object off again.
        if (c->IsDestroyed() || !activeInHierarchy_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        if (c->enabled_ && !c->enableCalled_ && activeInHierarchy_ && !c->IsDestroyed()) {
            c->MarkEnableCalled(true);
            c->OnEnable();
            // Start runs once in a component's life, so enabling it again later does not queue it.
            if (!c->started_) scene_->QueueStart(c);
        }
    }
}

void GameObject::DeactivateComponents() {
    Snapshot<Component> comps(scene_->walkedComponents_, components_);
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i];
        if (c->enableCalled_) {
            // Cleared before the call, so that a change of state made inside OnDisable does not
            // run OnDisable a second time.
            c->MarkEnableCalled(false);
            c->OnDisable();
        }
        // Outside the test above, so routines end even for a component whose OnEnable is not in
        // force.
        c->StopAllRoutines();
    }
}

void GameObject::DontDestroyOnLoad() {
    // Only roots survive; a child is carried by its root.
    if (parent_) transform_.SetParent(nullptr, true);
    persistent_ = true;
}

// ---- Component -------------------------------------------------------------

Component::~Component() = default;

void Component::MarkEnableCalled(bool called) {
    enableCalled_ = called;
    // Only enabled components are in the scene's phase lists.
    if (registryIndex_ < 0) return;
    if (called)
        gameObject_->scene_->Enlist(this);
    else
        gameObject_->scene_->Delist(this);
}

void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // On an inactive object the wish is only recorded; ActivateComponents reads enabled_ later.
    if (!gameObject_ || !gameObject_->activeInHierarchy_ || IsDestroyed()) return;
    if (e && !enableCalled_) {
        MarkEnableCalled(true);
        OnEnable();
        if (!started_) gameObject_->scene_->QueueStart(this);
    } else if (!e && enableCalled_) {
        MarkEnableCalled(false);
        OnDisable();
        StopAllRoutines();
    }
}

namespace {
unsigned g_nextRoutineId = 1;
}  // namespace

void RoutineAwait::await_suspend(Routine::Handle h) noexcept {
    auto& p = h.promise();
    p.wait = wait;
    auto& e = Engine::Current();
    // Records the start on the same clock that ResumeRoutines compares with; mixing the two would
    // make a wait end at the wrong time once they drift apart.
    p.waitStarted = wait.kind == RoutineWait::Kind::UnscaledSeconds ? e.unscaledTime : e.time;
}

// Runs the body at once up to its first wait. The id comes back empty if the component is not
// active, or if the routine finished, was stopped or lost its active component during that first
// run.
RoutineId Component::StartRoutine(Routine routine) {
    if (!isActiveAndEnabled() || routine.done()) return {};
    RoutineId id{g_nextRoutineId++};
    // The entry is listed while the body runs to its first wait (so that the
    // body can stop it), but the coroutine frame stays here until it suspends.
    routines_.push_back({id, Routine()});
    if (!routineListed_ && registryIndex_ >= 0) gameObject_->scene_->ListRoutineOwner(this);
    routine.handle().resume();
    // Looked up again by id, because the body may have started or stopped routines and so moved or
    // removed the entry.
    auto it = std::find_if(routines_.begin(), routines_.end(), [&](auto& r) { return r.id.value == id.value; });
    if (it == routines_.end()) return {};
    if (routine.done() || !isActiveAndEnabled()) {
        routines_.erase(it);
        return {};
    }
    it->routine = std::move(routine);
    return id;
}

void Component::StopRoutine(RoutineId id) {
    if (!id) return;
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [&](auto& r) { return r.id.value == id.value; }),
                    routines_.end());
}

void Component::StopAllRoutines() { routines_.clear(); }

void Component::ResumeRoutines(double time, double unscaledTime) {
    // Resuming may start or stop routines of this very component, so walk by id.
    std::vector<unsigned> ids;
    ids.reserve(routines_.size());
    for (auto& r : routines_) ids.push_back(r.id.value);
    for (unsigned id : ids) {
        // An earlier routine in this pass may have stopped this one, so its entry can be gone.
        // Routines started during the pass are not in `ids` and wait for the next one.
        auto it = std::find_if(routines_.begin(), routines_.end(), [&](auto& r) { return r.id.value == id; });
        if (it == routines_.end() || it->routine.done()) continue;
        Routine::Handle h = it->routine.handle();
        auto& w = h.promise().wait;
        bool due = false;
        switch (w.kind) {
            case RoutineWait::Kind::NextFrame: due = true; break;
            // The small allowance absorbs rounding: a wait of 0.5 begun at 10.0 still ends at 10.5
            // if the difference comes out a hair below 0.5.
            case RoutineWait::Kind::Seconds: due = time - h.promise().waitStarted >= w.seconds - 1e-6f; break;
            case RoutineWait::Kind::UnscaledSeconds:
                due = unscaledTime - h.promise().waitStarted >= w.seconds - 1e-6f;
                break;
            case RoutineWait::Kind::Until: due = !w.until || w.until(); break;
        }
        if (!due) continue;
        // Keep the coroutine frame alive while it runs even if it stops itself.
        Routine running = std::move(it->routine);
        it->routine = Routine();
        h.resume();
        it = std::find_if(routines_.begin(), routines_.end(), [&](auto& r) { return r.id.value == id; });
        // Put back only if the entry survived, the body has more to do and the component is still
        // active; a routine that stopped itself has no entry left and ends with `running`.
        if (it != routines_.end() && !running.done() && isActiveAndEnabled())
            it->routine = std::move(running);
        else if (it != routines_.end())
            routines_.erase(it);
        // `running` destroys a finished or stopped coroutine here, outside its body.
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& r) { return r.routine.done(); }),
                    routines_.end());
}

}  // namespace engine
