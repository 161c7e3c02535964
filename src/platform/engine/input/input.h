#pragma once
// Pointer and key input. Once per frame, before anything else runs, the
// Input subsystem reads the system's events (window, keys, mouse, touch) and
// works out the one pointer the game uses: the first active touch, otherwise
// the mouse (left button). A touch is never seen twice: the mouse events SDL
// makes from touches are dropped.
//
// Per frame: whether the pointer went down, is held, went up, where it is;
// and the frame's pointer events in order (pressed, moved while held,
// released), which the UI's event system delivers to its elements.
//
// Headless runs (tests, automation) inject the pointer instead:
//   input->InjectPointerAtWorld(engine::PointerEventType::Pressed, {1, 2});
//   engine.Frame();  // the press is seen during this frame
#include <array>
#include <cstdint>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/math.h"
#include "platform/engine/window/key_code.h"

union SDL_Event;

namespace engine {

enum class PointerEventType { Pressed, Moved, Released };

struct PointerEvent {
    PointerEventType type = PointerEventType::Pressed;
    // Pixels from the screen's bottom-left corner.
    Vec2 screenPosition;
    // The same point in UI canvas units (1080 x 1920, origin bottom-left).
    Vec2 canvasPosition;
};

class Input : public Subsystem {
public:
    Input();
    ~Input() override;

    // The current engine's Input, or null.
    static Input* Get();

    // Before every other subsystem.
    int order() const override { return -1000; }
    void BeginFrame() override;
    // Reads the waiting system events without starting a frame (the window
    // loop does this while the app is paused). Pointer events seen here
    // count for the next frame.
    void PumpEvents();

    // The pointer this frame.
    bool pointerWentDown() const { return wentDown_; }
    bool pointerHeld() const { return held(); }
    bool pointerWentUp() const { return wentUp_; }
    // Where the pointer is (or was last), in screen pixels from the bottom-left.
    Vec2 pointerScreenPosition() const { return position_; }
    Vec2 pointerCanvasPosition() const;
    // The world point under the pointer through Camera::main() (x, y; z the camera's).
    Vec3 pointerWorldPosition() const;
    // Touches down now.
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // This frame's pointer events, oldest first.
    const std::vector<PointerEvent>& frameEvents() const { return events_; }

    bool GetKey(KeyCode key) const { return keyHeld_[Index(key)]; }
    bool GetKeyDown(KeyCode key) const { return keyDown_[Index(key)]; }
    bool GetKeyUp(KeyCode key) const { return keyUp_[Index(key)]; }

    // Injected input acts like the mouse and is seen at the next BeginFrame,
    // after the system's events, in the order injected.
    void InjectPointer(PointerEventType type, Vec2 screenPosition);
    // The same at a world point, placed on screen through Camera::main().
    void InjectPointerAtWorld(PointerEventType type, Vec2 worldPoint);
    void InjectKey(KeyCode key, bool down);

private:
    struct Touch {
        int64_t id;
        Vec2 position;
    };
    struct Injected {
        bool isKey;
        PointerEventType type;
        Vec2 position;
        KeyCode key;
        bool down;
    };
    static size_t Index(KeyCode k) { return static_cast<size_t>(k); }
    bool held() const { return !touches_.empty() || mouseHeld_; }
    void StartFrame();
    void ReadSystemEvents();
    void Handle(const SDL_Event& e);
    void Emit(PointerEventType type, Vec2 position);
    void MouseButton(bool down, Vec2 position);
    void MouseMotion(Vec2 position);
    void TouchDown(int64_t id, Vec2 position);
    void TouchMotion(int64_t id, Vec2 position);
    void TouchUp(int64_t id, Vec2 position);
    void Key(KeyCode key, bool down);

    std::vector<Touch> touches_;
    bool mouseHeld_ = false;
    Vec2 mousePosition_;
    Vec2 position_;
    bool wentDown_ = false, wentUp_ = false;
    std::vector<PointerEvent> events_;
    std::vector<Injected> injected_;
    static constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
    std::array<bool, kKeys> keyHeld_{}, keyDown_{}, keyUp_{};
    bool eventsStarted_ = false;
    bool carried_ = false;  // PumpEvents read events that belong to the next frame
};

}  // namespace engine
