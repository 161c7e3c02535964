#pragma once
// Base of every trap a level template places. A trap stops reacting to the
// character once the level is won (`Deactivate`).
#include "platform/engine/object.h"

class Trap : public engine::Component {
public:
    // The level was won: stop reacting (some kinds also show a defeated pose).
    virtual void Deactivate() { deactivated = true; }
    bool deactivated = false;
};
