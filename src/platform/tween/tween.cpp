/*
 * Turns chained calls on small handles into field writes on pooled nodes, which the System then
 * plays frame by frame. Factories such as Move, Fade or DelayedCall fill a fresh node and return
 * its slot and serial number. Handle methods look the node up again on every call, so a handle to
 * an ended tween quietly does nothing. Sequences hand their children to System::Adopt with a start
 * time worked out here, after which the parent drives them. The functions that act by id or target
 * walk top-level nodes only. Nothing here locks, so all of it belongs on the main thread.
 */
#include "platform/tween/tween.h"

#include "platform/engine/core/object.h"
#include "platform/engine/log.h"
#include "platform/tween/system.h"

namespace tween {

using detail::Kind;
using detail::Node;
using detail::Prop;
using engine::Vec3;

// The settings are built on the first call and handed out by mutable reference, so a change
// reaches later readers, including a later SetEase(Ease::Unset).
Settings& Defaults() {
    static Settings settings;
    return settings;
}

namespace detail {

// Uses Find rather than Get, so that a handle outliving the engine yields null instead of
// installing a new system.
Node* Resolve(Ref r) {
    System* s = System::Find();
    return s ? s->Resolve(r) : nullptr;
}

namespace {
// The live node a handle names, or null (ended, or no engine).
Node* Live(Ref r) {
    Node* n = Resolve(r);
    // A node can still resolve by serial number after it has stopped being alive, so both tests
    // are needed before touching it.
    return n && n->alive ? n : nullptr;
}

// The member pointer picks which call-back to replace. Each slot holds one function, so a second
// OnComplete, for example, discards the first.
void SetCallback(Ref r, std::function<void()> Node::*slot, std::function<void()> f) {
    if (Node* n = Live(r)) n->*slot = std::move(f);
}
}  // namespace

template <class D>
D& Controls<D>::SetDelay(float seconds) {
    // Negative delays become 0.
    if (Node* n = Live(ref_)) n->delay = std::max(0.0f, seconds);
    return self();
}

template <class D>
D& Controls<D>::SetLoops(int loops, LoopType type) {
    Node* n = Live(ref_);
    // A child of a sequence keeps the loops it joined with; only the warning tells the caller that
    // the call had no effect.
    if (n && n->parent) {
        engine::log::Warning("tween: loops set after the tween joined a sequence are ignored");
    } else if (n) {
        // Any negative count means endless and 0 is raised to 1: -5 gives -1, 0 gives 1, 3 stays
        // 3.
        n->loops = loops < 0 ? -1 : std::max(1, loops);
        n->loopType = type;
    }
    return self();
}

template <class D>
D& Controls<D>::SetId(std::string id) {
    if (Node* n = Live(ref_)) n->id = std::move(id);
    return self();
}

template <class D>
D& Controls<D>::SetUpdate(bool ignoreTimeScale) {
    if (Node* n = Live(ref_)) n->ignoreTimeScale = ignoreTimeScale;
    return self();
}

template <class D>
D& Controls<D>::SetAutoKill(bool autoKill) {
    if (Node* n = Live(ref_)) n->autoKill = autoKill;
    return self();
}

template <class D>
D& Controls<D>::SetTarget(engine::Object* target) {
    if (Node* n = Live(ref_)) {
        n->guard = target;
        // The flag is kept apart from the handle because a null guard alone cannot tell "never had
        // a target" from "target destroyed". TargetGone ends a node only in the second case, so
        // passing null here unlinks the tween without ending it.
        n->guarded = target != nullptr;
    }
    return self();
}

template <class D>
D& Controls<D>::OnStart(std::function<void()> f) {
    SetCallback(ref_, &Node::onStart, std::move(f));
    return self();
}
template <class D>
D& Controls<D>::OnUpdate(std::function<void()> f) {
    SetCallback(ref_, &Node::onUpdate, std::move(f));
    return self();
}
template <class D>
D& Controls<D>::OnStepComplete(std::function<void()> f) {
    SetCallback(ref_, &Node::onStepComplete, std::move(f));
    return self();
}
template <class D>
D& Controls<D>::OnComplete(std::function<void()> f) {
    SetCallback(ref_, &Node::onComplete, std::move(f));
    return self();
}

template <class D>
D& Controls<D>::Pause() {
    // Only top-level nodes take the flag; a child follows its sequence, so pausing it alone is
    // ignored.
    if (Node* n = Live(ref_); n && !n->parent) n->paused = true;
    return self();
}

template <class D>
D& Controls<D>::Play() {
    if (Node* n = Live(ref_); n && !n->parent) n->paused = false;
    return self();
}

template <class D>
D& Controls<D>::Restart() {
    // Get cannot install a fresh system here, since a live node was just found through the
    // existing one. The same holds for Complete and Kill below.
    if (Node* n = Live(ref_)) System::Get().Restart(n);
    return self();
}

template <class D>
void Controls<D>::Complete() {
    if (Node* n = Live(ref_)) System::Get().Complete(n);
}

template <class D>
void Controls<D>::Kill(bool complete) {
    if (Node* n = Live(ref_)) System::Get().Kill(n, complete);
}

template <class D>
bool Controls<D>::IsActive() const {
    return Live(ref_) != nullptr;
}

template <class D>
bool Controls<D>::IsPlaying() const {
    Node* n = Live(ref_);
    // Also true while the delay is still running, because neither the delay nor the start is
    // tested.
    return n && !n->paused && !n->complete;
}

template <class D>
bool Controls<D>::IsComplete() const {
    Node* n = Live(ref_);
    return n && n->complete;
}

template <class D>
float Controls<D>::Elapsed() const {
    Node* n = Live(ref_);
    // The position is -1 until the node is first played, which is reported as 0 seconds.
    return n && n->position > 0 ? static_cast<float>(n->position) : 0.0f;
}

template <class D>
float Controls<D>::Duration() const {
    Node* n = Live(ref_);
    return n ? n->duration : 0.0f;
}

template <class D>
const std::string& Controls<D>::id() const {
    // The method returns a reference, so an ended tween needs a string that outlives the call. For
    // a live tween the reference points into its node; copy it if it must be kept.
    static const std::string kNone;
    Node* n = Live(ref_);
    return n ? n->id : kNone;
}

// The member bodies above exist only in this source file, so these two lines emit them for both
// handle types. Another type derived from Controls needs its own line or it will not link.
template class Controls<Tween>;
template class Controls<Sequence>;

}  // namespace detail

// ---- Tween ----------------------------------------------------------------------------

namespace {
Node* LiveNode(detail::Ref r) {
    Node* n = detail::Resolve(r);
    return n && n->alive ? n : nullptr;
}

void SetFrom(detail::Ref r, const float* v, int count) {
    Node* n = LiveNode(r);
    // Calls and sequences have no value of their own to start from.
    if (!n || n->kind == Kind::Call || n->kind == Kind::Sequence) return;
    if (n->started) {
        engine::log::Warning("tween: From() after the tween started is ignored");
        return;
    }
    // A single number serves every component.
    for (int i = 0; i < 4; ++i) n->from[i] = count == 1 ? v[0] : (i < count ? v[i] : 0.0f);
    // The start value and this flag are stored before ApplyFrom, which moves the target at once.
    // Missing components are 0: a Vec2 of (1, 2) gives {1, 2, 0, 0}, while a lone 5 gives {5, 5,
    // 5, 5}.
    n->hasFrom = true;
    System::Get().ApplyFrom(n);
}
}  // namespace

Tween& Tween::SetEase(Ease ease) {
    if (Node* n = LiveNode(ref_)) {
        Ease e = ease == Ease::Unset ? Defaults().ease : ease;
        // Ease::Curve needs a curve, which this overload does not receive, so it falls back to
        // OutQuad. So does a library default that is itself Unset.
        n->ease = e == Ease::Unset || e == Ease::Curve ? Ease::OutQuad : e;
        // A new ease starts from its own parameters, never the last ease's.
        n->easeParams = EaseParams::For(n->ease);
        n->curve.reset();
    }
    return *this;
}

Tween& Tween::SetEase(Ease ease, float amplitude, float period) {
    // Must come first: it resets the parameters to the ease's own, which would otherwise overwrite
    // the amplitude and period given here.
    SetEase(ease);
    if (Node* n = LiveNode(ref_)) n->easeParams = {amplitude, period};
    return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
    if (Node* n = LiveNode(ref_)) {
        if (curve.empty()) {
            engine::log::Warning("tween: an ease curve without keys eases linearly");
            n->ease = Ease::Linear;
            n->curve.reset();
        } else {
            n->ease = Ease::Curve;
            // The node keeps its own copy, so the caller's curve may change or go away while the
            // tween runs.
            n->curve = std::make_shared<const AnimationCurve>(curve);
        }
    }
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (Node* n = LiveNode(ref_)) n->relative = relative;
    return *this;
}

Tween& Tween::From(float v) {
    SetFrom(ref_, &v, 1);
    return *this;
}
Tween& Tween::From(engine::Vec2 v) {
    float f[2] = {v.x, v.y};
    SetFrom(ref_, f, 2);
    return *this;
}
Tween& Tween::From(engine::Vec3 v) {
    float f[3] = {v.x, v.y, v.z};
    SetFrom(ref_, f, 3);
    return *this;
}
Tween& Tween::From(engine::Color v) {
    float f[4] = {v.r, v.g, v.b, v.a};
    SetFrom(ref_, f, 4);
    return *this;
}

// ---- Sequence -------------------------------------------------------------------------

namespace {
// Picks the child's start time: an explicit `at` wins, then the last insert time for a join,
// otherwise the sequence's current end. With a duration of 2 and a last insert at 1, Append places
// the child at 2 and Join at 1. If either handle is dead, nothing changes.
Sequence& AdoptAt(Sequence& s, detail::Ref child, bool join, const float* at) {
    Node* seq = LiveNode(s.ref());
    Node* c = LiveNode(child);
    if (!seq || !c) return s;
    float time = at ? *at : (join ? seq->lastInsert : seq->duration);
    System::Get().Adopt(seq, c, time);
    return s;
}
}  // namespace

Sequence& Sequence::Append(const Tween& t) { return AdoptAt(*this, t.ref(), false, nullptr); }
Sequence& Sequence::Append(const Sequence& s) { return AdoptAt(*this, s.ref(), false, nullptr); }
Sequence& Sequence::Join(const Tween& t) { return AdoptAt(*this, t.ref(), true, nullptr); }
Sequence& Sequence::Join(const Sequence& s) { return AdoptAt(*this, s.ref(), true, nullptr); }
Sequence& Sequence::Insert(float seconds, const Tween& t) { return AdoptAt(*this, t.ref(), false, &seconds); }
Sequence& Sequence::Insert(float seconds, const Sequence& s) { return AdoptAt(*this, s.ref(), false, &seconds); }

Sequence& Sequence::AppendInterval(float seconds) {
    // Only the length grows; lastInsert stays, so an Append lands after the gap while a Join still
    // lines up with the last tween.
    if (Node* n = LiveNode(ref_)) n->duration += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> f) {
    Node* seq = LiveNode(ref_);
    if (!seq) return *this;
    // The end is read at the time of this call, so whatever is appended later does not move the
    // call-back.
    return InsertCallback(seq->duration, std::move(f));
}

Sequence& Sequence::InsertCallback(float seconds, std::function<void()> f) {
    Node* seq = LiveNode(ref_);
    // Checked before Create, since a call node made without a sequence to join would be left at
    // top level.
    if (!seq) return *this;
    System& system = System::Get();
    Node* call = system.Create(Kind::Call);
    // The function is stored as the completion call-back of a node whose duration stays 0, so it
    // takes up no time in the sequence.
    call->onComplete = std::move(f);
    float keepInsert = seq->lastInsert;
    system.Adopt(seq, call, seconds);
    seq->lastInsert = keepInsert;  // Join() still means "with the last tween"
    return *this;
}

// ---- making tweens -----------------------------------------------------------------------

namespace {

// Shared by the factories. Get installs the system on first use, and a negative duration becomes
// 0.
Node* MakeNode(Kind kind, float duration) {
    Node* n = System::Get().Create(kind);
    n->duration = std::max(0.0f, duration);
    return n;
}

Tween PropertyTween(engine::GameObject* target, Prop prop, int dims, const float* to, float duration) {
    if (!target || target->IsDestroyed()) {
        engine::log::Warning("tween: a transform tween needs a live object");
        // The empty handle names no live node, so options chained onto it do nothing and callers
        // need no null check.
        return {};
    }
    Node* n = MakeNode(Kind::Property, duration);
    n->prop = prop;
    n->dims = dims;
    std::copy(to, to + dims, n->to);
    n->object = target;
    n->guard = target;
    // Guarding the target matters because `object` is a raw pointer: the guard is what ends the
    // tween once the object is destroyed.
    n->guarded = true;
    return Tween(System::RefOf(n));
}

Tween Vec3Tween(engine::GameObject* target, Prop prop, Vec3 to, float duration) {
    float v[3] = {to.x, to.y, to.z};
    return PropertyTween(target, prop, 3, v, duration);
}

Tween FloatTween(engine::GameObject* target, Prop prop, float to, float duration) {
    return PropertyTween(target, prop, 1, &to, duration);
}

Tween TintTween(engine::Colorable* target, Prop prop, const float* to, int dims, float duration) {
    if (!target) {
        engine::log::Warning("tween: a colour tween needs a target");
        return {};
    }
    // Sprites and the other tinted things are scene components: link to them
    // so that destroying one ends its tween.
    auto* object = dynamic_cast<engine::Object*>(target);
    if (object && object->IsDestroyed()) return {};
    Node* n = MakeNode(Kind::Property, duration);
    n->prop = prop;
    n->dims = dims;
    std::copy(to, to + dims, n->to);
    n->colorable = target;
    if (object) {
        n->guard = object;
        n->guarded = true;
    }
    return Tween(System::RefOf(n));
}

}  // namespace

Tween DelayedCall(float seconds, std::function<void()> f, bool ignoreTimeScale) {
    Node* n = MakeNode(Kind::Call, seconds);
    // The wait is the node's duration, not its delay, and `f` sits in the completion slot. Calling
    // OnComplete on the returned handle therefore replaces `f`, and Duration() reports the wait.
    n->onComplete = std::move(f);
    n->ignoreTimeScale = ignoreTimeScale;
    return Tween(System::RefOf(n));
}

Tween Move(engine::GameObject* target, Vec3 to, float duration) {
    return Vec3Tween(target, Prop::Position, to, duration);
}
Tween LocalMove(engine::GameObject* target, Vec3 to, float duration) {
    return Vec3Tween(target, Prop::LocalPosition, to, duration);
}
Tween Scale(engine::GameObject* target, Vec3 to, float duration) {
    return Vec3Tween(target, Prop::LocalScale, to, duration);
}
Tween Scale(engine::GameObject* target, float to, float duration) {
    return Vec3Tween(target, Prop::LocalScale, {to, to, to}, duration);
}
Tween Rotate(engine::GameObject* target, float toZ, float duration) {
    return FloatTween(target, Prop::Rotation, toZ, duration);
}
Tween LocalRotate(engine::GameObject* target, float toZ, float duration) {
    return FloatTween(target, Prop::LocalRotation, toZ, duration);
}
Tween Rotate(engine::GameObject* target, Vec3 toEuler, float duration) {
    return Vec3Tween(target, Prop::EulerAngles, toEuler, duration);
}
Tween LocalRotate(engine::GameObject* target, Vec3 toEuler, float duration) {
    return Vec3Tween(target, Prop::LocalEulerAngles, toEuler, duration);
}

Tween Path(engine::GameObject* target, std::vector<Vec3> points, float duration, int resolution) {
    if (!target || target->IsDestroyed()) {
        engine::log::Warning("tween: a path move needs a live object");
        return {};
    }
    // Only a warning: the node is still made, so its duration and call-backs still count.
    if (points.empty()) engine::log::Warning("tween: a path move without points stays where it is");
    Node* n = MakeNode(Kind::Path, duration);
    n->dims = 3;
    n->waypoints = std::move(points);
    n->resolution = std::max(1, resolution);
    n->object = target;
    n->guard = target;
    n->guarded = true;
    return Tween(System::RefOf(n));
}

Tween Color(engine::Colorable* target, engine::Color to, float duration) {
    float v[4] = {to.r, to.g, to.b, to.a};
    return TintTween(target, Prop::Color, v, 4, duration);
}

Tween Fade(engine::Colorable* target, float toAlpha, float duration) {
    return TintTween(target, Prop::Alpha, &toAlpha, 1, duration);
}

Tween Color(std::function<engine::Color()> getter, std::function<void(engine::Color)> setter, engine::Color to,
            float duration) {
    return To<engine::Color>(std::move(getter), std::move(setter), to, duration);
}

Tween Fade(std::function<engine::Color()> getter, std::function<void(engine::Color)> setter, float toAlpha,
           float duration) {
    // The shared getter reads red, green and blue afresh at every step.
    auto get = std::make_shared<std::function<engine::Color()>>(std::move(getter));
    return detail::MakeValue(
        1, nullptr, &toAlpha, duration,
        [get](float* out) {
            if (*get) out[0] = (*get)().a;
        },
        [get, set = std::move(setter)](const float* v) {
            if (!set) return;
            // Reading the whole colour again keeps changes made to red, green and blue by others
            // during the fade; only alpha is replaced. Without a getter, a default colour is used
            // as the base.
            engine::Color c = *get ? (*get)() : engine::Color{};
            c.a = v[0];
            set(c);
        });
}

Tween detail::MakeValue(int dims, const float* from, const float* to, float duration, RawGetter getter,
                        RawSetter setter) {
    Node* n = MakeNode(Kind::Value, duration);
    n->dims = dims;
    std::copy(to, to + dims, n->to);
    // Without `from`, the start value is left to the getter. With it, the value is only stored:
    // unlike From(), this does not call ApplyFrom, so the setter is not run here.
    if (from) {
        std::copy(from, from + dims, n->from);
        n->hasFrom = true;
    }
    n->getter = std::move(getter);
    n->setter = std::move(setter);
    return Tween(System::RefOf(n));
}

Sequence NewSequence() {
    // Starts with length 0; children and intervals extend it.
    Node* n = MakeNode(Kind::Sequence, 0);
    return Sequence(System::RefOf(n));
}

std::string NewId() {
    static uint64_t last = 0;
    // Incremented before use, so the first id is "tween#1". The counter is independent of the
    // engine and carries on if the engine is replaced.
    return "tween#" + std::to_string(++last);
}

// ---- by id, by target, all ---------------------------------------------------------------

namespace {
// Runs `act` on each top-level node with this id and returns how many matched. Without a system
// the answer is 0, and none is installed just to ask.
int ById(const std::string& id, const std::function<void(System&, Node*)>& act) {
    System* s = System::Find();
    if (!s) return 0;
    return s->ForEachTopLevel([&](Node* n) { return n->id == id; }, [&](Node* n) { act(*s, n); });
}

// Matches the linked object itself or, when the link is a component, the object that owns it. This
// works one way only: a tint tween linked to a sprite is found through the sprite's object, but a
// Move linked to the object is not found through the sprite.
bool LinkedTo(const Node* n, const engine::Object* target) {
    if (!n->guarded) return false;
    engine::Object* linked = n->guard.get();
    if (!linked) return false;
    if (linked == target) return true;
    auto* component = dynamic_cast<engine::Component*>(linked);
    return component && component->gameObject() == target;
}
}  // namespace

int Kill(const std::string& id, bool complete) {
    return ById(id, [complete](System& s, Node* n) { s.Kill(n, complete); });
}

int Kill(engine::Object* target, bool complete) {
    System* s = System::Find();
    if (!s || !target) return 0;
    return s->ForEachTopLevel([&](Node* n) { return LinkedTo(n, target); }, [&](Node* n) { s->Kill(n, complete); });
}

int KillAll(bool complete) {
    System* s = System::Find();
    return s ? s->KillAll(complete) : 0;
}

int Pause(const std::string& id) {
    // No parent check is needed, unlike the handle's Pause, because only top-level nodes are
    // visited.
    return ById(id, [](System&, Node* n) { n->paused = true; });
}

int Play(const std::string& id) {
    return ById(id, [](System&, Node* n) { n->paused = false; });
}

int Restart(const std::string& id) {
    return ById(id, [](System& s, Node* n) { s.Restart(n); });
}

int Complete(const std::string& id) {
    return ById(id, [](System& s, Node* n) { s.Complete(n); });
}

int ActiveCount() {
    System* s = System::Find();
    return s ? s->ActiveCount() : 0;
}

bool IsTweening(engine::Object* target) {
    System* s = System::Find();
    if (!s || !target) return false;
    // Uses the walk purely to count, with an action that does nothing. Paused tweens count;
    // finished ones kept by SetAutoKill(false) do not, nor do tweens inside a sequence.
    return s->ForEachTopLevel([&](Node* n) { return LinkedTo(n, target) && !n->complete; }, [](Node*) {}) > 0;
}

}  // namespace tween
