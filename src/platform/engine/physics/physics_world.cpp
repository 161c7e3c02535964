#include "platform/engine/physics/internal/physics_world.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/log.h"

namespace engine {

namespace {

int DepthOf(const GameObject* o) {
    int d = 0;
    for (const GameObject* p = o->parent(); p; p = p->parent()) ++d;
    return d;
}

bool Finite(b2Vec2 v, float a) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(a); }

ColliderMaterial MaterialOf(const Collider2D& c) { return {c.offset, c.isTrigger, c.friction, c.bounciness}; }

// Whether the body's settings are still those last applied: checked for
// every body before every step, so it compares in place.
inline bool SameSettings(const Rigidbody2D& rb, const BodySettings& s) {
    return rb.bodyType == s.type && rb.gravityScale == s.gravityScale && rb.mass == s.mass && rb.drag == s.drag &&
           rb.angularDrag == s.angularDrag && rb.freezeRotation == s.freezeRotation && rb.simulated == s.simulated &&
           rb.collisionDetection == s.detection;
}

BodySettings SettingsOf(const Rigidbody2D& rb) {
    BodySettings s;
    s.type = rb.bodyType;
    s.gravityScale = rb.gravityScale;
    s.mass = rb.mass;
    s.drag = rb.drag;
    s.angularDrag = rb.angularDrag;
    s.freezeRotation = rb.freezeRotation;
    s.simulated = rb.simulated;
    s.detection = rb.collisionDetection;
    return s;
}

}  // namespace

Affine2 PoseMatrix(const Transform& t) { return Affine2::TRS(t.position().xy(), t.rotation(), {1, 1}); }

Affine2 ObjectToBody(const Transform& t) { return PoseMatrix(t).Inverse() * t.LocalToWorld(); }

// ---- Life of the world -------------------------------------------------------

PhysicsWorld::PhysicsWorld() : world_(b2Vec2(0.0f, -9.81f)), contacts_(*this) {
    std::fill(std::begin(layerMatrix), std::end(layerMatrix), kAllLayers);
    world_.SetContactListener(&contacts_);
    world_.SetContactFilter(&contacts_);
    b2BodyDef def;
    def.type = b2_staticBody;
    ground_ = world_.CreateBody(&def);
}

PhysicsWorld::~PhysicsWorld() {
    // Components still listed outlive the world only at shut-down; they must
    // not reach into it afterwards.
    world_.SetContactListener(nullptr);
    for (Rigidbody2D* rb : bodies_) {
        rb->impl_->body = nullptr;
        rb->impl_->world = nullptr;
        rb->impl_->colliders.clear();
    }
    for (Collider2D* c : colliders_) {
        auto& in = *c->impl_;
        in.fixtures.clear();
        in.ownBody = nullptr;
        in.attached = nullptr;
        in.registered = false;
        in.world = nullptr;
    }
    for (Joint2D* j : joints_) {
        j->impl_->joint = nullptr;
        j->impl_->registered = false;
        j->impl_->world = nullptr;
    }
}

// ---- Bodies --------------------------------------------------------------------

void PhysicsWorld::Add(Rigidbody2D& rb) {
    auto& in = *rb.impl_;
    if (in.body) return;
    Transform& t = rb.transform();
    Vec3 p = t.position();
    float deg = t.rotation();
    b2BodyDef def;
    def.type = ToB2(rb.bodyType);
    def.position = {p.x, p.y};
    def.angle = deg * kDeg2Rad;
    if (!Finite(def.position, def.angle)) {
        log::Warning("physics: '{}' has a position or rotation that is not a number; its body starts at the origin",
                     rb.name());
        def.position.SetZero();
        def.angle = 0;
    }
    if (rb.bodyType != RigidbodyType2D::Static) {
        def.linearVelocity = ToB2(in.pendingVelocity);
        def.angularVelocity = in.pendingAngularVelocity * kDeg2Rad;
    }
    in.pendingVelocity = {};
    in.pendingAngularVelocity = 0;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    in.world = this;
    in.body = world_.CreateBody(&def);
    in.built = BodySettings{};
    in.built.type = rb.bodyType;
    ApplyBodySettings(rb);
    MarkMassDirty(rb);
    in.syncedVersion = t.version();
    in.knownPosition = p.xy();
    in.knownRotation = deg;
    in.prevPosition = in.currPosition = in.body->GetPosition();
    in.prevAngle = in.currAngle = in.body->GetAngle();
    in.movePending = in.rotatePending = in.moving = false;
    in.depth = DepthOf(rb.gameObject());
    bodies_.push_back(&rb);
    writeOrderDirty_ = true;
    ++attachGeneration_;
}

