// Eases and animation curves: end points, known mid values, the flash ease
// the hands land with, and curves used as eases.
#include <cmath>

#include "platform/tween/curve.h"
#include "platform/tween/ease.h"
#include "tween_fixture.h"

using tween::Ease;
using tween_test::TweenTest;

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOne) {
    for (int i = static_cast<int>(Ease::Linear); i < static_cast<int>(Ease::Curve); ++i) {
        auto ease = static_cast<Ease>(i);
        SCOPED_TRACE(tween::EaseName(ease));
        EXPECT_NEAR(tween::Evaluate(ease, 0), 0, 1e-6);
        EXPECT_NEAR(tween::Evaluate(ease, 1), 1, 1e-6);
    }
}

TEST(Ease, KnownMidValues) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},          {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},    {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},      {Ease::OutSine, 0.5f, 0.70710678f},
        {Ease::InOutSine, 0.25f, 0.14644661f}, {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InExpo, 0.5f, 0.03125f},      {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::OutCirc, 0.5f, 0.8660254f},   {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::OutBounce, 0.5f, 0.765625f},  {Ease::InBounce, 0.5f, 0.234375f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(tween::EaseName(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(tween::Evaluate(c.ease, c.t), c.expected, 1e-5);
    }
}

TEST(Ease, ElasticAndBackOvershoot) {
    float highest = 0, lowest = 0, backLowest = 0;
    for (int i = 1; i < 100; ++i) {
        float t = i / 100.0f;
        highest = std::max(highest, tween::Evaluate(Ease::OutElastic, t));
        lowest = std::min(lowest, tween::Evaluate(Ease::InElastic, t));
        backLowest = std::min(backLowest, tween::Evaluate(Ease::InBack, t));
    }
    EXPECT_GT(highest, 1.1f);
    EXPECT_LT(lowest, -0.1f);
    // InBack with the default overshoot dips about 10 % below the start.
    EXPECT_NEAR(backLowest, -0.1f, 0.01f);
}

// The hands land with the flash ease and its default parameters: the pass
// count 1.70158 is cut to one pass and the period 0 damps nothing, so the
// move is one straight linear pass from start to target.
TEST(Ease, FlashWithDefaultParametersIsOneLinearPass) {
    for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 0.99f, 1.0f}) EXPECT_FLOAT_EQ(tween::Evaluate(Ease::Flash, t), t);
}

TEST(Ease, FlashPassesAndDamping) {
    struct Case {
        float passes, damping, t, expected;
    };
    const Case cases[] = {
        {0.5f, 0, 0.5f, 0.5f},        // fewer than one pass counts as one
        {2, 0, 0.5f, 1},              // out to the end ...
        {2, 0, 0.75f, 0.5f},          // ... and back
        {2, 0, 1, 0},                 // an even count ends at the start
        {3, 0, 1, 1},                 // an odd count ends at the end
        {3, 1, 2.0f / 3, 2.0f / 3},   // damped: the swing back falls short of the start
        {3, -1, 1.0f / 3, 1.0f / 3},  // growing: the first swing falls short of the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.passes << " passes, damping " << c.damping << ", t " << c.t);
        EXPECT_NEAR(tween::Evaluate(Ease::Flash, c.t, {c.passes, c.damping}), c.expected, 1e-5);
    }
}

TEST_F(TweenTest, FlashMoveTravelsAtOneSpeedAndLandsOnTarget) {
    auto* hand = Make("hand", {0, 0, 0});
    bool landed = false;
    tween::Move(hand, {6, 0, 0}, 0.2f).SetEase(Ease::Flash).OnComplete([&] { landed = true; });
    for (int frame = 1; frame <= 11; ++frame) {
        e.Frame();
        EXPECT_NEAR(Pos(hand).x, 0.5f * frame, 1e-4) << "frame " << frame;
    }
    EXPECT_FALSE(landed);
    e.Frame();
    EXPECT_TRUE(landed);
    EXPECT_EQ(Pos(hand).x, 6.0f);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    EXPECT_EQ(tween::Defaults().ease, Ease::OutQuad);
    auto* o = Make();
    tween::LocalMove(o, {4, 0, 0}, 1.0f);
    e.RunFrames(30);
    EXPECT_NEAR(o->transform().localPosition().x, 4 * 0.75f, 1e-3);
}

TEST(Curve, HermiteBetweenKeys) {
    tween::AnimationCurve flat({{0, 0, 0, 0}, {1, 1, 0, 0}});
    EXPECT_NEAR(flat.Evaluate(0.5f), 0.5f, 1e-6);
    EXPECT_NEAR(flat.Evaluate(0.25f), 0.15625f, 1e-6);  // 3t^2 - 2t^3
    auto line = tween::AnimationCurve::Linear(0, 2, 4, 10);
    EXPECT_NEAR(line.Evaluate(1), 4, 1e-5);
    EXPECT_NEAR(line.Evaluate(3), 8, 1e-5);
    // Outside the keys the curve holds the end values.
    EXPECT_EQ(line.Evaluate(-1), 2);
    EXPECT_EQ(line.Evaluate(5), 10);
    // An infinite slope makes a step.
    tween::AnimationCurve step({{0, 0, 0, INFINITY}, {1, 1, INFINITY, 0}});
    EXPECT_EQ(step.Evaluate(0.9f), 0);
    // Slopes shape the segment: leaving at slope 3 rises faster than flat.
    tween::AnimationCurve steep({{0, 0, 0, 3}, {1, 1, 0, 0}});
    EXPECT_GT(steep.Evaluate(0.2f), flat.Evaluate(0.2f) + 0.2f);
    EXPECT_EQ(tween::AnimationCurve().Evaluate(0.5f), 0);
}

TEST_F(TweenTest, CurveEaseOvershootsAndLandsExactly) {
    // Keys over 0..2 s of curve time: as an ease the curve is stretched over the tween.
    tween::AnimationCurve pop({{0, 0, 0, 0}, {1, 1.2f, 0, 0}, {2, 1, 0, 0}});
    auto* frame = Make("frame");
    frame->transform().SetLocalScale({0, 0, 0});
    tween::Scale(frame, 1.0f, 0.5f).SetEase(pop);
    e.RunFrames(15);
    EXPECT_NEAR(frame->transform().localScale().x, 1.2f, 1e-3);
    e.RunFrames(15);
    EXPECT_EQ(frame->transform().localScale(), (engine::Vec3{1, 1, 1}));
}
