#include "platform/engine/physics/internal/body_pose.h"

#include <cstring>

namespace engine {

namespace {

// Box2D keeps these to itself. A body's sweep is private: an explicit
// instantiation may name it and hands out a pointer to it. A fixture's
// proxies are protected: a pointer to them is formed in a derived class.
b2Sweep b2Body::*SweepMember();
template <b2Sweep b2Body::*Member>
struct SweepAccess {
    friend b2Sweep b2Body::*SweepMember() { return Member; }
};
template struct SweepAccess<&b2Body::m_sweep>;

struct FixtureFields : b2Fixture {
    static constexpr b2FixtureProxy* b2Fixture::*proxies = &FixtureFields::m_proxies;
    static constexpr int32 b2Fixture::*proxyCount = &FixtureFields::m_proxyCount;
};

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

const b2Sweep& SweepOf(const b2Body& body) { return body.*SweepMember(); }

const b2FixtureProxy* ProxiesOf(const b2Fixture& fixture, int& count) {
    count = fixture.*FixtureFields::proxyCount;
    return fixture.*FixtureFields::proxies;
}

bool SetTransformChangesNothing(const b2Body& body, b2Vec2 position, float angle) {
    // SetTransform sets the rotation from the angle, the position, the centre
    // from both and the sweep's start to its end. The rotation always follows
    // the sweep's angle in Box2D, so the same angle gives the same rotation.
    const b2Transform& xf = body.GetTransform();
    const b2Sweep& sweep = SweepOf(body);
    if (!SameBits(xf.p, position) || !SameBits(sweep.a, angle) || !SameBits(sweep.a0, angle)) return false;
    // The centre is the position plus the rotated local centre: the position
    // itself, to the bit, when that is the origin and no coordinate is a zero
    // (whose sign the sum could turn).
    if (sweep.localCenter.x != 0 || sweep.localCenter.y != 0 || position.x == 0 || position.y == 0) return false;
    if (!SameBits(sweep.c, position) || !SameBits(sweep.c0, position)) return false;
    // Each proxy is synchronised from the pose to itself: its box becomes the
    // shape's box there, moved by no displacement, and the tree keeps its
    // node unless the box left the node's box or that is far too large
    // (b2DynamicTree::MoveProxy).
    const b2BroadPhase& broadPhase = body.GetWorld()->GetContactManager().m_broadPhase;
    const b2Vec2 r(b2_aabbExtension, b2_aabbExtension);
    for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
        int count = 0;
        const b2FixtureProxy* proxies = ProxiesOf(*f, count);
        for (int i = 0; i < count; ++i) {
            const b2FixtureProxy& proxy = proxies[i];
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, xf, proxy.childIndex);
            b2Vec2 displacement = box.GetCenter() - box.GetCenter();
            if (!SameBits(box, proxy.aabb) || displacement.x != 0 || displacement.y != 0) return false;
            const b2AABB& tree = broadPhase.GetFatAABB(proxy.proxyId);
            b2AABB huge;
            huge.lowerBound = (box.lowerBound - r) - 4.0f * r;
            huge.upperBound = (box.upperBound + r) + 4.0f * r;
            if (!tree.Contains(box) || !huge.Contains(tree)) return false;
        }
    }
    return true;
}

}  // namespace engine
