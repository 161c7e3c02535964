#pragma once
// A locked first-in-first-out queue of actions: any thread posts, the main
// thread drains it once per frame.
#include <deque>
#include <functional>
#include <mutex>

class MainThreadQueue {
public:
    using Action = std::function<void()>;

    void Post(Action action) {
        std::lock_guard lock(mutex_);
        actions_.push_back(std::move(action));
    }
    bool Empty() const {
        std::lock_guard lock(mutex_);
        return actions_.empty();
    }
    size_t Size() const {
        std::lock_guard lock(mutex_);
        return actions_.size();
    }
    // Runs the oldest actions while `ready` allows, including those posted
    // meanwhile. An action that fails is logged and ends this frame's drain;
    // the rest wait, in order, for the next. `ready` is asked only when an
    // action is waiting.
    void Drain(const char* owner, const std::function<bool()>& ready = {});

private:
    bool TakeOldest(Action& out);
    mutable std::mutex mutex_;
    std::deque<Action> actions_;
};
