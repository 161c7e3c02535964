/*
 * Turns circle, box, polygon and edge outlines into Box2D-ready shape records in the body's own
 * space. Each point is offset, mapped through the body transform and checked before use. Boxes go
 * through the polygon path, where an outline is cleaned, turned counter-clockwise, and either kept
 * whole or cut into triangles that are merged back into larger convex pieces. Input that can't be
 * used adds no shape, and its reason is collected only when reporting is on. The comparison
 * functions tell whether two shape lists match in layout, or also in their numbers.
 */
#include "platform/engine/physics/internal/shapes.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Points closer than this are one point to Box2D.
constexpr float kWeld = b2_linearSlop;
// Pieces smaller than this (square metres) are too thin to simulate.
constexpr float kMinArea = 1e-5f;
// Largest difference per coordinate or radius at which NearlyEqual still takes two shapes for the
// same.
constexpr float kSameTolerance = 1e-5f;
// Bounds the cost of Triangulate, which for each ear may test every corner against every remaining
// point. A longer outline is refused whole, not shortened.
constexpr size_t kMaxOutline = 512;

// Twice the signed area of triangle o, a, b: positive when the turn is counter-clockwise. For
// (0,0), (1,0), (0,1) it is 1; with the last two swapped it is -1.
float Cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) { return b2Cross(a - o, b - o); }

float SignedArea(const std::vector<b2Vec2>& p) {
    float a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) a += b2Cross(p[i], p[(i + 1) % n]);
    return 0.5f * a;
}

// Drops repeated points and points on a straight line between their neighbours.
std::vector<b2Vec2> CleanLoop(std::vector<b2Vec2> p) {
    // Removing one point can put its neighbours in line or close together, so passes repeat until
    // one removes nothing. The result may have fewer than three points, which callers must check.
    bool changed = true;
    while (changed && p.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
            size_t n = p.size();
            b2Vec2 prev = p[(i + n - 1) % n], cur = p[i], next = p[(i + 1) % n];
            bool duplicate = b2DistanceSquared(cur, next) < kWeld * kWeld;
            float span = (next - prev).Length();
            // Cross divided by the span is the distance of cur from the line prev-next. The dot
            // product keeps the tip of a spike, where the outline doubles back: it lies on the
            // line but not between its neighbours.
            bool straight = span > 0 && std::fabs(Cross(prev, cur, next)) / span < 0.1f * kWeld &&
                            b2Dot(cur - prev, next - cur) >= 0;
            if (duplicate || straight) {
                p.erase(p.begin() + static_cast<long>(i));
                changed = true;
                // Looks at the same index again, now holding the next point. At index 0 the
                // unsigned value wraps round and the loop's ++i brings it back to 0.
                --i;
            }
        }
    }
    return p;
}

// Expects counter-clockwise order: a clockwise square fails at its first corner. Straight corners
// pass.
bool IsConvex(const std::vector<b2Vec2>& p) {
    for (size_t i = 0, n = p.size(); i < n; ++i)
        if (Cross(p[i], p[(i + 1) % n], p[(i + 2) % n]) < 0) return false;
    return true;
}

// Needs a counter-clockwise triangle; a point on its border counts as inside.
bool InTriangle(b2Vec2 q, b2Vec2 a, b2Vec2 b, b2Vec2 c) {
    return Cross(a, b, q) >= 0 && Cross(b, c, q) >= 0 && Cross(c, a, q) >= 0;
}

