#pragma once
// The traps that neither move nor act: spikes and other plain hazards, a
// spring, and fire whose flames go out when the level is won.
#include "level_objects/traps/trap.h"

// Spikes, thorns, cactus: the character falls; the ending features show their lose state.
class TrapNormal : public Trap {
public:
    void Awake() override;
};

// The same fall, but the ending features are left as they are.
class TrapNormal2 : public Trap {
public:
    void Awake() override;
};

class TrapSpring : public Trap {
public:
    void Awake() override;
};

class TrapFire : public Trap {
public:
    engine::Handle<engine::GameObject> fire;  // the flames
    void Awake() override;
    void Deactivate() override;
};
