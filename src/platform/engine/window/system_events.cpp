/*
 * Keeps the process-wide table of event listeners and passes each dispatched SDL event through it
 * in order of registration. The functions in system_events go the other way: each fills in an SDL
 * event of one kind and posts it through Push, so that it comes back by way of SDL's queue like a
 * real one.
 */
#include "platform/engine/window/system_events.h"

#include <map>

#include <SDL.h>

namespace engine {

namespace {
struct Listeners {
    int nextId = 1;
    std::map<int, SystemEventListener> byId;
};
Listeners& listeners() {
    static Listeners l;
    return l;
}

// Letters, digits and function keys are mapped by their distance from the first of the run, which
// needs both enumerations to be consecutive there: C is 2 after A, so it becomes SDLK_a + 2,
// SDLK_c. A key without a counterpart here yields SDLK_UNKNOWN.
SDL_Keycode ToSdl(KeyCode k) {
    int v = static_cast<int>(k);
    if (k >= KeyCode::A && k <= KeyCode::Z) return SDLK_a + (v - static_cast<int>(KeyCode::A));
    if (k >= KeyCode::Alpha0 && k <= KeyCode::Alpha9) return SDLK_0 + (v - static_cast<int>(KeyCode::Alpha0));
    if (k >= KeyCode::F1 && k <= KeyCode::F12) return SDLK_F1 + (v - static_cast<int>(KeyCode::F1));
    switch (k) {
        case KeyCode::Escape: return SDLK_ESCAPE;
        case KeyCode::Back: return SDLK_AC_BACK;
        case KeyCode::Return: return SDLK_RETURN;
        case KeyCode::Space: return SDLK_SPACE;
        case KeyCode::Backspace: return SDLK_BACKSPACE;
        case KeyCode::Tab: return SDLK_TAB;
        case KeyCode::Left: return SDLK_LEFT;
        case KeyCode::Right: return SDLK_RIGHT;
        case KeyCode::Up: return SDLK_UP;
        case KeyCode::Down: return SDLK_DOWN;
        default: return SDLK_UNKNOWN;
    }
}

bool Push(SDL_Event& e) {
    e.common.timestamp = SDL_GetTicks();
    // SDL returns 1 for a queued event, 0 for one dropped by an event filter and a negative value
    // on error, so only 1 counts as posted.
    return SDL_PushEvent(&e) == 1;
}
}  // namespace

int AddSystemEventListener(SystemEventListener listener) {
    auto& l = listeners();
    int id = l.nextId++;
    l.byId.emplace(id, std::move(listener));
    return id;
}

void RemoveSystemEventListener(int id) { listeners().byId.erase(id); }

void DispatchSystemEvent(const SDL_Event& event) {
    // A listener may add or remove listeners while it runs.
    auto copy = listeners().byId;
    // The id is looked up in the live table before each call, so a listener removed by an earlier
    // one no longer hears this event. One added meanwhile is not in the copy and starts with the
    // next event.
    for (auto& [id, fn] : copy)
        if (listeners().byId.count(id) && fn) fn(event);
}

namespace system_events {

bool PushMouseButton(bool down, int x, int y, bool synthesized) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = synthesized ? SDL_TOUCH_MOUSEID : 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return Push(e);
}

bool PushMouseMotion(int x, int y, bool leftHeld, bool synthesized) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = synthesized ? SDL_TOUCH_MOUSEID : 0;
    // For motion the state is a mask of the buttons held, not the pressed or released value a
    // button event carries.
    e.motion.state = leftHeld ? SDL_BUTTON_LMASK : 0;
    e.motion.x = x;
    e.motion.y = y;
    return Push(e);
}

bool PushFinger(FingerPhase phase, int64_t fingerId, float x, float y, bool synthesized) {
    SDL_Event e{};
    e.type = phase == FingerPhase::Down     ? SDL_FINGERDOWN
             : phase == FingerPhase::Motion ? SDL_FINGERMOTION
                                            : SDL_FINGERUP;
    e.tfinger.touchId = synthesized ? SDL_MOUSE_TOUCHID : 1;
    e.tfinger.fingerId = fingerId;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = phase == FingerPhase::Up ? 0.0f : 1.0f;
    return Push(e);
}

bool PushKey(KeyCode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = ToSdl(key);
    // The scancode is looked up from the key code under the current keyboard layout. An unmapped
    // key is still posted, as SDLK_UNKNOWN.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
    return Push(e);
}

bool PushWindow(WindowChange change, int data1, int data2) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    // SDL numbers real windows from 1, so 0 cannot clash with one. Window::OnEvent takes such an
    // event at its word, whereas for its real id it reads the window's actual flags.
    e.window.windowID = 0;  // the app's window
    switch (change) {
        case WindowChange::Minimized: e.window.event = SDL_WINDOWEVENT_MINIMIZED; break;
        case WindowChange::Restored: e.window.event = SDL_WINDOWEVENT_RESTORED; break;
        case WindowChange::Hidden: e.window.event = SDL_WINDOWEVENT_HIDDEN; break;
        case WindowChange::Shown: e.window.event = SDL_WINDOWEVENT_SHOWN; break;
        case WindowChange::Close: e.window.event = SDL_WINDOWEVENT_CLOSE; break;
        case WindowChange::SizeChanged: e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED; break;
    }
    e.window.data1 = data1;
    e.window.data2 = data2;
    return Push(e);
}

bool PushQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return Push(e);
}

bool PushRenderReset(bool deviceLost) {
    SDL_Event e{};
    e.type = deviceLost ? SDL_RENDER_DEVICE_RESET : SDL_RENDER_TARGETS_RESET;
    return Push(e);
}

}  // namespace system_events
}  // namespace engine
