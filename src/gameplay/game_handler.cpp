/*
 * Turns pointer events into the drag of one hand of the character. Pressed chooses the hand and
 * notes its offset from the finger, Moved and Update pull it toward aim, and Released ends the
 * drag. isMove holds from an accepted press to the release, or until the level begins to end.
 * CheckWin stands apart: it reports the win when the character enters its trigger.
 */
#include "gameplay/game_handler.h"

#include "gameplay/game_controller.h"
#include "gameplay/hand_controller.h"
#include "gameplay/level.h"
#include "gameplay/player_controller.h"
#include "platform/engine/core/type_registry.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/camera.h"

HH_COMPONENT(GameHandler, "GameHandler");
HH_COMPONENT(CheckWin, "CheckWin");

engine::Vec2 GameHandler::PointerWorldPoint(engine::Vec2 screen) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return screen;
    return cam->ScreenToWorldPoint({screen.x, screen.y, 0}).xy();
}

void GameHandler::Start() { isMove = false; }

// The event's own position is the pointer's (the first touch, else the mouse)
// at that moment, even when several events arrive in one frame.
void GameHandler::OnPointerDown(const engine::ui::PointerEventData& e) { Pressed(e.position); }
void GameHandler::OnDrag(const engine::ui::PointerEventData& e) { Moved(e.position); }
void GameHandler::OnPointerUp(const engine::ui::PointerEventData& e) { Released(e.position); }

void GameHandler::Pressed(engine::Vec2 screen) {
    GameController* gc = GameController::Instance;
    // A second press during a drag is ignored, so the hand and offset in use stay as they are.
    if (isMove || !GameController::Live()) return;
    engine::Vec2 p = PointerWorldPoint(screen);
    hand = nullptr;
    startPos = p;
    PlayerController* player = gc->level ? gc->level->player.get() : nullptr;
    if (!player) return;
    HandController* left = player->leftHand.get();
    HandController* right = player->rightHand.get();
    // Unless both hands are kinematic, no hand is chosen and the press does nothing. At equal
    // distance the left one is taken.
    if (left && right && left->IsKinematic() && right->IsKinematic()) {
        hand = left;
        float dl = engine::Vec2::Distance(left->WorldPosition().xy(), startPos);
        float dr = engine::Vec2::Distance(right->WorldPosition().xy(), startPos);
        if (dr < dl) hand = right;
    }
    HandController* h = hand.get();
    if (!h) return;
    isMove = true;
    engine::Vec2 hp = h->WorldPosition().xy();
    // Keeps the hand from jumping to the finger: with the hand at (2, 3) and a press at (1.5,
    // 2.5), a move to (4, 4) aims at (4.5, 4.5).
    offset = hp - startPos;
    aim = hp;
    h->MouseDown(hp);
    h->MouseDrag(hp);
    movedThisFrame_ = true;
}

void GameHandler::Moved(engine::Vec2 screen) {
    if (!isMove || !GameController::Live()) return;
    aim = PointerWorldPoint(screen) + offset;
    movedThisFrame_ = true;
    if (HandController* h = hand.get()) h->MouseDrag(aim);
}

void GameHandler::Released(engine::Vec2 screen) {
    if (!isMove || !GameController::Live()) return;
    isMove = false;
    engine::Vec2 p = PointerWorldPoint(screen);
    if (HandController* h = hand.get()) {
        // The hand is brought to its final aim before it is let go. MouseUp receives the finger's
        // own point, without the offset.
        h->CatchUp(p + offset);
        h->MouseUp(p);
    }
}

// A held finger keeps pulling: the hand goes on toward it in frames without
// a pointer move, so it catches up with a finger that has stopped.
void GameHandler::Update() {
    // Read and cleared each frame, so a frame that already had a press or a move does not drag the
    // hand twice.
    bool moved = movedThisFrame_;
    movedThisFrame_ = false;
    if (moved || !isMove || !GameController::Live()) return;
    if (HandController* h = hand.get()) h->MouseDrag(aim);
}

void GameHandler::FixedUpdate() {
    GameController* gc = GameController::Instance;
    // Once the level is ending, Released returns early and would leave isMove set, which would
    // block every press in the next play.
    if (isMove && gc && gc->IsEnding) {
        hand = nullptr;
        isMove = false;
    }
}

void CheckWin::OnTriggerEnter2D(engine::Collider2D& other) {
    GameController* gc = GameController::Instance;
    // Contacts after the outcome has begun are ignored.
    if (!GameController::Live() || !gc->level) return;
    if (other.CompareTag("Player") || other.CompareTag("Hand") || other.CompareTag("Arm")) gc->level->DoWin(0.3f);
}
