#pragma once
// Work started on threads of its own (downloads), each told to stop and
// waited for when the owner goes away. A job gets the stop flag to watch.
// In the browser build a job runs at once, on the caller's thread.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class BackgroundJobs {
public:
    BackgroundJobs() = default;
    ~BackgroundJobs() { StopAll(); }
    BackgroundJobs(const BackgroundJobs&) = delete;
    BackgroundJobs& operator=(const BackgroundJobs&) = delete;

    void Start(std::function<void(const std::atomic<bool>& stop)> job) {
#ifdef __EMSCRIPTEN__
        // A page has no threads: the job runs here and now.
        job(stop_);
#else
        std::lock_guard lock(mutex_);
        threads_.emplace_back([this, job = std::move(job)] { job(stop_); });
#endif
    }
    // Asks every job to stop and waits for all of them.
    void StopAll() {
        stop_ = true;
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(mutex_);
            threads.swap(threads_);
        }
        for (auto& t : threads)
            if (t.joinable()) t.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::thread> threads_;
};
