#pragma once
// The tween system: the engine subsystem that owns every tween, sequence and
// delayed call and advances them once per frame, after Update.
//
// Nodes live in a pool of slots that only grows; a finished node goes back to
// the free list and its slot is reused under a new serial number, so a frame
// in steady state allocates nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/colorable.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/handle.h"
#include "platform/tween/path.h"
#include "platform/tween/tween.h"

namespace tween {

namespace detail {

enum class Kind : uint8_t { Property, Value, Path, Call, Sequence };

// What a Property node writes.
enum class Prop : uint8_t {
    Position,
    LocalPosition,
    LocalScale,
    Rotation,
    LocalRotation,
    EulerAngles,
    LocalEulerAngles,
    Color,
    Alpha,
};

struct Node {
    // Read by every frame's step, kept together at the front.
    bool alive = false;
    bool started = false;  // start value read (and OnStart called)
    bool paused = false;
    bool complete = false;  // reached the end of its last loop
    bool guarded = false;   // has a target whose destruction ends it
    bool ignoreTimeScale = true;
    bool autoKill = true;
    Kind kind = Kind::Call;
    Prop prop = Prop::Position;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    int loops = 1;  // -1: endless
    int completedLoops = 0;
    float delay = 0;
    float duration = 0;
    double time = 0;       // seconds since the start of the delay (top level only)
    double position = -1;  // last position played, delay excluded
    EaseParams easeParams{};
    float start[4] = {}, end[4] = {};  // the values, once started
    Node* parent = nullptr;
    engine::GameObject* object = nullptr;    // transform and path tweens
    engine::Colorable* colorable = nullptr;  // tint tweens
    engine::Handle<engine::Object> guard;
    std::shared_ptr<const AnimationCurve> curve;
    std::function<void()> onUpdate;

    // Identity: the slot in the pool and the serial number handles compare.
    uint32_t slot = 0;
    uint64_t serial = 0;  // 0 while the slot is free

    // Less often used.
    bool relative = false;
    bool hasFrom = false;
    bool reached = false;  // inside a sequence: its start time has been passed
    int dims = 0;
    float from[4] = {}, to[4] = {};  // as given
    RawGetter getter;
    RawSetter setter;
    std::vector<engine::Vec3> waypoints;
    int resolution = CatmullRomPath::kDefaultResolution;
    CatmullRomPath path;
    std::string id;
    std::function<void()> onStart, onStepComplete, onComplete;

    // Sequences: children in the order added, each with its start time.
    std::vector<Node*> children;
    std::vector<float> childStarts;
    float lastInsert = 0;

    // Full length: delay excluded, every loop included (infinite when endless).
    double FullDuration() const;
};

}  // namespace detail

class System final : public engine::Subsystem {
public:
    System();
    ~System() override;

    // The current engine's tween system, installed on first use.
    static System& Get();
    // The current engine's tween system if there is one (never installs).
    static System* Find();

    void AfterUpdate(float dt, float unscaledDt) override;

    // ---- used by the handles and the free functions ----
    detail::Node* Create(detail::Kind kind);
    detail::Node* Resolve(detail::Ref r) const;
    static detail::Ref RefOf(const detail::Node* n) { return {n->slot, n->serial}; }

    // Takes `child` (not yet started, not in a sequence) into `sequence` at `at` seconds.
    bool Adopt(detail::Node* sequence, detail::Node* child, float at);
    void Kill(detail::Node* n, bool complete);
    void Complete(detail::Node* n);
    void Restart(detail::Node* n);
    // Puts the target at the explicit start value at once.
    void ApplyFrom(detail::Node* n);

    // Top-level nodes matching `pred`, killed, paused, ... ; returns how many.
    int ForEachTopLevel(const std::function<bool(detail::Node*)>& pred, const std::function<void(detail::Node*)>& act);
    int KillAll(bool complete);
    int ActiveCount() const;

    // Slots ever made (free ones included): the pool's size, for tests and benchmarks.
    size_t poolSize() const { return nodes_.size(); }

private:
    struct DepthGuard;
    void Advance(detail::Node* n, double dt);
    bool Start(detail::Node* n);
    // Plays `n` at `position` (delay excluded); returns false if `n` died on the way.
    bool GoTo(detail::Node* n, double position, bool callbacks);
    void Apply(detail::Node* n, int loop, float t);
    void ReadCurrent(detail::Node* n, float* out) const;
    void Write(detail::Node* n, const float* v);
    bool DriveChildren(detail::Node* seq, double local, bool forward, bool callbacks);
    void RewindChildren(detail::Node* seq);
    // Asked of every top-level node every frame: kept inline.
    bool TargetGone(const detail::Node* n) const { return n->guarded && !n->guard.get(); }
    bool Fire(detail::Node* owner, std::function<void()>& slot);
    void KillQuietly(detail::Node* n);
    void Release(detail::Node* n);
    void Collect();
    detail::Node* Root(detail::Node* n) const;

    std::vector<std::unique_ptr<detail::Node>> nodes_;
    std::vector<uint32_t> free_;
    std::vector<detail::Node*> active_;  // top-level nodes in creation order
    int depth_ = 0;                      // inside the update pass or a call-back
    bool needsCollect_ = false;
};

}  // namespace tween
