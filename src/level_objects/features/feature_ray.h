#pragma once
// The barrier: the first hand to touch it sets it sliding to `point1` at 3
// units a second while the level is played; there it stays. `FeatureBD` is a
// marker component of the level scenery with no behaviour of its own.
#include "platform/engine/core/object.h"

class FeatureRay : public engine::Component {
public:
    static constexpr float kSpeed = 3;  // units per second
    static constexpr float kArrived = 0.001f;
    static constexpr float kSwithTime = 1;
    engine::Handle<engine::GameObject> thanhChan, point0, point1;
    bool isMove = false;
    bool isOpen = false;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    // Slides the barrier over 1 s to `point1` (to `point0` when open); once only.
    void Swith();
};

class FeatureBD : public engine::Component {
public:
    void Start() override {}
    void Update() override {}
};
