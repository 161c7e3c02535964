#pragma once
// Sound clips decoded on worker threads. A music track is a few megabytes of
// samples, and even an effect takes a while to read: decoding either on the
// main thread when it is first played would stall that frame. Clips are
// started early (`Start`: at start-up, at a level's load) and taken when
// wanted: `TryTake` never waits (music, which can start a few frames late),
// `Take` waits for a decode in flight (an effect plays now or never).
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class AudioClip;
}

class ClipLoader {
public:
    // Decodes one file; fills `whyNot` instead of logging when it cannot.
    using Decoder = std::function<std::shared_ptr<engine::AudioClip>(const std::string& path, std::string* whyNot)>;
    // The decoder of every decode started afterwards (tests hold a decode back with it).
    static Decoder& decoder();

    // Waits for the decodes still running: their clips are dropped.
    ~ClipLoader();

    // Starts decoding `path`, unless it is decoding or in the resource cache.
    void Start(const std::string& path);
    // The decoded clip (null for one that cannot be read, reported once), or
    // nothing while it is still decoding. A path never started is decoded
    // here and now. Taken clips go into the resource cache.
    std::optional<std::shared_ptr<engine::AudioClip>> TryTake(const std::string& path);
    // The same, waiting for a decode in flight (the wait counts as the frame's waiting).
    std::shared_ptr<engine::AudioClip> Take(const std::string& path);
    bool IsDecoding(const std::string& path) const { return decoding_.count(path) > 0; }
    // Blocks until every decode started (or that of `path` only) has finished
    // (tests, for a start on a known frame).
    void WaitAll() const;
    void Wait(const std::string& path) const;

private:
    struct Result {
        std::shared_ptr<engine::AudioClip> clip;
        std::string whyNot;
    };
    std::shared_ptr<engine::AudioClip> Finish(std::map<std::string, std::future<Result>>::iterator it);
    std::map<std::string, std::future<Result>> decoding_;
};
