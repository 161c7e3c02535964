#pragma once
// Handles are the only way objects refer to each other across frames. A handle
// reads as empty once its target has been destroyed, so nothing ever dangles.
#include <memory>
#include <type_traits>

namespace engine {

// Base of everything a scene owns: game objects and components.
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;
    // True from the moment the object is really destroyed (end of frame, or at
    // once for an immediate destroy).
    bool IsDestroyed() const { return destroyed_; }

protected:
    friend class Scene;
    friend class GameObject;
    bool destroyed_ = false;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* raw) : raw_(raw) {
        if (raw_) life_ = static_cast<const Object*>(raw_)->weak_from_this();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.get())) {}

    T* get() const {
        if (!raw_ || life_.expired() || static_cast<const Object*>(raw_)->IsDestroyed()) return nullptr;
        return raw_;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    void reset() { *this = Handle(); }

private:
    T* raw_ = nullptr;
    std::weak_ptr<const Object> life_;
};

}  // namespace engine
