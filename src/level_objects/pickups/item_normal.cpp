/*
 * Bobs a pickup between two heights fixed around its starting local position, and on collection
 * starts its flight to the icon.
 */
#include "level_objects/pickups/item_normal.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/type_registry.h"

HH_COMPONENT(ItemNormal, "ItemNormal", );

void ItemNormal::Awake() {
    itemsType = ItemsType::Normal;
    isActivated = true;
    isUp = true;
    speed = 1;
    engine::Vec3 p = transform().localPosition();
    up = {p.x, p.y + kHover};
    down = {p.x, p.y - kHover};
}

void ItemNormal::FixedUpdate() {
    if (!isActivated) return;
    engine::Vec3 p = transform().localPosition();
    // The direction read now moves this step; a turn applies from the next.
    bool goingUp = isUp;
    // From a start height of 1.0 the bounds are 1.2 and 0.8.
    if (goingUp && p.y >= up.y) isUp = false;
    if (!goingUp && p.y <= down.y) isUp = true;
    float step = speed * engine::Time::deltaTime();
    p.y += goingUp ? step : -step;
    transform().SetLocalPosition(p);
}

void ItemNormal::Active() {
    // Must run before the base call: EffectItem does nothing once isActivated is false.
    EffectItem();
    Items::Active();
}