// Ear clipping of a counter-clockwise simple polygon; false when it is not simple.
bool Triangulate(const std::vector<b2Vec2>& p, std::vector<std::vector<int>>& tris) {
    std::vector<int> v(p.size());
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<int>(i);
    // Each round cuts one corner off, so n points give n - 2 triangles. They hold indices into p,
    // not points, because MergePieces finds shared sides by index.
    while (v.size() > 3) {
        bool clipped = false;
        for (size_t i = 0, n = v.size(); i < n; ++i) {
            int a = v[(i + n - 1) % n], b = v[i], c = v[(i + 1) % n];
            if (Cross(p[a], p[b], p[c]) <= 0) continue;  // reflex or flat corner
            bool empty = true;
            for (int k : v) {
                if (k == a || k == b || k == c) continue;
                // A point at the very place of a corner doesn't block the ear, so an outline that
                // touches itself at a point can still be cut.
                if (InTriangle(p[k], p[a], p[b], p[c]) && !(p[k] == p[a] || p[k] == p[b] || p[k] == p[c])) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            tris.push_back({a, b, c});
            v.erase(v.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        // Triangles found so far stay in tris on failure; the caller has to clear them.
        if (!clipped) return false;
    }
    if (Cross(p[v[0]], p[v[1]], p[v[2]]) <= 0) return false;
    tris.push_back(v);
    return true;
}

// Merges neighbouring pieces while the union stays convex and within Box2D's
// vertex limit (Hertel-Mehlhorn), so that an outline costs few fixtures.
void MergePieces(const std::vector<b2Vec2>& p, std::vector<std::vector<int>>& pieces) {
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < pieces.size() && !merged; ++i) {
            for (size_t j = i + 1; j < pieces.size() && !merged; ++j) {
                auto& A = pieces[i];
                auto& B = pieces[j];
                for (size_t ea = 0; ea < A.size() && !merged; ++ea) {
                    int u = A[ea], w = A[(ea + 1) % A.size()];
                    auto it = std::find(B.begin(), B.end(), w);
                    if (it == B.end()) continue;
                    size_t eb = static_cast<size_t>(it - B.begin());
                    if (B[(eb + 1) % B.size()] != u) continue;
                    // A walks u -> w; B walks w -> u. The union goes round A from
                    // w back to u, then round B from u back to w.
                    std::vector<int> U;
                    // Pieces {0,1,2} and {0,2,3} share side 2-0: A gives 0, 1, 2 and B adds only
                    // 3, so the union is {0,1,2,3}.
                    for (size_t k = 0; k < A.size(); ++k) U.push_back(A[(ea + 1 + k) % A.size()]);
                    for (size_t k = 2; k < B.size(); ++k) U.push_back(B[(eb + k) % B.size()]);
                    if (U.size() > b2_maxPolygonVertices) continue;
                    std::vector<b2Vec2> pts;
                    for (int k : U) pts.push_back(p[k]);
                    if (!IsConvex(pts)) continue;
                    A = std::move(U);
                    // Erasing shifts the later pieces and leaves B unusable, so merged ends all
                    // the inner loops and the search starts afresh. A stays valid because i is
                    // below j.
                    pieces.erase(pieces.begin() + static_cast<long>(j));
                    merged = true;
                }
            }
        }
    }
}

// Monotone chain: sorted by x then y, the points give the lower side left to right, then the upper
// side back. The hull comes out counter-clockwise without points on straight sides. Needs at least
// one point, as p.size() - 1 would wrap on an empty list.
std::vector<b2Vec2> ConvexHull(std::vector<b2Vec2> p) {
    std::sort(p.begin(), p.end(), [](b2Vec2 a, b2Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<b2Vec2> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    // t keeps the finished lower chain from being popped while the upper one is built.
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
        h[k++] = p[i - 1];
    }
    // The walk ends on its starting point, so the last entry is a repeat and is dropped.
    h.resize(k > 1 ? k - 1 : k);
    return h;
}

}  // namespace

// Order matters: shapes are compared index by index.
bool SameLayout(const std::vector<ShapeDesc>& a, const std::vector<ShapeDesc>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].count != b[i].count) return false;
    return true;
}

// Compares neither kind nor count, so the two must already have the same layout; the list overload
// checks that first.
bool NearlyEqual(const ShapeDesc& a, const ShapeDesc& b) {
    if (std::fabs(a.radius - b.radius) > kSameTolerance) return false;
    for (int k = 0; k < a.count; ++k)
        if (std::fabs(a.v[k].x - b.v[k].x) > kSameTolerance || std::fabs(a.v[k].y - b.v[k].y) > kSameTolerance)
            return false;
    return true;
}

bool NearlyEqual(const std::vector<ShapeDesc>& a, const std::vector<ShapeDesc>& b) {
    if (!SameLayout(a, b)) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!NearlyEqual(a[i], b[i])) return false;
    return true;
}

namespace {
// The offset is added before the transform, so it is scaled and rotated along with the point.
b2Vec2 MapPoint(const Affine2& toBody, Vec2 offset, Vec2 p) {
    Vec2 q = toBody.Apply(p + offset);
    return {q.x, q.y};
}
}  // namespace

ShapeBuilder::ShapeBuilder(const Affine2& toBody, Vec2 offset, std::vector<ShapeDesc>& out, bool report)
    : toBody_(toBody), offset_(offset), out_(out), report_(report) {}

b2Vec2 ShapeBuilder::Map(Vec2 p) const { return MapPoint(toBody_, offset_, p); }

// Leaves out untouched when it returns false.
bool ShapeBuilder::SingleEdge(const Affine2& toBody, Vec2 offset, Vec2 a, Vec2 b, ShapeDesc& out) {
    b2Vec2 m0 = MapPoint(toBody, offset, a), m1 = MapPoint(toBody, offset, b);
    if (!m0.IsValid() || !m1.IsValid() || b2DistanceSquared(m0, m1) < kWeld * kWeld) return false;
    out.kind = ShapeDesc::Kind::Edge;
    out.count = 2;
    out.v[0] = m0;
    out.v[1] = m1;
    out.radius = 0;
    return true;
}

void ShapeBuilder::Problem(std::string text) {
    if (report_) problems_.push_back(std::move(text));
}

