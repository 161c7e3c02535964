#include "shell/core/resources_cache.h"

#include <utility>

namespace {

// What a read ahead gave: the resource (null when refused) and the refusal, logged when taken.
struct Loaded {
    std::shared_ptr<void> object;
    std::string error;
};
using LoadReading = engine::read_ahead::Reading<Loaded>;

struct Pending {
    std::type_index type;
    std::shared_ptr<LoadReading> reading;  // shared with the queued job
};

// Only the main thread touches this map; the read-ahead threads only their own reading.
std::map<std::string, Pending>& pending() {
    static std::map<std::string, Pending> work;
    return work;
}

}  // namespace

void ResourcesCache::StartReadAhead(const std::string& path, std::type_index type, Read read,
                                    engine::read_ahead::Rank rank) {
    if (pending().count(path)) return;
    auto reading = std::make_shared<LoadReading>([read = std::move(read)] {
        Loaded loaded;
        loaded.object = read(&loaded.error);
        return loaded;
    });
    pending().emplace(path, Pending{type, reading});
    // Without a thread (a browser page) it stays queued and is read when first asked for.
    engine::read_ahead::Queue(path, rank, reading);
}

std::optional<std::shared_ptr<void>> ResourcesCache::TakeReadAhead(const std::string& path, std::type_index type) {
    auto p = pending().find(path);
    if (p == pending().end() || p->second.type != type) return std::nullopt;
    std::shared_ptr<LoadReading> reading = p->second.reading;
    const Loaded* loaded = nullptr;
    try {
        loaded = &reading->Get();
    } catch (...) {
        pending().erase(path);
        throw;
    }
    pending().erase(path);
    if (!loaded->object && !loaded->error.empty()) engine::log::Error("{}", loaded->error);
    return loaded->object;
}
