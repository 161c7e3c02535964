#pragma once
// Base of the pickups that gate a level's win: a pickup is waiting
// (`isActivated`) until the character collects it.
#include <cstdint>

#include "platform/engine/object.h"

enum class ItemsType : int32_t { Normal = 0, CoinGroup = 1 };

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
};
