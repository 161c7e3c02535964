#pragma once
// Turns the primary pointer into press, hold and release events and four
// swipe directions, and finds the object of a given component under the
// pointer. The hand drags have their own pointer input; this serves level
// objects that want a flick.
#include <type_traits>

#include "platform/engine/core/object.h"
#include "platform/engine/physics/collider2d.h"
#include "platform/engine/physics/physics2d.h"
#include "platform/engine/ui/ui_event.h"

class InputManager : public engine::Component {
public:
    float swipeThreshold = 10;   // screen pixels along one axis between two frames
    float timeThreshold = 0.3f;  // seconds after the press during which swipes count
    engine::ui::UiEvent OnSwipeLeft, OnSwipeRight, OnSwipeUp, OnSwipeDown, OnMouseDown, OnMouseEnter, OnMouseUp;
    engine::Vec3 fingerDown;
    double fingerDownTime = 0;  // seconds on the device's steady clock
    engine::Vec2 fingerUp;
    double fingerUpTime = 0;
    engine::Vec3 initialWorldFingerDown;
    engine::Vec3 runtimeWorldFingerDown;

    void Update() override;

    // The world point under the pointer, at z 80.
    engine::Vec3 MousePosToWorld() const;

    // The first collider under the press point (or, with `runtime`, under the
    // latest held point) whose object has a T.
    template <class T>
    T* GetTouchObject(bool runtime) const {
        return GetTouchObject<T>(runtime ? runtimeWorldFingerDown : initialWorldFingerDown);
    }
    template <class T>
    T* GetTouchObject(engine::Vec3 worldPos) const {
        for (engine::Collider2D* c : engine::Physics2D::OverlapPointAll(worldPos.xy()))
            if (T* t = c ? c->gameObject()->GetComponent<T>() : nullptr) return t;
        return nullptr;
    }

private:
    void CheckSwipe();
};
