#pragma once
// Every load of a level template, sound or reward sprite by path goes through
// this cache, which is never emptied: each resource is read from storage at
// most once per run, and a path that held nothing keeps answering nothing.
//
// A resource type T provides `static std::shared_ptr<T> Load(const std::string& path)`
// (templates, sounds and pictures all do).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>

#include "platform/engine/log.h"
#include "platform/engine/read_ahead.h"

class ResourcesCache {
public:
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        auto& cache = resourceCache();
        auto it = cache.find(path);
        if (it == cache.end()) {
            Entry e{std::type_index(typeid(T)), LoadNow<T>(path)};
            it = cache.emplace(path, std::move(e)).first;
        }
        if (it->second.type != std::type_index(typeid(T))) {
            // One path, one type: asking for another type is a programming error.
            engine::log::Error("resource \"{}\" is cached as another type", path);
            return nullptr;
        }
        return std::static_pointer_cast<T>(it->second.object);
    }
    // Puts what was loaded elsewhere (a worker thread) under `path`, unless it holds something already.
    template <class T>
    static void Store(const std::string& path, std::shared_ptr<T> object) {
        resourceCache().emplace(path, Entry{std::type_index(typeid(T)), std::move(object)});
    }
    // Queues loading `path` on a read-ahead thread (engine::read_ahead, in
    // the order of `rank`) with `read`, which touches nothing the main thread
    // changes and, instead of logging a refusal, gives it in its second
    // argument: the first Load<T> of that path takes the result and only then
    // logs the refusal, as a load on the spot would. Asked for before a thread
    // took it, it is read there and then; once begun, it is waited for.
    template <class T>
    static void ReadAhead(const std::string& path, std::function<std::shared_ptr<T>(std::string*)> read,
                          engine::read_ahead::Rank rank = engine::read_ahead::Rank::Later) {
        if (path.empty() || Holds(path)) return;
        StartReadAhead(
            path, std::type_index(typeid(T)),
            [read = std::move(read)](std::string* error) -> std::shared_ptr<void> { return read(error); }, rank);
    }
    static bool Holds(const std::string& path) { return resourceCache().count(path) > 0; }
    static size_t Count() { return resourceCache().size(); }

private:
    struct Entry {
        std::type_index type;
        std::shared_ptr<void> object;  // null when the path held nothing
    };
    using Read = std::function<std::shared_ptr<void>(std::string*)>;
    static void StartReadAhead(const std::string& path, std::type_index type, Read read, engine::read_ahead::Rank rank);
    // What was read ahead for `path` as a T, once the worker is done; nothing when nothing was.
    static std::optional<std::shared_ptr<void>> TakeReadAhead(const std::string& path, std::type_index type);
    template <class T>
    static std::shared_ptr<void> LoadNow(const std::string& path) {
        if (auto ahead = TakeReadAhead(path, std::type_index(typeid(T)))) return *ahead;
        return T::Load(path);
    }
    static std::map<std::string, Entry>& resourceCache() {
        static std::map<std::string, Entry> cache;
        return cache;
    }
};
