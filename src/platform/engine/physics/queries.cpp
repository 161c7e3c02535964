/*
 * Answers what lies at a point, under a shape or along a ray, and which spot of a collider is
 * nearest, by asking the Box2D world. The overlap and ray queries pass Box2D a callback struct,
 * which drops the fixtures that Accepts refuses and maps the rest to colliders. A collider can own
 * several fixtures, so the lists are thinned to one entry per collider. With
 * queriesStartInColliders set, both ray casts first ask OverlapPoint what surrounds the start.
 * ClosestPoint works on one given collider and looks at neither mask nor triggers.
 */
#include <algorithm>
#include <cmath>

#include <box2d/b2_distance.h>

#include "platform/engine/physics/internal/physics_world.h"

namespace engine {

namespace {

// Rays longer than this (100 km) are cut to it: Box2D needs a finite segment.
constexpr float kLongestRay = 1e5f;

}  // namespace

// The shared filter of the overlap and ray callbacks. A fixture without a collider is refused
// first, because the layer is read through that collider; sensors pass only while
// queriesHitTriggers is set.
bool PhysicsWorld::Accepts(const b2Fixture* f, uint32_t layerMask) const {
    const Collider2D* c = ColliderOf(f);
    if (!c) return false;
    if ((layerMask & LayerBit(c->impl_->layer)) == 0) return false;
    return queriesHitTriggers || !f->IsSensor();
}

std::vector<Collider2D*> PhysicsWorld::OverlapPoint(Vec2 p, uint32_t mask, bool firstOnly) {
    struct Query : b2QueryCallback {
        PhysicsWorld* world;
        b2Vec2 point;
        uint32_t mask;
        bool firstOnly;
        std::vector<Collider2D*> out;
        bool ReportFixture(b2Fixture* f) override {
            // Box2D reports fixtures whose bounding boxes touch the query box, so the exact shape
            // is tested here. Returning true goes on with the search, false ends it.
            if (!world->Accepts(f, mask) || !f->TestPoint(point)) return true;
            Collider2D* c = ColliderOf(f);
            if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
            return !firstOnly;
        }
    } q;
    q.world = this;
    q.point = ToB2(p);
    q.mask = mask;
    q.firstOnly = firstOnly;
    // A NaN or infinite coordinate gives an empty result before it can reach the box query.
    if (!q.point.IsValid()) return {};
    b2AABB box;
    box.lowerBound = q.point - b2Vec2(b2_epsilon, b2_epsilon);
    box.upperBound = q.point + b2Vec2(b2_epsilon, b2_epsilon);
    world_.QueryAABB(&q, box);
    return q.out;
}

// The shape's coordinates are taken as world coordinates: it gets the identity transform both for
// its bounding box and for the exact test, while each fixture uses its body's transform. Child 0
// is the part compared on both sides.
std::vector<Collider2D*> PhysicsWorld::OverlapShape(const b2Shape& shape, uint32_t mask, bool firstOnly) {
    struct Query : b2QueryCallback {
        PhysicsWorld* world;
        const b2Shape* shape;
        uint32_t mask;
        bool firstOnly;
        std::vector<Collider2D*> out;
        bool ReportFixture(b2Fixture* f) override {
            if (!world->Accepts(f, mask)) return true;
            b2Transform identity;
            identity.SetIdentity();
            if (!b2TestOverlap(shape, 0, f->GetShape(), 0, identity, f->GetBody()->GetTransform())) return true;
            Collider2D* c = ColliderOf(f);
            // Two overlapping fixtures of one collider arrive as two reports; the search through
            // out keeps the second from adding the collider again.
            if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
            return !firstOnly;
        }
    } q;
    q.world = this;
    q.shape = &shape;
    q.mask = mask;
    q.firstOnly = firstOnly;
    b2Transform identity;
    identity.SetIdentity();
    b2AABB box;
    shape.ComputeAABB(&box, identity, 0);
    world_.QueryAABB(&q, box);
    return q.out;
}

std::vector<RaycastHit2D> PhysicsWorld::RaycastAll(Vec2 origin, Vec2 direction, float distance, uint32_t mask) {
    // A laser casts several times a frame: one buffer, sorted and thinned in place.
    std::vector<RaycastHit2D> hits;
    hits.reserve(8);
    float len = direction.Length();
    // A zero direction stays zero instead of dividing by zero. Colliders around the origin are
    // still returned then, but no ray is cast.
    Vec2 dir = len > 0 ? direction / len : Vec2{};
    if (queriesStartInColliders) {
        for (Collider2D* c : OverlapPoint(origin, mask, false)) {
            RaycastHit2D h;
            h.collider = c;
            h.rigidbody = c->attachedRigidbody();
            h.point = origin;
            h.normal = -dir;
            hits.push_back(h);
        }
    }
    if (len > 0 && distance > 0 && std::isfinite(origin.x) && std::isfinite(origin.y)) {
        // An infinite distance becomes 100 km here. Fractions refer to this cut length, so a hit
        // at fraction 0.00005 lies 0.00005 * 100000 = 5 units away.
        float reach = std::min(distance, kLongestRay);
        struct Cast : b2RayCastCallback {
            PhysicsWorld* world;
            uint32_t mask;
            float reach;
            std::vector<RaycastHit2D>* hits;
            float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
                if (!world->Accepts(f, mask)) return -1;  // not there: go on as if unseen
                Collider2D* c = ColliderOf(f);
                RaycastHit2D h;
                h.collider = c;
                h.rigidbody = c->attachedRigidbody();
                h.point = ToVec2(point);
                h.normal = ToVec2(normal);
                h.distance = fraction * reach;
                h.fraction = fraction;
                hits->push_back(h);
                // 1 leaves the ray at full length, so farther fixtures are still reported. They
                // come in no set order, hence the sort below.
                return 1;
            }
        } cast;
        cast.world = this;
        cast.mask = mask;
        cast.reach = reach;
        cast.hits = &hits;
        world_.RayCast(&cast, ToB2(origin), ToB2(origin + dir * reach));
    }
    // Nearest first, equal distances in the order found (a stable insertion
    // sort: a few hits, no buffer); a collider met twice (two pieces, two
    // edges) counts at its nearest.
    for (size_t i = 1; i < hits.size(); ++i) {
        RaycastHit2D h = hits[i];
        size_t j = i;
        for (; j > 0 && h.distance < hits[j - 1].distance; --j) hits[j] = hits[j - 1];
        hits[j] = h;
    }
    // Hits before kept are the unique ones so far. Sorted hits A at 3, B at 4, A at 7 become A at
    // 3, B at 4: the last finds its collider among the kept ones and is cut off by resize. kept
    // never passes i, so no unread hit is overwritten.
    size_t kept = 0;
    for (size_t i = 0; i < hits.size(); ++i) {
        auto seen = [&](const RaycastHit2D& u) { return u.collider == hits[i].collider; };
        if (std::none_of(hits.begin(), hits.begin() + static_cast<long>(kept), seen)) hits[kept++] = hits[i];
    }
    hits.resize(kept);
    return hits;
}

