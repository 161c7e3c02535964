#pragma once
// A list of call-backs without arguments, such as a button's click listeners.
// A listener added with an owner is skipped once the owner is destroyed, so a
// listener never reaches a component that is gone.
#include <functional>
#include <utility>
#include <vector>

#include "platform/engine/core/object.h"

namespace engine::ui {

class UiEvent {
public:
    using Listener = std::function<void()>;

    // Returns an id for RemoveListener.
    int AddListener(Listener f) { return Add(Handle<Object>(), false, std::move(f)); }
    int AddListener(Component* owner, Listener f) { return Add(Handle<Object>(owner), true, std::move(f)); }
    void RemoveListener(int id) {
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { entries_.clear(); }
    int listenerCount() const { return static_cast<int>(entries_.size()); }

    // Calls the listeners in the order they were added. Listeners added or
    // removed by a listener take effect from the next call.
    void Invoke() const {
        auto entries = entries_;
        for (auto& e : entries)
            if (!e.owned || e.owner) e.call();
    }

private:
    struct Entry {
        int id;
        Handle<Object> owner;
        bool owned;
        Listener call;
    };
    int Add(Handle<Object> owner, bool owned, Listener f) {
        entries_.push_back({++nextId_, std::move(owner), owned, std::move(f)});
        return nextId_;
    }
    std::vector<Entry> entries_;
    int nextId_ = 0;
};

}  // namespace engine::ui