void PhysicsWorld::Remove(Rigidbody2D& rb) {
    auto& in = *rb.impl_;
    if (!in.body) return;
    for (Collider2D* c : in.colliders) {
        DestroyFixtures(*c);
        c->impl_->attached = nullptr;
        c->impl_->needsBuild = true;
        c->impl_->attachGeneration = ~0u;
    }
    in.colliders.clear();
    for (b2JointEdge* je = in.body->GetJointList(); je; je = je->next)
        if (Joint2D* j = JointOf(je->joint)) j->impl_->joint = nullptr;
    world_.DestroyBody(in.body);  // and the joints on it
    in.body = nullptr;
    if (in.movePending || in.rotatePending) {
        movers_.erase(std::remove(movers_.begin(), movers_.end(), &rb), movers_.end());
        in.movePending = in.rotatePending = false;
    }
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &rb), bodies_.end());
    writeOrderDirty_ = true;
    ++attachGeneration_;
}

void PhysicsWorld::ApplyBodySettings(Rigidbody2D& rb) {
    auto& in = *rb.impl_;
    b2Body* body = in.body;
    if (!body) return;  // the flag stays up: the settings are applied when the body is made
    rb.settingsChanged_ = false;
    if (SameSettings(rb, in.built)) return;
    BodySettings want = SettingsOf(rb);
    if (want.type != in.built.type || body->GetType() != ToB2(want.type)) {
        body->SetType(ToB2(want.type));
        MarkMassDirty(rb);
        ++fixtureGeneration_;
        in.prevPosition = in.currPosition = body->GetPosition();
        in.prevAngle = in.currAngle = body->GetAngle();
    }
    body->SetGravityScale(std::isfinite(want.gravityScale) ? want.gravityScale : 1.0f);
    body->SetLinearDamping(NonNegative(want.drag));
    body->SetAngularDamping(NonNegative(want.angularDrag));
    if (body->IsFixedRotation() != want.freezeRotation) {
        body->SetFixedRotation(want.freezeRotation);
        MarkMassDirty(rb);
    }
    body->SetBullet(want.detection == CollisionDetectionMode2D::Continuous);
    if (body->IsEnabled() != want.simulated) {
        body->SetEnabled(want.simulated);
        ++fixtureGeneration_;
    }
    if (want.mass != in.built.mass) {
        MarkMassDirty(rb);
        in.massWarned = false;
    }
    if (want.type != RigidbodyType2D::Static) body->SetAwake(true);
    in.built = want;
}

void PhysicsWorld::ApplyMass(Rigidbody2D& rb) {
    auto& in = *rb.impl_;
    in.massDirty = false;
    ++in.massVersion;  // springs on the body recompute their stiffness
    b2Body* body = in.body;
    if (body && body->GetJointList()) ++massGeneration_;  // only joints look at it
    if (!body || body->GetType() != b2_dynamicBody) return;
    float m = rb.mass;
    if (!(m > 0) || !std::isfinite(m)) {
        if (!in.massWarned) log::Warning("physics: '{}' has mass {}; it is simulated with 1e-4 kg", rb.name(), m);
        in.massWarned = true;
        m = 1e-4f;
    }
    body->ResetMassData();
    b2MassData md;
    body->GetMassData(&md);
    float cc = b2Dot(md.center, md.center);
    if (md.mass > 0) {
        // Keep the shapes' distribution, scaled to the wanted mass.
        float centralI = md.I - md.mass * cc;
        float k = m / md.mass;
        md.I = centralI * k + m * cc;
    } else {
        // No area (edges only, or no collider): a solid disc of half a metre.
        md.center.SetZero();
        md.I = 0.125f * m;
    }
    md.mass = m;
    body->SetMassData(&md);
}

void PhysicsWorld::SyncBody(Rigidbody2D& rb) {
    auto& in = *rb.impl_;
    if (!in.body) return;
    if (rb.settingsChanged_) ApplyBodySettings(rb);
    Transform& t = rb.transform();
    if (t.version() == in.syncedVersion) return;
    in.syncedVersion = t.version();
    int depth = DepthOf(rb.gameObject());
    if (depth != in.depth) {
        in.depth = depth;
        writeOrderDirty_ = true;
    }
    Vec2 p = t.position().xy();
    float deg = t.rotation();
    if (p == in.knownPosition && deg == in.knownRotation) return;  // scale or z only
    in.knownPosition = p;
    in.knownRotation = deg;
    b2Vec2 pos = ToB2(p);
    float angle = deg * kDeg2Rad;
    if (!Finite(pos, angle)) {
        log::Warning("physics: '{}' was moved to a position that is not a number; its body stays", rb.name());
        return;
    }
    in.body->SetTransform(pos, angle);
    in.prevPosition = in.currPosition = pos;
    in.prevAngle = in.currAngle = angle;
    WakeAround(in.body);
}

