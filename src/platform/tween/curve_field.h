#pragma once
// Animation curves as template fields:
//
//   "curveIn": [[0, 0, 0, 3], [0.7, 1.1], [1, 1, 0, 0]]
//
// Each key is [time, value] (flat slopes), [time, value, inTangent, outTangent]
// or {"time": .., "value": .., "inTangent": .., "outTangent": ..}; times increase.
#include "platform/engine/core/type_registry.h"
#include "platform/tween/curve.h"

namespace engine {

template <>
struct FieldCodec<tween::AnimationCurve> {
    static std::string Kind() { return "curve"; }
    static void Read(tween::AnimationCurve& v, const Json& j, FieldContext& ctx);
};

}  // namespace engine
