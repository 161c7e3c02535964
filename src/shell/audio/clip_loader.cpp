#include "shell/audio/clip_loader.h"

#include <chrono>

#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/engine.h"
#include "platform/engine/frame_timing.h"
#include "platform/engine/log.h"
#include "shell/core/resources_cache.h"

ClipLoader::Decoder& ClipLoader::decoder() {
    static Decoder d = [](const std::string& path, std::string* whyNot) { return engine::AudioClip::Load(path, whyNot); };
    return d;
}

ClipLoader::~ClipLoader() { WaitAll(); }

void ClipLoader::WaitAll() const {
    for (auto& [path, work] : decoding_) work.wait();
}

void ClipLoader::Wait(const std::string& path) const {
    if (auto it = decoding_.find(path); it != decoding_.end()) it->second.wait();
}

void ClipLoader::Start(const std::string& path) {
    if (path.empty() || decoding_.count(path) || ResourcesCache::Holds(path)) return;
#ifdef __EMSCRIPTEN__
    // A browser page has no threads: the clip is decoded when first wanted.
    constexpr auto kLaunch = std::launch::deferred;
#else
    constexpr auto kLaunch = std::launch::async;
#endif
    Decoder decode = decoder();
    decoding_.emplace(path, std::async(kLaunch, [path, decode] {
                          Result r;
                          r.clip = decode(path, &r.whyNot);
                          return r;
                      }));
}

std::shared_ptr<engine::AudioClip> ClipLoader::Finish(std::map<std::string, std::future<Result>>::iterator it) {
    std::string path = it->first;
    Result r = it->second.get();
    decoding_.erase(it);
    // The worker does not log: its one message is given here, on the main thread.
    if (!r.clip && !r.whyNot.empty()) engine::log::Warning("{}", r.whyNot);
    ResourcesCache::Store<engine::AudioClip>(path, r.clip);
    return r.clip;
}

std::optional<std::shared_ptr<engine::AudioClip>> ClipLoader::TryTake(const std::string& path) {
    auto it = decoding_.find(path);
    if (it == decoding_.end()) return ResourcesCache::Load<engine::AudioClip>(path);
#ifndef __EMSCRIPTEN__
    if (it->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return std::nullopt;
#endif
    return Finish(it);
}

std::shared_ptr<engine::AudioClip> ClipLoader::Take(const std::string& path) {
    auto it = decoding_.find(path);
    if (it == decoding_.end()) return ResourcesCache::Load<engine::AudioClip>(path);
    const double before = engine::SteadySeconds();
    it->second.wait();
    if (engine::Engine::HasCurrent()) engine::Engine::Current().AddWaiting(engine::SteadySeconds() - before);
    return Finish(it);
}