void PhysicsWorld::QueueMove(Rigidbody2D& rb) {
    auto& in = *rb.impl_;
    if (!in.movePending && !in.rotatePending) movers_.push_back(&rb);
}

void PhysicsWorld::Teleport(Rigidbody2D& rb, b2Vec2 position, float angle) {
    auto& in = *rb.impl_;
    if (!in.body || !Finite(position, angle)) return;
    in.body->SetTransform(position, angle);
    in.prevPosition = in.currPosition = position;
    in.prevAngle = in.currAngle = angle;
    WakeAround(in.body);
    WritePose(rb, position, angle);
}

void PhysicsWorld::WritePose(Rigidbody2D& rb, b2Vec2 position, float angle) {
    auto& in = *rb.impl_;
    Transform& t = rb.transform();
    Vec2 p = ToVec2(position);
    float deg = angle * kRad2Deg;
    bool move = p != in.knownPosition, turn = deg != in.knownRotation;
    if (t.parent()) {
        // Through the parent's transform the pose may come back rounded: what
        // is written is read back. What is not written is read before, as
        // writing the other leaves it (an object's world position does not
        // depend on its own rotation, nor its rotation on its position), and
        // before the write it is usually still at hand.
        Vec3 now = t.position();
        float rotationNow = turn ? 0.0f : t.rotation();
        if (move) t.SetPosition({p, now.z});
        if (turn) t.SetRotation(deg);
        in.knownPosition = move ? t.position().xy() : now.xy();
        in.knownRotation = turn ? t.rotation() : rotationNow;
    } else {
        if (move) t.SetPosition({p, t.position().z});
        if (turn) t.SetRotation(deg);
        in.knownPosition = p;
        in.knownRotation = deg;
    }
    in.syncedVersion = t.version();
    // The attached colliders moved with the body: nothing to rebuild for them.
    for (Collider2D* c : in.colliders) c->impl_->syncedVersion = c->transform().version();
}

void PhysicsWorld::SortWriteOrder() {
    writeOrder_ = bodies_;
    std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                     [](Rigidbody2D* a, Rigidbody2D* b) { return a->impl_->depth < b->impl_->depth; });
    writeOrderDirty_ = false;
}

void PhysicsWorld::WakeAround(b2Body* body) {
    // Every move, edit or refilter of a body comes through here.
    if (body->GetType() != b2_dynamicBody) ++triggerChanges_;
    if (body->GetType() == b2_staticBody) ++staticChanges_;
    if (body->GetType() != b2_staticBody) body->SetAwake(true);
    for (b2JointEdge* je = body->GetJointList(); je; je = je->next) je->other->SetAwake(true);
    for (b2ContactEdge* ce = body->GetContactList(); ce; ce = ce->next) ce->other->SetAwake(true);
    // A moving kinematic or dynamic body is awake and wakes what it touches by
    // itself; a static one does not, so sleeping bodies that it now overlaps
    // are woken here.
    if (body->GetType() != b2_staticBody) return;
    // Only a sleeping dynamic body can be woken: with none (the usual case
    // while the character swings) the search would find nothing to do.
    if (std::none_of(bodies_.begin(), bodies_.end(), [](const Rigidbody2D* rb) {
            const b2Body* b = rb->impl_->body;
            return b->GetType() == b2_dynamicBody && !b->IsAwake();
        }))
        return;
    struct Waker : b2QueryCallback {
        b2Body* self;
        bool ReportFixture(b2Fixture* f) override {
            b2Body* b = f->GetBody();
            if (b != self && b->GetType() == b2_dynamicBody && !b->IsAwake()) b->SetAwake(true);
            return true;
        }
    } waker;
    waker.self = body;
    if (!body->IsEnabled()) return;  // out of the broad phase: it overlaps nothing
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
        for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) world_.QueryAABB(&waker, f->GetAABB(i));
}

// ---- Colliders -----------------------------------------------------------------

void PhysicsWorld::Add(Collider2D& c) {
    auto& in = *c.impl_;
    if (in.registered) return;
    in.world = this;
    in.registered = true;
    in.needsBuild = true;
    in.attachGeneration = ~0u;
    in.syncedVersion = ~0u;
    in.layer = 0;
    colliders_.push_back(&c);
}

void PhysicsWorld::Remove(Collider2D& c) {
    auto& in = *c.impl_;
    if (!in.registered) return;
    DestroyFixtures(c);
    if (in.attached) {
        auto& list = in.attached->impl_->colliders;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        MarkMassDirty(*in.attached);
        in.attached = nullptr;
    }
    if (in.ownBody) {
        world_.DestroyBody(in.ownBody);
        in.ownBody = nullptr;
    }
    in.registered = false;
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &c), colliders_.end());
}

