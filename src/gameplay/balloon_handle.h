#pragma once
// A balloon that carries a node from one point to another at 1 unit per
// second while level play is live and, on arrival, forces the decision: a
// hand still on its node lets go and the character falls; with no hand on
// it the level is lost unless the character already holds a finish node.
#include <vector>

#include "platform/engine/core/object.h"

namespace engine {
class Rigidbody2D;
}
class Node;

class BalloonHandle : public engine::Component {
public:
    engine::Handle<engine::GameObject> pos0, pos1;
    engine::Handle<Node> node;
    engine::Handle<engine::Rigidbody2D> rigidbody;
    int index = 0;
    bool isMove = false;
    engine::Vec2 taget;
    std::vector<engine::Vec2> Tagets;

    void Awake() override;
    void Update() override;

    static constexpr float kSpeed = 1.0f;
    static constexpr float kArrived = 0.001f;

private:
    void Place(engine::Vec2 p);
    void EndMove();
    // Where the balloon will be after the next physics step: frames and steps
    // do not keep step, and the body keeps only the last move asked of it.
    engine::Vec2 placed_;
};
