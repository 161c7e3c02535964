/*
 * Registers four traps that add little to Trap. Each Awake runs the base, which makes the trap
 * live, and then stores the trapType by which the lose sequence is chosen. Only TrapFire does
 * more, hiding its flames in Deactivate.
 */
#include "level_objects/traps/plain_traps.h"

static const bool kPlainTrapsRegistered = (DeclareTrap<TrapNormal>("TrapNormal").Done(),
                                           DeclareTrap<TrapNormal2>("TrapNormal2").Done(),
                                           DeclareTrap<TrapSpring>("TrapSpring").Done(),
                                           DeclareTrap<TrapFire>("TrapFire").Field("fire", &TrapFire::fire).Done(),
                                           true);

void TrapNormal::Awake() {
    Trap::Awake();
    trapType = TrapType::Normal;
}

void TrapNormal2::Awake() {
    Trap::Awake();
    trapType = TrapType::Normal2;
}

void TrapSpring::Awake() {
    Trap::Awake();
    trapType = TrapType::Springs;
}

void TrapFire::Awake() {
    Trap::Awake();
    trapType = TrapType::Fire;
}

// A won level puts the fire out; on a lost one it keeps burning.
void TrapFire::Deactivate() {
    Trap::Deactivate();
    // The field is not marked Required, so an empty handle has to be tolerated.
    if (auto* f = fire.get()) f->SetActive(false);
}