Rigidbody2D* PhysicsWorld::FindBodyFor(const Collider2D& c) const {
    auto& path = c.impl_->searched;
    path.clear();
    for (const GameObject* o = c.gameObject(); o; o = o->parent()) {
        path.push_back(o);
        for (auto& comp : o->components())
            if (auto* rb = GameObject::ComponentAs<Rigidbody2D>(comp.get());
                rb && rb->impl_->body && rb->impl_->world == this)
                return rb;
    }
    return nullptr;
}

bool PhysicsWorld::SameSearchPath(const Collider2D& c) const {
    const GameObject* o = c.gameObject();
    for (const GameObject* p : c.impl_->searched) {
        if (o != p) return false;
        o = o->parent();
    }
    // The search stopped at the body it found, or went up to the root.
    return c.impl_->attached || !o;
}

void PhysicsWorld::Reattach(Collider2D& c, Rigidbody2D* rb) {
    auto& in = *c.impl_;
    DestroyFixtures(c);
    if (in.attached) {
        auto& list = in.attached->impl_->colliders;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        MarkMassDirty(*in.attached);
    }
    in.attached = rb;
    if (rb) {
        rb->impl_->colliders.push_back(&c);
        MarkMassDirty(*rb);
        if (in.ownBody) {
            world_.DestroyBody(in.ownBody);
            in.ownBody = nullptr;
        }
    }
    in.needsBuild = true;
}

void PhysicsWorld::DestroyFixtures(Collider2D& c) {
    auto& in = *c.impl_;
    if (in.fixtures.empty()) return;
    contacts_.ForgetManual(c);
    b2Body* body = in.fixtures.front()->GetBody();
    for (b2Fixture* f : in.fixtures) body->DestroyFixture(f);
    in.fixtures.clear();
    ++fixtureGeneration_;
    in.shapes.clear();
    if (in.attached) MarkMassDirty(*in.attached);
    WakeAround(body);
}

namespace {

// Writes one description into a Box2D shape of the matching kind.
void FillShape(const ShapeDesc& d, b2CircleShape& circle, b2PolygonShape& polygon, b2EdgeShape& edge,
               const b2Shape*& out) {
    switch (d.kind) {
        case ShapeDesc::Kind::Circle:
            circle.m_p = d.v[0];
            circle.m_radius = d.radius;
            out = &circle;
            break;
        case ShapeDesc::Kind::Polygon:
            polygon.Set(d.v, d.count);
            out = &polygon;
            break;
        case ShapeDesc::Kind::Edge:
            edge.SetTwoSided(d.v[0], d.v[1]);
            out = &edge;
            break;
    }
}

}  // namespace

void PhysicsWorld::CreateFixtures(Collider2D& c, b2Body* body) {
    auto& in = *c.impl_;
    in.shapes.swap(scratch_);  // scratch_ is cleared before its next use
    for (const ShapeDesc& d : in.shapes) {
        b2CircleShape circle;
        b2PolygonShape polygon;
        b2EdgeShape edge;
        const b2Shape* shape = nullptr;
        FillShape(d, circle, polygon, edge, shape);
        b2FixtureDef def;
        def.shape = shape;
        def.density = 1;  // the body's mass is spread by area, then scaled to Rigidbody2D::mass
        def.friction = NonNegative(c.friction);
        def.restitution = NonNegative(c.bounciness);
        def.isSensor = c.isTrigger;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
        in.fixtures.push_back(body->CreateFixture(&def));
    }
    ++fixtureGeneration_;
    if (in.attached) MarkMassDirty(*in.attached);
    WakeAround(body);
}

void PhysicsWorld::EditFixtures(Collider2D& c, b2Body* body) {
    auto& in = *c.impl_;
    in.shapes.swap(scratch_);  // scratch_ is cleared before its next use
    for (size_t i = 0; i < in.shapes.size(); ++i) {
        const ShapeDesc& d = in.shapes[i];
        b2Shape* s = in.fixtures[i]->GetShape();
        switch (d.kind) {
            case ShapeDesc::Kind::Circle: {
                auto* circle = static_cast<b2CircleShape*>(s);
                circle->m_p = d.v[0];
                circle->m_radius = d.radius;
                break;
            }
            case ShapeDesc::Kind::Polygon: static_cast<b2PolygonShape*>(s)->Set(d.v, d.count); break;
            case ShapeDesc::Kind::Edge: static_cast<b2EdgeShape*>(s)->SetTwoSided(d.v[0], d.v[1]); break;
        }
    }
    AfterEdit(c, body);
}

