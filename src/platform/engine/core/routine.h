#pragma once
// Routines: C++20 coroutines owned by a component that wait across frames.
//
//   engine::Routine Blink(Sprite* s) {
//       co_await engine::WaitSeconds(0.5f);
//       s->SetVisible(false);
//   }
//   StartRoutine(Blink(sprite));
//
// A routine runs on the main thread; it is resumed after the frame's updates
// and stops, never to be resumed, when its owner is disabled or destroyed.
#include <functional>
#include <utility>
#include "platform/engine/core/coroutine.h"

namespace engine {

struct RoutineWait {
    enum class Kind { NextFrame, Seconds, UnscaledSeconds, Until } kind = Kind::NextFrame;
    float seconds = 0;
    std::function<bool()> until;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        double waitStarted = 0;  // clock reading when the wait began
        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { throw; }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool done() const { return !h_ || h_.done(); }
    Handle handle() const { return h_; }
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }

private:
    Handle h_;
};

// Awaitable that records what the routine waits for and suspends it.
struct RoutineAwait {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

inline RoutineAwait NextFrame() { return {{RoutineWait::Kind::NextFrame, 0, {}}}; }
inline RoutineAwait WaitSeconds(float s) { return {{RoutineWait::Kind::Seconds, s, {}}}; }
inline RoutineAwait WaitSecondsUnscaled(float s) { return {{RoutineWait::Kind::UnscaledSeconds, s, {}}}; }
inline RoutineAwait WaitUntil(std::function<bool()> pred) { return {{RoutineWait::Kind::Until, 0, std::move(pred)}}; }

// Identifies one started routine so that it can be stopped alone.
struct RoutineId {
    unsigned value = 0;
    explicit operator bool() const { return value != 0; }
};

}  // namespace engine
