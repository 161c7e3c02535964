/*
 * Measures the path once, in the constructor, as a table of running lengths that later queries
 * search. PointAt finds a share of the total length in that table, turns the hit into a segment
 * and a parameter, and leaves the curve to PointOnSegment, which the constructor also uses for
 * measuring. With no points a query gives a default Vec3 or length 0; with one point the path
 * stands still there.
 */
#include "platform/tween/path.h"

#include <algorithm>

namespace tween {

using engine::Vec3;

CatmullRomPath::CatmullRomPath(std::vector<Vec3> points, int resolution)
    : points_(std::move(points)), resolution_(std::max(1, resolution)) {
    // Between two equal points the spline would loop out and back; such a
    // point is kept once (the hint hand starts on its line's first point).
    points_.erase(std::unique(points_.begin(), points_.end(),
                              [](const Vec3& a, const Vec3& b) { return Vec3::Distance(a, b) < 1e-6f; }),
                  points_.end());
    int segments = segmentCount();
    lengths_.reserve(static_cast<size_t>(segments * resolution_ + 1));
    lengths_.push_back(0);
    float total = 0;
    for (int s = 0; s < segments; ++s) {
        Vec3 previous = points_[s];
        for (int j = 1; j <= resolution_; ++j) {
            // The last sample is the point itself, so entry (s + 1) * resolution_ is the running
            // length at exactly that point, which LengthTo relies on.
            Vec3 p = j == resolution_ ? points_[s + 1] : PointOnSegment(s, static_cast<float>(j) / resolution_);
            total += Vec3::Distance(previous, p);
            lengths_.push_back(total);
            previous = p;
        }
    }
}

Vec3 CatmullRomPath::PointOnSegment(int segment, float u) const {
    int n = static_cast<int>(points_.size());
    if (n == 0) return {};
    if (n == 1) return points_[0];
    segment = std::clamp(segment, 0, n - 2);
    const Vec3& p1 = points_[segment];
    const Vec3& p2 = points_[segment + 1];
    // Beyond the ends the path goes on straight: mirror the neighbour.
    Vec3 p0 = segment > 0 ? points_[segment - 1] : p1 * 2.0f - p2;
    Vec3 p3 = segment + 2 < n ? points_[segment + 2] : p2 * 2.0f - p1;
    float u2 = u * u, u3 = u2 * u;
    return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
           0.5f;
}

Vec3 CatmullRomPath::PointAt(float fraction) const {
    if (points_.empty()) return {};
    if (points_.size() == 1 || fraction <= 0) return points_.front();
    if (fraction >= 1) return points_.back();
    float total = Length();
    if (total <= 0) return points_.back();
    float target = fraction * total;
    // First sample beyond the target length; zero-length stretches are skipped.
    auto it = std::upper_bound(lengths_.begin(), lengths_.end(), target);
    if (it == lengths_.end()) return points_.back();
    // lengths_[0] is 0 and target is above 0, so the hit is never the first entry and the
    // subtraction cannot wrap.
    size_t i = static_cast<size_t>(it - lengths_.begin()) - 1;
    float a = lengths_[i], b = lengths_[i + 1];
    float local = b > a ? (target - a) / (b - a) : 0.0f;
    // With resolution 10, i = 13 and local = 0.5 give 1.35: segment 1 at u = 0.35.
    float param = (static_cast<float>(i) + local) / static_cast<float>(resolution_);
    // Rounding can lift param to segmentCount(); the cap then yields the last segment at u = 1.
    int segment = std::min(static_cast<int>(param), segmentCount() - 1);
    return PointOnSegment(segment, param - static_cast<float>(segment));
}

float CatmullRomPath::LengthTo(int i) const {
    if (lengths_.empty()) return 0;
    // With resolution 10, point 2 is entry 20.
    size_t index = static_cast<size_t>(std::clamp(i, 0, segmentCount())) * resolution_;
    return lengths_[std::min(index, lengths_.size() - 1)];
}

}  // namespace tween
