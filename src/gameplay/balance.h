#pragma once
// Turns a rigid body steadily toward an angle, the shorter way round, so that
// a swinging platform or a seesaw rights itself.
#include "platform/engine/core/object.h"

namespace engine {
class Rigidbody2D;
}

class Balance : public engine::Component {
public:
    float targetRotation = 0;  // degrees
    engine::Handle<engine::Rigidbody2D> rb;
    float force = 1;  // fraction of the remaining angle closed per second

    void Start() override;
    void Update() override;

    // The signed turn, in (-180, 180], from `current` to `target` degrees.
    static float ShorterTurn(float current, float target);
};