void PhysicsWorld::AfterEdit(Collider2D& c, b2Body* body) {
    auto& in = *c.impl_;
    // Re-place the broad-phase boxes around the edited shapes; existing
    // contacts carry on with the new geometry (no exit and enter).
    body->SetTransform(body->GetPosition(), body->GetAngle());
    // Only a dynamic body's mass follows its shapes (an arm redrawn every
    // step on a kinematic body needs nothing).
    if (in.attached && body->GetType() == b2_dynamicBody) MarkMassDirty(*in.attached);
    WakeAround(body);
}

void PhysicsWorld::SyncCollider(Collider2D& c) {
    auto& in = *c.impl_;
    if (!in.registered) return;
    Transform& t = c.transform();
    unsigned version = t.version();
    bool moved = version != in.syncedVersion;
    int layer = c.gameObject()->layer();
    // The common case, every step for every collider: nothing changed.
    if (!moved && !in.needsBuild && in.attachGeneration == attachGeneration_ && layer == in.rawLayer &&
        !c.settingsChanged_)
        return;
    if (!moved && EditSegmentInPlace(c, layer)) return;
    c.settingsChanged_ = false;
    in.rawLayer = layer;
    bool reframe = moved || in.needsBuild;
    // A move may be a change of parent, so the body is looked for again
    // unless the objects it was looked for on are still the collider's own
    // and its parents (while no body enters or leaves, they hold the same one).
    if (in.attachGeneration != attachGeneration_ || (moved && !SameSearchPath(c))) {
        in.attachGeneration = attachGeneration_;
        Rigidbody2D* rb = FindBodyFor(c);
        if (rb != in.attached) {
            Reattach(c, rb);
            reframe = true;
        }
    }
    if (layer < 0 || layer >= kLayerCount) {
        if (layer != in.badLayer)
            log::Warning("physics: '{}' is on layer {}; layers run from 0 to 31, so it collides as layer 0", c.name(),
                         layer);
        in.badLayer = layer;
        layer = 0;
    }
    bool refilter = layer != in.layer;
    in.layer = layer;

    ColliderMaterial m = MaterialOf(c);
    bool shapeSettings = c.ShapeSettingsChanged() || m.offset != in.built.offset;
    bool rebuild = in.needsBuild || m.isTrigger != in.built.isTrigger;
    if (!rebuild && (m.friction != in.built.friction || m.bounciness != in.built.bounciness)) {
        for (b2Fixture* f : in.fixtures) {
            f->SetFriction(NonNegative(m.friction));
            f->SetRestitution(NonNegative(m.bounciness));
        }
        for (b2ContactEdge* ce = in.fixtures.empty() ? nullptr : in.fixtures[0]->GetBody()->GetContactList(); ce;
             ce = ce->next) {
            if (ColliderOf(ce->contact->GetFixtureA()) == &c || ColliderOf(ce->contact->GetFixtureB()) == &c) {
                ce->contact->ResetFriction();
                ce->contact->ResetRestitution();
            }
        }
    }

    if (rebuild || moved || shapeSettings) {
        b2Body* body = in.attached ? in.attached->impl_->body : in.ownBody;
        if (!in.attached && (reframe || !in.ownBody)) {
            Vec3 p = t.position();
            b2Vec2 pos(p.x, p.y);
            float angle = t.rotation() * kDeg2Rad;
            if (!Finite(pos, angle)) {
                pos.SetZero();
                angle = 0;
            }
            if (!in.ownBody) {
                b2BodyDef def;
                def.type = b2_staticBody;
                def.position = pos;
                def.angle = angle;
                in.ownBody = world_.CreateBody(&def);
                rebuild = true;
            } else if (in.ownBody->GetPosition() != pos || in.ownBody->GetAngle() != angle) {
                in.ownBody->SetTransform(pos, angle);
                WakeAround(in.ownBody);
            }
            body = in.ownBody;
        }
        if (reframe) {
            // The frame is the body's object's pose as its transform shows it; the
            // relation between the two objects does not depend on which pose that is.
            const Transform& frame = in.attached ? in.attached->transform() : t;
            in.toBody = frame.gameObject() == t.gameObject() && !t.parent()
                            ? Affine2{t.localScale().x, 0, 0, 0, t.localScale().y, 0}
                            : PoseMatrix(frame).Inverse() * t.LocalToWorld();
        }
        scratch_.clear();
        ShapeBuilder builder(in.toBody, m.offset, scratch_, rebuild || shapeSettings);
        c.AppendShapes(builder);
        for (const std::string& p : builder.problems()) log::Warning("physics: collider on '{}': {}", c.name(), p);
        if (rebuild || !SameLayout(scratch_, in.shapes)) {
            DestroyFixtures(c);
            CreateFixtures(c, body);
            refilter = false;  // new fixtures are filtered as they meet others
        } else if (!NearlyEqual(scratch_, in.shapes)) {
            EditFixtures(c, body);
        }
        c.RememberShapeSettings();
        in.needsBuild = false;
    }
    if (refilter) Refilter(c);
    in.built = m;
    in.syncedVersion = version;
}

