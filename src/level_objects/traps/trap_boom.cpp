/*
 * Moves two bombs towards one drop point, lets the front one go there and brings in a copy behind
 * the other. MoveBoom::Update steps both bombs; once the front one is near enough it calls
 * StartDestroy, then shifts the rear bomb into the front slot and the copy into the rear one.
 * StartDestroy hands the bomb to physics and books two delayed calls, while ActiveTrap explodes a
 * bomb at once.
 */
#include "level_objects/traps/trap_boom.h"

#include "gameplay/game_controller.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/templates.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/tween/tween.h"
#include "shell/audio/sound_manager.h"

static const bool kBoomRegistered = (DeclareTrap<TrapBoom>("TrapBoom")
                                         .Field("skeleton", &TrapBoom::skeleton, engine::Required)
                                         .Field("collider", &TrapBoom::collider, engine::Required)
                                         .Done(),
                                     engine::Declare<MoveBoom>("MoveBoom")
                                         .Field("pos0", &MoveBoom::pos0, engine::Required)
                                         .Field("pos2", &MoveBoom::pos2, engine::Required)
                                         .Field("goTemp", &MoveBoom::goTemp, engine::Required)
                                         .Field("go1", &MoveBoom::go1, engine::Required)
                                         .Field("go2", &MoveBoom::go2, engine::Required)
                                         .Done(),
                                     true);

void TrapBoom::Awake() {
    Trap::Awake();
    trapType = TrapType::Boom;
    if (auto* s = skeleton.get()) s->state().SetAnimation(0, "idle", true);
}

void TrapBoom::ActiveTrap() {
    Trap::ActiveTrap();
    PlayEffect("sfx_bomb");
    if (auto* c = collider.get()) c->SetEnabled(false);
    if (auto* s = skeleton.get()) s->state().SetAnimation(0, "no", false);
}

void TrapBoom::Deactivate() { Trap::Deactivate(); }

void TrapBoom::StartDestroy() {
    if (auto* body = GetComponent<engine::Rigidbody2D>()) body->SetKinematic(false);
    // The delayed calls hold a handle and look the bomb up when they fire, because it may have
    // been destroyed by then.
    engine::Handle<TrapBoom> self = this;
    // The exploding bomb keeps its collider: it still catches the character.
    tween::DelayedCall(kExplodeAfter, [self] {
        TrapBoom* b = self.get();
        // The flag is read when the call fires, 2 s after the drop: a bomb whose isActivated is
        // off by then is left as it is.
        if (!b || !b->isActivated) return;
        if (auto* body = b->GetComponent<engine::Rigidbody2D>()) {
            body->SetVelocity({0, 0});
            body->SetAngularVelocity(0);
            body->freezeRotation = true;
            body->SetKinematic(true);
        }
        if (auto* s = b->skeleton.get()) s->state().SetAnimation(0, "no", false);
    });
    tween::DelayedCall(kGoneAfter, [self] {
        TrapBoom* b = self.get();
        if (b && b->isActivated) engine::Destroy(b->gameObject());
    });
}

namespace {
engine::Vec2 Pos(const engine::GameObject* o) { return o->transform().position().xy(); }

void MoveTowards(TrapBoom* bomb, engine::Vec2 to, float step) {
    if (!bomb) return;
    engine::Vec2 at = Pos(bomb->gameObject());
    engine::Vec2 left = to - at;
    float d = left.Length();
    // The last step lands on the target instead of passing it, which also keeps a distance of 0
    // out of the division. With frames of 0.02 s, step is 0.006 units.
    engine::Vec2 next = d <= step ? to : at + left * (step / d);
    bomb->transform().SetPosition({next.x, next.y, 0});
}
}  // namespace

void MoveBoom::Start() {
    boom1 = go1 ? go1->GetComponent<TrapBoom>() : nullptr;
    boom2 = go2 ? go2->GetComponent<TrapBoom>() : nullptr;
    isMove = true;
}

void MoveBoom::Update() {
    engine::GameObject* drop = pos2.get();
    if (!isMove || !GameController::Live() || !drop) return;
    engine::Vec2 end = Pos(drop);
    float step = kSpeed * engine::Time::deltaTime();
    MoveTowards(boom1.get(), end, step);
    MoveTowards(boom2.get(), end, step);

    TrapBoom* front = boom2.get();
    if (!front || engine::Vec2::Distance(Pos(front->gameObject()), end) >= kDropAt) return;
    front->StartDestroy();
    TrapBoom* next = nullptr;
    if (goTemp && pos0) {
        engine::GameObject* copy = engine::templates::Clone(*goTemp, gameObject());
        engine::Vec2 start = Pos(pos0.get());
        // Placed before it is switched on, so that the copy is already at pos0 when it goes
        // active.
        copy->transform().SetPosition({start.x, start.y, 0});
        copy->SetActive(true);
        next = copy->GetComponent<TrapBoom>();
    }
    // The dropped bomb has to leave boom2 in this same call, or MoveTowards would go on pulling it
    // to the drop point while it falls. Without goTemp or pos0, next is null and the track runs
    // empty.
    boom2 = boom1;
    boom1 = next;
}
