/*
 * Turns linear progress into eased progress without keeping any state. The three-argument Evaluate
 * picks the formula: short ones stand in its switch, while the bounce, elastic and flash families
 * have their own functions. The two-argument form first takes default parameters from
 * EaseParams::For. Results may leave the range 0 to 1, as the back and elastic eases do.
 */
#include "platform/tween/ease.h"

#include <algorithm>
#include <cmath>

namespace tween {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kTwoPi = 2 * kPi;
constexpr float kHalfPi = kPi / 2;

// Four parabolas that meet at height 1. Since n = d * d, the first reaches 1 at t = 1 / d; the
// second has its lowest point, 0.75, at 1.5 / d and is back at 0.25 + 0.75 = 1 by 2 / d.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Phase shift of an elastic swing with amplitude `a` and period `p`.
float ElasticShift(float& a, float p) {
    // Raises the caller's amplitude as well, since asin(1 / a) needs a to be at least 1. The
    // callers must therefore use `a` only after this call.
    if (a < 1) {
        a = 1;
        return p / 4;
    }
    // Makes a * sin(s * 2pi / p) equal 1, so the swing meets its end value. For a = 2 and p = 0.3
    // the angle is pi / 6 and the shift 0.025.
    return p / kTwoPi * std::asin(1 / a);
}

float InElastic(float t, EaseParams e) {
    // The end values are returned directly because at 0 the formula would leave a remainder of up
    // to a / 1024.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    float p = e.period > 0 ? e.period : 0.3f, a = e.amplitude;
    float s = ElasticShift(a, p);
    float u = t - 1;
    return -(a * std::pow(2.0f, 10 * u) * std::sin((u - s) * kTwoPi / p));
}

float OutElastic(float t, EaseParams e) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    float p = e.period > 0 ? e.period : 0.3f, a = e.amplitude;
    float s = ElasticShift(a, p);
    return a * std::pow(2.0f, -10 * t) * std::sin((t - s) * kTwoPi / p) + 1;
}

float InOutElastic(float t, EaseParams e) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    float p = e.period > 0 ? e.period : 0.45f, a = e.amplitude;
    float s = ElasticShift(a, p);
    // u runs from -1 to 1: the swing grows up to u = 0 and dies away after it. Both formulas give
    // 0.5 there.
    float u = 2 * t - 1;
    if (u < 0) return -0.5f * (a * std::pow(2.0f, 10 * u) * std::sin((u - s) * kTwoPi / p));
    return a * std::pow(2.0f, -10 * u) * std::sin((u - s) * kTwoPi / p) * 0.5f + 1;
}

float InOutQuad(float t) { return t < 0.5f ? 2 * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) / 2; }

// A flash runs `passes` back-and-forth passes between the start (0) and the
// end (1) value; each pass is shaped by `shape` (0 straight, 1 in, 2 out,
// 3 in-out).
float FlashEase(float t, EaseParams e, int shape) {
    int passes = std::max(1, static_cast<int>(e.amplitude));
    float scaled = t * static_cast<float>(passes);
    // At t = 1 `scaled` equals `passes`; the cap keeps that in the last pass, with `local` at 1.
    int index = std::min(passes - 1, static_cast<int>(scaled));
    float local = std::clamp(scaled - static_cast<float>(index), 0.0f, 1.0f);
    switch (shape) {
        case 1: local = local * local; break;
        case 2: local = 1 - (1 - local) * (1 - local); break;
        case 3: local = InOutQuad(local); break;
        default: break;
    }
    // Odd passes run backwards. With 3 passes, t = 0.5 gives scaled 1.5, so index 1 and local 0.5,
    // halfway back.
    float v = index % 2 == 0 ? local : 1 - local;
    float damping = std::clamp(e.period, -1.0f, 1.0f);
    if (damping > 0) {
        float end = passes % 2 == 1 ? 1.0f : 0.0f;
        // Pulls v toward the last pass's end value, more strongly as t grows. With 2 passes and
        // damping 1, the peak at t = 0.5 is 0.5 instead of 1.
        v = end + (v - end) * (1 - damping * t);
    } else if (damping < 0) {
        // Scales v down early on: with damping -1 the factor is t itself, so a peak at t = 0.25
        // reaches only 0.25.
        v = v * (1 + damping * (1 - t));
    }
    return v;
}

}  // namespace

