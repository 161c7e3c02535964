#pragma once
// Base of every trap a level template places, and the one contact rule all
// traps share: the first touch by the character's body ("Player"), a hand
// ("Hand") or an arm ("Arm") while the level is live ends the level play.
// 0.1 s later the trap freezes on the frame of the hit; 0.5 s after the hit
// (0.2 s for a trap that skips the pain reaction, `ignoreInpact`) the level
// play controller plays the lose sequence of the trap's kind (TrapHandler).
#include <cstdint>

#include "platform/engine/core/object.h"
#include "platform/engine/core/type_registry.h"

namespace engine {
class Collider2D;
}

// The kind of a trap; the lose sequence is chosen by it. Each trap class
// stores its own value when it is created.
enum class TrapType : int32_t {
    Normal = 0,
    Teacher = 1,
    Spider = 2,
    Father = 3,
    Sercurity = 4,
    Police = 5,
    Springs = 6,
    SawBlade = 7,
    Fire = 8,
    Lazer = 9,
    Boom = 10,
    Normal2 = 11,
};

class Trap : public engine::Component {
public:
    TrapType trapType = TrapType::Normal;
    // Live: contacts count. From creation until the first counted contact,
    // the catch (`ActiveTrap`) or a win (`Deactivate`).
    bool isActivated = false;
    // Template setting: a hit skips the character's pain reaction and is
    // handed on after 0.2 s instead of 0.5 s.
    bool ignoreInpact = false;

    static constexpr float kPauseDelay = 0.1f;
    static constexpr float kHandOverDelay = 0.5f, kHandOverDelayQuick = 0.2f;

    void Awake() override;
    // The trap has caught the character (called once by the lose sequence).
    virtual void ActiveTrap();
    // The level has been won: the trap stops and shows its defeated pose.
    virtual void Deactivate();
    // Freezes (true) or resumes (false) the trap's own animation.
    virtual void Pause(bool value);

    // The contact rule. Not for kinds to change: every trap counts hits alike.
    void OnTriggerEnter2D(engine::Collider2D& other) final;

    // The colliders of the character that a trap reacts to.
    static bool IsCharacter(const engine::Collider2D& collider);
};

// A collider on a moving part of a trap (a saw's blade) that counts its
// contacts for the trap.
class TrapCollider : public engine::Component {
public:
    engine::Handle<Trap> trap;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};

// Registers a trap class with the base's template fields.
template <class T>
engine::ComponentDecl<T> DeclareTrap(const char* name) {
    return std::move(engine::Declare<T>(name).Field("ignoreInpact", &Trap::ignoreInpact));
}
