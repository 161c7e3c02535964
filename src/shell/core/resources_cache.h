#pragma once
// Every load of a level template, sound or reward sprite by path goes through
// this cache, which is never emptied: each resource is read from storage at
// most once per run, and a path that held nothing keeps answering nothing.
//
// A resource type T provides `static std::shared_ptr<T> Load(const std::string& path)`
// (templates, sounds and pictures all do).
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "platform/engine/log.h"

class ResourcesCache {
public:
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        auto& cache = resourceCache();
        auto it = cache.find(path);
        if (it == cache.end()) {
            Entry e{std::type_index(typeid(T)), T::Load(path)};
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
    static bool Holds(const std::string& path) { return resourceCache().count(path) > 0; }
    static size_t Count() { return resourceCache().size(); }

private:
    struct Entry {
        std::type_index type;
        std::shared_ptr<void> object;  // null when the path held nothing
    };
    static std::map<std::string, Entry>& resourceCache() {
        static std::map<std::string, Entry> cache;
        return cache;
    }
};
