/*
 * Gives game code static access to the running engine's 2D physics. Settings and queries reach one
 * PhysicsWorld through Get, while the engine drives the same world through FixedStep and then
 * AfterFixedSteps. Ray, point and shape queries call SyncForQuery before searching, so the order
 * of those two calls matters. Circle and box arguments are first turned into Box2D shapes, and
 * input that cannot form one gives an empty result before the world is touched.
 */
#include "platform/engine/physics/physics2d.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/physics/internal/physics_world.h"

namespace engine {

Physics2D::Physics2D() : world_(std::make_unique<PhysicsWorld>()) {}
// Defined here, where PhysicsWorld is a complete type; the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
Physics2D::~Physics2D() = default;

Physics2D& Physics2D::Get() {
    Engine& e = Engine::Current();
    // Looked up on every call rather than cached, so the result follows whichever engine is
    // current.
    if (auto* p = e.GetSubsystem<Physics2D>()) return *p;
    return *e.AddSubsystem<Physics2D>();
}

// The world divides by dt to give queued moves a velocity, so dt must not be zero. Contact
// call-backs run inside this call, after poses are written.
void Physics2D::FixedStep(float dt) { world_->Step(dt); }
// Interpolated bodies are drawn between their last two poses: with x going from 2 to 6, an alpha
// of 0.25 draws 3. Bodies without interpolation are skipped, as the step already wrote them.
void Physics2D::AfterFixedSteps(float alpha) { world_->WriteDrawnPoses(alpha); }

Vec2 Physics2D::gravity() { return ToVec2(Get().world().b2().GetGravity()); }
void Physics2D::SetGravity(Vec2 g) {
    // A NaN or infinite component leaves the old gravity in force. An accepted value also wakes
    // dynamic bodies, which would otherwise sleep through the change.
    if (std::isfinite(g.x) && std::isfinite(g.y)) Get().world().SetGravity(ToB2(g));
}
bool Physics2D::queriesHitTriggers() { return Get().world().queriesHitTriggers; }
void Physics2D::SetQueriesHitTriggers(bool hit) { Get().world().queriesHitTriggers = hit; }
bool Physics2D::queriesStartInColliders() { return Get().world().queriesStartInColliders; }
void Physics2D::SetQueriesStartInColliders(bool report) { Get().world().queriesStartInColliders = report; }
bool Physics2D::autoSyncTransforms() { return Get().world().autoSyncTransforms; }
void Physics2D::SetAutoSyncTransforms(bool sync) { Get().world().autoSyncTransforms = sync; }
// Runs whatever autoSyncTransforms says.
void Physics2D::SyncTransforms() { Get().world().Sync(); }

void Physics2D::SetSolverIterations(int velocityIterations, int positionIterations) {
    PhysicsWorld& w = Get().world();
    // Zero or negative counts are raised to 1.
    w.velocityIterations = std::max(1, velocityIterations);
    w.positionIterations = std::max(1, positionIterations);
}

void Physics2D::SetLayerCollision(int a, int b, bool collide) { Get().world().SetLayerCollision(a, b, collide); }
bool Physics2D::GetLayerCollision(int a, int b) {
    // Checked before indexing: LayerBit turns a bad b into an empty mask, but a bad a would read
    // outside the matrix.
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    // One row is enough, because SetLayerCollision changes the bits of both layers together.
    return (Get().world().layerMatrix[a] & LayerBit(b)) != 0;
}

void Physics2D::IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore) {
    if (&a == &b) return;
    Get().world().contacts().SetIgnored(a, b, ignore);
}
bool Physics2D::GetIgnoreCollision(const Collider2D& a, const Collider2D& b) {
    return Get().world().contacts().IsIgnored(a, b);
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) {
    PhysicsWorld& w = Get().world();
    w.SyncForQuery();
    return w.Raycast(origin, direction, distance, layerMask);
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) {
    PhysicsWorld& w = Get().world();
    w.SyncForQuery();
    return w.RaycastAll(origin, direction, distance, layerMask);
}

