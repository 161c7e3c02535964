// Chain links that let a hand through after their first touch, and the
// display-only character that draws its arms and changes its body's weight.
#include <gtest/gtest.h>

#include <cmath>

#include "gameplay/hand_node.h"
#include "gameplay/player_view.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/line_renderer.h"

namespace {

// ---- HandNode -----------------------------------------------------------------

struct Touch {
    const char* tag;
    // Expected answer of GetIgnoreCollision for the link's and the toucher's shapes after three
    // frames: true once the link lets the toucher through.
    bool ignoredAfter;
};

// gtest prints a failing parameter through this operator, so the report shows the tag instead of
// raw bytes. It is found by argument lookup and has to stay in the namespace of Touch.
std::ostream& operator<<(std::ostream& os, const Touch& t) { return os << t.tag; }

class HandNodeTouched : public ::testing::TestWithParam<Touch> {};

// The link hangs on a static anchor and overlaps the toucher from the first frame, so no motion is
// needed to bring about the touch. Afterwards the physics is asked directly whether this pair of
// shapes is now ignored.
TEST_P(HandNodeTouched, StopsCollidingWithAHandOnly) {
    engine::Engine e;
    // Without gravity nothing pulls the link out of the overlap set up below.
    engine::Physics2D::SetGravity({0, 0});
    auto* anchor = engine::CreateObject("anchor");
    auto* anchorBody = anchor->AddComponent<engine::Rigidbody2D>();
    anchorBody->bodyType = engine::RigidbodyType2D::Static;

    auto* link = engine::CreateObject("link");
    // Built while inactive, so that body and joint2D are filled in before the object comes to
    // life.
    link->SetActive(false);
    link->transform().SetPosition({1, 0, 0});
    auto* body = link->AddComponent<engine::Rigidbody2D>();
    auto* linkShape = link->AddComponent<engine::CircleCollider2D>();
    linkShape->radius = 0.3f;
    auto* joint = link->AddComponent<engine::HingeJoint2D>();
    auto* hn = link->AddComponent<HandNode>();
    hn->body = body;
    hn->joint2D = joint;
    link->SetActive(true);
    hn->Connect(anchorBody);
    EXPECT_EQ(joint->connectedBody.get(), anchorBody);

    auto* toucher = engine::CreateObject("toucher");
    toucher->SetTag(GetParam().tag);
    // The shapes overlap by 0.2: the toucher reaches left to 1.5 - 0.4 = 1.1, the link right to 1
    // + 0.3 = 1.3.
    toucher->transform().SetPosition({1.5f, 0, 0});
    // A kinematic body is not pushed away by the contact, so it stays where it was put.
    toucher->AddComponent<engine::Rigidbody2D>()->bodyType = engine::RigidbodyType2D::Kinematic;
    auto* toucherShape = toucher->AddComponent<engine::CircleCollider2D>();
    toucherShape->radius = 0.4f;

    e.RunFrames(3);
    EXPECT_EQ(engine::Physics2D::GetIgnoreCollision(*linkShape, *toucherShape), GetParam().ignoredAfter);
}

INSTANTIATE_TEST_SUITE_P(Tags, HandNodeTouched,
                         ::testing::Values(Touch{"Hand", true}, Touch{"Player", false}, Touch{"Untagged", false}));

// ---- PlayerView ---------------------------------------------------------------

class View : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Physics2D::SetGravity({0, 0});
        auto* root = engine::CreateObject("view");
        root->SetActive(false);
        view = root->AddComponent<PlayerView>();
        // Takes the view's own handles by reference and fills them in, so one call wires a hand,
        // the anchor under it and the arm's line renderer.
        auto side = [&](const char* name, engine::Vec2 at, engine::Handle<engine::GameObject>& hand,
                        engine::Handle<engine::GameObject>& anchor, engine::Handle<engine::LineRenderer>& arm) {
            hand = engine::CreateObject(name, root);
            hand->transform().SetPosition({at, 0});
            anchor = engine::CreateObject("anchor", hand.get());
            arm = engine::CreateObject("arm", root)->AddComponent<engine::LineRenderer>();
        };
        side("left", {-2, 1}, view->leftHand, view->nodeLeftHand, view->leftRender);
        side("right", {2, 1}, view->rightHand, view->nodeRightHand, view->rightRender);
        view->body = engine::CreateObject("body", root);
        rb = view->body->AddComponent<engine::Rigidbody2D>();
        rb->bodyType = engine::RigidbodyType2D::Kinematic;
        root->SetActive(true);
    }
    // Owns the objects behind the two raw pointers below, which are good only while this engine
    // lives.
    engine::Engine e;
    PlayerView* view = nullptr;
    engine::Rigidbody2D* rb = nullptr;
};

TEST_F(View, DrawsBothArmsFromHandToBody) {
    e.RunFrames(1);
    for (auto* arm : {view->leftRender.get(), view->rightRender.get()}) {
        ASSERT_EQ(arm->positionCount(), 2);
        // The body object is never moved from the origin, so that is where point 1 of each line
        // has to be.
        EXPECT_EQ(arm->positions()[1], (engine::Vec3{0, 0, 0})) << "the body end";
    }
    EXPECT_EQ(view->leftRender->positions()[0], (engine::Vec3{-2, 1, 0}));
    // The hand's fingers point along the arm, away from the body.
    engine::Vec2 up = view->leftHand->transform().up();
    // The arm runs from (0, 0) to (-2, 1), which has length sqrt(5), so its unit direction is
    // about (-0.894, 0.447).
    EXPECT_NEAR(up.x, -2 / std::sqrt(5.0f), 1e-4f);
    EXPECT_NEAR(up.y, 1 / std::sqrt(5.0f), 1e-4f);
}

// Pointing along the arm would turn this hand to atan2(0.2, 0.3) - 90, about -56 degrees. Keeping
// 33 shows that so short an arm leaves the rotation alone.
TEST_F(View, AHandOnTheBodyKeepsItsDirection) {
    view->rightHand->transform().SetRotation(33);
    view->rightHand->transform().SetPosition({0.3f, 0.2f, 0});  // 0.36 from the body
    e.RunFrames(1);
    EXPECT_NEAR(view->rightHand->transform().rotation(), 33, 1e-3f);
}

TEST_F(View, ChangesTheBodysMassEveryThreeOrFourSeconds) {
    // A mass no draw can give marks each change.
    const float kMark = 0.5f;
    rb->mass = kMark;
    std::vector<float> at;
    // 1200 frames are 20 s at 60 a second, enough for at least four changes when the gaps are 4 s
    // at most.
    for (int frame = 0; frame < 60 * 20; ++frame) {
        e.Frame();
        if (rb->mass != kMark) {
            EXPECT_TRUE(rb->mass == 5 || rb->mass == 6 || rb->mass == 7) << rb->mass;
            at.push_back(engine::Time::unscaledTime());
            // Marking the mass again makes the next change visible even when the same value is
            // drawn twice running.
            rb->mass = kMark;
        }
    }
    ASSERT_GE(at.size(), 4u);
    for (size_t i = 1; i < at.size(); ++i) {
        float gap = at[i] - at[i - 1];
        // The slack of 0.05 s is three frames, since a change is only noticed after a whole frame
        // has run.
        EXPECT_GT(gap, 3 - 0.05f);
        EXPECT_LT(gap, 4 + 0.05f);
    }
}

}  // namespace