void ShapeBuilder::AddCircle(Vec2 center, float radius) {
    // A circle stays a circle: it takes the larger of the two axis scales.
    float sx = std::sqrt(toBody_.a * toBody_.a + toBody_.c * toBody_.c);
    float sy = std::sqrt(toBody_.b * toBody_.b + toBody_.d * toBody_.d);
    float r = radius * std::max(sx, sy);
    // Written as a negated comparison so that a radius that is not a number is refused too, along
    // with zero and negative ones.
    if (!(r > 0.5f * kWeld) || !std::isfinite(r)) {
        Problem("a circle needs a radius above zero");
        return;
    }
    b2Vec2 c = Map(center);
    if (!c.IsValid()) {
        Problem("the circle's centre is not a number");
        return;
    }
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Circle;
    d.count = 1;
    d.v[0] = c;
    d.radius = r;
    out_.push_back(d);
}

void ShapeBuilder::AddBox(Vec2 center, Vec2 size) {
    // The sign of a size is ignored: (-2, 1) gives the same box as (2, 1). Only zero or
    // not-a-number is refused here; AddPolygon catches boxes too thin once mapped.
    if (!(std::fabs(size.x) > 0) || !(std::fabs(size.y) > 0)) {
        Problem("a box needs a width and a height above zero");
        return;
    }
    Vec2 h{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
    AddPolygon(
        {center + Vec2{-h.x, -h.y}, center + Vec2{h.x, -h.y}, center + Vec2{h.x, h.y}, center + Vec2{-h.x, h.y}});
}

void ShapeBuilder::AddPolygon(const std::vector<Vec2>& outline) {
    if (outline.size() > kMaxOutline) {
        Problem("a polygon may have at most " + std::to_string(kMaxOutline) + " points");
        return;
    }
    std::vector<b2Vec2> p;
    for (Vec2 q : outline) {
        b2Vec2 m = Map(q);
        if (!m.IsValid()) {
            Problem("a polygon point is not a number");
            return;
        }
        p.push_back(m);
    }
    // Cleaning comes after mapping because the weld distance applies to the body's scale, not the
    // outline's.
    p = CleanLoop(std::move(p));
    if (p.size() < 3) {
        Problem("a polygon needs three distinct points or more");
        return;
    }
    float area = SignedArea(p);
    if (std::fabs(area) < kMinArea) {
        Problem("a polygon needs an area above zero");
        return;
    }
    // Everything below relies on counter-clockwise order: IsConvex, Triangulate and the area test
    // in AddConvex.
    if (area < 0) std::reverse(p.begin(), p.end());  // mirrored or clockwise outlines
    if (p.size() <= b2_maxPolygonVertices && IsConvex(p)) {
        AddConvex(p);
        return;
    }
    std::vector<std::vector<int>> pieces;
    if (!Triangulate(p, pieces)) {
        Problem("a polygon crosses itself; its convex hull is used instead");
        std::vector<b2Vec2> hull = ConvexHull(p);
        pieces.clear();
        // A fan from point 0: a hull of five points gives {0,1,2}, {0,2,3} and {0,3,4}. These
        // index the hull, so p must become the hull before the merge.
        for (size_t i = 1; i + 1 < hull.size(); ++i)
            pieces.push_back({0, static_cast<int>(i), static_cast<int>(i + 1)});
        p = std::move(hull);
    }
    MergePieces(p, pieces);
    for (auto& piece : pieces) {
        std::vector<b2Vec2> pts;
        for (int k : piece) pts.push_back(p[k]);
        AddConvex(pts);
    }
}

void ShapeBuilder::AddConvex(const std::vector<b2Vec2>& pts) {
    // A merged piece may have corners that are straight within it, so it is cleaned again. Slivers
    // are then dropped without a report, and a clockwise piece would be too, its area being
    // negative.
    std::vector<b2Vec2> p = CleanLoop(pts);
    if (p.size() < 3 || p.size() > b2_maxPolygonVertices || SignedArea(p) < kMinArea) return;
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Polygon;
    d.count = static_cast<int>(p.size());
    std::copy(p.begin(), p.end(), d.v);
    out_.push_back(d);
}

void ShapeBuilder::AddEdges(const std::vector<Vec2>& points) {
    bool havePrev = false;
    b2Vec2 prev;
    for (Vec2 q : points) {
        b2Vec2 m = Map(q);
        if (!m.IsValid()) {
            Problem("an edge point is not a number");
            // Breaks the strip so that no edge bridges the bad point: A, B, bad, C, D gives A-B
            // and C-D.
            havePrev = false;
            continue;
        }
        // A segment too short for Box2D is skipped: the strip goes on from its start.
        if (havePrev && b2DistanceSquared(prev, m) < kWeld * kWeld) continue;
        if (havePrev) {
            ShapeDesc d;
            d.kind = ShapeDesc::Kind::Edge;
            d.count = 2;
            d.v[0] = prev;
            d.v[1] = m;
            out_.push_back(d);
        }
        // Moves on only when a point is used, so short steps add up from the same start until they
        // reach the weld distance. The strip is left open: the last point isn't joined to the
        // first.
        prev = m;
        havePrev = true;
    }
}

}  // namespace engine
