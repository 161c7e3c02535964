#pragma once
// Bombs on a conveyor: `MoveBoom` carries two bombs along a track at 0.3
// units a second, drops the front one at the end (it falls, explodes 2 s
// later and is gone 1 s after that) and puts a new bomb at the start. A bomb
// that touches the character explodes at once.
#include "level_objects/traps/trap.h"

namespace engine {
class Collider2D;
class Rigidbody2D;
}  // namespace engine
namespace skeleton {
class SkeletonAnimation;
}

class TrapBoom : public Trap {
public:
    engine::Handle<skeleton::SkeletonAnimation> skeleton;
    engine::Handle<engine::Collider2D> collider;

    static constexpr float kExplodeAfter = 2.0f, kGoneAfter = 3.0f;

    void Awake() override;
    void ActiveTrap() override;
    void Deactivate() override;
    // Dropped at the end of the conveyor: falls, explodes, disappears.
    void StartDestroy();
};

class MoveBoom : public engine::Component {
public:
    engine::Handle<TrapBoom> boom1, boom2;        // the rear and the front bomb
    engine::Handle<engine::GameObject> pos0;      // where new bombs appear
    engine::Handle<engine::GameObject> pos2;      // the drop point
    engine::Handle<engine::GameObject> goTemp;    // the bomb copied for each new one
    engine::Handle<engine::GameObject> go1, go2;  // the bombs on the track at the start; go2 in front
    bool isMove = false;

    static constexpr float kSpeed = 0.3f;   // world units a second
    static constexpr float kDropAt = 0.1f;  // this near the drop point, the front bomb falls

    void Start() override;
    void Update() override;
};
