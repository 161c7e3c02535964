#include "platform/engine/read_ahead.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sched.h>
#endif

#include "platform/engine/resources.h"

namespace engine::read_ahead {

int ThreadsFor(int cores) {
    // Three keep a large machine's reading short; more would only wait on the disk and each other.
    constexpr int kMost = 3;
    return std::clamp(cores - 1, 1, kMost);
}

int UsableCores() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // A process held to some cores (taskset, a container) sees the machine's
    // count in hardware_concurrency, not its own.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
#endif
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int Threads() {
    static const int threads = ThreadsFor(UsableCores());
    return threads;
}

void Order::Push(Job job) {
    // Behind every job of the same rank or a lower one.
    auto at = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.rank > job.rank; });
    jobs_.insert(at, std::move(job));
}

std::optional<Order::Job> Order::Pop() {
    if (jobs_.empty()) return std::nullopt;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    return job;
}

namespace {

#ifndef __EMSCRIPTEN__
// The threads, started as work comes (up to Threads()), and their queue.
class Lanes {
public:
    static Lanes& Get() {
        static Lanes lanes;
        return lanes;
    }

    Lanes() {
        // The resource folders' lists are made before the threads, so that
        // they outlive them (the jobs read files through them until joined).
        (void)engine::resources::Roots();
    }

    ~Lanes() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            order_.Clear();
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    bool Queue(Order::Job job) {
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        // A thread more while the jobs waiting outnumber the threads free to take them.
        if (static_cast<int>(order_.Size()) >= idle_ && static_cast<int>(threads_.size()) < Threads()) {
            try {
                threads_.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                // No thread to be had: with none at all, whoever asked reads when it wants the file.
                if (threads_.empty()) return false;
            }
        }
        order_.Push(std::move(job));
        wake_.notify_one();
        return true;
    }

    void WaitUntilIdle() {
        std::unique_lock lock(mutex_);
        idleAll_.wait(lock, [&] { return order_.Empty() && running_ == 0; });
    }

private:
    void Work() {
        std::unique_lock lock(mutex_);
        while (true) {
            ++idle_;
            wake_.wait(lock, [&] { return stopping_ || !order_.Empty(); });
            --idle_;
            if (stopping_) return;
            std::optional<Order::Job> job = order_.Pop();
            ++running_;
            lock.unlock();
            job->run();
            job.reset();
            lock.lock();
            --running_;
            if (order_.Empty() && running_ == 0) idleAll_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;     // the threads: a job queued, or the end
    std::condition_variable idleAll_;  // WaitUntilIdle: nothing left
    Order order_;
    std::vector<std::thread> threads_;
    int idle_ = 0;     // threads waiting for a job
    int running_ = 0;  // jobs under way
    bool stopping_ = false;
};
#endif

}  // namespace

bool Queue(std::string key, Rank rank, std::function<void()> run) {
#ifdef __EMSCRIPTEN__
    (void)key, (void)rank, (void)run;
    return false;
#else
    return Lanes::Get().Queue(Order::Job{std::move(key), rank, std::move(run)});
#endif
}

void WaitUntilIdle() {
#ifndef __EMSCRIPTEN__
    Lanes::Get().WaitUntilIdle();
#endif
}

}  // namespace engine::read_ahead