bool PhysicsWorld::EditSegmentInPlace(Collider2D& c, int layer) {
    auto& in = *c.impl_;
    // Everything the full sync looks at but the points is as last built, and
    // the segment was one edge fixture and stays one.
    if (in.needsBuild || !in.attached || in.attachGeneration != attachGeneration_ || layer != in.rawLayer) return false;
    const ColliderMaterial& built = in.built;
    if (!(c.offset == built.offset) || c.isTrigger != built.isTrigger || !(c.friction == built.friction) ||
        !(c.bounciness == built.bounciness))
        return false;
    Vec2 a, b;
    if (!c.TwoPoints(a, b) || in.fixtures.size() != 1 || in.shapes.size() != 1 ||
        in.shapes[0].kind != ShapeDesc::Kind::Edge)
        return false;
    ShapeDesc edge;
    bool changed = c.ShapeSettingsChanged();
    // A point that is not a number, or points welded together: the full sync says so.
    if (changed && !ShapeBuilder::SingleEdge(in.toBody, c.offset, a, b, edge)) return false;
    c.settingsChanged_ = false;
    in.built = MaterialOf(c);
    if (!changed) return true;
    ShapeDesc& now = in.shapes[0];
    if (!NearlyEqual(edge, now)) {
        now.v[0] = edge.v[0];
        now.v[1] = edge.v[1];
        static_cast<b2EdgeShape*>(in.fixtures[0]->GetShape())->SetTwoSided(edge.v[0], edge.v[1]);
        AfterEdit(c, in.attached->impl_->body);
    }
    c.RememberShapeSettings();
    return true;
}

void PhysicsWorld::Refilter(Collider2D& c) {
    // Box2D looks at the pairs again at the next step; sleeping bodies would
    // not, so everything around is woken.
    ++filterChanges_;
    for (b2Fixture* f : c.impl_->fixtures) f->Refilter();
    if (!c.impl_->fixtures.empty()) WakeAround(c.impl_->fixtures.front()->GetBody());
}

// ---- Joints ----------------------------------------------------------------------

void PhysicsWorld::Add(Joint2D& j) {
    auto& in = *j.impl_;
    if (in.registered) return;
    in.world = this;
    in.registered = true;
    in.attachGeneration = ~0u;
    in.anchored = dynamic_cast<AnchoredJoint2D*>(&j);
    joints_.push_back(&j);
}

void PhysicsWorld::Remove(Joint2D& j) {
    auto& in = *j.impl_;
    if (!in.registered) return;
    if (in.joint) world_.DestroyJoint(in.joint);
    in.joint = nullptr;
    in.registered = false;
    joints_.erase(std::remove(joints_.begin(), joints_.end(), &j), joints_.end());
}

void PhysicsWorld::SyncJoint(Joint2D& j) {
    auto& in = *j.impl_;
    if (!in.registered) return;
    // Building may configure the joint's own fields (anchors, distance): the
    // flag is lowered before, so that only later writes raise it again.
    j.settingsChanged_ = false;
    in.massGeneration = massGeneration_;
    auto drop = [&] {
        if (in.joint) world_.DestroyJoint(in.joint);
        in.joint = nullptr;
    };
    if (in.attachGeneration != attachGeneration_) {
        in.attachGeneration = attachGeneration_;
        in.own = nullptr;
        for (auto& comp : j.gameObject()->components())
            if (auto* rb = GameObject::ComponentAs<Rigidbody2D>(comp.get()); rb && rb->impl_->body) {
                in.own = rb;
                break;
            }
    }
    Rigidbody2D* own = in.own;
    if (!own) {
        drop();
        if (!in.warned && !j.gameObject()->GetComponent<Rigidbody2D>()) {
            log::Warning("physics: the joint on '{}' needs a Rigidbody2D on the same object", j.name());
            in.warned = true;
        }
        return;
    }
    Rigidbody2D* connected = j.connectedBody.get();
    if (!connected && in.hadConnected) {
        drop();  // its body was destroyed; SetConnectedBody brings the joint back
        return;
    }
    if (connected && !connected->impl_->body) {
        drop();  // the connected body is out of the world for now
        return;
    }
    if (connected == own) {
        drop();
        if (!in.warned) {
            log::Warning("physics: the joint on '{}' is connected to its own body", j.name());
            in.warned = true;
        }
        return;
    }
    b2Body* a = connected ? connected->impl_->body : ground_;
    b2Body* b = own->impl_->body;
    bool rebuild = !in.joint || a != in.builtA || b != in.builtB || connected != in.builtConnected ||
                   j.enableCollision != in.builtCollision;
    AnchoredJoint2D* anchored = in.anchored;
    if (anchored)
        rebuild = rebuild || anchored->anchor != in.builtAnchor || anchored->connectedAnchor != in.builtConnectedAnchor;
    JointBuilder builder(*this, in, a, b, connected, *own);
    if (!rebuild && j.ApplySettings(builder)) return;
    drop();
    in.paramCount = 0;
    builder.joint = nullptr;
    j.Build(builder);
    in.joint = builder.joint;
    if (!in.joint) return;
    in.builtA = a;
    in.builtB = b;
    in.builtConnected = connected;
    in.hadConnected = connected != nullptr;
    in.builtCollision = j.enableCollision;
    if (anchored) {
        in.builtAnchor = anchored->anchor;
        in.builtConnectedAnchor = anchored->connectedAnchor;
    }
    a->SetAwake(true);
    b->SetAwake(true);
}

