#pragma once
// Easing functions: map the linear progress of a tween (0 at its start, 1 at
// its end) to the eased progress that moves the value.
//
// The members are numbered in the classic order of the easing families, so a
// template may name an ease by its number as well as by its name: Flash is
// number 32, OutQuad number 6.
namespace tween {

enum class Ease {
    Unset = 0,  // the library's default (OutQuad unless changed in Defaults())
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    Flash,
    InFlash,
    OutFlash,
    InOutFlash,  // Flash = 32
    Curve,       // set by Tween::SetEase(const AnimationCurve&)
};

// The number of members, for tables and template validation.
constexpr int kEaseCount = static_cast<int>(Ease::Curve) + 1;

// The two tuning parameters every ease takes; they matter only to some.
//  - Back: `amplitude` is the overshoot (1.70158 overshoots by about 10 %).
//  - Elastic: `amplitude` is the swing's height (values below 1 count as 1,
//    the default), `period` its period in units of the tween's length (0
//    picks 0.3, or 0.45 for InOutElastic).
//  - Flash: `amplitude` is the number of passes, cut to a whole number of at
//    least 1; `period` in [-1, 1] damps the passes (0 none, above 0 they
//    shrink toward the end value, below 0 they grow out of the start value).
//    With the defaults (1.70158 and 0) a flash is a single linear pass from
//    the start to the end.
struct EaseParams {
    static constexpr float kDefaultAmplitude = 1.70158f;
    static constexpr float kDefaultElasticAmplitude = 1;
    float amplitude = kDefaultAmplitude;
    float period = 0;

    // The parameters an ease takes when none are given: the standard swing of
    // 1 for the elastic eases, the 10 % overshoot for the others.
    static EaseParams For(Ease ease);
};

// Eased progress for linear progress `t` in [0, 1]; every ease gives 0 at 0.
// Every ease but the even-numbered flashes gives 1 at 1 (a flash with an even
// number of passes ends where it started). Ease::Unset and Ease::Curve give
// `t` here: the caller resolves them.
float Evaluate(Ease ease, float t, EaseParams params);
// The same with the ease's own default parameters.
float Evaluate(Ease ease, float t);

// The ease's name as templates write it ("OutQuad"), or "" when out of range.
const char* EaseName(Ease ease);

}  // namespace tween
