#include "shell/core/resources_cache.h"

#include <future>
#include <utility>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/frame_timing.h"

namespace {

struct Pending {
    std::type_index type;
    std::future<std::pair<std::shared_ptr<void>, std::string>> work;  // the object, or the refusal
};

// Only the main thread touches this map; the workers only their own future.
std::map<std::string, Pending>& pending() {
    static std::map<std::string, Pending> work;
    return work;
}

}  // namespace

void ResourcesCache::StartReadAhead(const std::string& path, std::type_index type, Read read) {
    if (pending().count(path)) return;
#ifdef __EMSCRIPTEN__
    // A browser page has no threads: the file is read when first asked for.
    constexpr auto kReadAhead = std::launch::deferred;
#else
    constexpr auto kReadAhead = std::launch::async;
#endif
    pending().emplace(path, Pending{type, std::async(kReadAhead, [read = std::move(read)] {
                                        std::string error;
                                        std::shared_ptr<void> object = read(&error);
                                        return std::make_pair(std::move(object), std::move(error));
                                    })});
}

std::optional<std::shared_ptr<void>> ResourcesCache::TakeReadAhead(const std::string& path, std::type_index type) {
    auto p = pending().find(path);
    if (p == pending().end() || p->second.type != type) return std::nullopt;
    // Perhaps not done yet: the time spent here is waiting.
    const double before = engine::SteadySeconds();
    auto [object, error] = p->second.work.get();
    if (engine::Engine::HasCurrent()) engine::Engine::Current().AddWaiting(engine::SteadySeconds() - before);
    pending().erase(p);
    if (!object && !error.empty()) engine::log::Error("{}", error);
    return object;
}
