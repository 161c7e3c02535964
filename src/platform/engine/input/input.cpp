/*
 * Turns SDL events and injected input into one pointer and a set of key states per frame.
 * ReadSystemEvents polls SDL and passes each event to DispatchSystemEvent, then to Handle, which
 * converts positions to pixels from the bottom-left and calls the mouse, touch or key methods.
 * Those update what is held, and pointer changes go through Emit into the frame's flags and
 * events_. BeginFrame first clears the previous frame's results, unless PumpEvents has already
 * gathered events for the new one.
 */
#include "platform/engine/input/input.h"

#include <algorithm>

#include <SDL.h>

#include "platform/engine/log.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/screen.h"
#include "platform/engine/window/system_events.h"

namespace engine {

namespace {

// The three ranges map by offset, so KeyCode must keep its letters, digits and F-keys consecutive
// and in SDL's order: SDLK_c is 2 past SDLK_a and becomes A + 2. Unmapped keys become None, which
// Key drops.
KeyCode FromSdl(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_AC_BACK: return KeyCode::Back;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_LEFT: return KeyCode::Left;
        case SDLK_RIGHT: return KeyCode::Right;
        case SDLK_UP: return KeyCode::Up;
        case SDLK_DOWN: return KeyCode::Down;
        default: return KeyCode::None;
    }
}

Vec2 WindowToScreen(int x, int y) {
    if (Renderer* r = Renderer::Get()) return r->WindowToScreenPoint({static_cast<float>(x), static_cast<float>(y)});
    // Without a renderer only y is flipped: on a screen 1920 high, y = 100 from the top becomes
    // 1820 from the bottom.
    ScreenGeometry s = CurrentScreen();
    return {static_cast<float>(x), static_cast<float>(s.height - y)};
}

// SDL gives finger positions as fractions from the top-left: (0.25, 0.25) on a 1000 x 2000 screen
// becomes (250, 1500).
Vec2 FingerToScreen(float x, float y) {
    ScreenGeometry s = CurrentScreen();
    return {x * s.width, (1.0f - y) * s.height};
}

}  // namespace

Input::Input() {
    // A touch arrives once, as a touch; the mouse never poses as a finger.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0)
        eventsStarted_ = true;
    else
        log::Error("cannot read input events: {}", SDL_GetError());
    position_ = mousePosition_ = CurrentScreen().viewport.width > 0
                                     ? Vec2{CurrentScreen().width * 0.5f, CurrentScreen().height * 0.5f}
                                     : Vec2{};
}

