// A body's move to the pose it already has is left out only when Box2D's
// SetTransform would change nothing: checked against SetTransform itself.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <vector>

#include "platform/engine/physics/internal/body_pose.h"

namespace {

// Everything SetTransform may write: the body's pose and sweep, and each
// proxy's box in the fixture and in the broad phase's tree.
std::vector<unsigned char> StateOf(const b2World& world, const b2Body& body) {
    std::vector<unsigned char> out;
    auto add = [&out](const auto& v) {
        const auto* p = reinterpret_cast<const unsigned char*>(&v);
        out.insert(out.end(), p, p + sizeof(v));
    };
    add(body.GetTransform());
    add(engine::SweepOf(body));
    const b2BroadPhase& bp = world.GetContactManager().m_broadPhase;
    for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
        int count = 0;
        const b2FixtureProxy* proxies = engine::ProxiesOf(*f, count);
        for (int i = 0; i < count; ++i) {
            add(proxies[i].aabb);
            add(bp.GetFatAABB(proxies[i].proxyId));
        }
    }
    add(bp.GetTreeHeight());
    add(bp.GetTreeQuality());
    return out;
}

struct Scene {
    b2World world{b2Vec2(0, -9.81f)};
    b2Body* body = nullptr;
};

struct PoseCase {
    const char* name;
    bool skipped;  // whether the move is found to change nothing
    std::function<void(Scene&)> setUp;
};
void PrintTo(const PoseCase& c, std::ostream* os) { *os << c.name; }

b2Body* Make(b2World& world, b2BodyType type, b2Vec2 p, float angle, float radius, b2Vec2 centre = {0, 0}) {
    b2BodyDef def;
    def.type = type;
    def.position = p;
    def.angle = angle;
    b2Body* b = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = radius;
    circle.m_p = centre;
    b->CreateFixture(&circle, 1);
    return b;
}

void Step(Scene& s, int n) {
    for (int i = 0; i < n; ++i) s.world.Step(1.0f / 60, 8, 3);
}

class BodyPoseTest : public ::testing::TestWithParam<PoseCase> {};

TEST_P(BodyPoseTest, LeftOutOnlyWhenSetTransformChangesNothing) {
    const PoseCase& c = GetParam();
    Scene s;
    Make(s.world, b2_staticBody, {0.5f, -3}, 0, 1);  // a neighbour in the tree
    c.setUp(s);
    b2Body& b = *s.body;
    b2Vec2 p = b.GetPosition();
    float a = b.GetAngle();
    bool skip = engine::SetTransformChangesNothing(b, p, a);
    EXPECT_EQ(skip, c.skipped);
    std::vector<unsigned char> before = StateOf(s.world, b);
    b.SetTransform(p, a);
    if (skip) {
        EXPECT_EQ(before, StateOf(s.world, b));
    }
    // A different pose is never left out.
    EXPECT_FALSE(engine::SetTransformChangesNothing(b, {p.x + 0.001f, p.y}, a));
    EXPECT_FALSE(engine::SetTransformChangesNothing(b, p, a + 0.001f));
}

INSTANTIATE_TEST_SUITE_P(Bodies, BodyPoseTest,
                         ::testing::Values(
                             // A hand resting on its node, turned by the arm and written back.
                             PoseCase{"KinematicAtRest", true,
                                      [](Scene& s) {
                                          s.body = Make(s.world, b2_kinematicBody, {-2, 3}, 0.3f, 0.4f);
                                          Step(s, 3);
                                          s.body->SetTransform({-2, 3}, 0.7f);
                                      }},
                             PoseCase{"StaticTurned", true,
                                      [](Scene& s) {
                                          s.body = Make(s.world, b2_staticBody, {1.5f, 2}, 0, 0.4f);
                                          s.body->SetTransform({1.5f, 2}, 1.1f);
                                      }},
                             // The last step moved it: the sweep still starts where it was.
                             PoseCase{"KinematicMovedInTheStep", false,
                                      [](Scene& s) {
                                          s.body = Make(s.world, b2_kinematicBody, {-2, 3}, 0, 0.4f);
                                          s.body->SetLinearVelocity({1, 0});
                                          Step(s, 1);
                                          s.body->SetLinearVelocity({0, 0});
                                      }},
                             // Turned by the last step: its box is the same, the sweep still starts at the old angle.
                             PoseCase{"SpunInPlaceInTheStep", false,
                                      [](Scene& s) {
                                          s.body = Make(s.world, b2_kinematicBody, {-2, 3}, 0, 0.4f);
                                          s.body->SetAngularVelocity(2);
                                          Step(s, 1);
                                          s.body->SetAngularVelocity(0);
                                      }},
                             // Stopped after moving fast, once the next step has shrunk its box in the tree.
                             PoseCase{"StoppedAfterMovingFast", true,
                                      [](Scene& s) {
                                          s.body = Make(s.world, b2_kinematicBody, {-2, 3}, 0, 0.4f);
                                          s.body->SetLinearVelocity({30, 0});
                                          Step(s, 1);
                                          s.body->SetLinearVelocity({0, 0});
                                          Step(s, 1);
                                      }},
                             // The shape was edited in place: its box is not where the pose puts it.
                             PoseCase{
                                 "ShapeEdited", false,
                                 [](Scene& s) {
                                     s.body = Make(s.world, b2_kinematicBody, {-2, 3}, 0, 0.4f);
                                     Step(s, 1);
                                     static_cast<b2CircleShape*>(s.body->GetFixtureList()->GetShape())->m_radius = 0.6f;
                                 }},
                             // Its centre of mass is off the origin: the centre is recomputed.
                             PoseCase{"OffCentreMass", false,
                                      [](Scene& s) {
                                          s.body = Make(s.world, b2_dynamicBody, {-2, 3}, 0, 0.4f, {0.3f, 0.1f});
                                          s.body->SetGravityScale(0);
                                          s.body->SetTransform({-2, 3}, 0);
                                      }},
                             // A zero coordinate could come back as a zero of the other sign.
                             PoseCase{"OnAnAxis", false,
                                      [](Scene& s) {
                                          s.body = Make(s.world, b2_kinematicBody, {0, 3}, 0, 0.4f);
                                          Step(s, 1);
                                      }},
                             // A falling ball: moved by the step.
                             PoseCase{"DynamicFalling", false,
                                      [](Scene& s) {
                                          s.body = Make(s.world, b2_dynamicBody, {2, 3}, 0, 0.4f);
                                          Step(s, 2);
                                      }}),
                         [](const ::testing::TestParamInfo<PoseCase>& p) { return std::string(p.param.name); });

}  // namespace
