/*
 * Ties the colliders' life cycle to the physics world: enabling adds a collider, disabling removes
 * it and destroying drops its ignored pairs. Writes to the settings wait for the world's next
 * sync, while SetPoints also asks for that sync at once through Refresh. Point queries sync before
 * they read the fixtures; shapeCount and IsTouching read what is there.
 */
#include "platform/engine/physics/collider2d.h"

#include <cstring>
#include <iterator>

#include "platform/engine/physics/internal/physics_world.h"
#include "platform/engine/physics/physics2d.h"
#include "platform/engine/physics/setting_fields.h"

namespace engine {

// Fields every collider shares, for each collider's declaration.
#define HH_COLLIDER2D_FIELDS(T)            \
    .Field("offset", &T::offset)           \
        .Field("isTrigger", &T::isTrigger) \
        .Field("friction", &T::friction)   \
        .Field("bounciness", &T::bounciness)

HH_COMPONENT(CircleCollider2D, "CircleCollider2D",
             HH_COLLIDER2D_FIELDS(CircleCollider2D).Field("radius", &CircleCollider2D::radius));
HH_COMPONENT(BoxCollider2D, "BoxCollider2D", HH_COLLIDER2D_FIELDS(BoxCollider2D).Field("size", &BoxCollider2D::size));
HH_COMPONENT(PolygonCollider2D, "PolygonCollider2D",
             HH_COLLIDER2D_FIELDS(PolygonCollider2D).Field("points", &PolygonCollider2D::points));
HH_COMPONENT(EdgeCollider2D, "EdgeCollider2D",
             HH_COLLIDER2D_FIELDS(EdgeCollider2D).Field("points", &EdgeCollider2D::points));

namespace {
// Starts at 1, as 0 is an Impl's id before one is given. ContactTracker puts the smaller id first,
// so colliders 3 and 5 share one key in either order.
uint32_t g_nextColliderId = 1;

// Points written again unchanged, to the bit, are not a change: an arm
// redrawn every frame while nothing moves costs no rebuild. The buffer is
// kept either way (no allocation every frame).
template <class It>
void AssignPoints(Setting<std::vector<Vec2>>& points, It first, It last) {
    const std::vector<Vec2>& now = points;
    size_t n = static_cast<size_t>(std::distance(first, last));
    // The sizes are compared first so that memcmp stays within both buffers, and n == 0 comes
    // before &*first, which an empty range does not allow. The iterators must run over contiguous
    // memory.
    if (n == now.size() && (n == 0 || std::memcmp(&*first, now.data(), n * sizeof(Vec2)) == 0)) return;
    points.assign(first, last);
}
}  // namespace

Collider2D::Collider2D() : impl_(std::make_unique<Impl>()) { impl_->id = g_nextColliderId++; }

Collider2D::~Collider2D() {
    // The subclass part is already gone here, so Remove must not reach AppendShapes or another
    // pure virtual.
    if (impl_->registered && impl_->world) impl_->world->Remove(*this);
}

void Collider2D::OnEnable() { Physics2D::Get().world().Add(*this); }

void Collider2D::OnDisable() {
    if (impl_->world) impl_->world->Remove(*this);
}

void Collider2D::OnDestroy() {
    if (impl_->world) impl_->world->contacts().ForgetIgnored(*this);
}

void Collider2D::Refresh() {
    if (impl_->registered && impl_->world) impl_->world->SyncCollider(*this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    // The body is found during a sync, so a collider still to be built would answer with an
    // outdated one. With autoSyncTransforms off the last known body is returned.
    if (impl_->registered && impl_->world && impl_->needsBuild) impl_->world->SyncForQuery();
    return impl_->attached;
}

int Collider2D::shapeCount() const { return static_cast<int>(impl_->fixtures.size()); }

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
    // Must come before the loop: a sync may replace the fixtures being walked.
    if (impl_->world) impl_->world->SyncForQuery();
    for (const b2Fixture* f : impl_->fixtures)
        if (f->TestPoint(ToB2(worldPoint))) return true;
    return false;
}

Vec2 Collider2D::ClosestPoint(Vec2 worldPoint) const {
    if (!impl_->world) return worldPoint;
    impl_->world->SyncForQuery();
    return impl_->world->ClosestPoint(worldPoint, *this);
}

bool Collider2D::IsTouching(const Collider2D& other) const {
    return impl_->world && impl_->world->contacts().IsTouching(*this, other);
}

void CircleCollider2D::AppendShapes(ShapeBuilder& out) const { out.AddCircle({0, 0}, radius); }

void BoxCollider2D::AppendShapes(ShapeBuilder& out) const { out.AddBox({0, 0}, size); }

void PolygonCollider2D::AppendShapes(ShapeBuilder& out) const { out.AddPolygon(points); }

void PolygonCollider2D::SetPoints(const std::vector<Vec2>& pts) {
    AssignPoints(points, pts.begin(), pts.end());
    Refresh();
}

void PolygonCollider2D::SetPoints(std::initializer_list<Vec2> pts) {
    AssignPoints(points, pts.begin(), pts.end());
    Refresh();
}

void EdgeCollider2D::AppendShapes(ShapeBuilder& out) const { out.AddEdges(points); }

bool EdgeCollider2D::TwoPoints(Vec2& a, Vec2& b) const {
    const std::vector<Vec2>& p = points;
    // Three points make two segments, so the answer is false and a and b stay untouched.
    if (p.size() != 2) return false;
    a = p[0];
    b = p[1];
    return true;
}

void EdgeCollider2D::SetPoints(const std::vector<Vec2>& pts) {
    AssignPoints(points, pts.begin(), pts.end());
    Refresh();
}

void EdgeCollider2D::SetPoints(std::initializer_list<Vec2> pts) {
    // The points are copied, as the list's own array may not outlive the call.
    AssignPoints(points, pts.begin(), pts.end());
    Refresh();
}

}  // namespace engine
