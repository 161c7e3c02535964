#pragma once
// The game's tweening library: delayed calls, tweens of transforms, tints and
// plain values, Catmull-Rom path moves, sequences, ids and kill-all.
//
//   tween::Move(hand, {3, 1, 0}, 0.2f).SetEase(tween::Ease::Flash).OnComplete([this] { Land(); });
//   tween::DelayedCall(1.5f, [] { GameController::Instance->OnEndGame(false); });
//   tween::KillAll();  // a new level play: nothing of the old one runs on
//
// Everything runs on the main thread, once per frame after the components'
// Update. Every tween, sequence and delayed call ignores the engine's time
// scale unless told otherwise (SetUpdate(false), or Defaults().ignoreTimeScale),
// because every timed step of this game counts real seconds.
//
// A tween starts on the first frame after it is made (its delay counts from
// there, the frame it was made in included) and reads its start value when its
// delay is over. A tween whose target object or component is destroyed ends
// quietly: no call-back runs.
//
// The handles (Tween, Sequence) are small values that name a tween by slot and
// serial number; they stay safe to use after the tween has ended (every call
// then does nothing) and after the engine is gone.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/colorable.h"
#include "platform/engine/core/math.h"
#include "platform/tween/curve.h"
#include "platform/tween/ease.h"

namespace engine {
class Object;
class GameObject;
}  // namespace engine

namespace tween {

enum class LoopType {
    Restart,      // every loop starts again from the start value
    Yoyo,         // every other loop runs backwards
    Incremental,  // every loop goes on from where the last one ended
};

// Library-wide defaults, read when a tween is made.
struct Settings {
    Ease ease = Ease::OutQuad;
    // Count real seconds (the engine's unscaled frame time).
    bool ignoreTimeScale = true;
    // Kill a tween when it completes (false keeps it, paused at its end, so
    // that it can be restarted).
    bool autoKill = true;
};
Settings& Defaults();

namespace detail {
struct Node;
// Names one node of the tween system: slot and serial number.
struct Ref {
    uint32_t slot = 0;
    uint64_t serial = 0;
};
Node* Resolve(Ref r);

// What tweens and sequences have in common; calls return the derived handle
// so that they chain.
template <class Derived>
class Controls {
public:
    // Seconds before the tween starts.
    Derived& SetDelay(float seconds);
    // `loops` runs (1 by default), or -1 for endless.
    Derived& SetLoops(int loops, LoopType type = LoopType::Restart);
    // An id for Kill(id), Pause(id), Play(id); several tweens may share one.
    Derived& SetId(std::string id);
    // true: real seconds (the default); false: game seconds, stopped by a time scale of 0.
    Derived& SetUpdate(bool ignoreTimeScale);
    Derived& SetAutoKill(bool autoKill);
    // Links the tween to an object: destroying it ends the tween quietly, and
    // Kill(object) finds it. Transform and tint tweens link to their target by themselves.
    Derived& SetTarget(engine::Object* target);
    Derived& OnStart(std::function<void()> f);
    // After every step (every frame while it runs).
    Derived& OnUpdate(std::function<void()> f);
    // At the end of every loop.
    Derived& OnStepComplete(std::function<void()> f);
    Derived& OnComplete(std::function<void()> f);

    Derived& Pause();
    Derived& Play();
    // Back to the start (the delay included) and playing.
    Derived& Restart();
    // Straight to the end, with the completion call-back. An endless tween is killed instead.
    void Complete();
    // Ends it; with `complete`, as Complete() first.
    void Kill(bool complete = false);

    // Not killed (a finished tween kept by SetAutoKill(false) is still active).
    bool IsActive() const;
    // Active, not paused and not at its end.
    bool IsPlaying() const;
    // Active and at its end: only a tween kept by SetAutoKill(false) is ever seen so.
    bool IsComplete() const;
    // Seconds played since the start, delay excluded, loops included.
    float Elapsed() const;
    // One loop's length, delay excluded.
    float Duration() const;
    const std::string& id() const;

    explicit operator bool() const { return IsActive(); }
    Ref ref() const { return ref_; }

protected:
    Controls() = default;
    explicit Controls(Ref r) : ref_(r) {}
    Derived& self() { return static_cast<Derived&>(*this); }
    Ref ref_;
};
}  // namespace detail

// A tween of one value: a transform property, a tint, a path or a plain value.
class Tween : public detail::Controls<Tween> {
public:
    Tween() = default;
    explicit Tween(detail::Ref r) : Controls(r) {}

    Tween& SetEase(Ease ease);
    Tween& SetEase(Ease ease, float amplitude, float period = 0);
    Tween& SetEase(const AnimationCurve& curve);
    // The end value is an offset from the start value.
    Tween& SetRelative(bool relative = true);
    // An explicit start value instead of the target's value when the tween
    // starts; the target takes it at once. A single number serves every
    // component (From(0.0f) on a scale tween starts it at zero size).
    Tween& From(float v);
    Tween& From(engine::Vec2 v);
    Tween& From(engine::Vec3 v);
    Tween& From(engine::Color v);
};

// A timeline of tweens, intervals and call-backs, played as one.
class Sequence : public detail::Controls<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(detail::Ref r) : Controls(r) {}

    // A tween (or sequence) that has not started yet moves into this sequence;
    // set its options before adding it. Endless loops play once here.
    Sequence& Append(const Tween& t);
    Sequence& Append(const Sequence& s);
    // At the same time as the last one added.
    Sequence& Join(const Tween& t);
    Sequence& Join(const Sequence& s);
    // At `seconds` from the sequence's start.
    Sequence& Insert(float seconds, const Tween& t);
    Sequence& Insert(float seconds, const Sequence& s);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> f);
    Sequence& InsertCallback(float seconds, std::function<void()> f);
};

