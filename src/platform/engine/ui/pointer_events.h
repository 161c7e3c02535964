#pragma once
// What UI elements hear of the pointer. A component receives an event by
// implementing the matching handler interface; the event system finds the
// topmost element under the pointer and walks up from it to the first object
// with a component that handles the event.
//
//   press    OnPointerDown to the object that takes it, and
//            OnInitializePotentialDrag to the one that would take a drag
//   moves    OnBeginDrag, OnDrag (every move), OnEndDrag at the release
//   release  OnPointerUp to the object that took the press, then
//            OnPointerClick if the pointer is still over it
#include "platform/engine/core/handle.h"
#include "platform/engine/core/math.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

struct PointerEventData {
    // 0 for the mouse and the first finger; further fingers count up.
    int pointerId = 0;
    // Screen position as the input reports it, and the move since the last event.
    Vec2 position{};
    Vec2 delta{};
    // Where the pointer went down.
    Vec2 pressPosition{};
    // The object that took the press, and the one that takes the drag.
    Handle<GameObject> pointerPress;
    Handle<GameObject> pointerDrag;
    // The topmost element under the pointer when the event was sent.
    Handle<GameObject> pointerCurrentRaycast;
    bool dragging = false;
    bool eligibleForClick = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(const PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};

}  // namespace engine::ui
