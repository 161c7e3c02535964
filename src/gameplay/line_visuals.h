#pragma once
// Small line components that level templates use: a rope that wraps around
// obstacles, a line whose texture scrolls while the level is played, and a
// dot kept on a target.
#include <cstdint>
#include <vector>

#include "platform/engine/core/object.h"

namespace engine {
class LineRenderer;
class EdgeCollider2D;
}  // namespace engine

// A line from a fixed start to a moving end, with a matching edge collider.
// Where the last stretch is blocked it gets a corner just outside the
// obstacle; where the way is free again the corner goes.
class Rope : public engine::Component {
public:
    engine::Handle<engine::GameObject> player;
    engine::Handle<engine::GameObject> startPos;
    engine::Handle<engine::LineRenderer> rope;
    engine::Handle<engine::EdgeCollider2D> edgeCollider2D;
    int collMask = -1;  // bit mask of the layers the rope wraps around (-1: all)
    std::vector<engine::Vec3> ropePositions;

    // How far outside an obstacle a corner sits.
    static constexpr float kCornerMargin = 0.2f;

    void Awake() override;
    void Update() override;

private:
    void UpdateRope();
};

// Scrolls the texture of the line on its own object at half a texture width
// a second toward negative x, while gameplay is live.
class LinkLineMove : public engine::Component {
public:
    engine::Handle<engine::LineRenderer> line;
    void Start() override;
    void Update() override;
};

// Keeps `dot` on `target`, every physics step.
class LineUpdate : public engine::Component {
public:
    engine::Handle<engine::GameObject> dot;
    engine::Handle<engine::GameObject> target;
    void FixedUpdate() override;
};
