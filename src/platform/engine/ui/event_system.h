#pragma once
// Routes the pointer to UI elements. Every frame it takes the input's pointer
// events, finds for each the topmost element under the pointer (canvases by
// sorting order, within a canvas the later sibling above the earlier, a child
// above its parent) among the graphics that are hit targets, and delivers the
// event to the first object up from there that handles it (pointer_events.h).
//
// Skipped by hits: inactive objects, disabled graphics, graphics whose
// raycastTarget is off, everything under a CanvasGroup that does not block
// raycasts, and whatever lies outside a RectMask above it. An element under a
// CanvasGroup that is not interactable is still hit, so it hides what lies
// below it, but takes no press, drag or click.
//
// A press taken by one object (a button in a list row) while another up the
// chain takes drags (the list) stays with the first until the pointer has
// moved dragThreshold pixels; then the drag wins, the pressed object hears the
// release at once and gets no click. An object that takes both the press and
// the drag (a full-screen pad) hears every move from the first.
#include <map>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/ui/pointer_events.h"

namespace engine::ui {

class Canvas;
class Graphic;

struct RaycastResult {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    GameObject* gameObject() const;
};

class EventSystem : public Subsystem {
public:
    // After the input has read the frame's events, before any game code runs.
    int order() const override { return 100; }
    // Delivers the frame's pointer events of the Input subsystem, if there is one.
    void BeginFrame() override;

    // One pointer event at a screen position (pixels from the lower left, y
    // up); the frame's input events arrive through these.
    void PointerDown(int pointerId, Vec2 screen);
    void PointerMove(int pointerId, Vec2 screen);
    void PointerUp(int pointerId, Vec2 screen);
    // The pointer went away without a release (touch cancelled): the release
    // is delivered, no click.
    void PointerCancel(int pointerId);

    // Every hit target under the screen position, topmost first.
    std::vector<RaycastResult> RaycastAll(Vec2 screen) const;
    // The object of the topmost hit target, or null.
    GameObject* RaycastTop(Vec2 screen) const;

    // The state of a pointer that is down, or null.
    const PointerEventData* pressedPointer(int pointerId) const;

    // Pixels a pointer moves before a drag takes over from a press.
    float dragThreshold = 10;

private:
    struct PointerState {
        PointerEventData data;
        bool down = false;
    };
    void Release(PointerState& state, bool allowClick);
    std::map<int, PointerState> pointers_;
    mutable uint64_t layoutFrame_ = 0;
    mutable bool layoutDone_ = false;
};

}  // namespace engine::ui
