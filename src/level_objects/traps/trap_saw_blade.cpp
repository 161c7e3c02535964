/*
 * Moves a blade back and forth along a list of waypoints. InIt builds the list, puts the blade on
 * the first point and aims it at the second; FixedUpdate then steps it towards taget and picks the
 * next waypoint on arrival. isMove gates the movement, and both ActiveTrap and Deactivate clear
 * it.
 */
#include "level_objects/traps/trap_saw_blade.h"

#include <cmath>

#include "gameplay/game_controller.h"
#include "platform/engine/core/engine.h"
#include "platform/tween/preset.h"

static const bool kSawBladeRegistered = (DeclareTrap<TrapSawBlade>("TrapSawBlade")
                                             .Field("pos0", &TrapSawBlade::pos0, engine::Required)
                                             .Field("pos1", &TrapSawBlade::pos1, engine::Required)
                                             .Field("Skeleton", &TrapSawBlade::Skeleton, engine::Required)
                                             .Done(),
                                         true);

void TrapSawBlade::Awake() {
    Trap::Awake();
    trapType = TrapType::SawBlade;
    InIt();
}

void TrapSawBlade::InIt() {
    Tagets.clear();
    // A missing end is replaced by the trap's own position, so the list gets two entries and
    // Tagets[1] below exists.
    for (auto* p : {pos0.get(), pos1.get()})
        Tagets.push_back(p ? p->transform().position().xy() : transform().position().xy());
    taget = Tagets[1];
    index = 0;
    forward = true;
    isMove = true;
    if (auto* blade = Skeleton.get()) {
        blade->transform().SetPosition({Tagets[0].x, Tagets[0].y, 0});
        blade->SetActive(true);
    }
}

void TrapSawBlade::ActiveTrap() {
    Trap::ActiveTrap();
    isMove = false;  // it stops where it caught the character
}

void TrapSawBlade::Deactivate() {
    Trap::Deactivate();
    isMove = false;
    if (auto* blade = Skeleton.get())
        for (auto* spin : blade->GetComponentsInChildren<tween::TweenPreset>(true)) spin->Pause();
}

void TrapSawBlade::FixedUpdate() {
    engine::GameObject* blade = Skeleton.get();
    if (!GameController::Live() || !isActivated || !isMove || !blade || Tagets.size() < 2) return;
    engine::Transform& t = blade->transform();
    engine::Vec2 at = t.position().xy();

    engine::Vec2 to = taget - at;
    if (to.SqrLength() > 0) t.SetRotation(std::atan2(to.y, to.x) * engine::kRad2Deg);
    // Heading left is a rotation of 180 degrees, which alone would show the blade upside down;
    // mirroring y turns it upright again.
    t.SetLocalScale({1, taget.x - at.x > 0 ? 1.0f : -1.0f, 1});

    const int last = static_cast<int>(Tagets.size()) - 1;
    // With two points, reaching Tagets[1] makes index 1, which is last, so the target becomes
    // Tagets[0] and forward goes false; reaching Tagets[0] brings index back to 0 and reverses
    // again. The inner else branches serve longer lists.
    if (engine::Vec2::Distance(at, taget) < 0.0001f) {
        if (forward) {
            ++index;
            if (index >= last) {
                at = Tagets[last];
                index = last;
                taget = Tagets[last - 1];
                forward = false;
            } else {
                taget = Tagets[index + 1];
            }
        } else {
            --index;
            if (index <= 0) {
                at = Tagets[0];
                index = 0;
                taget = Tagets[1];
                forward = true;
            } else {
                taget = Tagets[index - 1];
            }
        }
    }
    float step = kSpeed * engine::Time::fixedDeltaTime();
    engine::Vec2 left = taget - at;
    float d = left.Length();
    // Landing on the target instead of passing it lets the arrival test above succeed in the next
    // step.
    engine::Vec2 next = d <= step ? taget : at + left * (step / d);
    t.SetPosition({next.x, next.y, 0});
}
