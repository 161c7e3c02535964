/*
 * Registers the component by name and exposes its one field, `rate`.
 */
#include "level_objects/pickups/item_round.h"

#include "platform/engine/core/type_registry.h"

HH_COMPONENT(ItemRound, "ItemRound", .Field("rate", &ItemRound::rate));
