/*
 * Registers RectMask as a component type with no template fields.
 */
#include "platform/engine/ui/graphic.h"

#include "platform/engine/core/type_registry.h"

namespace engine::ui {

HH_COMPONENT(RectMask, "RectMask", );

}  // namespace engine::ui
