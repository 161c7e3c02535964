#pragma once
// The 2D physics subsystem: owns the world, steps it every fixed step,
// delivers contact call-backs and answers queries. The static functions act
// on the running engine's physics, which is created on first use.
#include <limits>
#include <memory>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/physics/collider2d.h"
#include "platform/engine/physics/joint2d.h"
#include "platform/engine/physics/physics_types.h"
#include "platform/engine/physics/rigidbody2d.h"

namespace engine {

class PhysicsWorld;

class Physics2D : public Subsystem {
public:
    Physics2D();
    ~Physics2D() override;

    // The running engine's physics, added to it when it has none yet.
    static Physics2D& Get();

    // Before the other subsystems, so that poses are written before anything draws.
    int order() const override { return -100; }
    void FixedStep(float dt) override;
    void AfterFixedSteps(float alpha) override;

    PhysicsWorld& world() { return *world_; }

    // ---- Settings of the world ----
    static Vec2 gravity();  // (0, -9.81) unless changed
    static void SetGravity(Vec2 g);
    // Whether queries report trigger colliders (true unless changed).
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
    // Whether a ray or line that starts inside a collider reports it, at
    // distance 0 with the normal against the ray (true unless changed).
    static bool queriesStartInColliders();
    static void SetQueriesStartInColliders(bool report);
    // Whether queries first bring the world up to date with transforms moved
    // since the last step (true unless changed).
    static bool autoSyncTransforms();
    static void SetAutoSyncTransforms(bool sync);
    // Brings the world up to date with moved transforms and changed settings now.
    static void SyncTransforms();
    // Solver iterations per step (8 and 3 unless changed).
    static void SetSolverIterations(int velocityIterations, int positionIterations);

    // Whether colliders on layers `a` and `b` meet (all pairs do unless changed).
    static void SetLayerCollision(int a, int b, bool collide);
    static bool GetLayerCollision(int a, int b);
    // Stops (or restarts) contacts between two colliders, triggers included.
    static void IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider2D& a, const Collider2D& b);

    // ---- Queries ----
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // First collider along the ray from `origin` in `direction` (any length)
    // within `distance`, on the layers of `layerMask`.
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = kInfinity,
                                uint32_t layerMask = kAllLayers);
    // Every collider along the ray, nearest first, each once.
    static std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance = kInfinity,
                                                uint32_t layerMask = kAllLayers);
    // The same along the segment from `start` to `end`. With `start` equal to
    // `end` these report the colliders containing the point.
    static RaycastHit2D Linecast(Vec2 start, Vec2 end, uint32_t layerMask = kAllLayers);
    static std::vector<RaycastHit2D> LinecastAll(Vec2 start, Vec2 end, uint32_t layerMask = kAllLayers);

    // A collider containing the point (edges contain nothing), and all of them.
    static Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask = kAllLayers);
    static std::vector<Collider2D*> OverlapPointAll(Vec2 point, uint32_t layerMask = kAllLayers);
    // Colliders overlapping a circle or a box (size: full width and height; angle in degrees).
    static Collider2D* OverlapCircle(Vec2 center, float radius, uint32_t layerMask = kAllLayers);
    static std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius, uint32_t layerMask = kAllLayers);
    static Collider2D* OverlapBox(Vec2 center, Vec2 size, float angle, uint32_t layerMask = kAllLayers);
    static std::vector<Collider2D*> OverlapBoxAll(Vec2 center, Vec2 size, float angle, uint32_t layerMask = kAllLayers);
    // The point of `collider` nearest to `point` (see Collider2D::ClosestPoint).
    static Vec2 ClosestPoint(Vec2 point, const Collider2D& collider);

private:
    std::unique_ptr<PhysicsWorld> world_;
};

}  // namespace engine
