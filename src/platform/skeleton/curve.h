#pragma once
// The easing of one key interval of a timeline, named in skeleton files by
// "curve": linear (the default), stepped, in-quad, out-quad, in-out-quad,
// in-out-sine, out-back.
#include <optional>
#include <string>
#include <string_view>

namespace skeleton {

enum class Curve { Linear, Stepped, InQuad, OutQuad, InOutQuad, InOutSine, OutBack };

// The curve a skeleton file names, or nothing for an unknown name.
std::optional<Curve> CurveFromName(std::string_view name);
std::string_view CurveName(Curve curve);
// Every name CurveFromName accepts, comma separated, for error messages.
std::string KnownCurveNames();

// Eased progress for `t` in [0, 1]: 0 at the start key, 1 at the next key.
// A stepped interval keeps the start key's value until the next key.
float EvaluateCurve(Curve curve, float t);

}  // namespace skeleton
