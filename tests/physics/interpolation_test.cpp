// Interpolation: at 50 steps a second, transforms drawn at 60 or 120 Hz move
// smoothly, while the simulation itself is untouched.
#include <cmath>

#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::RigidbodyInterpolation2D;

// Remembers where its object was when Update ran.
class UpdateProbe : public engine::Component {
public:
    float seenY = 0;
    void Update() override { seenY = transform().position().y; }
};

// Writes its object's scale again every frame: a change of the transform
// that moves nothing, which physics must not take for a move.
class ScaleRewriter : public engine::Component {
public:
    void Update() override { transform().SetLocalScale(transform().localScale()); }
};

class InterpolationTest : public PhysicsTest {
public:
    engine::Rigidbody2D* Drifter(const std::string& name, float x, RigidbodyInterpolation2D mode) {
        auto* rb = Ball(name, {x, 0});
        rb->gravityScale = 0;
        rb->drag = 0;
        rb->interpolation = mode;
        rb->SetVelocity({0, 3});
        return rb;
    }
};

TEST_F(InterpolationTest, DrawnMotionIsEvenAtDisplayRates) {
    struct Case {
        RigidbodyInterpolation2D mode;
        float frameTime;
        bool even;
    };
    const Case cases[] = {
        {RigidbodyInterpolation2D::None, 1 / 60.0f, false},
        {RigidbodyInterpolation2D::Interpolate, 1 / 60.0f, true},
        {RigidbodyInterpolation2D::Interpolate, 1 / 120.0f, true},
        {RigidbodyInterpolation2D::Extrapolate, 1 / 120.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " at " << 1 / c.frameTime << " Hz");
        engine::Engine local;
        auto* rb = Drifter("Ball", 0, c.mode);
        auto& e = engine::Engine::Current();
        for (int i = 0; i < 30; ++i) e.Frame(c.frameTime);  // get going
        float last = rb->transform().position().y, smallest = 1e9f, largest = 0;
        for (int i = 0; i < 60; ++i) {
            e.Frame(c.frameTime);
            float y = rb->transform().position().y;
            smallest = std::min(smallest, y - last);
            largest = std::max(largest, y - last);
            last = y;
        }
        float expected = 3 * c.frameTime;
        if (c.even) {
            EXPECT_NEAR(smallest, expected, 1e-4);
            EXPECT_NEAR(largest, expected, 1e-4);
        } else {
            EXPECT_EQ(smallest, 0);  // a frame without a step shows no motion at all
            EXPECT_GT(largest, expected * 1.1f);
        }
    }
}

TEST_F(InterpolationTest, ChildOfATurnedParentMovesEvenlyWhetherItDriftsSpinsOrBoth) {
    // Under a parent the pose written comes back rounded and is read back;
    // what is not written must still be known exactly, or game code touching
    // the transform (here its scale, every frame) would be taken for a move
    // and the drawn pose would snap.
    struct Case {
        const char* name;
        Vec2 velocity;
        float spin;  // degrees per second
    };
    const Case cases[] = {{"drifts", {0, 3}, 0}, {"spins", {0, 0}, 90}, {"both", {1, 3}, -90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine local;
        auto* parent = Object("Character", {0.7f, -1.3f});
        parent->transform().SetRotation(30);
        auto* o = Object("Ball", {0.4f, 0.2f}, parent);
        Circle(o, 0.25f);
        auto* rb = Body(o, engine::RigidbodyType2D::Dynamic);
        rb->gravityScale = 0;
        rb->drag = 0;
        rb->angularDrag = 0;
        rb->interpolation = RigidbodyInterpolation2D::Interpolate;
        rb->SetVelocity(c.velocity);
        rb->SetAngularVelocity(c.spin);
        o->AddComponent<ScaleRewriter>();
        auto& e = engine::Engine::Current();
        const float frame = 1 / 120.0f;
        for (int i = 0; i < 30; ++i) e.Frame(frame);
        Vec2 last = o->transform().position().xy();
        float lastAngle = o->transform().rotation();
        for (int i = 0; i < 60; ++i) {
            e.Frame(frame);
            Vec2 now = o->transform().position().xy();
            float angle = o->transform().rotation();
            EXPECT_NEAR(now.x - last.x, c.velocity.x * frame, 1e-4) << "frame " << i;
            EXPECT_NEAR(now.y - last.y, c.velocity.y * frame, 1e-4) << "frame " << i;
            EXPECT_NEAR(angle - lastAngle, c.spin * frame, 1e-3) << "frame " << i;
            last = now;
            lastAngle = angle;
        }
    }
}

TEST_F(InterpolationTest, TransformLiesBetweenTheLastTwoStepsAndUpdateSeesIt) {
    auto* rb = Ball("Ball", {0, 0});
    rb->interpolation = RigidbodyInterpolation2D::Interpolate;
    auto* probe = rb->gameObject()->AddComponent<UpdateProbe>();
    auto& e = engine::Engine::Current();
    float prev = rb->position().y, curr = prev;
    bool sawBetween = false;
    for (int i = 0; i < 100; ++i) {
        e.Frame(1 / 120.0f);
        if (rb->position().y != curr) {
            prev = curr;
            curr = rb->position().y;
        }
        float drawn = rb->transform().position().y;
        EXPECT_NEAR(drawn, prev + e.physicsAlpha * (curr - prev), 1e-5);
        EXPECT_EQ(probe->seenY, drawn);
        if (drawn != curr) sawBetween = true;
    }
    EXPECT_TRUE(sawBetween);  // the drawn pose really is not the physics pose
}

TEST_F(InterpolationTest, InterpolationLeavesTheSimulationAlone) {
    // Twins falling side by side, one drawn interpolated: their physics stays identical.
    auto* plain = Ball("Plain", {-5, 5});
    auto* smooth = Ball("Smooth", {5, 5});
    smooth->interpolation = RigidbodyInterpolation2D::Interpolate;
    Floor(0);
    auto& e = engine::Engine::Current();
    for (int i = 0; i < 200; ++i) {
        e.Frame(1 / 90.0f);
        ASSERT_EQ(plain->position().y, smooth->position().y) << "frame " << i;
    }
    EXPECT_NEAR(smooth->position().y, 0.25f, 0.02f);
}

TEST_F(InterpolationTest, MovingTheTransformTeleportsWithoutSmear) {
    auto* rb = Drifter("Ball", 0, RigidbodyInterpolation2D::Interpolate);
    auto& e = engine::Engine::Current();
    for (int i = 0; i < 20; ++i) e.Frame(1 / 120.0f);
    rb->transform().SetPosition({4, -10, 0});
    // Every frame after, even those without a step, draws from the new place on.
    for (int i = 0; i < 5; ++i) {
        e.Frame(1 / 120.0f);
        EXPECT_EQ(rb->transform().position().x, 4);
        EXPECT_GE(rb->transform().position().y, -10);
        EXPECT_LT(rb->transform().position().y, -10 + 0.2f);
    }
    EXPECT_NEAR(rb->velocity().y, 3, 1e-5);  // it carries on as it was going
    // Rigidbody2D::SetPosition is a teleport too.
    rb->SetPosition({-4, 0});
    EXPECT_EQ(rb->transform().position().xy(), Vec2(-4, 0));
    e.Frame(1 / 120.0f);
    EXPECT_LT(rb->transform().position().y, 0.1f);
}

}  // namespace
}  // namespace physics_test
