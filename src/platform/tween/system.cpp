/*
 * Steps the tweens once per frame and owns their nodes. AfterUpdate passes each running top-level
 * node to Advance, which waits out the delay, reads the start values through Start once and calls
 * GoTo; GoTo works out loop and progress, and Apply and Write set the value. A sequence drives its
 * children through DriveChildren, so the frame loop skips them. Call-backs may create or kill
 * tweens at any point, so killing only clears a flag, and Collect recycles nodes when the
 * outermost DepthGuard ends. For that reason many methods return false once the tween has died,
 * and their callers must stop there.
 */
#include "platform/tween/system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/core/object.h"
#include "platform/engine/log.h"

namespace tween {

using detail::Kind;
using detail::Node;
using detail::Prop;
using engine::Vec3;

namespace {
// Frame times add up in floats: 12 frames of 1/60 s fall a hair short of
// 0.2 s. A step that ends within this much of a boundary has reached it.
constexpr double kEpsilon = 1e-5;
// Serial numbers are unique for the whole run, across engines, so a stale
// handle never names a newer tween.
uint64_t g_lastSerial = 0;
// The next node and its target are fetched while this one is stepped: with
// many tweens the loop waits on memory more than it computes.
inline void Prefetch(const Node* next) {
#if defined(__GNUC__)
    // The last node of a pass has no successor. The prefetches are hints and change no result, but
    // reading next->object is a real access, so next must point to an existing node.
    if (!next) return;
    const char* n = reinterpret_cast<const char*>(next);
    __builtin_prefetch(n);
    __builtin_prefetch(n + 64);
    __builtin_prefetch(n + 128);
    if (next->object) __builtin_prefetch(reinterpret_cast<const char*>(next->object) + 128);
#else
    (void)next;
#endif
}
}  // namespace

// The length of all loops without the delay, which callers add themselves: 0.5 s with 3 loops
// gives 1.5.
double Node::FullDuration() const {
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(duration) * loops;
}

// Marks a stretch of code during which nodes must stay in place. Guards nest, and the count drops
// before Collect runs, because Collect does nothing while depth_ is above 0.
struct System::DepthGuard {
    explicit DepthGuard(System* s) : system(s) { ++system->depth_; }
    ~DepthGuard() {
        --system->depth_;
        system->Collect();
    }
    System* system;
};

System::System() {
    // The list holds owning pointers, so a Node keeps its address when the vector grows; active_,
    // parent and children rely on that.
    nodes_.reserve(256);
    active_.reserve(256);
}

System::~System() = default;

// Adds the subsystem on first use and needs a current engine. Find is the variant that creates
// nothing and may return null.
System& System::Get() {
    auto& e = engine::Engine::Current();
    if (auto* s = e.GetSubsystem<System>()) return *s;
    return *e.AddSubsystem<System>();
}

System* System::Find() {
    if (!engine::Engine::HasCurrent()) return nullptr;
    return engine::Engine::Current().GetSubsystem<System>();
}

Node* System::Create(Kind kind) {
    Node* n;
    if (!free_.empty()) {
        // A recycled node was reset by Release, which kept its slot number, so only the settings
        // below are needed.
        n = nodes_[free_.back()].get();
        free_.pop_back();
    } else {
        nodes_.push_back(std::make_unique<Node>());
        n = nodes_.back().get();
        n->slot = static_cast<uint32_t>(nodes_.size() - 1);
    }
    const Settings& d = Defaults();
    n->serial = ++g_lastSerial;
    n->kind = kind;
    n->alive = true;
    // Unset and Curve cannot serve as a default: a new node has no curve of its own yet, so
    // OutQuad stands in.
    n->ease = d.ease == Ease::Unset || d.ease == Ease::Curve ? Ease::OutQuad : d.ease;
    n->easeParams = EaseParams::For(n->ease);
    n->ignoreTimeScale = d.ignoreTimeScale;
    n->autoKill = d.autoKill;
    active_.push_back(n);
    return n;
}

// A slot is reused, a serial is not. If slot 3 went from serial 17 to serial 41, a handle holding
// 17 now gets null. A node that was killed but not yet collected is still found, so alive needs
// its own test.
Node* System::Resolve(detail::Ref r) const {
    if (r.serial == 0 || r.slot >= nodes_.size()) return nullptr;
    Node* n = nodes_[r.slot].get();
    return n->serial == r.serial ? n : nullptr;
}

Node* System::Root(Node* n) const {
    while (n->parent) n = n->parent;
    return n;
}

// ---- the frame ------------------------------------------------------------------

void System::AfterUpdate(float dt, float unscaledDt) {
    {
        // Keeps Collect from compacting active_ during the loop. Call-backs may still append and
        // move the storage, which is why the loop uses an index.
        DepthGuard guard(this);
        // Tweens made by call-backs during this pass wait for the next frame.
        size_t count = active_.size();
        for (size_t i = 0; i < count; ++i) {
            Node* n = active_[i];
            Prefetch(i + 1 < count ? active_[i + 1] : nullptr);
            if (!n->alive || n->parent) continue;
            // Tested before paused and complete, so that a waiting tween is also dropped once its
            // target has gone.
            if (TargetGone(n)) {
                KillQuietly(n);
                continue;
            }
            if (n->paused || n->complete) continue;
            Advance(n, n->ignoreTimeScale ? unscaledDt : dt);
        }
    }
}

void System::Advance(Node* n, double dt) {
    n->time += dt;
    // time counts from before the delay. With a delay of 0.5, a time of 0.3 gives -0.2 and waits;
    // 0.52 gives 0.02, so the overshoot is not lost.
    double position = n->time - n->delay;
    if (position < -kEpsilon) return;  // still in its delay
    if (position < 0) position = 0;
    if (!n->started && !Start(n)) return;
    GoTo(n, position, true);
}

// Runs once per node: started stays set through Restart and rewinding, so replays use the values
// read here. It also runs as late as possible, after the delay, so the current value is the one at
// that moment. False means onStart killed the tween.
bool System::Start(Node* n) {
    n->started = true;
    switch (n->kind) {
        case Kind::Property:
        case Kind::Value: {
            if (n->hasFrom) {
                std::copy(n->from, n->from + 4, n->start);
            } else {
                ReadCurrent(n, n->start);
            }
            // From 100 with "to" 20, a relative tween ends at 120 and an absolute one at 20.
            for (int i = 0; i < 4; ++i) n->end[i] = n->relative ? n->start[i] + n->to[i] : n->to[i];
            break;
        }
        case Kind::Path: {
            Vec3 s = n->hasFrom ? Vec3{n->from[0], n->from[1], n->from[2]} : n->object->transform().position();
            std::vector<Vec3> points;
            points.reserve(n->waypoints.size() + 1);
            points.push_back(s);
            // Relative waypoints are offsets from the start, not from each other: from x = 10,
            // offsets 5 and 8 give 15 and 18.
            for (const Vec3& w : n->waypoints) points.push_back(n->relative ? s + w : w);
            n->path = CatmullRomPath(std::move(points), n->resolution);
            // Taken from the path, which holds at least the start point, so this also works
            // without waypoints.
            Vec3 e = n->path.points().back();
            n->start[0] = s.x, n->start[1] = s.y, n->start[2] = s.z;
            n->end[0] = e.x, n->end[1] = e.y, n->end[2] = e.z;
            break;
        }
        case Kind::Call:
        case Kind::Sequence: break;
    }
    return Fire(n, n->onStart);
}

// Brings a started node to position, measured after the delay and across all loops, and fires the
// call-backs passed on the way if asked to. Returns false when the tween or its sequence has died,
// and the node must then be left alone.
bool System::GoTo(Node* n, double position, bool callbacks) {
    bool endless = n->loops < 0;
    bool finished;
    int loop;
    float t;
    // Without a length there is no progress to divide by: the node finishes at once, even if it is
    // set to loop endlessly.
    if (n->duration <= 0) {
        finished = true;
        loop = 0;
        t = 1;
    } else if (!endless && position >= n->FullDuration() - kEpsilon) {
        finished = true;
        // The end belongs to the last loop: 3 loops of 0.2 s at position 0.6 give loop 2 with t =
        // 1, not loop 3 with t = 0.
        loop = n->loops - 1;
        t = 1;
    } else {
        finished = false;
        double length = n->duration;
        double loopStart = n->completedLoops * length;
        if (position >= loopStart && position < loopStart + length) {
            loop = n->completedLoops;  // most steps stay in the loop they were in
        } else {
            // At position 1.3 with loops of 0.5 s, this gives loop 2, starting at 1.0, and t =
            // 0.6.
            loop = static_cast<int>(std::floor(position / length));
            loopStart = loop * length;
        }
        t = static_cast<float>(std::clamp((position - loopStart) / length, 0.0, 1.0));
    }

    if (loop < n->completedLoops) n->completedLoops = loop;  // played backwards by its sequence

    if (n->kind == Kind::Sequence) {
        // Finish each loop passed since the last step, so that every child
        // reaches its end and every call-back runs once per loop.
        while (n->completedLoops < loop) {
            bool backwards = n->loopType == LoopType::Yoyo && n->completedLoops % 2 == 1;
            if (!DriveChildren(n, backwards ? 0.0 : n->duration, !backwards, callbacks)) return false;
            ++n->completedLoops;
            if (callbacks && !Fire(n, n->onStepComplete)) return false;
            // Restart and Incremental play the next loop from the beginning, so the children go
            // back to their start. A Yoyo loop runs back from where they are.
            if (n->loopType != LoopType::Yoyo) RewindChildren(n);
        }
        // The time inside this loop, kept in double so long sequences stay exact.
        double local = finished ? n->duration
                                : std::clamp(position - loop * static_cast<double>(n->duration), 0.0,
                                             static_cast<double>(n->duration));
        bool backwards = n->loopType == LoopType::Yoyo && loop % 2 == 1;
        // In a 2 s sequence, 0.5 s into an odd Yoyo loop is local time 1.5.
        if (backwards) local = n->duration - local;
        if (!DriveChildren(n, local, !backwards, callbacks)) return false;
    } else {
        bool fired = false;
        // A long frame can pass several loops; each one fires its own onStepComplete.
        while (n->completedLoops < loop) {
            ++n->completedLoops;
            fired = true;
            if (callbacks && !Fire(n, n->onStepComplete)) return false;
        }
        // The caller checked the target, unless a call-back ran since.
        if ((fired || n->parent) && TargetGone(n)) {
            // A child without its target ends the whole sequence, not just itself.
            KillQuietly(Root(n));
            return false;
        }
        Apply(n, loop, t);
    }
    n->position = position;
    if (callbacks && n->onUpdate && !Fire(n, n->onUpdate)) return false;

    if (!finished) {
        // A child driven back from its end is running again and can complete once more.
        n->complete = false;
        return n->alive;
    }
    // Being held at the end must not fire the final call-backs a second time.
    if (n->complete) return n->alive;
    n->complete = true;
    // The loops above stop one short of the total, since the last loop is counted only when it
    // ends.
    n->completedLoops = std::max(n->completedLoops, n->loops);
    if (callbacks) {
        if (!Fire(n, n->onStepComplete)) return false;
        if (!Fire(n, n->onComplete)) return false;
    }
    // Children stay alive until their root dies, because a looping or restarted sequence needs
    // them again.
    if (n->autoKill && !n->parent) KillQuietly(n);
    return n->alive;
}

// Moves the children to the sequence's local time. Forward steps go in the order of joining and
// backward steps in reverse, so overlapping children are undone last to first. The count is fixed
// at entry: a child added by a call-back waits for the next step.
bool System::DriveChildren(Node* seq, double local, bool forward, bool callbacks) {
    Node* root = Root(seq);
    size_t count = seq->children.size();
    if (forward) {
        for (size_t i = 0; i < count; ++i) {
            Node* c = seq->children[i];
            // A child inserted at 1.0 with a delay of 0.5 begins at 1.5. Its own time field plays
            // no part here.
            double begin = static_cast<double>(seq->childStarts[i]) + c->delay;
            if (local + kEpsilon < begin) continue;  // not reached yet
            if (TargetGone(c)) {
                KillQuietly(root);
                return false;
            }
            double full = c->FullDuration();
            double at = std::clamp(local - begin, 0.0, full);
            // Without this skip, a finished child would keep writing its end value over a later
            // child that drives the same property.
            if (c->reached && c->complete && at >= full) continue;  // nothing new
            c->reached = true;
            if (!c->started && !Start(c)) return false;
            if (!GoTo(c, at, callbacks) || !root->alive) return false;
        }
    } else {
        for (size_t i = count; i-- > 0;) {
            Node* c = seq->children[i];
            // A child that was never reached has changed nothing, so there is nothing to undo.
            if (!c->reached) continue;
            if (TargetGone(c)) {
                KillQuietly(root);
                return false;
            }
            double begin = static_cast<double>(seq->childStarts[i]) + c->delay;
            if (local + kEpsilon < begin) {
                // Back before its start: it shows its start and runs again next time.
                if (c->kind == Kind::Sequence) {
                    RewindChildren(c);
                } else if (c->started) {
                    Apply(c, 0, 0);
                }
                c->reached = false;
                c->complete = false;
                c->completedLoops = 0;
                c->position = -1;
                continue;
            }
            // On the way back the children's own call-backs stay silent.
            if (!GoTo(c, std::clamp(local - begin, 0.0, c->FullDuration()), false) || !root->alive) return false;
        }
    }
    return root->alive;
}

void System::RewindChildren(Node* seq) {
    // Last to first, so the earliest start value is written last. If one child moves x from 0 to 5
    // and the next from 5 to 10, this writes 5 and then 0.
    for (size_t i = seq->children.size(); i-- > 0;) {
        Node* c = seq->children[i];
        if (!c->reached) continue;
        if (c->kind == Kind::Sequence) {
            RewindChildren(c);
        } else if (c->started && !TargetGone(c)) {
            Apply(c, 0, 0);
        }
        c->reached = false;
        c->complete = false;
        c->completedLoops = 0;
        c->position = -1;
    }
}

// ---- values -------------------------------------------------------------------------

void System::Apply(Node* n, int loop, float t) {
    if (n->kind == Kind::Call || n->kind == Kind::Sequence) return;
    // Mirrored before easing, so the way back retraces the same curve instead of easing afresh.
    if (n->loopType == LoopType::Yoyo && loop % 2 == 1) t = 1 - t;
    float eased = n->curve ? n->curve->EvaluateNormalized(t) : Evaluate(n->ease, t, n->easeParams);
    float steps = n->loopType == LoopType::Incremental ? static_cast<float>(loop) : 0.0f;
    float v[4];
    if (n->kind == Kind::Path) {
        // PointAt stops at the ends, so an eased value above 1 does not carry a path beyond its
        // last point, as it does for the other kinds.
        Vec3 p = n->path.PointAt(eased);
        v[0] = p.x, v[1] = p.y, v[2] = p.z, v[3] = 0;
        // Each Incremental loop shifts the whole path by its start-to-end offset: a path from 0 to
        // 10 is moved by 20 in loop 2.
        for (int i = 0; i < 3; ++i) v[i] += (n->end[i] - n->start[i]) * steps;
    } else {
        for (int i = 0; i < 4; ++i) {
            float change = n->end[i] - n->start[i];
            // From 0 to 10 in Incremental loop 2 at eased 0.5, this is 10 * 2.5 = 25.
            v[i] = n->start[i] + change * (eased + steps);
        }
    }
    Write(n, v);
}

void System::ReadCurrent(Node* n, float* out) const {
    // Start works on all four numbers, so the ones a property does not use must be 0. A Value
    // without a getter starts from zeros as well.
    std::fill(out, out + 4, 0.0f);
    auto put = [out](Vec3 p) { out[0] = p.x, out[1] = p.y, out[2] = p.z; };
    if (n->kind == Kind::Value) {
        if (n->getter) n->getter(out);
        return;
    }
    if (n->prop == Prop::Color || n->prop == Prop::Alpha) {
        engine::Color c = n->colorable->color();
        if (n->prop == Prop::Alpha) {
            out[0] = c.a;
        } else {
            out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
        }
        return;
    }
    engine::Transform& tr = n->object->transform();
    switch (n->prop) {
        case Prop::Position: put(tr.position()); break;
        case Prop::LocalPosition: put(tr.localPosition()); break;
        case Prop::LocalScale: put(tr.localScale()); break;
        case Prop::Rotation: out[0] = tr.rotation(); break;
        case Prop::LocalRotation: out[0] = tr.localRotation(); break;
        case Prop::EulerAngles: put(tr.eulerAngles()); break;
        case Prop::LocalEulerAngles: put(tr.localEulerAngles()); break;
        case Prop::Color:
        case Prop::Alpha: break;
    }
}

// Uses the same layout as ReadCurrent: alpha and plain angles sit in v[0]. A property added to one
// must be added to the other.
void System::Write(Node* n, const float* v) {
    if (n->kind == Kind::Value) {
        if (n->setter) n->setter(v);
        return;
    }
    if (n->prop == Prop::Color) {
        n->colorable->SetColor({v[0], v[1], v[2], v[3]});
        return;
    }
    if (n->prop == Prop::Alpha) {
        // Reads the colour afresh and changes only its alpha, so another tween can drive the red,
        // green and blue meanwhile.
        engine::Color c = n->colorable->color();
        c.a = v[0];
        n->colorable->SetColor(c);
        return;
    }
    engine::Transform& tr = n->object->transform();
    Vec3 p{v[0], v[1], v[2]};
    if (n->kind == Kind::Path) {
        tr.SetPosition(p);
        return;
    }
    switch (n->prop) {
        case Prop::Position: tr.SetPosition(p); break;
        case Prop::LocalPosition: tr.SetLocalPosition(p); break;
        case Prop::LocalScale: tr.SetLocalScale(p); break;
        case Prop::Rotation: tr.SetRotation(v[0]); break;
        case Prop::LocalRotation: tr.SetLocalRotation(v[0]); break;
        case Prop::EulerAngles: tr.SetEulerAngles(p); break;
        case Prop::LocalEulerAngles: tr.SetLocalEulerAngles(p); break;
        case Prop::Color:
        case Prop::Alpha: break;
    }
}

void System::ApplyFrom(Node* n) {
    // Shows the from value straight away without starting the tween; the delay and onStart still
    // lie ahead.
    if (n->kind == Kind::Call || n->kind == Kind::Sequence || !n->alive || TargetGone(n)) return;
    float v[4];
    std::copy(n->from, n->from + 4, v);
    Write(n, v);
}

// ---- call-backs and lifetime ---------------------------------------------------------

bool System::Fire(Node* owner, std::function<void()>& slot) {
    if (!slot) return owner->alive;
    DepthGuard guard(this);
    // The call-back may replace itself (OnComplete from inside OnComplete);
    // it runs from a local so that it is never destroyed while it runs.
    std::function<void()> f = std::move(slot);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly. While f
    // runs the slot is empty, so firing it again from inside does nothing unless f has set a new
    // one.
    slot = nullptr;
    f();
    // Put back for later loops and restarts, unless the call-back installed another in its place.
    if (!slot && owner->serial != 0) slot = std::move(f);
    return owner->alive;
}

// Marks the node and its children dead without any call-back. The memory stays until Collect, so
// loops higher up the stack can still read alive.
void System::KillQuietly(Node* n) {
    if (!n->alive) return;
    n->alive = false;
    for (Node* c : n->children) KillQuietly(c);
    needsCollect_ = true;
}

void System::Kill(Node* n, bool complete) {
    // A child of a sequence cannot be killed by itself; its sequence decides.
    if (!n || !n->alive || n->parent) return;
    DepthGuard guard(this);
    // May already kill the node, through autoKill or a call-back; the guard keeps it readable and
    // KillQuietly then returns at once.
    if (complete) Complete(n);
    KillQuietly(n);
}

void System::Complete(Node* n) {
    if (!n || !n->alive || n->parent) return;
    DepthGuard guard(this);
    // An endless tween has no end to jump to, so completing it just ends it.
    if (n->loops < 0) {
        KillQuietly(n);
        return;
    }
    if (TargetGone(n)) {
        KillQuietly(n);
        return;
    }
    // A tween still in its delay has no start and end values yet, and GoTo needs them.
    if (!n->started && !Start(n)) return;
    n->paused = false;
    n->time = n->delay + n->FullDuration();
    GoTo(n, n->FullDuration(), true);
}

// Time goes back to 0, so the delay runs again. As started is left alone, a tween that has run
// keeps its first start values and does not fire onStart again.
void System::Restart(Node* n) {
    if (!n || !n->alive || n->parent) return;
    n->time = 0;
    n->complete = false;
    n->completedLoops = 0;
    n->paused = false;
    n->position = -1;
    if (n->kind == Kind::Sequence) {
        RewindChildren(n);
    } else if (n->started && !TargetGone(n)) {
        Apply(n, 0, 0);
    }
}

bool System::Adopt(Node* seq, Node* child, float at) {
    if (!seq || !child || !seq->alive || seq->kind != Kind::Sequence) return false;
    bool ancestor = false;
    // Begins at seq itself, so neither a sequence nor one of its ancestors can become its own
    // child; Root would never end on such a ring.
    for (Node* p = seq; p; p = p->parent) ancestor = ancestor || p == child;
    if (!child->alive || child->parent || child->started || child->time > 0 || ancestor) {
        engine::log::Warning("tween: only a tween that has not started yet can join a sequence");
        return false;
    }
    // An infinite length would give the sequence no end either.
    if (child->loops < 0) {
        engine::log::Warning("tween: an endless tween plays once inside a sequence");
        child->loops = 1;
    }
    at = std::max(0.0f, at);
    child->parent = seq;
    seq->children.push_back(child);
    seq->childStarts.push_back(at);
    seq->lastInsert = at;
    // Inserted at 1.0 with a delay of 0.5 and 2 loops of 0.5 s, the child ends at 2.5, and the
    // sequence grows to that if it was shorter.
    double end = at + child->delay + child->FullDuration();
    seq->duration = std::max(seq->duration, static_cast<float>(end));
    // The child is still listed in active_ as a top-level tween; Collect takes it out, now or when
    // the outermost guard ends.
    needsCollect_ = true;
    Collect();
    return true;
}

// Children go first, because the reset wipes the list of them. It also sets the serial to 0, which
// stops a second release and makes old handles resolve to null.
void System::Release(Node* n) {
    if (n->serial == 0) return;
    for (Node* c : n->children) Release(c);
    uint32_t slot = n->slot;
    *n = Node{};
    n->slot = slot;
    free_.push_back(slot);
}

// Compacts active_ in place and keeps its order, so tweens continue to run in the order they were
// created.
void System::Collect() {
    if (depth_ > 0 || !needsCollect_) return;
    needsCollect_ = false;
    size_t kept = 0;
    for (Node* n : active_) {
        if (n->serial == 0) continue;  // released with its sequence
        if (!n->alive) {
            // A dead child is left to its root, which releases it along with itself.
            if (!n->parent) Release(n);
            continue;
        }
        if (n->parent) continue;  // moved into a sequence
        active_[kept++] = n;
    }
    active_.resize(kept);
}

// ---- queries over the top level ---------------------------------------------------

int System::ForEachTopLevel(const std::function<bool(Node*)>& pred, const std::function<void(Node*)>& act) {
    // Lets act kill nodes while the loop runs. Tweens that act creates lie beyond count and are
    // not visited.
    DepthGuard guard(this);
    int reached = 0;
    size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        Node* n = active_[i];
        if (!n->alive || n->parent || !pred(n)) continue;
        ++reached;
        act(n);
    }
    return reached;
}

int System::KillAll(bool complete) {
    // Sequences take their children with them, so visiting the top level is enough.
    return ForEachTopLevel([](Node*) { return true; }, [&](Node* n) { Kill(n, complete); });
}

// Paused tweens and completed ones that were kept count too; children of a sequence do not.
int System::ActiveCount() const {
    int count = 0;
    for (const Node* n : active_)
        if (n->alive && !n->parent) ++count;
    return count;
}

}  // namespace tween
