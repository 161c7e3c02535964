#include "level_objects/pickups/items.h"

#include "gameplay/game_controller.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/type_registry.h"

HH_COMPONENT(Items, "Items", .Field("itemsType", &Items::itemsType));

void Items::OnTriggerEnter2D(engine::Collider2D& other) {
    GameController* gc = GameController::Instance;
    if (gc && gc->IsPlaying && other.CompareTag("Player")) gc->ItemsHandler(this);
}
