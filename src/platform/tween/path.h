#pragma once
// A Catmull-Rom spline through a list of points, walked at constant speed.
//
// Each segment between two points is sampled `resolution` times to measure
// its length; a position along the path is found by its share of the whole
// length and then evaluated exactly on the spline, so the path passes through
// every point and a linear tween along it moves at a constant speed. The
// curve leaves the first point and reaches the last as if the path went on
// straight beyond them. All three coordinates follow the spline. A point equal
// to the one before it is dropped: it would make the spline loop in place.
#include <vector>

#include "platform/engine/core/math.h"

namespace tween {

class CatmullRomPath {
public:
    static constexpr int kDefaultResolution = 10;

    CatmullRomPath() = default;
    explicit CatmullRomPath(std::vector<engine::Vec3> points, int resolution = kDefaultResolution);

    // The point at `fraction` (0 to 1) of the path's length.
    engine::Vec3 PointAt(float fraction) const;
    // The point at spline parameter `segment + u` (u in [0, 1]), without the
    // constant-speed mapping.
    engine::Vec3 PointOnSegment(int segment, float u) const;

    // The sampled length, and the length from the start to point `i`.
    float Length() const { return lengths_.empty() ? 0.0f : lengths_.back(); }
    float LengthTo(int i) const;

    // The points the path runs through (repeated points dropped).
    const std::vector<engine::Vec3>& points() const { return points_; }
    int segmentCount() const { return points_.size() < 2 ? 0 : static_cast<int>(points_.size()) - 1; }
    int resolution() const { return resolution_; }

private:
    std::vector<engine::Vec3> points_;
    std::vector<float> lengths_;  // running length at each sample, segmentCount * resolution + 1 entries
    int resolution_ = kDefaultResolution;
};

}  // namespace tween
