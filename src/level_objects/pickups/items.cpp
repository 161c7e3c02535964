/*
 * Holds the contact rule and the collection effects that pickups share. A touch by the body during
 * play only reports the pickup to GameController. The flight starts through EffectItem or directly
 * through FlyAway, and its completion callback does what has to wait for the landing. The helpers
 * look up the running level at each call, since there may be none.
 */
#include "level_objects/pickups/items.h"

#include "gameplay/game_controller.h"
#include "gameplay/level.h"
#include "platform/engine/core/type_registry.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/particle_system.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/tween/tween.h"
#include "shell/audio/sound_manager.h"

HH_COMPONENT(Items, "Items", .Field("itemsType", &Items::itemsType));

void Items::OnTriggerEnter2D(engine::Collider2D& other) {
    GameController* gc = GameController::Instance;
    if (gc && gc->IsPlaying && other.CompareTag("Player")) gc->ItemsHandler(this);
}

void Items::EffectItem() {
    if (!isActivated) return;
    engine::Handle<Items> self = this;
    pickups::FlyAway(gameObject(), pickups::ItemIconPosition(), true, [self] {
        Items* item = self.get();
        if (!item) return;
        // Looked up on landing rather than at the start: the level may have ended during the
        // flight.
        if (Level* lv = pickups::RunningLevel()) lv->ShowItemCollected();
        item->gameObject()->SetActive(false);
    });
}

namespace pickups {

Level* RunningLevel() {
    GameController* gc = GameController::Instance;
    return gc ? gc->level.get() : nullptr;
}

engine::Vec3 ItemIconPosition() {
    Level* lv = RunningLevel();
    if (lv)
        if (auto* icon = lv->spItems.get()) {
            engine::Vec3 p = icon->transform().position();
            return {p.x, p.y, 0};
        }
    // Without a controller there is no position to offer, so the result is a default vector.
    GameController* gc = GameController::Instance;
    return gc ? engine::Vec3{gc->ItemPos.x, gc->ItemPos.y, 0} : engine::Vec3{};
}

void FlyAway(engine::GameObject* object, engine::Vec3 target, bool straighten, std::function<void()> onArrived) {
    PlayEffect("sfx_eat_item");
    tween::Scale(object, Items::kFlyScale, Items::kFlyTime);
    if (straighten) tween::LocalRotate(object, 0.0f, Items::kFlyTime);
    // Only the move carries onArrived; the shrink and the turn last equally long and need no
    // callback of their own.
    tween::Move(object, target, Items::kFlyTime).SetEase(tween::Ease::Flash).OnComplete(std::move(onArrived));
}

void PlaySparkle(engine::ParticleSystem* particle) {
    if (!particle) return;
    // With no running level the sparkle stays under its present parent and still plays.
    if (Level* lv = RunningLevel()) particle->transform().SetParent(&lv->transform());
    particle->gameObject()->SetActive(true);
    particle->Play();
}

}  // namespace pickups
