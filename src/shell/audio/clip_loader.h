#pragma once
// Sound clips decoded on a worker thread. A music track is a few megabytes of
// samples, and even an effect takes a while to read: decoding either on the
// main thread when it is first played would stall that frame. Clips are
// started early (`Start`: at start-up, at a level's load) and taken when
// wanted: `TryTake` never waits (music, which can start a few frames late),
// `Take` waits for a decode under way and decodes one still queued at once
// (an effect plays now or never).
//
// Two workers decode in order: one the clips wanted soon (effects), one the
// others (music), so that a long track never holds an effect back; the
// second waits while the first has work. The soon lane decodes by the moment
// each clip is wanted (`when`, earliest first; in the order started within
// one moment), so that an effect queued late but wanted early is not held
// back behind those of the level's end.
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {
class AudioClip;
}

class ClipLoader {
public:
    // Decodes one file; fills `whyNot` instead of logging when it cannot.
    using Decoder = std::function<std::shared_ptr<engine::AudioClip>(const std::string& path, std::string* whyNot)>;
    // The decoder of every loader made afterwards (tests hold a decode back with it).
    static Decoder& decoder();

    enum class Priority { Soon, Later };

    ClipLoader();
    // Drops what is still queued and waits for the decode under way.
    ~ClipLoader();
    ClipLoader(const ClipLoader&) = delete;
    ClipLoader& operator=(const ClipLoader&) = delete;

    // Queues `path` for decoding, unless it is queued, decoded or in the
    // resource cache. `when` orders the soon lane (smaller first).
    void Start(const std::string& path, Priority priority = Priority::Later, int when = 0);
    // The decoded clip (null for one that cannot be read, reported once), or
    // nothing while it is still decoding. A path never started is decoded
    // here and now. Taken clips go into the resource cache.
    std::optional<std::shared_ptr<engine::AudioClip>> TryTake(const std::string& path);
    // The same, waiting for a decode under way (the wait counts as the
    // frame's waiting); a clip still queued is decoded here and now.
    std::shared_ptr<engine::AudioClip> Take(const std::string& path);
    bool IsDecoding(const std::string& path) const { return results_.count(path) > 0; }
    // Decodes here, beside the soon lane's worker, what that lane still has
    // queued, then waits for the clip the worker is decoding: for the end of
    // start-up, where a worker may not have had a core yet on a small machine.
    void FinishSoon();
    // Blocks until every clip started (or `path` only) has decoded (tests, for a start on a known frame).
    void WaitAll() const;
    void Wait(const std::string& path) const;
    // The paths of a lane still waiting for its worker, in the order they will decode (tests).
    std::vector<std::string> Queued(Priority priority);

private:
    struct Result {
        std::shared_ptr<engine::AudioClip> clip;
        std::string whyNot;
    };
    struct Job {
        std::string path;
        int when = 0;
        std::promise<Result> done;
    };
    struct Lane {
        std::deque<Job> jobs;
        std::thread worker;
    };
    void Work(Lane& lane);
    // One clip through the decoder, its refusal kept for the main thread to report.
    Result Decode(const std::string& path) const;
    std::shared_ptr<engine::AudioClip> Finish(std::map<std::string, std::future<Result>>::iterator it);
    // Reports a clip that cannot be read and keeps the result in the resource cache.
    std::shared_ptr<engine::AudioClip> Keep(const std::string& path, Result r);
    // A clip never started: the resource cache's, or decoded now.
    std::shared_ptr<engine::AudioClip> Taken(const std::string& path);

    Decoder decode_;
    // Main thread only. Each result is taken once, moved out: the clip itself
    // is shared, never copied, and goes into the resource cache for every
    // later play.
    std::map<std::string, std::future<Result>> results_;
    std::mutex mutex_;
    std::condition_variable wake_;
    Lane soon_, later_;
    bool soonDecoding_ = false;  // the soon lane's worker is decoding
    bool stopping_ = false;
};
