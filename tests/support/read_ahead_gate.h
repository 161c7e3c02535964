#pragma once
// Keeps every read-ahead thread busy until released, so that a test knows
// that no thread begins what it queues meanwhile.
#include <condition_variable>
#include <mutex>

#include "platform/engine/read_ahead.h"

namespace testing_support {

class ReadAheadGate {
public:
    // Returns once every read-ahead thread holds here.
    ReadAheadGate() {
        for (int i = 0; i < engine::read_ahead::Threads(); ++i)
            engine::read_ahead::Queue("gate", engine::read_ahead::Rank::First, [this] { Hold(); });
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return held_ == engine::read_ahead::Threads(); });
    }
    ~ReadAheadGate() {
        Release();
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return held_ == 0; });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    void Hold() {
        std::unique_lock lock(mutex_);
        ++held_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
        --held_;
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    int held_ = 0;
    bool open_ = false;
};

}  // namespace testing_support