void JointBuilder::Anchors(AnchoredJoint2D& j, b2Vec2& localA, b2Vec2& localB) {
    localB = ToB2(ObjectToBody(ownRb.transform()).Apply(j.anchor));
    if (j.autoConfigureConnectedAnchor && (!j.configured_ || j.configuredFor_ != connectedRb)) {
        b2Vec2 worldPoint = bodyB->GetWorldPoint(localB);
        localA = bodyA->GetLocalPoint(worldPoint);
        j.connectedAnchor = connectedRb ? ObjectToBody(connectedRb->transform()).Inverse().Apply(ToVec2(localA))
                                        : ToVec2(worldPoint);
        j.configured_ = true;
        j.configuredFor_ = connectedRb;
        return;
    }
    localA = connectedRb ? ToB2(ObjectToBody(connectedRb->transform()).Apply(j.connectedAnchor))
                         : ToB2(j.connectedAnchor);
}

bool JointBuilder::Changed(std::initializer_list<float> settings) {
    unsigned a = connectedRb ? connectedRb->impl_->massVersion : 0, b = ownRb.impl_->massVersion;
    size_t n = std::min(settings.size(), Joint2D::Impl::kMaxParams);
    if (state_.massVersionA == a && state_.massVersionB == b && state_.paramCount == n &&
        std::equal(settings.begin(), settings.begin() + n, state_.params))
        return false;
    std::copy(settings.begin(), settings.begin() + n, state_.params);
    state_.paramCount = n;
    state_.massVersionA = a;
    state_.massVersionB = b;
    return true;
}

void JointBuilder::Create(b2JointDef& def, const Joint2D& j) {
    def.bodyA = bodyA;
    def.bodyB = bodyB;
    def.collideConnected = j.enableCollision;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&j);
    joint = world.b2().CreateJoint(&def);
}

// ---- Stepping --------------------------------------------------------------------

void PhysicsWorld::Sync() {
    if (syncing_) return;
    syncing_ = true;
    // Only components whose settings were written (their change flag), whose
    // transform moved or whose attachment may have changed are looked at.
    for (Rigidbody2D* rb : bodies_)
        if (rb->settingsChanged_ || rb->transform().version() != rb->impl_->syncedVersion) SyncBody(*rb);
    if (seenAttachGeneration_ != attachGeneration_) {
        // A body came or went: every collider looks for its body again.
        seenAttachGeneration_ = attachGeneration_;
        for (Collider2D* c : colliders_) SyncCollider(*c);
    } else {
        for (Collider2D* c : colliders_) {
            auto& in = *c->impl_;
            const GameObject& o = *c->gameObject();
            if (c->settingsChanged_ || in.needsBuild || o.transform().version() != in.syncedVersion ||
                o.layer() != in.rawLayer)
                SyncCollider(*c);
        }
    }
    if (massDirty_) {
        massDirty_ = false;
        for (Rigidbody2D* rb : bodies_)
            if (rb->impl_->massDirty) ApplyMass(*rb);
    }
    for (Joint2D* j : joints_) {
        auto& in = *j->impl_;
        // A joint also follows its bodies entering or leaving the world, their
        // masses (springs), and its connected body being destroyed.
        if (j->settingsChanged_ || !in.joint || in.attachGeneration != attachGeneration_ ||
            in.massGeneration != massGeneration_ || (in.builtConnected && !j->connectedBody.get()))
            SyncJoint(*j);
    }
    syncing_ = false;
}