RaycastHit2D PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t mask) {
    float len = direction.Length();
    Vec2 dir = len > 0 ? direction / len : Vec2{};
    if (queriesStartInColliders) {
        // One collider around the origin settles the result without a cast. With several, it is
        // the first that Box2D reports.
        auto inside = OverlapPoint(origin, mask, true);
        if (!inside.empty()) {
            RaycastHit2D h;
            h.collider = inside.front();
            h.rigidbody = h.collider->attachedRigidbody();
            h.point = origin;
            h.normal = -dir;
            return h;
        }
    }
    RaycastHit2D best;
    if (!(len > 0) || !(distance > 0) || !std::isfinite(origin.x) || !std::isfinite(origin.y)) return best;
    float reach = std::min(distance, kLongestRay);
    struct Cast : b2RayCastCallback {
        PhysicsWorld* world;
        uint32_t mask;
        float reach;
        RaycastHit2D* best;
        float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
            if (!world->Accepts(f, mask)) return -1;
            // The collider test lets the first hit in whatever fraction a fresh hit holds. After a
            // hit at 0.6, one at 0.2 replaces it.
            if (!best->collider || fraction < best->fraction) {
                best->collider = ColliderOf(f);
                best->point = ToVec2(point);
                best->normal = ToVec2(normal);
                best->fraction = fraction;
                best->distance = fraction * reach;
            }
            return fraction;  // only nearer hits from now on
        }
    } cast;
    cast.world = this;
    cast.mask = mask;
    cast.reach = reach;
    cast.best = &best;
    world_.RayCast(&cast, ToB2(origin), ToB2(origin + dir * reach));
    // The rigidbody is looked up once, for the final hit, not for each nearer candidate met on the
    // way.
    if (best.collider) best.rigidbody = best.collider->attachedRigidbody();
    return best;
}

// Takes the nearest candidate over all fixtures of the collider. A point inside any of them is its
// own answer, and so is p when there are no fixtures or p is not finite.
Vec2 PhysicsWorld::ClosestPoint(Vec2 p, const Collider2D& c) {
    const auto& fixtures = c.impl_->fixtures;
    b2Vec2 q = ToB2(p);
    if (fixtures.empty() || !q.IsValid()) return p;
    float bestDistance = b2_maxFloat;
    b2Vec2 best = q;
    for (const b2Fixture* f : fixtures) {
        if (f->TestPoint(q)) return p;
        const b2Shape* shape = f->GetShape();
        const b2Transform& xf = f->GetBody()->GetTransform();
        b2Vec2 candidate;
        if (shape->GetType() == b2Shape::e_circle) {
            auto* circle = static_cast<const b2CircleShape*>(shape);
            b2Vec2 center = b2Mul(xf, circle->m_p);
            // Goes from the centre towards the point by one radius: centre (0, 0), radius 2 and
            // point (5, 0) give (2, 0). The point is outside the circle here, so there is a
            // direction to normalize.
            b2Vec2 d = q - center;
            d.Normalize();
            candidate = center + circle->m_radius * d;
        } else {
            // The shape's own outline, without Box2D's thin collision skin.
            b2CircleShape point;
            point.m_p = q;
            point.m_radius = 0;
            b2DistanceInput input;
            input.proxyA.Set(&point, 0);
            input.proxyB.Set(shape, 0);
            input.transformA.SetIdentity();
            input.transformB = xf;
            input.useRadii = false;
            b2SimplexCache cache;
            // b2Distance reads the cache as a starting guess, so the count must be zero for a
            // first run. The query point is proxy A, which makes pointB the spot on the fixture's
            // shape.
            cache.count = 0;
            b2DistanceOutput out;
            b2Distance(&out, &cache, &input);
            candidate = out.pointB;
        }
        float d = b2Distance(q, candidate);
        if (d < bestDistance) {
            bestDistance = d;
            best = candidate;
        }
    }
    return ToVec2(best);
}

}  // namespace engine
