/*
 * Holds one pause flag for the whole process and calls the registered listeners when its value
 * flips; setting the value it already has does nothing.
 */
#include "platform/engine/window/app_pause.h"

#include <map>

#include "platform/engine/log.h"

namespace engine {

namespace {
struct PauseState {
    bool paused = false;
    int nextId = 1;
    std::map<int, std::function<void(bool)>> listeners;
};
PauseState& state() {
    static PauseState s;
    return s;
}
}  // namespace

bool AppPaused() { return state().paused; }

void SetAppPaused(bool paused) {
    auto& s = state();
    if (s.paused == paused) return;
    s.paused = paused;
    if (paused)
        log::Info("app paused");
    else
        log::Info("app resumed");
    // A listener may remove itself while being told.
    auto listeners = s.listeners;
    // Runs over the copy, so a listener removed during this round is still called, and one added
    // waits for the next change.
    for (auto& [id, fn] : listeners)
        if (fn) fn(paused);
}

int AddAppPauseListener(std::function<void(bool)> listener) {
    auto& s = state();
    int id = s.nextId++;
    s.listeners.emplace(id, std::move(listener));
    return id;
}

void RemoveAppPauseListener(int id) { state().listeners.erase(id); }

}  // namespace engine
