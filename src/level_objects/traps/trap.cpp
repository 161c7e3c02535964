#include "level_objects/traps/trap.h"

#include "platform/engine/type_registry.h"

HH_COMPONENT(Trap, "Trap");