Input::~Input() {
    // SDL counts starts per subsystem, so a quit without a successful start would take away
    // another user's.
    if (eventsStarted_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

Input* Input::Get() { return Engine::HasCurrent() ? Engine::Current().GetSubsystem<Input>() : nullptr; }

// Clears only what belongs to one frame; held keys, the held button and active touches last until
// their release arrives.
void Input::StartFrame() {
    wentDown_ = wentUp_ = false;
    events_.clear();
    keyDown_.fill(false);
    keyUp_.fill(false);
}

void Input::BeginFrame() {
    // Events from PumpEvents are already in the lists, and clearing here would lose them. Repeated
    // pumps add up in the same way, since only the first one clears.
    if (!carried_) StartFrame();
    carried_ = false;
    ReadSystemEvents();
    auto injected = std::move(injected_);
    injected_.clear();
    for (const Injected& in : injected) {
        if (in.isKey) {
            Key(in.key, in.down);
            continue;
        }
        switch (in.type) {
            case PointerEventType::Pressed: MouseButton(true, in.position); break;
            case PointerEventType::Moved: MouseMotion(in.position); break;
            case PointerEventType::Released: MouseButton(false, in.position); break;
        }
    }
}

void Input::PumpEvents() {
    if (!carried_) StartFrame();
    carried_ = true;
    ReadSystemEvents();
}

void Input::ReadSystemEvents() {
    if (!eventsStarted_) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        DispatchSystemEvent(e);
        Handle(e);
    }
}

void Input::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            if (Engine::HasCurrent()) Engine::Current().quitRequested = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (!e.key.repeat) Key(FromSdl(e.key.keysym.sym), e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            MouseButton(e.type == SDL_MOUSEBUTTONDOWN, WindowToScreen(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            MouseMotion(WindowToScreen(e.motion.x, e.motion.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // The counterpart of the mouse check above: a touch SDL made from the mouse would
            // count the same click twice.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            Vec2 p = FingerToScreen(e.tfinger.x, e.tfinger.y);
            if (e.type == SDL_FINGERDOWN)
                TouchDown(e.tfinger.fingerId, p);
            else if (e.type == SDL_FINGERMOTION)
                TouchMotion(e.tfinger.fingerId, p);
            else
                TouchUp(e.tfinger.fingerId, p);
            break;
        }
        default: break;
    }
}

// The flags stay set for the frame, so a press and release in one frame leaves both true; events_
// keeps their order.
void Input::Emit(PointerEventType type, Vec2 position) {
    position_ = position;
    if (type == PointerEventType::Pressed) wentDown_ = true;
    if (type == PointerEventType::Released) wentUp_ = true;
    events_.push_back({type, position, ScreenToCanvasPoint(CurrentScreen(), position)});
}

void Input::MouseButton(bool down, Vec2 position) {
    mousePosition_ = position;
    if (!touches_.empty()) {
        // Touches own the pointer; the button only matters once they are gone.
        mouseHeld_ = down;
        return;
    }
    // A repeated state moves the pointer but emits nothing, so presses and releases alternate.
    if (down == mouseHeld_) {
        position_ = position;
        return;
    }
    mouseHeld_ = down;
    Emit(down ? PointerEventType::Pressed : PointerEventType::Released, position);
}

void Input::MouseMotion(Vec2 position) {
    mousePosition_ = position;
    if (!touches_.empty()) return;
    if (mouseHeld_ && !(position == position_))
        Emit(PointerEventType::Moved, position);
    else
        position_ = position;
}

void Input::TouchDown(int64_t id, Vec2 position) {
    for (auto& t : touches_)
        if (t.id == id) return;
    // Read before the push, after which held() is always true. A second finger emits nothing,
    // because the first still leads.
    bool wasHeld = held();
    touches_.push_back({id, position});
    if (!wasHeld)
        Emit(PointerEventType::Pressed, position);
    else if (touches_.size() == 1)
        Emit(PointerEventType::Moved, position);  // the mouse was held: the touch takes over
}

void Input::TouchMotion(int64_t id, Vec2 position) {
    for (size_t i = 0; i < touches_.size(); ++i)
        if (touches_[i].id == id) {
            bool moved = !(touches_[i].position == position);
            touches_[i].position = position;
            // Later touches only store their position, ready for TouchUp to hand the pointer to
            // them.
            if (i == 0 && moved) Emit(PointerEventType::Moved, position);
            return;
        }
}

void Input::TouchUp(int64_t id, Vec2 position) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == id; });
    if (it == touches_.end()) return;
    // Must be worked out before erase invalidates the iterator. With touches 7 and 9 down, lifting
    // 7 emits Moved at 9's position; lifting 9 then emits Released, unless the mouse button is
    // held.
    bool wasFirst = it == touches_.begin();
    touches_.erase(it);
    if (!held())
        Emit(PointerEventType::Released, position);
    else if (wasFirst)
        // The next touch (or the held mouse) carries on as the pointer.
        Emit(PointerEventType::Moved, touches_.empty() ? mousePosition_ : touches_.front().position);
}

void Input::Key(KeyCode key, bool down) {
    // Count is one past the last slot of the key arrays.
    if (key == KeyCode::None || key == KeyCode::Count) return;
    size_t i = Index(key);
    // Only a change of state marks the frame's down or up.
    if (keyHeld_[i] == down) return;
    keyHeld_[i] = down;
    (down ? keyDown_ : keyUp_)[i] = true;
}

Vec2 Input::pointerCanvasPosition() const { return ScreenToCanvasPoint(CurrentScreen(), position_); }

Vec3 Input::pointerWorldPosition() const {
    Camera* c = Camera::main();
    return {ScreenToWorldThroughMain(position_), c ? c->transform().position().z : -10.0f};
}

void Input::InjectPointer(PointerEventType type, Vec2 screenPosition) {
    injected_.push_back({false, type, screenPosition, KeyCode::None, false});
}

void Input::InjectPointerAtWorld(PointerEventType type, Vec2 worldPoint) {
    // Converted now, so a camera that moves before the next BeginFrame doesn't shift the point.
    InjectPointer(type, WorldToScreenThroughMain(worldPoint));
}

void Input::InjectKey(KeyCode key, bool down) { injected_.push_back({true, PointerEventType::Pressed, {}, key, down}); }

}  // namespace engine
