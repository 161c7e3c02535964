/*
 * Checks easing curves at two levels: evaluated directly by name, and through a skeleton whose
 * JSON names the curve on a key. The direct tests look a name up, turn it back into text and
 * sample the result. The keyed tests go through parsing, the animation state and the pose, so they
 * also cover how a time is mapped to progress between two keys. Both suites share one case type
 * but read its numbers in different units.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/skeleton/animation_state.h"
#include "platform/skeleton/curve.h"

using skeleton::Curve;

// For CurveAt, t is progress from 0 to 1 and expected is the eased progress. For KeyedCurve, t is
// seconds since the animation started and expected is the keyed angle in degrees, without the
// setup rotation.
struct CurveCase {
    const char* name;
    float t;
    float expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CurveCase.
void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.name << " at " << c.t; }

class CurveAt : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveAt, GivesTheEasedProgress) {
    const CurveCase& c = GetParam();
    auto curve = skeleton::CurveFromName(c.name);
    // Must stop the test here, as the curve is dereferenced below.
    ASSERT_TRUE(curve) << c.name;
    EXPECT_EQ(skeleton::CurveName(*curve), c.name);
    EXPECT_NEAR(skeleton::EvaluateCurve(*curve, c.t), c.expected, 1e-5f);
}

// Out-quad at 0.25 gives 1 - 0.75 * 0.75 = 0.4375. Stepped stays at 0 right up to 0.999 and jumps
// only at 1.
INSTANTIATE_TEST_SUITE_P(Names, CurveAt,
                         ::testing::Values(CurveCase{"linear", 0.25f, 0.25f}, CurveCase{"linear", 0.5f, 0.5f},
                                           CurveCase{"stepped", 0.5f, 0.0f}, CurveCase{"stepped", 0.999f, 0.0f},
                                           CurveCase{"stepped", 1.0f, 1.0f}, CurveCase{"in-quad", 0.5f, 0.25f},
                                           CurveCase{"out-quad", 0.5f, 0.75f}, CurveCase{"out-quad", 0.25f, 0.4375f},
                                           CurveCase{"in-out-quad", 0.25f, 0.125f},
                                           CurveCase{"in-out-quad", 0.75f, 0.875f},
                                           CurveCase{"in-out-sine", 0.5f, 0.5f},
                                           CurveCase{"in-out-sine", 0.25f, 0.1464466f},
                                           // Past the target before settling on it.
                                           CurveCase{"out-back", 0.5f, 1.0876975f}, CurveCase{"out-back", 1.0f, 1.0f},
                                           CurveCase{"out-back", 0.0f, 0.0f}));

// Lookup is case-sensitive, and the list of known names is compared with its order and separators.
TEST(Curve, UnknownNamesAreNotCurves) {
    EXPECT_FALSE(skeleton::CurveFromName("bouncy"));
    EXPECT_FALSE(skeleton::CurveFromName("Linear"));
    EXPECT_EQ(skeleton::KnownCurveNames(), "linear, stepped, in-quad, out-quad, in-out-quad, in-out-sine, out-back");
}

// The curve of a key eases the interval that starts at that key: a head turns
// from 0 to 40 degrees between 0.5 s and 1.5 s, sampled in the middle (1 s).
class KeyedCurve : public ::testing::TestWithParam<CurveCase> {};

TEST_P(KeyedCurve, EasesTheIntervalFromItsKey) {
    std::string json = std::string(R"({"bones": [{"name": "root"}, {"name": "head", "parent": "root", "rotation": 10}],
        "animations": {"turn": {"bones": {"head": {"rotate": [
            {"time": 0, "angle": 5, "curve": "stepped"},
            {"time": 0.5, "angle": 0, "curve": ")") +
                       GetParam().name + R"("},
            {"time": 1.5, "angle": 40}]}}}}})";
    auto data = skeleton::ParseSkeletonData(json, "turn.json");
    ASSERT_TRUE(data);
    skeleton::Skeleton sk(data);
    skeleton::AnimationState state(data);
    state.SetAnimation(0, "turn", false);
    // A single update from 0 reaches the sample time. The test reads the bone's local rotation, so
    // no world transform update is needed after applying.
    state.Update(GetParam().t);
    state.Apply(sk);
    // Setup rotation 10 plus the keyed angle.
    EXPECT_NEAR(sk.FindBone("head")->rotation, 10 + GetParam().expected, 1e-4f);
}

// At 1 s progress is (1 - 0.5) / (1.5 - 0.5) = 0.5; out-quad eases that to 0.75, and 0.75 * 40
// gives 30 degrees.
INSTANTIATE_TEST_SUITE_P(Middle, KeyedCurve,
                         ::testing::Values(CurveCase{"linear", 1.0f, 20.0f}, CurveCase{"stepped", 1.0f, 0.0f},
                                           CurveCase{"out-quad", 1.0f, 30.0f}, CurveCase{"in-quad", 1.0f, 10.0f},
                                           // The first key's own stepped curve holds its 5 degrees.
                                           CurveCase{"linear", 0.25f, 5.0f},
                                           // After the last key its value holds.
                                           CurveCase{"out-quad", 2.0f, 40.0f}));
