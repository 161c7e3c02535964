#include "platform/engine/read_ahead.h"

#include <algorithm>
#include <system_error>
#include <utility>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sched.h>
#endif

#include "platform/engine/core/engine.h"
#include "platform/engine/core/frame_timing.h"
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

Lanes& Lanes::Shared() {
    static Lanes lanes;
    return lanes;
}

Lanes::Lanes(int most) : most_(most) {
    // The resource folders' lists are made before the threads, so that
    // they outlive them (the jobs read files through them until joined).
    (void)engine::resources::Roots();
}

Lanes::~Lanes() {
    Stop();
    for (std::thread& t : threads_) t.join();
}

bool Lanes::Queue(Order::Job job) {
#ifdef __EMSCRIPTEN__
    (void)job;
    return false;
#else
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    // A thread more while the jobs waiting outnumber the threads free to take them.
    if (static_cast<int>(order_.Size()) >= idle_ && static_cast<int>(threads_.size()) < most_) {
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
#endif
}

bool Lanes::Queue(std::string key, Rank rank, std::shared_ptr<AnyReading> reading) {
    return Queue(Order::Job{std::move(key), rank, [reading = std::move(reading)] { reading->ReadIfNotBegun(); }});
}

void Lanes::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        order_.Clear();
    }
    wake_.notify_all();
    idleAll_.notify_all();
}

void Lanes::WaitUntilIdle() {
    std::unique_lock lock(mutex_);
    idleAll_.wait(lock, [&] { return order_.Empty() && running_ == 0; });
}

void Lanes::Work() {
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

bool Queue(std::string key, Rank rank, std::function<void()> run) {
    return Lanes::Shared().Queue(Order::Job{std::move(key), rank, std::move(run)});
}

bool Queue(std::string key, Rank rank, std::shared_ptr<AnyReading> reading) {
    return Lanes::Shared().Queue(std::move(key), rank, std::move(reading));
}

void WaitUntilIdle() { Lanes::Shared().WaitUntilIdle(); }

namespace {
// The reading this thread is doing, for OfferShare.
thread_local AnyReading* readingHere = nullptr;
}  // namespace

bool AnyReading::ReadIfNotBegun() {
    std::unique_lock lock(mutex_);
    if (state_ != State::Queued) return false;
    (void)ReadHere(lock);
    return true;
}

std::exception_ptr AnyReading::ReadHere(std::unique_lock<std::mutex>& lock) {
    state_ = State::Begun;
    lock.unlock();
    AnyReading* outer = std::exchange(readingHere, this);
    std::exception_ptr fault;
    try {
        Read();
    } catch (...) {
        fault = std::current_exception();
    }
    readingHere = outer;
    lock.lock();
    fault_ = fault;
    state_ = State::Done;
    // A share offered is of no use now: what it holds is let go.
    std::function<void()> share = std::move(share_);
    share_ = nullptr;
    changed_.notify_all();
    lock.unlock();
    return fault;
}

bool AnyReading::Done() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Done;
}

void AnyReading::WaitUntilDone() const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return state_ == State::Done; });
}

bool AnyReading::Forget() {
    std::lock_guard lock(mutex_);
    if (state_ != State::Queued) return false;
    state_ = State::Done;
    changed_.notify_all();
    return true;
}

void AnyReading::OfferShare(std::function<void()> share) {
    AnyReading* reading = readingHere;
    if (!reading) return;
    std::lock_guard lock(reading->mutex_);
    reading->share_ = std::move(share);
    reading->changed_.notify_all();
}

void AnyReading::Await() {
    std::unique_lock lock(mutex_);
    std::exception_ptr fault;
    if (state_ == State::Queued) {
        fault = ReadHere(lock);
    } else {
        if (state_ != State::Done) {
            // Begun on another thread, not done yet: the time spent here is
            // waiting, but for a share of the reading where it offers one.
            double waited = 0;
            bool helped = false;
            while (state_ != State::Done) {
                const double before = engine::SteadySeconds();
                changed_.wait(lock, [&] { return state_ == State::Done || (!helped && share_); });
                waited += engine::SteadySeconds() - before;
                if (state_ != State::Done && !helped) {
                    helped = true;
                    std::function<void()> share = share_;
                    lock.unlock();
                    share();
                    lock.lock();
                }
            }
            if (engine::Engine::HasCurrent()) engine::Engine::Current().AddWaiting(waited);
        }
        fault = fault_;
        lock.unlock();
    }
    if (fault) std::rethrow_exception(fault);
}

}  // namespace engine::read_ahead
