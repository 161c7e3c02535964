#pragma once
// A group of coins: each coin is collected by anything that touches it (the
// body, a hand or an arm); the group is collected with its last coin, which
// turns the level's item icon to its collected picture at once.
#include <functional>
#include <vector>

#include "level_objects/pickups/items.h"

class CoinHandler : public engine::Component {
public:
    int id = 0;
    bool isActive = true;
    engine::Handle<engine::ParticleSystem> particle;
    std::function<void(int)> callback;

    void Awake() override { isActive = true; }
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void SetData(int id, std::function<void(int)> callback);
};

class ItemCoinGroup : public Items {
public:
    std::vector<engine::Handle<CoinHandler>> listCoins;

    void Awake() override;
    // Coins have their own contact handlers.
    void OnTriggerEnter2D(engine::Collider2D&) override {}
    void ActiveCoin(int id);
};
