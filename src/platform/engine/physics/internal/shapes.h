#pragma once
// Internal to the physics: turns collider outlines into Box2D-ready convex
// pieces in a body's frame. Everything Box2D would refuse (degenerate,
// concave or oversized polygons, zero-length edges) is cleaned up or dropped here.
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "platform/engine/core/math.h"

namespace engine {

struct ShapeDesc {
    enum class Kind : unsigned char { Circle, Polygon, Edge };
    Kind kind = Kind::Circle;
    int count = 0;  // vertices: 1 (circle centre), 2 (edge) or 3 to 8 (polygon, counter-clockwise)
    b2Vec2 v[b2_maxPolygonVertices];
    float radius = 0;  // circles only
};

// Same kinds and vertex counts in the same order: the fixtures can be edited in place.
bool SameLayout(const std::vector<ShapeDesc>& a, const std::vector<ShapeDesc>& b);
bool NearlyEqual(const std::vector<ShapeDesc>& a, const std::vector<ShapeDesc>& b);
bool NearlyEqual(const ShapeDesc& a, const ShapeDesc& b);  // of the same kind and count

class ShapeBuilder {
public:
    // `toBody` maps the collider's object space to the body's frame; `offset`
    // is added to every point first. Problems are collected when `report` is set.
    ShapeBuilder(const Affine2& toBody, Vec2 offset, std::vector<ShapeDesc>& out, bool report);

    void AddCircle(Vec2 center, float radius);
    void AddBox(Vec2 center, Vec2 size);
    void AddPolygon(const std::vector<Vec2>& outline);
    void AddEdges(const std::vector<Vec2>& points);
    // The one segment AddEdges makes of two points, when it makes one without
    // a problem (both points numbers, not welded together).
    static bool SingleEdge(const Affine2& toBody, Vec2 offset, Vec2 a, Vec2 b, ShapeDesc& out);

    const std::vector<std::string>& problems() const { return problems_; }

private:
    b2Vec2 Map(Vec2 p) const;
    void AddConvex(const std::vector<b2Vec2>& pts);
    void Problem(std::string text);

    Affine2 toBody_;
    Vec2 offset_;
    std::vector<ShapeDesc>& out_;
    bool report_;
    std::vector<std::string> problems_;
};

}  // namespace engine
