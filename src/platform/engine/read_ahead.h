#pragma once
// The threads that read files ahead (templates, skeletons) while the main
// thread starts the game and plays. They are few, so that on a small phone
// (two cores) they leave the main thread its core, and they take the work
// in the order the game needs it: what the first frame builds, then what it
// shows, then what is shown later, the largest file of the level's end last.
// A browser page has no threads: nothing is queued there, and whoever asked
// reads the file when it is first wanted.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine::read_ahead {

enum class Rank {
    First,  // what the first frame builds: the main scene, the level's template
    Soon,   // what the first frame shows: the skeletons of active objects
    Later,  // what is shown at some moment of play: the skeletons of hidden objects
    Last,   // large and wanted only at the end of a level: the pose skeleton
};

// How many read-ahead threads a machine of `cores` cores gets: one core
// stays the main thread's, and a few threads are all that reading needs.
int ThreadsFor(int cores);
// The cores this process may run on (its CPU affinity where the system
// tells it, else the machine's count), at least one.
int UsableCores();
// ThreadsFor(UsableCores()), worked out once.
int Threads();

// The waiting jobs, in the order they are taken: a lower rank first, each
// rank in the order queued. Keeps no lock of its own.
class Order {
public:
    struct Job {
        std::string key;
        Rank rank;
        std::function<void()> run;
    };
    void Push(Job job);
    // The next job, taken out; nothing when none waits.
    std::optional<Job> Pop();
    bool Empty() const { return jobs_.empty(); }
    size_t Size() const { return jobs_.size(); }
    void Clear() { jobs_.clear(); }

private:
    std::deque<Job> jobs_;
};

class AnyReading;

// The threads and their queue. The game shares one set (Shared()); a test
// may make its own.
class Lanes {
public:
    // The game's threads, made when first wanted and stopped at exit.
    static Lanes& Shared();
    // Up to `most` threads, started as work comes.
    explicit Lanes(int most = Threads());
    // Stops, then waits for the jobs under way.
    ~Lanes();
    Lanes(const Lanes&) = delete;
    Lanes& operator=(const Lanes&) = delete;

    // False when no thread can be had (a browser page, or stopped): nothing is queued then.
    bool Queue(Order::Job job);
    // Queues a job that reads `reading` (AnyReading below) unless somebody has begun it by then.
    bool Queue(std::string key, Rank rank, std::shared_ptr<AnyReading> reading);
    // Takes no more work and drops every job still waiting; those under way finish.
    void Stop();
    // Blocks until no job waits or runs.
    void WaitUntilIdle();

private:
    void Work();

    const int most_;
    std::mutex mutex_;
    std::condition_variable wake_;     // the threads: a job queued, or the end
    std::condition_variable idleAll_;  // WaitUntilIdle: nothing left
    Order order_;
    std::vector<std::thread> threads_;
    int idle_ = 0;     // threads waiting for a job
    int running_ = 0;  // jobs under way
    bool stopping_ = false;
};

// Queues `run` for a read-ahead thread; `key` names it (the file's path).
// Safe to call from any thread, a read-ahead job included. False when no
// thread can be had (a browser page): nothing is queued then.
bool Queue(std::string key, Rank rank, std::function<void()> run);
// Blocks until no job waits or runs (tests).
void WaitUntilIdle();

// One file read ahead: queued for the threads, it is read by whichever thread
// begins it first (a read-ahead thread, or the main thread wanting it before
// any thread began it) while whoever else asks for it waits. Its owner and
// its queued job share it; Reading<Result> below keeps what the reading gave.
class AnyReading {
public:
    virtual ~AnyReading() = default;

    // Reads it unless somebody has begun it; true when this call read it.
    bool ReadIfNotBegun();
    // Whether it has been read (or forgotten).
    bool Done() const;
    // Blocks until it is read, reading nothing here and counting no waiting (tests, clearing).
    void WaitUntilDone() const;
    // Forgets it unless somebody has begun it: nobody reads it then, and whoever
    // asks for it afterwards gets an empty result. True when forgotten.
    bool Forget();

    // Offers a share of the reading this thread is doing (a part that any
    // thread may do) to whoever waits for it, who takes it on once instead of
    // only waiting. Nothing happens on a thread that reads nothing.
    static void OfferShare(std::function<void()> share);

protected:
    // Reads it here unless somebody has begun it, else waits until it is read,
    // taking on a share offered meanwhile; the time spent waiting counts as the
    // main thread's waiting (Engine's timing). Throws again what the reading
    // threw, to every asker.
    void Await();

private:
    enum class State { Queued, Begun, Done };
    virtual void Read() = 0;
    // With `lock` held and the state Queued: reads it on this thread and
    // returns, unlocked, what the reading threw.
    std::exception_ptr ReadHere(std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;  // read, or a share offered
    State state_ = State::Queued;
    std::function<void()> share_;  // offered while it is read
    std::exception_ptr fault_;     // what the reading threw
};

template <class Result>
class Reading final : public AnyReading {
public:
    // `read` runs once, on whichever thread begins the reading.
    explicit Reading(std::function<Result()> read) : read_(std::move(read)) {}

    // What the reading gave, read here or waited for as Await says; the same for every asker.
    const Result& Get() {
        Await();
        return result_;
    }

private:
    void Read() override {
        // Only the thread that began it writes these, before the reading is marked done.
        result_ = read_();
        read_ = nullptr;
    }

    std::function<Result()> read_;
    Result result_{};
};

// Queues `reading` for a read-ahead thread, which reads it unless somebody has
// begun it. False when no thread can be had (a browser page): it stays queued
// then, and whoever first asks for it reads it.
bool Queue(std::string key, Rank rank, std::shared_ptr<AnyReading> reading);

}  // namespace engine::read_ahead
