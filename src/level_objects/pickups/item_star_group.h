#pragma once
// A group of stars: each star is collected by the character's body and flies
// to its own slot over the item bar, which lights up when it arrives; the
// group is collected when its last star has arrived.
#include <functional>
#include <string>
#include <vector>

#include "level_objects/pickups/items.h"

namespace engine {
class SpriteRenderer;
}

class StartHander : public engine::Component {
public:
    int id = 0;
    bool isActive = true;
    engine::Handle<engine::ParticleSystem> particle;
    std::function<void(int)> callback;
    engine::Vec2 posTarget;

    void Awake() override { isActive = true; }
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void SetData(int id, engine::Vec2 posTarget, std::function<void(int)> callback);
};

class ItemStarGroup : public Items {
public:
    std::vector<engine::Handle<StartHander>> liststars;
    std::vector<engine::Handle<engine::SpriteRenderer>> listItems;
    std::vector<std::string> listSpActive;  // sprite resource paths, one a slot

    void Awake() override;
    // Stars have their own contact handlers.
    void OnTriggerEnter2D(engine::Collider2D&) override {}
    void ActiveStar(int id);

    // The stars learn their slots once the slots have been placed.
    static constexpr float kSetupDelay = 0.02f;
};
