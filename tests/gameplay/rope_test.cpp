// The rope wraps around an obstacle and unwraps when the way is free.
#include <gtest/gtest.h>

#include "gameplay/line_visuals.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/line_renderer.h"

namespace {

// The rope starts at the origin and the rock is a circle of radius 0.5 around (2, 1). The line to
// (4, 0) passes a full unit below its centre and is free; the line to (4, 2) runs straight through
// the centre, so a corner must appear.
TEST(Rope, WrapsAroundAnObstacleAndUnwraps) {
    engine::Engine e;
    auto* obstacle = engine::CreateObject("rock");
    obstacle->SetLayer(3);
    obstacle->transform().SetPosition({2, 1, 0});
    obstacle->AddComponent<engine::CircleCollider2D>()->radius = 0.5f;
    auto* start = engine::CreateObject("start");
    auto* end = engine::CreateObject("end");
    end->transform().SetPosition({4, 0, 0});

    auto* obj = engine::CreateObject("rope");
    // Inactive until its fields are set, so that the rope does not start with empty references.
    obj->SetActive(false);
    auto* line = obj->AddComponent<engine::LineRenderer>();
    auto* edge = obj->AddComponent<engine::EdgeCollider2D>();
    edge->isTrigger = true;
    auto* rope = obj->AddComponent<Rope>();
    rope->player = end;
    rope->startPos = start;
    rope->rope = line;
    rope->edgeCollider2D = edge;
    // The mask holds the bit of layer 3 alone, the layer the rock was put on.
    rope->collMask = static_cast<int>(engine::LayerBit(3));
    obj->SetActive(true);
    e.RunFrames(2);
    ASSERT_EQ(rope->ropePositions.size(), 2u);

    end->transform().SetPosition({4, 2, 0});  // behind the rock, seen from the start
    e.RunFrames(2);
    ASSERT_EQ(rope->ropePositions.size(), 3u);
    // Index 1 is the corner, between the start and the end.
    engine::Vec3 corner = rope->ropePositions[1];
    EXPECT_NEAR(engine::Vec2::Distance(corner.xy(), {2, 1}), 0.5f + Rope::kCornerMargin, 0.02f);
    EXPECT_EQ(line->positionCount(), 3);
    EXPECT_EQ(edge->pointCount(), 3);
    EXPECT_EQ(line->positions().back(), (engine::Vec3{4, 2, 0})) << "the drawn end follows every frame";

    end->transform().SetPosition({4, 0, 0});
    e.RunFrames(2);
    EXPECT_EQ(rope->ropePositions.size(), 2u) << "the straight way is free again";
}

}  // namespace
