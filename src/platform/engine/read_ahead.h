#pragma once
// The threads that read files ahead (templates, skeletons) while the main
// thread starts the game and plays. They are few, so that on a small phone
// (two cores) they leave the main thread its core, and they take the work
// in the order the game needs it: what the first frame builds, then what it
// shows, then what is shown later, the largest file of the level's end last.
// A browser page has no threads: nothing is queued there, and whoever asked
// reads the file when it is first wanted.
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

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

// Queues `run` for a read-ahead thread; `key` names it (the file's path).
// Safe to call from any thread, a read-ahead job included. False when no
// thread can be had (a browser page): nothing is queued then.
bool Queue(std::string key, Rank rank, std::function<void()> run);
// Blocks until no job waits or runs (tests).
void WaitUntilIdle();

}  // namespace engine::read_ahead
