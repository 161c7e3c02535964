#pragma once
// A single floating pickup: it hovers 0.2 up and down around where the level
// put it until the character's body collects it.
#include "level_objects/pickups/items.h"

class ItemNormal : public Items {
public:
    bool isUp = true;
    engine::Vec2 up, down;
    float speed = 1;  // units a second

    void Awake() override;
    void FixedUpdate() override;
    void Active() override;

    static constexpr float kHover = 0.2f;
};
