/*
 * Takes one hand through its cycle: resting on a node, dragged by the pointer, then tweened onto a
 * node or left to fall. MouseDown reports the drag to the Level, each applied drag step ends in
 * Level::OnMove, and MouseUp calls Level::StopMove, which answers with SwithNode or starts the
 * fall. isMove is the gate between these phases: while it is set, FixedUpdate leaves the hand and
 * its drag target alone, and a landing clears it. MouseDown has to come before the drag steps,
 * because it also picks the other hand from which the reach is measured.
 */
#include "gameplay/hand_controller.h"

#include <cmath>
#include <limits>

#include "gameplay/game_controller.h"
#include "gameplay/level.h"
#include "gameplay/node.h"
#include "gameplay/player_controller.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/type_registry.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/tween/tween.h"
#include "shell/audio/sound_manager.h"

namespace {
// The bool exists so that the names are declared during static initialization; they stand in
// enumerator order, Left = 0 and Right = 1.
const bool kHandTypeNames = (engine::DeclareEnum<HandType>({"Left", "Right"}), true);

// Goes at most maxStep towards `to` without overshooting: from 0 to 10 with a step of 4 it gives
// 4, 8, then 10. An infinite step returns at the first test, so infinity never reaches the
// division, and the tiny-length test keeps the divisor away from zero.
engine::Vec2 MoveTowards(engine::Vec2 from, engine::Vec2 to, float maxStep) {
    engine::Vec2 d = to - from;
    float len = d.Length();
    if (len <= maxStep || len < 1e-9f) return to;
    return from + d * (maxStep / len);
}
}  // namespace

HH_COMPONENT(HandController, "HandController",
             .Field("handType", &HandController::handType)
                 .Field("currentNode", &HandController::currentNode, engine::Required)
                 .Field("pointMove", &HandController::pointMove, engine::Required)
                 .Field("level", &HandController::level)
                 .Field("render", &HandController::render)
                 .Field("skeleton", &HandController::skeleton)
                 .Field("normal", &HandController::normal)
                 .Field("active", &HandController::active)
                 .Field("kmt", &HandController::kmt)
                 .Field("inpact", &HandController::inpact));

// Looks the player up through the GameController's current level rather than this hand's own level
// field, so it gives null until controller, level and player are all there.
HandController* HandController::OtherHand() const {
    GameController* gc = GameController::Instance;
    if (!gc || !gc->level || !gc->level->player) return nullptr;
    PlayerController* p = gc->level->player.get();
    return handType == HandType::Left ? p->rightHand.get() : p->leftHand.get();
}

// Also false without a rigidbody, which includes the time before Start has fetched it.
bool HandController::IsKinematic() const {
    auto* rb = rigidbody.get();
    return rb && rb->isKinematic();
}

void HandController::Start() {
    rigidbody = GetComponent<engine::Rigidbody2D>();
    isMove = false;
    if (auto* n = currentNode.get()) n->ShowRender(false);
    if (auto* pm = pointMove.get()) pm->transform().SetPosition(transform().position());
}

void HandController::FixedUpdate() {
    // Pins a kinematic hand to its node, so a moving node carries it along. Once the body is not
    // kinematic, physics owns the position and pinning would pull a falling hand back.
    if (IsKinematic() && currentNode && GameController::Live() && !isMove) {
        engine::Vec3 n = currentNode->WorldPosition();
        restPose_.SetPosition(transform(), {n.x, n.y, 0});
    }
    if (!isMove)
        if (auto* pm = pointMove.get()) pointMoveRestPose_.SetPosition(pm->transform(), WorldPosition());
}

void HandController::SetPicture(const std::string& sprite, float size) {
    auto* r = render.get();
    if (!r) return;
    // An empty path keeps the current sprite and changes only the size.
    if (!sprite.empty()) r->SetSprite(sprite);
    // The x scale carries the picture's mirroring: keep its sign.
    float sign = r->transform().localScale().x > 0 ? 1.0f : -1.0f;
    r->transform().SetLocalScale({sign * size, size, size});
}

void HandController::MouseDown(engine::Vec2) {
    if (!GameController::Live()) return;
    // The drag target may lag from earlier use; starting it at the hand makes the first step begin
    // where the hand is.
    if (auto* pm = pointMove.get()) pm->transform().SetPosition(transform().position());
    isMove = true;
    level->StartMove(this);
    SetPicture(active, 1.2f);
    // Held for the whole drag; if it is null, DragStep does nothing.
    handStart = OtherHand();
    if (HandController* other = handStart.get()) {
        engine::Vec3 o = other->transform().position();
        engine::Vec3 self = transform().position();
        rayHand.origin = {o.x, o.y, 0};
        engine::Vec2 dir = engine::Vec2(self.x, self.y).Normalized();
        rayHand.direction = {dir.x, dir.y, 0};
    }
}

