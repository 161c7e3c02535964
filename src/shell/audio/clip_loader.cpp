#include "shell/audio/clip_loader.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/frame_timing.h"
#include "platform/engine/log.h"
#include "shell/core/resources_cache.h"

ClipLoader::Decoder& ClipLoader::decoder() {
    static Decoder d = [](const std::string& path, std::string* whyNot) {
        return engine::AudioClip::Load(path, whyNot);
    };
    return d;
}

ClipLoader::ClipLoader() : decode_(decoder()) {}

ClipLoader::Result ClipLoader::Decode(const std::string& path) const {
    Result r;
    r.clip = decode_(path, &r.whyNot);
    return r;
}

ClipLoader::~ClipLoader() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Those not begun are dropped (their promises end unfulfilled).
        soon_.jobs.clear();
        later_.jobs.clear();
    }
    wake_.notify_all();
    for (Lane* lane : {&soon_, &later_})
        if (lane->worker.joinable()) lane->worker.join();
}

void ClipLoader::Work(Lane& lane) {
    if (&lane == &later_) engine::AudioClip::LowerDecodingPriority();
    while (true) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            // The later lane waits while effects are wanted: on a machine of
            // one or two cores a track decoding beside them would slow both
            // the effects and the frames.
            wake_.wait(lock, [&] {
                return stopping_ || (!lane.jobs.empty() && (&lane == &soon_ || (soon_.jobs.empty() && !soonDecoding_)));
            });
            if (stopping_) return;
            job = std::move(lane.jobs.front());
            lane.jobs.pop_front();
            if (&lane == &soon_) soonDecoding_ = true;
        }
        job.done.set_value(Decode(job.path));
        if (&lane == &soon_) {
            std::lock_guard lock(mutex_);
            soonDecoding_ = false;
        }
        wake_.notify_all();
    }
}

void ClipLoader::Start(const std::string& path, [[maybe_unused]] Priority priority, [[maybe_unused]] int when) {
    if (path.empty() || results_.count(path) || ResourcesCache::Holds(path)) return;
    Job job{path, when, {}};
    results_.emplace(path, job.done.get_future());
#ifdef __EMSCRIPTEN__
    // A browser page has no threads: the clip is decoded here.
    job.done.set_value(Decode(path));
#else
    Lane& lane = priority == Priority::Soon ? soon_ : later_;
    {
        std::lock_guard lock(mutex_);
        // After every job wanted at the same moment or before it.
        auto at = std::find_if(lane.jobs.begin(), lane.jobs.end(), [&](const Job& j) { return j.when > when; });
        lane.jobs.insert(at, std::move(job));
    }
    if (!lane.worker.joinable()) lane.worker = std::thread([this, &lane] { Work(lane); });
    wake_.notify_all();
#endif
}

void ClipLoader::FinishSoon() {
    while (true) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            if (soon_.jobs.empty()) {
                wake_.wait(lock, [&] { return !soonDecoding_; });
                break;
            }
            job = std::move(soon_.jobs.front());
            soon_.jobs.pop_front();
        }
        job.done.set_value(Decode(job.path));
    }
    // The later lane may go on.
    wake_.notify_all();
}

std::vector<std::string> ClipLoader::Queued(Priority priority) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> paths;
    for (const Job& j : (priority == Priority::Soon ? soon_ : later_).jobs) paths.push_back(j.path);
    return paths;
}

void ClipLoader::WaitAll() const {
    for (auto& [path, result] : results_) result.wait();
}

void ClipLoader::Wait(const std::string& path) const {
    if (auto it = results_.find(path); it != results_.end()) it->second.wait();
}

std::shared_ptr<engine::AudioClip> ClipLoader::Finish(std::map<std::string, std::future<Result>>::iterator it) {
    std::string path = it->first;
    Result r = it->second.get();  // moved out of the future
    results_.erase(it);
    return Keep(path, std::move(r));
}

std::shared_ptr<engine::AudioClip> ClipLoader::Keep(const std::string& path, Result r) {
    // The worker does not log: its one message is given here, on the main thread.
    if (!r.clip && !r.whyNot.empty()) engine::log::Warning("{}", r.whyNot);
    ResourcesCache::Store<engine::AudioClip>(path, r.clip);
    return r.clip;
}

std::shared_ptr<engine::AudioClip> ClipLoader::Taken(const std::string& path) {
    if (ResourcesCache::Holds(path)) return ResourcesCache::Load<engine::AudioClip>(path);
    // Never started: decoded here, by the same decoder.
    return Keep(path, Decode(path));
}

std::optional<std::shared_ptr<engine::AudioClip>> ClipLoader::TryTake(const std::string& path) {
    auto it = results_.find(path);
    if (it == results_.end()) return Taken(path);
    if (it->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return std::nullopt;
    return Finish(it);
}

std::shared_ptr<engine::AudioClip> ClipLoader::Take(const std::string& path) {
    auto it = results_.find(path);
    if (it == results_.end()) return Taken(path);
    // Still queued: decoded here at once rather than after the clips ahead of it.
    std::optional<Job> queued;
    {
        std::lock_guard lock(mutex_);
        for (Lane* lane : {&soon_, &later_})
            for (auto j = lane->jobs.begin(); j != lane->jobs.end() && !queued; ++j)
                if (j->path == path) {
                    queued = std::move(*j);
                    lane->jobs.erase(j);
                    break;
                }
    }
    // The later lane may go on once no effect is left queued.
    if (queued) wake_.notify_all();
    if (queued) {
        queued->done.set_value(Decode(path));
        return Finish(it);
    }
    const double before = engine::SteadySeconds();
    it->second.wait();
    if (engine::Engine::HasCurrent()) engine::Engine::Current().AddWaiting(engine::SteadySeconds() - before);
    return Finish(it);
}
