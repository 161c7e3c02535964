/*
 * Slides a barrier once a hand has touched the trigger. The touch only sets isMove; Update then
 * does the moving, one frame-sized step at a time, and pauses whenever the game is not live. After
 * Start nothing clears the flag, so later touches change nothing.
 */
#include "level_objects/features/feature_ray.h"

#include "gameplay/game_controller.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/type_registry.h"
#include "platform/engine/physics/physics.h"
#include "platform/tween/tween.h"

HH_COMPONENT(FeatureRay, "FeatureRay",
             .Field("thanhChan", &FeatureRay::thanhChan)
                 .Field("point0", &FeatureRay::point0)
                 .Field("point1", &FeatureRay::point1));
HH_COMPONENT(FeatureBD, "FeatureBD");

void FeatureRay::Start() {
    isMove = false;
    isOpen = false;
}

void FeatureRay::OnTriggerEnter2D(engine::Collider2D& other) {
    if (GameController::Live() && other.gameObject()->CompareTag("Hand")) isMove = true;
}

void FeatureRay::Update() {
    if (!GameController::Live() || !isMove || !thanhChan || !point1) return;
    engine::Vec2 at = thanhChan->transform().position().xy();
    engine::Vec2 to = point1->transform().position().xy();
    engine::Vec2 gap = to - at;
    float distance = gap.Length();
    if (distance <= kArrived) return;
    float step = kSpeed * engine::Time::deltaTime();
    // The last step is cut to land exactly on the target. With a 0.02 s frame the step is 0.06: a
    // gap of 0.5 shrinks by 12 percent, a gap of 0.04 is closed.
    engine::Vec2 next = step >= distance ? to : at + gap * (step / distance);
    thanhChan->transform().SetPosition({next.x, next.y, 0});
}

void FeatureRay::Swith() {
    if (isMove) return;
    isMove = true;
    engine::GameObject* target = isOpen ? point0.get() : point1.get();
    if (!thanhChan || !target) return;
    engine::Vec3 p = target->transform().position();
    tween::Move(thanhChan.get(), {p.x, p.y, 0}, kSwithTime);
}
