/*
 * Translates easing curves to and from their file names and evaluates them. The lookups and the
 * list for error messages share one table, so a new curve needs a row there and a case in
 * EvaluateCurve.
 */
#include "platform/skeleton/curve.h"

#include <array>
#include <cmath>
#include <utility>

#include "platform/engine/core/math.h"

namespace skeleton {

namespace {
constexpr std::array<std::pair<Curve, std::string_view>, 7> kNames{{
    {Curve::Linear, "linear"},
    {Curve::Stepped, "stepped"},
    {Curve::InQuad, "in-quad"},
    {Curve::OutQuad, "out-quad"},
    {Curve::InOutQuad, "in-out-quad"},
    {Curve::InOutSine, "in-out-sine"},
    {Curve::OutBack, "out-back"},
}};
}  // namespace

std::optional<Curve> CurveFromName(std::string_view name) {
    for (auto& [curve, n] : kNames)
        if (n == name) return curve;
    return std::nullopt;
}

// A value without a row in the table reads as "linear", in line with EvaluateCurve, which returns
// t unchanged for it.
std::string_view CurveName(Curve curve) {
    for (auto& [c, n] : kNames)
        if (c == curve) return n;
    return "linear";
}

std::string KnownCurveNames() {
    std::string out;
    for (auto& [_, n] : kNames) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out;
}

float EvaluateCurve(Curve curve, float t) {
    t = engine::mathf::Clamp01(t);
    switch (curve) {
        case Curve::Linear: return t;
        case Curve::Stepped: return t < 1.0f ? 0.0f : 1.0f;
        case Curve::InQuad: return t * t;
        case Curve::OutQuad: return t * (2.0f - t);
        // Both halves give 0.5 at t = 0.5, so the curve has no jump there.
        case Curve::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Curve::InOutSine: return 0.5f * (1.0f - std::cos(engine::kPi * t));
        case Curve::OutBack: {
            // Overshoots by about 10% before settling on the next key.
            constexpr float c1 = 1.70158f, c3 = c1 + 1.0f;
            float u = t - 1.0f;
            // At t = 0, u is -1 and the sum is 1 - c3 + c1 = 0; at t = 1 only the 1 remains.
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

}  // namespace skeleton
