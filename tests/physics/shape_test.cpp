// Collider outlines: concave and mirrored polygons, and outlines Box2D would
// refuse, which are reported by name and cost nothing else.
#include <functional>

#include "physics_fixture.h"
#include "platform/engine/log.h"
#include "support/log_capture.h"

namespace physics_test {
namespace {

using engine::Physics2D;

using testing_support::LogCapture;
constexpr auto kWarning = engine::log::Level::Warning;

class ShapeTest : public PhysicsTest {
public:
    // An upright U, 2 wide and 2 tall, with walls and a floor 0.5 thick.
    engine::PolygonCollider2D* U(Vec2 pos) {
        auto* o = Object("U", pos);
        auto* poly = o->AddComponent<engine::PolygonCollider2D>();
        poly->points = {{-1, -1}, {1, -1}, {1, 1}, {0.5f, 1}, {0.5f, -0.5f}, {-0.5f, -0.5f}, {-0.5f, 1}, {-1, 1}};
        return poly;
    }
};

TEST_F(ShapeTest, ConcaveOutlineKeepsItsHollow) {
    U({0, 0});
    // Straight down the middle: through the hollow onto the floor of the U.
    auto hit = Physics2D::Raycast({0, 3}, {0, -1});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.point.y, -0.5f, 1e-4);
    // Down a wall: onto its top.
    EXPECT_NEAR(Physics2D::Raycast({0.75f, 3}, {0, -1}).point.y, 1, 1e-4);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0.5f}), nullptr);
    EXPECT_NE(Physics2D::OverlapPoint({0.75f, 0.5f}), nullptr);
    // A ball dropped in settles on the inner floor.
    auto* ball = Ball("Ball", {0, 2});
    Steps(100);
    EXPECT_NEAR(ball->position().y, -0.25f, 0.02f);
}

TEST_F(ShapeTest, MirroredOrClockwiseOutlinesWork) {
    auto* poly = U({0, 0});
    poly->transform().SetLocalScale({-1, -2, 1});  // upside down and twice as tall
    auto hit = Physics2D::Raycast({0, -5}, {0, 1});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.point.y, 1, 1e-4);  // the floor, now at +1 seen from below through the hollow
    std::vector<Vec2> clockwise(poly->points->rbegin(), poly->points->rend());
    poly->SetPoints(clockwise);
    EXPECT_NEAR(Physics2D::Raycast({0, -5}, {0, 1}).point.y, 1, 1e-4);
}

TEST_F(ShapeTest, BadOutlinesAreReportedAndSkipped) {
    struct Case {
        const char* name;
        std::function<void(ShapeTest&, engine::GameObject*)> make;
        const char* warning;  // a part of the expected message
        int shapes;
    };
    const Case cases[] = {
        {"two-point polygon",
         [](ShapeTest&, engine::GameObject* o) {
             o->AddComponent<engine::PolygonCollider2D>()->points = {{0, 0}, {1, 0}};
         },
         "three distinct points", 0},
        {"flat polygon",
         [](ShapeTest&, engine::GameObject* o) {
             o->AddComponent<engine::PolygonCollider2D>()->points = {{0, 0}, {1, 0}, {2, 0}, {3, 0.000001f}};
         },
         "three distinct points", 0},
        {"self-crossing polygon",
         [](ShapeTest&, engine::GameObject* o) {
             o->AddComponent<engine::PolygonCollider2D>()->points = {{0, 0}, {4, 0}, {4, 2}, {1, -1}};
         },
         "crosses itself", 1},
        {"box without width",
         [](ShapeTest& t, engine::GameObject* o) {
             t.Box(o, {0, 1});
         },
         "width and a height", 0},
        {"circle without radius", [](ShapeTest& t, engine::GameObject* o) { t.Circle(o, -1); }, "radius", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine local;
        LogCapture warnings;
        auto* o = Object("Broken", {0, 0});
        c.make(*this, o);
        auto* good = Object("Good", {5, 0});
        Box(good, {1, 1});
        Steps(3);
        std::vector<std::string> lines = warnings.At(kWarning);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("'Broken'"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.warning), std::string::npos) << lines[0];
        EXPECT_EQ(o->GetComponent<engine::Collider2D>()->shapeCount(), c.shapes);
        EXPECT_TRUE(Physics2D::Raycast({3, 0}, {1, 0}));  // the rest of the world is fine
        // Moving the broken object reports nothing new.
        o->transform().SetPosition({0, 1, 0});
        Steps(3);
        EXPECT_EQ(warnings.At(kWarning).size(), 1u);
    }
}

TEST_F(ShapeTest, JointsWithoutTheirBodiesAreReported) {
    LogCapture warnings;
    auto* loose = Object("Loose", {0, 0});
    loose->AddComponent<engine::HingeJoint2D>();
    auto* self = Object("Selfish", {2, 0});
    auto* rb = Body(self, engine::RigidbodyType2D::Dynamic);
    self->AddComponent<engine::SpringJoint2D>()->connectedBody = rb;
    Steps(3);
    std::vector<std::string> lines = warnings.At(kWarning);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("'Loose' needs a Rigidbody2D"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("'Selfish' is connected to its own body"), std::string::npos) << lines[1];
    // Adding the body later brings the joint to life.
    auto* late = Body(loose, engine::RigidbodyType2D::Dynamic);
    Steps(3);
    EXPECT_TRUE(loose->GetComponent<engine::HingeJoint2D>()->isActive());
    EXPECT_NEAR(late->position().y, 0, 1e-3);  // pinned where it was
}

}  // namespace
}  // namespace physics_test
