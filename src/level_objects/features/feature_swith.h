#pragma once
// A switch a hand flips during play: each flip slides the barrier
// (`thanhChan`) over 1 s, to `point1` when it opens and back to `point0` when
// it closes. A one-turn switch flips once only.
#include "level_objects/features/feature.h"

class FeatureSwith : public Feature {
public:
    static constexpr float kMoveTime = 1;
    static constexpr const char* kSound = "sfx_cong_tac";
    engine::Handle<engine::GameObject> render, renderOpen, thanhChan, point0, point1;
    bool isOneTurn = false;
    bool isMove = false;  // a move is under way, or a one-turn switch is spent
    bool isOpen = false;

    void Awake() override;
    void ActiveFeature() override;
    void Deactivate() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void Swith();
};
