#include "level_objects/features/feature.h"

#include "platform/engine/type_registry.h"

HH_COMPONENT(Feature, "Feature");
