#pragma once
// Shapes of the 2D physics. A collider belongs to the nearest Rigidbody2D on
// its object or a parent; without one it is a static body at its transform.
// Shapes are given in the object's local space: the object's scale scales
// them and `offset` shifts them.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/engine/core/object.h"
#include "platform/engine/physics/physics_types.h"
#include "platform/engine/physics/setting.h"

namespace engine {

class PhysicsWorld;
class ShapeBuilder;

class Collider2D : public Component {
public:
    ~Collider2D() override;

protected:
    // Raised by any write to the settings (these and a subclass's shape
    // fields); the physics clears it once the collider is rebuilt from them.
    bool settingsChanged_ = true;

public:
    // Settings, also template fields; a change reaches the physics before the
    // next step or query. The physics layer is the object's layer.
    Setting<Vec2> offset{&settingsChanged_, {}};
    Setting<bool> isTrigger{&settingsChanged_, false};  // overlaps are reported but nothing is pushed
    Setting<float> friction{&settingsChanged_, 0.4f};
    Setting<float> bounciness{&settingsChanged_, 0};

    // The body the collider is part of, or null when it is static on its own.
    Rigidbody2D* attachedRigidbody() const;
    bool OverlapPoint(Vec2 worldPoint) const;
    // The point of the collider nearest to `worldPoint` (the point itself when
    // it lies inside; the point unchanged when the collider has no shape).
    Vec2 ClosestPoint(Vec2 worldPoint) const;
    // Touching (or overlapping, for triggers) since the last physics step.
    bool IsTouching(const Collider2D& other) const;
    // Number of physics shapes the collider is made of right now (0 while
    // disabled or degenerate).
    int shapeCount() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider2D();
    // Rebuilds the collider at once instead of before the next step.
    void Refresh();
    // The collider's shapes, in its object's local space before `offset`.
    virtual void AppendShapes(ShapeBuilder& out) const = 0;
    // Whether the shape fields differ from those last built, and remembering them.
    virtual bool ShapeSettingsChanged() const = 0;
    virtual void RememberShapeSettings() = 0;
    // The two points of an outline that is one open segment (a two-point edge
    // strip), which the physics may edit in place when they alone changed.
    virtual bool TwoPoints(Vec2&, Vec2&) const { return false; }

private:
    friend class PhysicsWorld;
    friend class ContactTracker;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class CircleCollider2D : public Collider2D {
public:
    Setting<float> radius{&settingsChanged_, 0.5f};

protected:
    void AppendShapes(ShapeBuilder& out) const override;
    bool ShapeSettingsChanged() const override { return radius != builtRadius_; }
    void RememberShapeSettings() override { builtRadius_ = radius; }

private:
    float builtRadius_ = -1;
};

class BoxCollider2D : public Collider2D {
public:
    Setting<Vec2> size{&settingsChanged_, {1, 1}};

protected:
    void AppendShapes(ShapeBuilder& out) const override;
    bool ShapeSettingsChanged() const override { return !(size == builtSize_); }
    void RememberShapeSettings() override { builtSize_ = size; }

private:
    Vec2 builtSize_{-1, -1};
};

// Any simple polygon, convex or not (it is split into convex pieces).
class PolygonCollider2D : public Collider2D {
public:
    Setting<std::vector<Vec2>> points{&settingsChanged_, {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}};
    // Sets the outline and rebuilds the collider at once.
    void SetPoints(const std::vector<Vec2>& pts);
    void SetPoints(std::initializer_list<Vec2> pts);

protected:
    void AppendShapes(ShapeBuilder& out) const override;
    bool ShapeSettingsChanged() const override { return points != builtPoints_; }
    void RememberShapeSettings() override { builtPoints_ = points; }

private:
    std::vector<Vec2> builtPoints_;
};

// An open line strip that collides on both sides; needs two points or more.
class EdgeCollider2D : public Collider2D {
public:
    Setting<std::vector<Vec2>> points{&settingsChanged_, {{-0.5f, 0}, {0.5f, 0}}};
    // Sets the points and rebuilds the collider at once; segments shorter
    // than 5 mm are skipped. Meant to be called every frame (arms, beams).
    void SetPoints(const std::vector<Vec2>& pts);
    void SetPoints(std::initializer_list<Vec2> pts);
    int pointCount() const { return static_cast<int>(points.size()); }

protected:
    void AppendShapes(ShapeBuilder& out) const override;
    bool ShapeSettingsChanged() const override { return points != builtPoints_; }
    void RememberShapeSettings() override { builtPoints_ = points; }
    bool TwoPoints(Vec2& a, Vec2& b) const override;

private:
    std::vector<Vec2> builtPoints_;
};

}  // namespace engine