// ---- Delayed calls ----------------------------------------------------------

// Calls `f` once, `seconds` from now (real seconds unless `ignoreTimeScale` is false).
Tween DelayedCall(float seconds, std::function<void()> f, bool ignoreTimeScale = Defaults().ignoreTimeScale);

// ---- Transforms (the object's own transform) ---------------------------------

Tween Move(engine::GameObject* target, engine::Vec3 to, float duration);       // world position
Tween LocalMove(engine::GameObject* target, engine::Vec3 to, float duration);  // local position
Tween Scale(engine::GameObject* target, engine::Vec3 to, float duration);      // local scale
Tween Scale(engine::GameObject* target, float to, float duration);             // uniform local scale
// Rotation in degrees. Angles are not wrapped: 0 to 360 is one full turn.
Tween Rotate(engine::GameObject* target, float toZ, float duration);  // world z
Tween LocalRotate(engine::GameObject* target, float toZ, float duration);
Tween Rotate(engine::GameObject* target, engine::Vec3 toEuler, float duration);  // world Euler angles
Tween LocalRotate(engine::GameObject* target, engine::Vec3 toEuler, float duration);
// Along a Catmull-Rom path from the object's position through `points` (world
// positions; offsets from the start with SetRelative), x, y and z alike, at
// constant speed (the ease shapes the progress along the length).
Tween Path(engine::GameObject* target, std::vector<engine::Vec3> points, float duration, int resolution = 10);

// ---- Tints --------------------------------------------------------------------

Tween Color(engine::Colorable* target, engine::Color to, float duration);
// Only the alpha; red, green and blue are read afresh at every step.
Tween Fade(engine::Colorable* target, float toAlpha, float duration);
// The same through a getter and a setter (anything with a colour).
Tween Color(std::function<engine::Color()> getter, std::function<void(engine::Color)> setter, engine::Color to,
            float duration);
Tween Fade(std::function<engine::Color()> getter, std::function<void(engine::Color)> setter, float toAlpha,
           float duration);

// ---- Plain values (T is float, Vec2, Vec3 or Color) -------------------------

// From `from` to `to`, handing every step's value to `onValue`.
template <class T>
Tween To(T from, T to, float duration, std::function<void(T)> onValue);
// From the getter's value when the tween starts to `to`, through the setter.
template <class T>
Tween To(std::function<T()> getter, std::function<void(T)> setter, T to, float duration);

// ---- Sequences, ids, kills ------------------------------------------------------

Sequence NewSequence();
// A fresh id, unique for the whole run ("tween#17").
std::string NewId();

// These act on tweens and sequences that are not inside a sequence; they
// return how many they reached.
int Kill(const std::string& id, bool complete = false);
// Tweens linked to `target`, or (for an object) to one of its components.
int Kill(engine::Object* target, bool complete = false);
// Every tween, sequence and delayed call; without `complete`, no call-back runs.
int KillAll(bool complete = false);
int Pause(const std::string& id);
int Play(const std::string& id);
int Restart(const std::string& id);
int Complete(const std::string& id);
// Live tweens, sequences and delayed calls (not counting those inside sequences).
int ActiveCount();
bool IsTweening(engine::Object* target);

// ---- Value types ----------------------------------------------------------------

namespace detail {
template <class T>
struct Value;
template <>
struct Value<float> {
    static constexpr int dims = 1;
    static void Write(float v, float* o) { o[0] = v; }
    static float Read(const float* o) { return o[0]; }
};
template <>
struct Value<engine::Vec2> {
    static constexpr int dims = 2;
    static void Write(engine::Vec2 v, float* o) { o[0] = v.x, o[1] = v.y; }
    static engine::Vec2 Read(const float* o) { return {o[0], o[1]}; }
};
template <>
struct Value<engine::Vec3> {
    static constexpr int dims = 3;
    static void Write(engine::Vec3 v, float* o) { o[0] = v.x, o[1] = v.y, o[2] = v.z; }
    static engine::Vec3 Read(const float* o) { return {o[0], o[1], o[2]}; }
};
template <>
struct Value<engine::Color> {
    static constexpr int dims = 4;
    static void Write(engine::Color v, float* o) { o[0] = v.r, o[1] = v.g, o[2] = v.b, o[3] = v.a; }
    static engine::Color Read(const float* o) { return {o[0], o[1], o[2], o[3]}; }
};

using RawGetter = std::function<void(float*)>;
using RawSetter = std::function<void(const float*)>;
// A value tween over `dims` floats; `getter` may be empty when `from` is given.
Tween MakeValue(int dims, const float* from, const float* to, float duration, RawGetter getter, RawSetter setter);
}  // namespace detail

template <class T>
Tween To(T from, T to, float duration, std::function<void(T)> onValue) {
    using V = detail::Value<T>;
    float f[4] = {}, t[4] = {};
    V::Write(from, f);
    V::Write(to, t);
    return detail::MakeValue(V::dims, f, t, duration, nullptr, [cb = std::move(onValue)](const float* v) {
        if (cb) cb(V::Read(v));
    });
}

template <class T>
Tween To(std::function<T()> getter, std::function<void(T)> setter, T to, float duration) {
    using V = detail::Value<T>;
    float t[4] = {};
    V::Write(to, t);
    return detail::MakeValue(
        V::dims, nullptr, t, duration,
        [g = std::move(getter)](float* out) {
            if (g) V::Write(g(), out);
        },
        [s = std::move(setter)](const float* v) {
            if (s) s(V::Read(v));
        });
}

}  // namespace tween