float Evaluate(Ease ease, float t, EaseParams e) {
    switch (ease) {
        case Ease::Unset:
        case Ease::Curve:
        case Ease::Linear: return t;

        case Ease::InSine: return 1 - std::cos(t * kHalfPi);
        case Ease::OutSine: return std::sin(t * kHalfPi);
        case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1);

        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: return InOutQuad(t);

        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            // u runs from -1 to 0 in the second half, which starts at 0.5 * -1 + 1 = 0.5, where
            // the first half ends.
            float u = 2 * t - 2;
            return 0.5f * u * u * u + 1;
        }

        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: {
            float u = t - 1;
            return 1 - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8 * t * t * t * t;
            // Here u runs from -0.5 to 0, hence the factor 8: 1 - 8 * 0.0625 = 0.5 at the middle.
            float u = t - 1;
            return 1 - 8 * u * u * u * u;
        }

        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: {
            float u = t - 1;
            return u * u * u * u * u + 1;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16 * t * t * t * t * t;
            float u = 2 * t - 2;
            return 0.5f * u * u * u * u * u + 1;
        }

        // The power is still 1 / 1024 at t = 0, so the start is pinned to 0.
        case Ease::InExpo: return t <= 0 ? 0.0f : std::pow(2.0f, 10 * (t - 1));
        case Ease::OutExpo: return t >= 1 ? 1.0f : 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo: {
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            if (t < 0.5f) return 0.5f * std::pow(2.0f, 20 * t - 10);
            return 1 - 0.5f * std::pow(2.0f, -20 * t + 10);
        }

        // The max keeps a slightly negative argument, from rounding or a t just above 1, from
        // turning the root into NaN.
        case Ease::InCirc: return 1 - std::sqrt(std::max(0.0f, 1 - t * t));
        case Ease::OutCirc: {
            float u = t - 1;
            return std::sqrt(std::max(0.0f, 1 - u * u));
        }
        case Ease::InOutCirc: {
            float u = 2 * t;
            if (u < 1) return -0.5f * (std::sqrt(std::max(0.0f, 1 - u * u)) - 1);
            u -= 2;
            return 0.5f * (std::sqrt(std::max(0.0f, 1 - u * u)) + 1);
        }

        case Ease::InElastic: return InElastic(t, e);
        case Ease::OutElastic: return OutElastic(t, e);
        case Ease::InOutElastic: return InOutElastic(t, e);

        case Ease::InBack: {
            float s = e.amplitude;
            // Negative while t is below s / (s + 1), about 0.63 for the default s; the lowest
            // value is about -0.1.
            return t * t * ((s + 1) * t - s);
        }
        case Ease::OutBack: {
            float s = e.amplitude, u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::InOutBack: {
            // Each half covers only half the height, which would halve the overshoot; the larger s
            // brings it back to about 10 % at the default amplitude.
            float s = e.amplitude * 1.525f, u = 2 * t;
            if (u < 1) return 0.5f * (u * u * ((s + 1) * u - s));
            u -= 2;
            return 0.5f * (u * u * ((s + 1) * u + s) + 2);
        }

        case Ease::InBounce: return 1 - OutBounce(1 - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            // Two half-size bounces, the first one mirrored. At t = 0.25, OutBounce(0.5) is
            // 0.765625, which gives about 0.117.
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) * 0.5f : OutBounce(2 * t - 1) * 0.5f + 0.5f;

        case Ease::Flash: return FlashEase(t, e, 0);
        case Ease::InFlash: return FlashEase(t, e, 1);
        case Ease::OutFlash: return FlashEase(t, e, 2);
        case Ease::InOutFlash: return FlashEase(t, e, 3);
    }
    // Reached only by a value that is no member of Ease, such as a number cast to it; progress
    // then stays linear.
    return t;
}

EaseParams EaseParams::For(Ease ease) {
    bool elastic = ease == Ease::InElastic || ease == Ease::OutElastic || ease == Ease::InOutElastic;
    return {elastic ? kDefaultElasticAmplitude : kDefaultAmplitude, 0};
}

float Evaluate(Ease ease, float t) { return Evaluate(ease, t, EaseParams::For(ease)); }

const char* EaseName(Ease ease) {
    // Indexed by the enum's number, so the names must keep the order of Ease. Too many names do
    // not compile, but too few leave null pointers at the end.
    static const char* const kNames[kEaseCount] = {
        "Unset",      "Linear",       "InSine",     "OutSine",    "InOutSine", "InQuad",     "OutQuad",   "InOutQuad",
        "InCubic",    "OutCubic",     "InOutCubic", "InQuart",    "OutQuart",  "InOutQuart", "InQuint",   "OutQuint",
        "InOutQuint", "InExpo",       "OutExpo",    "InOutExpo",  "InCirc",    "OutCirc",    "InOutCirc", "InElastic",
        "OutElastic", "InOutElastic", "InBack",     "OutBack",    "InOutBack", "InBounce",   "OutBounce", "InOutBounce",
        "Flash",      "InFlash",      "OutFlash",   "InOutFlash", "Curve"};
    int i = static_cast<int>(ease);
    return i >= 0 && i < kEaseCount ? kNames[i] : "";
}

}  // namespace tween
