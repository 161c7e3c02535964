/*
 * Moves a balloon along its points at constant speed and settles the level when it arrives. Awake
 * puts it on the first point, Update steps it toward taget while play is live, and EndMove drops
 * the hand on the carried node or asks the level to check its end.
 */
#include "gameplay/balloon_handle.h"

#include "gameplay/game_controller.h"
#include "gameplay/hand_controller.h"
#include "gameplay/level.h"
#include "gameplay/node.h"
#include "gameplay/player_controller.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/type_registry.h"
#include "platform/engine/physics/rigidbody2d.h"

HH_COMPONENT(BalloonHandle, "BalloonHandle",
             .Field("pos0", &BalloonHandle::pos0, engine::Required)
                 .Field("pos1", &BalloonHandle::pos1, engine::Required)
                 .Field("node", &BalloonHandle::node));

void BalloonHandle::Awake() {
    rigidbody = GetComponent<engine::Rigidbody2D>();
    // Without pos0 the balloon starts where it stands; without pos1 the target equals the start,
    // so it arrives in its first live update.
    engine::Vec2 a = pos0 ? pos0->transform().position().xy() : transform().position().xy();
    engine::Vec2 b = pos1 ? pos1->transform().position().xy() : a;
    Tagets = {a, b};
    taget = Tagets[1];
    index = 0;
    Place(Tagets[0]);
    isMove = true;
}

void BalloonHandle::Place(engine::Vec2 p) {
    transform().SetPosition({p.x, p.y, 0});
    if (auto* rb = rigidbody.get()) rb->SetPosition(p);
    placed_ = p;
}

void BalloonHandle::Update() {
    if (!GameController::Live() || !isMove) return;
    engine::Vec2 here = rigidbody ? placed_ : transform().position().xy();
    if (engine::Vec2::Distance(here, taget) < kArrived) {
        int i = index++;
        // With two points the first arrival has i = 0 and 2 <= 2, so the trip ends; a third point
        // would become the next target.
        if (static_cast<int>(Tagets.size()) <= i + 2) {
            Place(Tagets.back());
            EndMove();
            return;
        }
        taget = Tagets[i + 2];
    }
    float step = kSpeed * engine::Time::deltaTime();
    engine::Vec2 d = taget - here;
    float len = d.Length();
    // A step that reaches past the target lands exactly on it, so the next update sees the
    // arrival.
    engine::Vec2 to = len <= step || len == 0 ? taget : here + d * (step / len);
    placed_ = to;
    if (auto* rb = rigidbody.get())
        rb->MovePosition(to);
    else
        transform().SetPosition({to.x, to.y, 0});
}

void BalloonHandle::EndMove() {
    // Cleared first, so an arrival is handled once.
    isMove = false;
    if (!GameController::Live()) return;
    Level* level = GameController::Instance->level.get();
    if (!level || !level->player) return;
    Node* carried = node.get();
    HandController* hand = carried && carried->hasHand ? level->player->GetHandInNode(carried->nodeId) : nullptr;
    if (hand)
        level->DropHand(hand);
    else
        level->CheckEnd();
}
