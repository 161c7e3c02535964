// Pickups in their states (waiting, flying to the icon, collected), the item
// icon and star slots before and after, the single items, and the moving
// platforms and props with the nodes they carry.
#include "pickups.h"

#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/render/sprite_renderer.h"

namespace contactsheet {

namespace {
using engine::Vec2;

engine::SpriteRenderer* Put(const std::string& path, Vec2 at, float scale = 1, float rotation = 0, float alpha = 1,
                            int order = 0) {
    auto* o = engine::CreateObject(path);
    o->transform().SetPosition({at, 0});
    o->transform().SetLocalScale({scale, scale, 1});
    o->transform().SetLocalRotation(rotation);
    auto* s = o->AddComponent<engine::SpriteRenderer>();
    s->SetSprite(path);
    s->SetSortingOrder(order);
    s->SetColor({1, 1, 1, alpha});
    return s;
}

// A thin dotted trail from a pickup to where it flies.
void Trail(Vec2 from, Vec2 to) {
    for (int i = 1; i < 6; ++i) {
        float f = static_cast<float>(i) / 6;
        Put("Items/sparkle", {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f}, 0.5f + 0.1f * i, 0, 0.8f);
    }
}
}  // namespace

void DrawPickups(float left, float right, float top) {
    const float w = right - left;
    auto X = [&](float f) { return left + w * f; };

    // Row 1: coins, stars, single items and the item bar.
    float y = top - 1.6f;
    Put("Items/item_icon", {X(0.05f), y + 0.5f}, 0.75f);         // pickups waiting
    Put("Items/item_icon_active", {X(0.12f), y + 0.5f}, 0.75f);  // all collected
    Put("Items/coin", {X(0.2f), y - 0.8f});                      // a coin waiting
    Put("Items/coin", {X(0.26f), y - 0.1f}, 0.7f);               // flying, shrinking
    Trail({X(0.26f), y - 0.1f}, {X(0.12f), y + 0.5f});
    Put("Items/coin", {X(0.3f), y - 0.8f}, 1, 0, 0.25f);  // collected: gone
    Put("Items/star_slot", {X(0.38f), y + 0.6f});
    Put("Items/star_slot_lit", {X(0.43f), y + 0.6f});
    Put("Items/star", {X(0.4f), y - 0.8f});         // a star waiting
    Put("Items/star", {X(0.46f), y - 0.1f}, 0.6f);  // on its way to its slot
    Put("Items/gem", {X(0.56f), y - 0.6f});         // hovering: top and bottom of its swing
    Put("Items/gem", {X(0.62f), y - 1.0f}, 1, 0, 0.5f);
    Put("Items/gift", {X(0.72f), y - 0.6f});
    Put("Items/gift", {X(0.8f), y - 0.1f}, 0.6f, 25);  // flying, turning upright
    Put("Items/sparkle", {X(0.9f), y - 0.4f}, 1.4f);
    Put("Items/sparkle", {X(0.94f), y - 0.9f}, 0.9f, 30);

    // Row 2: platforms and props, each with the node it carries.
    y = top - 5.6f;
    Put("Props/post", {X(0.03f), y});
    Put("Props/platform", {X(0.12f), y});
    Put("Nodes/node_normal", {X(0.12f), y});
    Put("Props/post", {X(0.24f), y});
    Put("Props/carrier", {X(0.33f), y - 0.3f});
    Put("Nodes/node_normal", {X(0.33f), y + 0.3f});
    Put("Props/carrier", {X(0.43f), y - 0.3f}, 1, 0, 0.35f);  // a one-way trip fading at its end
    Put("Props/seesaw_stand", {X(0.58f), y - 1.7f});
    Put("Props/seesaw", {X(0.58f), y - 1.15f}, 1, 30);  // tilted, righting itself
    Put("Props/seesaw_stand", {X(0.58f), y + 1.2f}, 1, 0, 1, 0);
    Put("Props/seesaw", {X(0.58f), y + 1.75f});  // level
    Put("Props/balloon", {X(0.8f), y + 0.5f});
    Put("Nodes/node_normal", {X(0.8f), y - 0.9f});
    Put("Props/balloon", {X(0.93f), y + 0.5f}, 1, 0, 0.3f);  // fading when the level ends
    Put("Nodes/node_normal", {X(0.93f), y - 0.9f}, 1, 0, 0.3f);
}

}  // namespace contactsheet
