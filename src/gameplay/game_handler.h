#pragma once
// Turns the finger (or mouse) on the play area into drags of one hand: a
// press grabs the nearer hand, moving drags it with the offset it had to the
// finger, lifting releases it. Sits on a full-screen element of the play screen.
#include "platform/engine/core/object.h"
#include "platform/engine/ui/pointer_events.h"

class HandController;

class GameHandler : public engine::Component,
                    public engine::ui::IPointerDownHandler,
                    public engine::ui::IDragHandler,
                    public engine::ui::IPointerUpHandler {
public:
    engine::Vec2 startPos;
    engine::Vec2 offset;
    bool isMove = false;
    engine::Handle<HandController> hand;

    // Where the finger wants the hand (world point plus offset), kept between events.
    engine::Vec2 aim;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnPointerDown(const engine::ui::PointerEventData& e) override;
    void OnDrag(const engine::ui::PointerEventData& e) override;
    void OnPointerUp(const engine::ui::PointerEventData& e) override;

    // The reactions to the pointer at a screen position (pixels from the lower left).
    void Pressed(engine::Vec2 screen);
    void Moved(engine::Vec2 screen);
    void Released(engine::Vec2 screen);

    // A screen position as a world point through the main camera.
    static engine::Vec2 PointerWorldPoint(engine::Vec2 screen);

private:
    bool movedThisFrame_ = false;
};

// A win zone: the character entering it wins the level.
class CheckWin : public engine::Component {
public:
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};
