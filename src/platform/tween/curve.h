#pragma once
// An animation curve as game engines store them: keyframes with a time, a
// value and the slopes on either side; between two keys the curve is the cubic
// Hermite spline through them. Used as an ease (Tween::SetEase) and as a
// template field (see curve_field.h).
#include <vector>

namespace tween {

struct Keyframe {
    float time = 0;
    float value = 0;
    // Slopes (value per time) arriving at and leaving the key. An infinite
    // slope makes the segment a step: the curve keeps the left key's value.
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys must be in increasing time order (the template reader checks).
    explicit AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {}

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat at both ends: a smooth S from (t0, v0) to (t1, v1).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    // The curve's value at `time`; before the first key the first value,
    // after the last key the last value, 0 without keys.
    float Evaluate(float time) const;
    // As an ease: `t` in [0, 1] spans the curve from its first key to its last.
    float EvaluateNormalized(float t) const;

    const std::vector<Keyframe>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }

private:
    std::vector<Keyframe> keys_;
};

}  // namespace tween
