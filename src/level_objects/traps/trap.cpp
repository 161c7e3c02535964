/*
 * Turns the first counted contact into the end of the level play. OnTriggerEnter2D checks the
 * flags of the controller and the trap, sets IsEnding, and schedules two delayed steps: Pause on
 * the trap, then HandOver, which passes the trap to GameController. Meanwhile it shows the impact
 * effect and, unless ignoreInpact is set, the pain reaction. TrapCollider forwards its contacts to
 * the same method.
 */
#include "level_objects/traps/trap.h"

#include <string>

#include "gameplay/game_controller.h"
#include "gameplay/hand_controller.h"
#include "gameplay/level.h"
#include "gameplay/player_controller.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/physics/physics.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/tween/tween.h"
#include "shell/audio/sound_manager.h"

namespace {
// The names follow the order of TrapType's values, from "Normal" at 0 to "Normal2" at 11; a new
// kind must take the same place in both.
const bool kTrapTypeNames = (engine::DeclareEnum<TrapType>({"Normal", "Teacher", "Spider", "Father", "Sercurity",
                                                            "Police", "Springs", "SawBlade", "Fire", "Lazer", "Boom",
                                                            "Normal2"}),
                             true);

// After the hit the impact effect goes and the lose sequence of the trap begins.
void HandOver(engine::Handle<Trap> trap, float delay) {
    // The controller is looked up again after the delay. The impact effect is hidden even if the
    // trap no longer exists.
    tween::DelayedCall(delay, [trap] {
        GameController* gc = GameController::Instance;
        if (!gc) return;
        gc->HideInpact();
        if (Trap* t = trap.get()) gc->TrapHandler(t);
    });
}
}  // namespace

HH_COMPONENT(TrapCollider, "TrapCollider", .Field("trap", &TrapCollider::trap, engine::Required));

void Trap::Awake() { isActivated = true; }
void Trap::ActiveTrap() { isActivated = false; }
void Trap::Deactivate() { isActivated = false; }
void Trap::Pause(bool) {}

bool Trap::IsCharacter(const engine::Collider2D& c) {
    return c.CompareTag("Player") || c.CompareTag("Hand") || c.CompareTag("Arm");
}

void Trap::OnTriggerEnter2D(engine::Collider2D& other) {
    GameController* gc = GameController::Instance;
    if (!gc || !gc->IsPlaying || gc->IsEnding || !isActivated || !IsCharacter(other)) return;
    // One hit per level play: no other trap and no win check reacts from here.
    gc->IsEnding = true;
    isActivated = false;
    Level* level = gc->level.get();
    // Read before the next line clears IsMoving; the hand's reaction further down depends on it.
    bool dragging = level && level->IsMoving;
    if (level) level->IsMoving = false;

    engine::Vec2 point = other.ClosestPoint(transform().position().xy());
    engine::log::Info("trap \"{}\" caught the character by its {}", name(),
                      other.CompareTag("Player") ? "body"
                      : other.CompareTag("Hand") ? "hand"
                                                 : "arm");
    engine::Handle<Trap> self = this;
    // At 0.1 s this comes before either hand-over (0.2 s or 0.5 s), so the lose sequence starts
    // from a frozen trap.
    tween::DelayedCall(kPauseDelay, [self] {
        if (Trap* t = self.get()) t->Pause(true);
    });
    if (ignoreInpact) {
        gc->ShowInpact(point);
        HandOver(self, kHandOverDelayQuick);
        return;
    }
    // The pain reaction: the dragged hand shows its hit, the face winces.
    if (dragging && !other.CompareTag("Player"))
        if (HandController* hand = level->CurrentHandMove.get()) hand->InPact();
    // One draw serves both the head animation and the sound, so they match: 1 gives "z-lose1" and
    // the sound ending in 1.
    int k = engine::Random::Range(1, 2);
    if (PlayerController* player = level ? level->player.get() : nullptr) {
        player->HeadBe();
        if (auto* head = player->skeletonHead.get()) head->state().SetAnimation(0, "z-lose" + std::to_string(k), true);
    }
    PlayEffect("sfx_dau_khi_cham_gai_" + std::to_string(k));
    gc->ShowInpact(point);
    HandOver(self, kHandOverDelay);
}

// The trap's own flags decide here too, so a second contact finds isActivated false and is
// ignored. The impact point is measured from the trap's position, not from this collider's.
void TrapCollider::OnTriggerEnter2D(engine::Collider2D& other) {
    if (Trap* t = trap.get()) t->OnTriggerEnter2D(other);
}
