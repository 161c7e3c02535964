#pragma once
// Turns the finger (or mouse) on the play area into drags of one hand: a
// press grabs the nearer hand, moving drags it with the offset it had to the
// finger, lifting releases it. Sits on a full-screen element of the play screen.
#include "platform/engine/object.h"
#include "platform/engine/ui/events.h"

class HandController;

class GameHandler : public engine::Component,
                    public engine::IPointerDownHandler,
                    public engine::IDragHandler,
                    public engine::IPointerUpHandler {
public:
    engine::Vec2 startPos;
    engine::Vec2 offset;
    bool isMove = false;
    engine::Handle<HandController> hand;

    void Start() override;
    void FixedUpdate() override;
    void OnPointerDown(const engine::PointerEventData& e) override;
    void OnDrag(const engine::PointerEventData& e) override;
    void OnPointerUp(const engine::PointerEventData& e) override;

    // The same reactions, for automation and tests that bypass the UI.
    void Pressed();
    void Moved();
    void Released();

    // The pointer's world point: the first touch, else the mouse.
    static engine::Vec2 PointerWorldPoint();
};

// A win zone: the character entering it wins the level.
class CheckWin : public engine::Component {
public:
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};
