#pragma once
// Base of the pickups that gate a level's win: a pickup is waiting
// (`isActivated`) until the character collects it. Collecting changes no
// total: it flies, shrinking, to the level's item icon and the level may then
// be won.
#include <cstdint>
#include <functional>

#include "platform/engine/core/object.h"

enum class ItemsType : int32_t { Normal = 0, CoinGroup = 1 };

class Level;
namespace engine {
class ParticleSystem;
}

class Items : public engine::Component {
public:
    int Id = 0;
    ItemsType itemsType = ItemsType::Normal;
    bool isActivated = true;

    void Awake() override { isActivated = true; }
    // Marks the pickup collected.
    virtual void Active() { isActivated = false; }
    // The character's body touched the pickup.
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    // The seconds a collected pickup takes to reach the item icon, and the
    // size it shrinks to on the way.
    static constexpr float kFlyTime = 0.5f, kFlyScale = 0.4f;

protected:
    // A single pickup flies to the item icon, which then shows its collected picture.
    void EffectItem();
};

namespace pickups {
// The running level, or null between level plays.
Level* RunningLevel();
// Where collected pickups fly to: the level's item icon, or where the play
// screen places it when the level has none.
engine::Vec3 ItemIconPosition();
// The fly-away of every pickup: the eat sound, then, together for 0.5 s, a
// shrink to 0.4, optionally a turn back to no rotation, and a Flash-eased
// move to `target`; `onArrived` runs when the move ends.
void FlyAway(engine::GameObject* object, engine::Vec3 target, bool straighten, std::function<void()> onArrived);
// Moves a pickup's sparkle under the level (so that it outlives the hidden
// pickup) and plays it.
void PlaySparkle(engine::ParticleSystem* particle);
}  // namespace pickups
