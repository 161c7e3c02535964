/*
 * Collects coins one at a time and reports the group once none is left. Awake gives each coin its
 * index and a callback. A touched coin clears its own isActive, starts its flight and then calls
 * back, so ActiveCoin already sees it as taken. The last coin passes the group to GameController.
 */
#include "level_objects/pickups/item_coin_group.h"

#include <algorithm>

#include "gameplay/game_controller.h"
#include "platform/engine/core/type_registry.h"
#include "platform/engine/render/particle_system.h"

HH_COMPONENT(CoinHandler, "CoinHandler", .Field("particle", &CoinHandler::particle));
HH_COMPONENT(ItemCoinGroup, "ItemCoinGroup", .Field("listCoins", &ItemCoinGroup::listCoins));

void CoinHandler::SetData(int newId, std::function<void(int)> newCallback) {
    id = newId;
    callback = std::move(newCallback);
}

void CoinHandler::OnTriggerEnter2D(engine::Collider2D&) {
    if (!isActive) return;
    isActive = false;
    pickups::PlaySparkle(particle.get());
    // The flight outlasts this call, so its closure holds a handle and does nothing if the coin is
    // gone by then.
    engine::Handle<CoinHandler> self = this;
    pickups::FlyAway(gameObject(), pickups::ItemIconPosition(), true, [self] {
        if (CoinHandler* coin = self.get()) coin->gameObject()->SetActive(false);
    });
    // The group hears of it now, not when the coin arrives.
    if (callback) callback(id);
}

void ItemCoinGroup::Awake() {
    isActivated = true;
    itemsType = ItemsType::CoinGroup;
    engine::Handle<ItemCoinGroup> self = this;
    for (size_t i = 0; i < listCoins.size(); ++i) {
        CoinHandler* coin = listCoins[i].get();
        if (!coin) continue;
        coin->id = static_cast<int>(i);
        coin->callback = [self](int coinId) {
            if (ItemCoinGroup* group = self.get()) group->ActiveCoin(coinId);
        };
    }
}

// The flags are scanned afresh, so the id is not needed: with three coins, two calls return early
// and the third reports the group.
void ItemCoinGroup::ActiveCoin(int) {
    bool anyLeft = std::any_of(listCoins.begin(), listCoins.end(), [](auto& c) { return c && c->isActive; });
    if (anyLeft) return;
    if (GameController* gc = GameController::Instance) gc->ItemsHandler(this);
}