void PhysicsWorld::Step(float dt) {
    Sync();
    if (writeOrderDirty_) SortWriteOrder();
    // Only bodies asked to move are given a velocity for the step.
    float invDt = 1.0f / dt;
    for (Rigidbody2D* rb : movers_) {
        auto& in = *rb->impl_;
        b2Body* body = in.body;
        in.moving = true;
        in.savedVelocity = body->GetLinearVelocity();
        in.savedAngularVelocity = body->GetAngularVelocity();
        if (body->GetType() == b2_staticBody) continue;  // snapped after the step
        if (in.movePending) body->SetLinearVelocity(invDt * (in.moveTarget - body->GetPosition()));
        if (in.rotatePending) body->SetAngularVelocity(invDt * (in.rotateTarget - body->GetAngle()));
        body->SetAwake(true);
    }

    // Pairs that teleports, new or edited shapes and changes of body kind
    // brought together start touching in this step rather than the next (and
    // a pair that only changed from one kind of body to another is not seen
    // to exit and enter again).
    const_cast<b2ContactManager&>(world_.GetContactManager()).FindNewContacts();
    world_.Step(dt, velocityIterations, positionIterations);

    for (Rigidbody2D* rb : movers_) {
        auto& in = *rb->impl_;
        b2Body* body = in.body;
        // A kinematic (or static) body lands exactly on its target, whatever
        // Box2D's per-step travel limit or rounding did; a dynamic body goes
        // where the contacts let it.
        if (body->GetType() != b2_dynamicBody) {
            b2Vec2 p = in.movePending ? in.moveTarget : body->GetPosition();
            float a = in.rotatePending ? in.rotateTarget : body->GetAngle();
            if (p != body->GetPosition() || a != body->GetAngle()) {
                body->SetTransform(p, a);
                if (body->GetType() == b2_staticBody) WakeAround(body);
            }
        }
        if (body->GetType() != b2_staticBody) {
            body->SetLinearVelocity(in.savedVelocity);
            body->SetAngularVelocity(in.savedAngularVelocity);
        }
        in.movePending = in.rotatePending = in.moving = false;
    }
    movers_.clear();

    // Every body's pose before the step is the one of the step before (a
    // teleport or a change of kind in between set both).
    for (Rigidbody2D* rb : writeOrder_) {
        auto& in = *rb->impl_;
        b2Body* body = in.body;
        in.prevPosition = in.currPosition;
        in.prevAngle = in.currAngle;
        in.currPosition = body->GetPosition();
        in.currAngle = body->GetAngle();
        bool movedInStep = in.currPosition != in.prevPosition || in.currAngle != in.prevAngle;
        if (movedInStep && rb->interpolation == RigidbodyInterpolation2D::None)
            WritePose(*rb, in.currPosition, in.currAngle);
    }
    contacts_.UpdateManualTriggers();
    contacts_.Deliver();
}

void PhysicsWorld::WriteDrawnPoses(float alpha) {
    if (writeOrderDirty_) SortWriteOrder();
    float dt = Engine::kFixedDeltaTime;
    for (Rigidbody2D* rb : writeOrder_) {
        if (rb->interpolation == RigidbodyInterpolation2D::None) continue;
        auto& in = *rb->impl_;
        if (!in.body) continue;
        // Game code moved it since the step: that pose wins (a teleport
        // leaves nothing to interpolate).
        if (rb->transform().version() != in.syncedVersion) SyncBody(*rb);
        b2Vec2 p;
        float a;
        if (rb->interpolation == RigidbodyInterpolation2D::Interpolate) {
            p = in.prevPosition + alpha * (in.currPosition - in.prevPosition);
            a = in.prevAngle + alpha * (in.currAngle - in.prevAngle);
        } else {
            p = in.currPosition + (alpha * dt) * in.body->GetLinearVelocity();
            a = in.currAngle + alpha * dt * in.body->GetAngularVelocity();
        }
        WritePose(*rb, p, a);
    }
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        log::Warning("physics: layers run from 0 to 31; {} and {} were given", a, b);
        return;
    }
    uint32_t before = layerMatrix[a];
    if (collide) {
        layerMatrix[a] |= LayerBit(b);
        layerMatrix[b] |= LayerBit(a);
    } else {
        layerMatrix[a] &= ~LayerBit(b);
        layerMatrix[b] &= ~LayerBit(a);
    }
    if (before == layerMatrix[a]) return;
    ++filterChanges_;
    for (Collider2D* c : colliders_)
        if (c->impl_->layer == a || c->impl_->layer == b) Refilter(*c);
}

void PhysicsWorld::SetGravity(b2Vec2 g) {
    world_.SetGravity(g);
    for (Rigidbody2D* rb : bodies_)
        if (rb->impl_->body->GetType() == b2_dynamicBody) rb->impl_->body->SetAwake(true);
}

}  // namespace engine
