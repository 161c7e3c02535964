/*
 * Collects stars touched by the character's body and sends each one towards its slot. Shortly
 * after Awake the stars get their index, callback and slot position. A touch clears the star's
 * isActive and starts the flight; the landing calls ActiveStar, which lights the slot and checks
 * whether untouched stars remain. If there are none, the group marks itself collected through
 * Active.
 */
#include "level_objects/pickups/item_star_group.h"

#include <algorithm>

#include "platform/engine/core/type_registry.h"
#include "platform/engine/physics/collider2d.h"
#include "platform/engine/render/particle_system.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/tween/tween.h"

HH_COMPONENT(StartHander, "StartHander", .Field("particle", &StartHander::particle));
HH_COMPONENT(ItemStarGroup, "ItemStarGroup",
             .Field("liststars", &ItemStarGroup::liststars)
                 .Field("listItems", &ItemStarGroup::listItems)
                 .Field("listSpActive", &ItemStarGroup::listSpActive));

void StartHander::SetData(int newId, engine::Vec2 target, std::function<void(int)> newCallback) {
    id = newId;
    posTarget = target;
    callback = std::move(newCallback);
}

void StartHander::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!isActive || !other.CompareTag("Player")) return;
    isActive = false;
    pickups::PlaySparkle(particle.get());
    engine::Vec3 icon = pickups::ItemIconPosition();
    engine::Handle<StartHander> self = this;
    // Only x comes from the slot; y is the item icon's height, and the star keeps its rotation on
    // the way.
    pickups::FlyAway(gameObject(), {posTarget.x, icon.y, 0}, false, [self] {
        StartHander* star = self.get();
        if (!star) return;
        if (star->callback) star->callback(star->id);
        star->gameObject()->SetActive(false);
    });
}

void ItemStarGroup::Awake() {
    isActivated = true;
    itemsType = ItemsType::CoinGroup;
    engine::Handle<ItemStarGroup> self = this;
    tween::DelayedCall(kSetupDelay, [self] {
        ItemStarGroup* group = self.get();
        if (!group) return;
        for (size_t i = 0; i < group->liststars.size(); ++i) {
            StartHander* star = group->liststars[i].get();
            if (!star) continue;
            star->id = static_cast<int>(i);
            star->callback = [self](int starId) {
                if (ItemStarGroup* g = self.get()) g->ActiveStar(starId);
            };
            // There may be fewer slots than stars: a star without one keeps the posTarget it
            // already has.
            auto* slot = i < group->listItems.size() ? group->listItems[i].get() : nullptr;
            if (slot) star->posTarget = slot->transform().position().xy();
        }
    });
}

// The id indexes both lists, so it is checked against each. With two slots, star 2 lights nothing
// but still goes through the end check below.
void ItemStarGroup::ActiveStar(int id) {
    // A slot without its lit picture (or a star without a slot) lights nothing.
    if (id >= 0 && static_cast<size_t>(id) < listItems.size() && static_cast<size_t>(id) < listSpActive.size())
        if (auto* slot = listItems[id].get()) slot->SetSprite(listSpActive[id]);
    bool anyLeft = std::any_of(liststars.begin(), liststars.end(), [](auto& s) { return s && s->isActive; });
    if (!anyLeft) Active();
}
