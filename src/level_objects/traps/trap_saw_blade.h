#pragma once
// A saw blade that shuttles between two points at 1 unit a second, facing
// where it goes, until it catches the character or the level is won.
#include <vector>

#include "level_objects/traps/trap.h"

class TrapSawBlade : public Trap {
public:
    engine::Handle<engine::GameObject> pos0, pos1;  // the ends of the track
    engine::Handle<engine::GameObject> Skeleton;    // the visible, moving blade
    int index = 0;                                  // waypoint last reached
    bool forward = true;
    bool isMove = false;
    engine::Vec2 taget;
    std::vector<engine::Vec2> Tagets;

    static constexpr float kSpeed = 1.0f;  // world units a second

    void Awake() override;
    void ActiveTrap() override;
    void Deactivate() override;
    void FixedUpdate() override;
    void InIt();
};
