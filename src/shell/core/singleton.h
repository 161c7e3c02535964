#pragma once
// Single-instance bases for scene components. A `Singleton` is a scene
// singleton (GameManager, SoundManager); a `SingletonServices` is a service
// object with a lock and a shut-down flag (ads, analytics, cross promotion).
// Both survive scene loads.
#include <mutex>

#include "platform/engine/core/engine.h"
#include "platform/engine/log.h"
#include "shell/core/type_name.h"

// The start-up shared by both bases: the first T takes the slot and survives
// scene loads; a later one destroys its own object.
template <class T>
bool TakeSingletonSlot(engine::Handle<T>& slot, T* self) {
    if (T* held = slot.get(); held && held != self) {
        engine::Destroy(self->gameObject());
        return false;
    }
    slot = self;
    self->gameObject()->DontDestroyOnLoad();
    return true;
}

template <class T>
class Singleton : public engine::Component {
public:
    // The one T: an active T found in the scene, or a new object named after T.
    static T* Instance() {
        if (T* t = instance.get()) return t;
        if (T* found = engine::FindObjectOfType<T>()) {
            instance = found;
            return found;
        }
        engine::GameObject* obj = engine::CreateObject(ShortTypeName(typeid(T)));
        // The new T's own start-up fills the slot.
        T* created = obj->AddComponent<T>();
        instance = created;
        return created;
    }
    static bool HasInstance() { return instance.get() != nullptr; }

    void Awake() override { StartUpSingleton(); }

protected:
    // The start-up of a T: a second T destroys its own object. Returns whether
    // this T is the instance.
    bool StartUpSingleton() { return TakeSingletonSlot(instance, static_cast<T*>(this)); }

    static inline engine::Handle<T> instance;
};

template <class T>
class SingletonServices : public engine::Component {
public:
    static T* Instance() {
        if (applicationIsQuitting) {
            engine::log::Warning(
                "[Singleton] Instance '{}' already destroyed on application quit. Won't create again - returning null.",
                FullTypeName(typeid(T)));
            return nullptr;
        }
        if (!instance.get()) {
            std::lock_guard lock(lockObject);
            if (!instance.get()) {
                if (T* found = engine::FindObjectOfType<T>()) {
                    instance = found;
                } else {
                    engine::GameObject* obj = engine::CreateObject(ShortTypeName(typeid(T)));
                    instance = obj->AddComponent<T>();
                }
                if (T* t = instance.get()) t->gameObject()->DontDestroyOnLoad();
            }
        }
        return instance.get();
    }

    void Awake() override { StartUpSingleton(); }
    void OnDestroy() override {
        // Only the shut-down destroys the held service.
        if (instance.get() == static_cast<T*>(this)) applicationIsQuitting = true;
    }

    // Tests start each app run afresh.
    static void ResetForNewRun() {
        applicationIsQuitting = false;
        instance = nullptr;
    }
    static bool IsQuitting() { return applicationIsQuitting; }

protected:
    bool StartUpSingleton() { return TakeSingletonSlot(instance, static_cast<T*>(this)); }

    static inline engine::Handle<T> instance;
    static inline std::mutex lockObject;
    static inline bool applicationIsQuitting = false;
};
