#pragma once
// A value kept with some pickups in the level templates; the game reads none of it.
#include <cstdint>

#include "platform/engine/core/object.h"

class ItemRound : public engine::Component {
public:
    int32_t rate = 0;
};