RaycastHit2D Physics2D::Linecast(Vec2 start, Vec2 end, uint32_t layerMask) {
    Vec2 d = end - start;
    // For (1,1) to (4,5), d is (3,4) and the distance 5, so the cast ends exactly at the end
    // point.
    return Raycast(start, d, d.Length(), layerMask);
}

std::vector<RaycastHit2D> Physics2D::LinecastAll(Vec2 start, Vec2 end, uint32_t layerMask) {
    Vec2 d = end - start;
    return RaycastAll(start, d, d.Length(), layerMask);
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, uint32_t layerMask) {
    PhysicsWorld& w = Get().world();
    w.SyncForQuery();
    auto found = w.OverlapPoint(point, layerMask, true);
    return found.empty() ? nullptr : found.front();
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 point, uint32_t layerMask) {
    PhysicsWorld& w = Get().world();
    w.SyncForQuery();
    return w.OverlapPoint(point, layerMask, false);
}

namespace {

bool MakeCircle(Vec2 center, float radius, b2CircleShape& out) {
    // Written as !(radius > 0) so that NaN is rejected along with zero and negative radii.
    if (!(radius > 0) || !std::isfinite(radius) || !std::isfinite(center.x) || !std::isfinite(center.y)) return false;
    out.m_p = ToB2(center);
    out.m_radius = radius;
    return true;
}

// Size may be negative, as only its magnitude counts: (-4, 2) at 90 degrees becomes half extents 2
// and 1 at about 1.571 radians. On false, out is left untouched.
bool MakeBox(Vec2 center, Vec2 size, float angle, b2PolygonShape& out) {
    float hx = std::fabs(size.x) * 0.5f, hy = std::fabs(size.y) * 0.5f;
    if (!std::isfinite(hx) || !std::isfinite(hy) || !std::isfinite(center.x) || !std::isfinite(center.y) ||
        !std::isfinite(angle))
        return false;
    // A box without width or height still overlaps what it passes through.
    out.SetAsBox(std::max(hx, b2_epsilon), std::max(hy, b2_epsilon), ToB2(center), angle * kDeg2Rad);
    return true;
}

}  // namespace

Collider2D* Physics2D::OverlapCircle(Vec2 center, float radius, uint32_t layerMask) {
    b2CircleShape circle;
    if (!MakeCircle(center, radius, circle)) return nullptr;
    PhysicsWorld& w = Get().world();
    w.SyncForQuery();
    auto found = w.OverlapShape(circle, layerMask, true);
    return found.empty() ? nullptr : found.front();
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 center, float radius, uint32_t layerMask) {
    b2CircleShape circle;
    if (!MakeCircle(center, radius, circle)) return {};
    PhysicsWorld& w = Get().world();
    w.SyncForQuery();
    return w.OverlapShape(circle, layerMask, false);
}

Collider2D* Physics2D::OverlapBox(Vec2 center, Vec2 size, float angle, uint32_t layerMask) {
    b2PolygonShape box;
    if (!MakeBox(center, size, angle, box)) return nullptr;
    PhysicsWorld& w = Get().world();
    w.SyncForQuery();
    auto found = w.OverlapShape(box, layerMask, true);
    return found.empty() ? nullptr : found.front();
}

std::vector<Collider2D*> Physics2D::OverlapBoxAll(Vec2 center, Vec2 size, float angle, uint32_t layerMask) {
    b2PolygonShape box;
    if (!MakeBox(center, size, angle, box)) return {};
    PhysicsWorld& w = Get().world();
    w.SyncForQuery();
    return w.OverlapShape(box, layerMask, false);
}

// Makes no SyncForQuery call of its own, unlike the queries above.
Vec2 Physics2D::ClosestPoint(Vec2 point, const Collider2D& collider) { return collider.ClosestPoint(point); }

}  // namespace engine
