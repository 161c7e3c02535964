// Eases and animation curves: end points, known mid values, the flash ease
// the hands land with, and curves used as eases.
#include <algorithm>
#include <cmath>
#include <string>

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
        {Ease::Linear, 0.3f, 0.3f},        {Ease::InQuad, 0.5f, 0.25f},        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},  {Ease::InOutQuad, 0.75f, 0.875f},   {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},    {Ease::OutSine, 0.5f, 0.70710678f}, {Ease::InOutSine, 0.25f, 0.14644661f},
        {Ease::InOutSine, 0.5f, 0.5f},     {Ease::InExpo, 0.5f, 0.03125f},     {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::OutCirc, 0.5f, 0.8660254f}, {Ease::OutBack, 0.5f, 1.0876975f},  {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(tween::EaseName(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(tween::Evaluate(c.ease, c.t), c.expected, 1e-5);
    }
}

// The standard easing equations in double precision, written out on their
// own so that a slip in the library cannot hide in a shared helper.
double Reference(Ease ease, double t) {
    const double pi = 3.14159265358979323846, s = 1.70158, s2 = s * 1.525;
    auto outBounce = [](double x) {
        const double n = 7.5625, d = 2.75;
        if (x < 1 / d) return n * x * x;
        auto arc = [n](double u, double top) { return n * u * u + top; };
        if (x < 2 / d) return arc(x - 1.5 / d, 0.75);
        if (x < 2.5 / d) return arc(x - 2.25 / d, 0.9375);
        return arc(x - 2.625 / d, 0.984375);
    };
    // The elastic swing of amplitude 1 and period p: a shift of p / 4.
    auto swing = [pi](double x, double p) { return std::sin((x - p / 4) * 2 * pi / p); };
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * pi / 2);
        case Ease::OutSine: return std::sin(t * pi / 2);
        case Ease::InOutSine: return -(std::cos(pi * t) - 1) / 2;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad: return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3);
        case Ease::InOutCubic: return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
        case Ease::InQuart: return std::pow(t, 4);
        case Ease::OutQuart: return 1 - std::pow(1 - t, 4);
        case Ease::InOutQuart: return t < 0.5 ? 8 * std::pow(t, 4) : 1 - std::pow(-2 * t + 2, 4) / 2;
        case Ease::InQuint: return std::pow(t, 5);
        case Ease::OutQuint: return 1 - std::pow(1 - t, 5);
        case Ease::InOutQuint: return t < 0.5 ? 16 * std::pow(t, 5) : 1 - std::pow(-2 * t + 2, 5) / 2;
        case Ease::InExpo: return t == 0 ? 0 : std::pow(2, 10 * t - 10);
        case Ease::OutExpo: return t == 1 ? 1 : 1 - std::pow(2, -10 * t);
        case Ease::InOutExpo:
            if (t == 0 || t == 1) return t;
            return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2)) + 1) / 2;
        case Ease::InElastic:
            if (t == 0 || t == 1) return t;
            return -std::pow(2, 10 * (t - 1)) * swing(t - 1, 0.3);
        case Ease::OutElastic:
            if (t == 0 || t == 1) return t;
            return std::pow(2, -10 * t) * swing(t, 0.3) + 1;
        case Ease::InOutElastic: {
            if (t == 0 || t == 1) return t;
            double u = 2 * t - 1;
            return u < 0 ? -0.5 * std::pow(2, 10 * u) * swing(u, 0.45)
                         : 0.5 * std::pow(2, -10 * u) * swing(u, 0.45) + 1;
        }
        case Ease::InBack: return t * t * ((s + 1) * t - s);
        case Ease::OutBack: return 1 + (s + 1) * std::pow(t - 1, 3) + s * std::pow(t - 1, 2);
        case Ease::InOutBack:
            return t < 0.5 ? std::pow(2 * t, 2) * ((s2 + 1) * 2 * t - s2) / 2
                           : (std::pow(2 * t - 2, 2) * ((s2 + 1) * (t * 2 - 2) + s2) + 2) / 2;
        case Ease::InBounce: return 1 - outBounce(1 - t);
        case Ease::OutBounce: return outBounce(t);
        case Ease::InOutBounce: return t < 0.5 ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
        default: return std::nan("");
    }
}

// Every classic ease, with its default parameters, follows the standard
// equation at 1,001 points to float rounding.
TEST(Ease, EveryClassicEaseMatchesTheStandardEquation) {
    for (int i = static_cast<int>(Ease::Linear); i <= static_cast<int>(Ease::InOutBounce); ++i) {
        auto ease = static_cast<Ease>(i);
        double worst = 0, worstAt = 0;
        for (int k = 0; k <= 1000; ++k) {
            double t = k / 1000.0;
            double error = std::fabs(tween::Evaluate(ease, static_cast<float>(t)) - Reference(ease, t));
            if (error > worst) worst = error, worstAt = t;
        }
        EXPECT_LT(worst, 2e-5) << tween::EaseName(ease) << " is off by " << worst << " at " << worstAt;
    }
}

TEST(Ease, ElasticPeakAndBackDipWithTheirDefaults) {
    float highest = 0, backLowest = 0;
    for (int k = 0; k <= 1000; ++k) {
        float t = k / 1000.0f;
        highest = std::max(highest, tween::Evaluate(Ease::OutElastic, t));
        backLowest = std::min(backLowest, tween::Evaluate(Ease::InBack, t));
    }
    // A swing of 1 overshoots by about 37 %; InBack dips about 10 % below the start.
    EXPECT_NEAR(highest, 1.373f, 0.002f);
    EXPECT_NEAR(backLowest, -0.1f, 0.01f);
    // A larger amplitude swings higher.
    EXPECT_GT(tween::Evaluate(Ease::OutElastic, 0.075f, {2, 0}), tween::Evaluate(Ease::OutElastic, 0.075f));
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
