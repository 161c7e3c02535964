#include "shell/core/resources_cache.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <utility>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/frame_timing.h"

namespace {

// One read ahead: queued, then read by a read-ahead thread or by the main
// thread that wanted it first, whichever begins it.
struct Reading {
    enum class State { Queued, Begun, Done };
    std::mutex mutex;
    std::condition_variable done;
    State state = State::Queued;
    std::function<std::shared_ptr<void>(std::string*)> read;
    std::shared_ptr<void> object;
    std::string error;          // the refusal, logged when taken
    std::exception_ptr thrown;  // thrown again to whoever takes it

    // Reads it unless somebody has begun it; true when this call read it.
    bool ReadIfNotBegun() {
        std::unique_lock lock(mutex);
        if (state != State::Queued) return false;
        state = State::Begun;
        auto run = std::move(read);
        lock.unlock();
        std::string why;
        std::shared_ptr<void> made;
        std::exception_ptr fault;
        try {
            made = run(&why);
        } catch (...) {
            fault = std::current_exception();
        }
        lock.lock();
        object = std::move(made);
        error = std::move(why);
        thrown = fault;
        state = State::Done;
        done.notify_all();
        return true;
    }
};

struct Pending {
    std::type_index type;
    std::shared_ptr<Reading> reading;  // shared with the queued job
};

// Only the main thread touches this map; the read-ahead threads only their own Reading.
std::map<std::string, Pending>& pending() {
    static std::map<std::string, Pending> work;
    return work;
}

}  // namespace

void ResourcesCache::StartReadAhead(const std::string& path, std::type_index type, Read read,
                                    engine::read_ahead::Rank rank) {
    if (pending().count(path)) return;
    auto reading = std::make_shared<Reading>();
    reading->read = std::move(read);
    pending().emplace(path, Pending{type, reading});
    // Without a thread (a browser page) it stays queued and is read when first asked for.
    engine::read_ahead::Queue(path, rank, [reading] { reading->ReadIfNotBegun(); });
}

std::optional<std::shared_ptr<void>> ResourcesCache::TakeReadAhead(const std::string& path, std::type_index type) {
    auto p = pending().find(path);
    if (p == pending().end() || p->second.type != type) return std::nullopt;
    Reading& r = *p->second.reading;
    if (!r.ReadIfNotBegun()) {
        // Begun on a read-ahead thread, perhaps not done yet: the time spent here is waiting.
        const double before = engine::SteadySeconds();
        std::unique_lock lock(r.mutex);
        r.done.wait(lock, [&] { return r.state == Reading::State::Done; });
        if (engine::Engine::HasCurrent()) engine::Engine::Current().AddWaiting(engine::SteadySeconds() - before);
    }
    std::shared_ptr<void> object;
    std::string error;
    std::exception_ptr thrown;
    {
        std::lock_guard lock(r.mutex);
        object = std::move(r.object);
        error = std::move(r.error);
        thrown = r.thrown;
    }
    pending().erase(p);
    if (thrown) std::rethrow_exception(thrown);
    if (!object && !error.empty()) engine::log::Error("{}", error);
    return object;
}
