#pragma once
// Anything with a tint that fades: sprites, line strips, UI images, labels,
// skeletons. Colour and alpha tweens target this interface.
#include "platform/engine/core/math.h"

namespace engine {

class Colorable {
public:
    virtual ~Colorable() = default;
    virtual Color color() const = 0;
    virtual void SetColor(Color c) = 0;
};

}  // namespace engine