// The step scales with the frame time: a frame of 0.02 s allows 2 units.
void HandController::MouseDrag(engine::Vec2 p) { DragStep(p, kDragSpeed * engine::Time::deltaTime()); }

void HandController::CatchUp(engine::Vec2 p) { DragStep(p, std::numeric_limits<float>::infinity()); }

// Limits the wanted point, moves the drag target towards it, then moves the hand towards the
// target, both by at most `step`.
void HandController::DragStep(engine::Vec2 p, float step) {
    if (!isMove || !GameController::Live()) return;
    HandController* other = handStart.get();
    if (!other) return;
    engine::Vec3 o = other->WorldPosition();
    rayHand.origin = {o.x, o.y, 0};
    engine::Vec2 v = p - o.xy();
    // With the other hand at (0, 0) and p at (10, 0), the squared length 100 exceeds 56.25, so p
    // becomes (7.5, 0) and the box below then cuts x to 5.6. Clamping to the box cannot lengthen
    // the distance to a hand that is itself inside the box, so the reach still holds afterwards.
    if (v.SqrLength() > kReach * kReach) {
        engine::Vec2 dir = v.Normalized();
        rayHand.direction = {dir.x, dir.y, 0};
        p = o.xy() + dir * kReach;
    }
    p.y = std::clamp(p.y, kMinY, kMaxY);
    p.x = std::clamp(p.x, kMinX, kMaxX);

    engine::GameObject* pm = pointMove.get();
    if (!pm) return;
    engine::Vec2 next = MoveTowards(pm->transform().position().xy(), p, step);
    auto* rb = pm->GetComponent<engine::Rigidbody2D>();
    if (rb) rb->MovePosition(next);  // the drag target gets there at the next physics step
    // MovePosition takes effect only at the next physics step. Without this direct write a CatchUp
    // would read the target's old place below and leave the hand behind.
    if (!rb || std::isinf(step)) pm->transform().SetPosition({next, 0});
    // The hand follows where the drag target is now.
    engine::Vec2 hand = MoveTowards(WorldPosition().xy(), pm->transform().position().xy(), step);
    transform().SetPosition({hand, 0});
    // Comes last because the level measures its distances from the hand's new position.
    level->OnMove();
}

// The picture is restored even when the game is no longer live. isMove stays set here; the end of
// the landing tween clears it.
void HandController::MouseUp(engine::Vec2) {
    SetPicture(normal, 1.0f);
    if (GameController::Live()) level->StopMove();
}

void HandController::SwithNode(Node* node, std::function<void()> callback) {
    PlayEffect("sfx_nam_vao_o_tron_hinh_ban_tay");
    if (Node* old = currentNode.get()) old->hasHand = false;
    // Changed before the tween starts, while isMove is still set; otherwise FixedUpdate would snap
    // the hand to the new node at once.
    currentNode = node;
    engine::Handle<HandController> self = this;
    // The goal is the node's position at this moment; if the node moves meanwhile, FixedUpdate
    // corrects the hand after landing. The node counts as occupied and isMove is cleared before
    // the callback runs, so the callback sees a settled hand.
    MoveTarget(node->transform().position().xy(), kSnapTime, [self, callback = std::move(callback)] {
        HandController* hand = self.get();
        if (!hand) return;
        if (Node* n = hand->currentNode.get()) n->hasHand = true;
        hand->isMove = false;
        if (callback) callback();
        hand->Highlight();
    });
}

void HandController::MoveTarget(engine::Vec2 target, float time, std::function<void()> callback) {
    tween::Move(gameObject(), {target.x, target.y, 0}, time)
        .SetEase(tween::Ease::Flash)
        .OnComplete(std::move(callback));
}

void HandController::Highlight() {
    skeleton::SkeletonAnimation* s = skeleton.get();
    if (!s) return;
    s->gameObject()->SetActive(true);
    s->state().SetAnimation(0, "anim", false);
    engine::Handle<skeleton::SkeletonAnimation> hs = s;
    // The listener must know its own id to remove itself, but the id exists only after it has been
    // added. The shared holder is filled afterwards and read when the animation completes, so the
    // effect hides itself once per call.
    auto listener = std::make_shared<skeleton::ListenerId>();
    *listener = s->state().AddCompleteListener([hs, listener](skeleton::TrackEntry&) {
        if (auto* sk = hs.get()) {
            sk->state().RemoveCompleteListener(*listener);
            sk->gameObject()->SetActive(false);
        }
    });
}

// The picture changes to kmt whichever way `enable` goes, even without a rigidbody.
void HandController::SetRigidbodyKinematic(bool enable, float gravityScale) {
    SetPicture(kmt, 1.0f);
    if (auto* rb = rigidbody.get()) {
        rb->SetKinematic(enable);
        rb->gravityScale = gravityScale;
    }
}

void HandController::InPact() {
    if (auto* r = render.get()) r->SetEnabled(false);
    if (auto* i = inpact.get()) i->SetActive(true);
}
