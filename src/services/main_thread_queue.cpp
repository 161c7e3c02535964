/*
 * Runs queued actions one at a time outside the lock, so an action may post to the same queue
 * without deadlocking.
 */
#include "services/main_thread_queue.h"

#include <exception>

#include "platform/engine/log.h"

bool MainThreadQueue::TakeOldest(Action& out) {
    std::lock_guard lock(mutex_);
    if (actions_.empty()) return false;
    out = std::move(actions_.front());
    actions_.pop_front();
    return true;
}

void MainThreadQueue::Drain(const char* owner, const std::function<bool()>& ready) {
    while (!Empty()) {
        if (ready && !ready()) return;
        Action action;
        // Empty() has released the lock by now, so the queue is checked again here.
        if (!TakeOldest(action)) return;
        try {
            if (action) action();
        } catch (const std::exception& e) {
            engine::log::Error("{}: a queued action failed: {}", owner, e.what());
            return;
        }
    }
}
