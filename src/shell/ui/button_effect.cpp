/*
 * Registers ButtonEffect with the same template fields as the plain button. Clicks run through the
 * inherited OnPointerClick, which asks the two overrides for the phase length and the sound name,
 * so no click code is needed here.
 */
#include "shell/ui/button_effect.h"

#include "platform/engine/core/type_registry.h"

HH_COMPONENT(ButtonEffect, "ButtonEffect",
             .Field("interactable", &ButtonEffect::interactable)
                 .Field("transition", &ButtonEffect::transition)
                 .Field("normalColor", &ButtonEffect::normalColor)
                 .Field("pressedColor", &ButtonEffect::pressedColor)
                 .Field("disabledColor", &ButtonEffect::disabledColor)
                 .Field("pressedScale", &ButtonEffect::pressedScale)
                 .Field("targetGraphic", &ButtonEffect::targetGraphic)
                 .Field("percentScale", &ButtonEffect::percentScale)
                 .Field("isEffect", &ButtonEffect::isEffect)
                 .Field("isSound", &ButtonEffect::isSound));
