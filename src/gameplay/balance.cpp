/*
 * Eases a rigid body toward a target angle: each frame Update closes a share of the turn that
 * ShorterTurn measures. Without a body it does nothing.
 */
#include "gameplay/balance.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/type_registry.h"
#include "platform/engine/physics/rigidbody2d.h"

HH_COMPONENT(Balance, "Balance", .Field("targetRotation", &Balance::targetRotation).Field("force", &Balance::force));

void Balance::Start() { rb = GetComponent<engine::Rigidbody2D>(); }

float Balance::ShorterTurn(float current, float target) {
    float x = target - current;
    // From 350 to 10, x is -340 and wraps to 20; from 10 to 350 it stays 340, returned as -20.
    float delta = std::clamp(x - std::floor(x / 360.0f) * 360.0f, 0.0f, 360.0f);
    return delta > 180 ? delta - 360 : delta;
}

void Balance::Update() {
    engine::Rigidbody2D* body = rb.get();
    if (!body) return;
    float r = body->rotation();
    // At most 1, so a long frame cannot overshoot the target.
    float t = std::clamp(force * engine::Time::deltaTime(), 0.0f, 1.0f);
    body->MoveRotation(r + t * ShorterTurn(r, targetRotation));
}
