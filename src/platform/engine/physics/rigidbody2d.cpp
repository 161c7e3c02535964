/*
 * Gives game code a body component whose calls go to a Box2D body while one exists. OnEnable adds
 * the component to the physics world, OnDisable and the destructor take it out. Without a body,
 * position and rotation use the transform, velocities are held in pending fields, and forces are
 * dropped. The setters, moves and forces ignore values that are not finite. Angles are degrees at
 * this interface and radians in Box2D, so they are converted on the way through.
 */
#include "platform/engine/physics/rigidbody2d.h"

#include <cmath>

#include "platform/engine/physics/internal/physics_world.h"
#include "platform/engine/physics/physics2d.h"
#include "platform/engine/physics/setting_fields.h"

namespace engine {

namespace {
// The lambda runs for its side effect: the enum names are declared during static initialization,
// and the bool only gives it a place to run.
const bool kEnumsDeclared = [] {
    DeclareEnum<RigidbodyType2D>({"Dynamic", "Kinematic", "Static"});
    DeclareEnum<RigidbodyInterpolation2D>({"None", "Interpolate", "Extrapolate"});
    DeclareEnum<CollisionDetectionMode2D>({"Discrete", "Continuous"});
    return true;
}();
}  // namespace

HH_COMPONENT(Rigidbody2D, "Rigidbody2D",
             .Field("bodyType", &Rigidbody2D::bodyType)
                 .Field("gravityScale", &Rigidbody2D::gravityScale)
                 .Field("mass", &Rigidbody2D::mass)
                 .Field("drag", &Rigidbody2D::drag)
                 .Field("angularDrag", &Rigidbody2D::angularDrag)
                 .Field("freezeRotation", &Rigidbody2D::freezeRotation)
                 .Field("simulated", &Rigidbody2D::simulated)
                 .Field("interpolation", &Rigidbody2D::interpolation)
                 .Field("collisionDetection", &Rigidbody2D::collisionDetection));

Rigidbody2D::Rigidbody2D() : impl_(std::make_unique<Impl>()) { (void)kEnumsDeclared; }

Rigidbody2D::~Rigidbody2D() {
    // Covers a component destroyed while it still has a body. impl_ is still alive in the
    // destructor's body, so Remove can use it.
    if (impl_->body && impl_->world) impl_->world->Remove(*this);
}

void Rigidbody2D::OnEnable() { Physics2D::Get().world().Add(*this); }

void Rigidbody2D::OnDisable() {
    if (impl_->world) impl_->world->Remove(*this);
}

bool Rigidbody2D::hasBody() const { return impl_->body != nullptr; }

void Rigidbody2D::SetKinematic(bool kinematic) {
    // Passing false gives Dynamic even if the body was Static before.
    SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    // The field is set first because ApplyBodySettings receives just the component, not the new
    // type. Without a body, the field is all that changes.
    bodyType = type;
    if (impl_->body) impl_->world->ApplyBodySettings(*this);
}

Vec2 Rigidbody2D::position() const {
    return impl_->body ? ToVec2(impl_->body->GetPosition()) : transform().position().xy();
}

float Rigidbody2D::rotation() const {
    // Nothing here wraps the angle: a body turned twice around can read 720 rather than 0.
    return impl_->body ? impl_->body->GetAngle() * kRad2Deg : transform().rotation();
}

void Rigidbody2D::SetPosition(Vec2 p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    if (!impl_->body) {
        transform().SetPosition({p, transform().position().z});
        return;
    }
    // Moves the body at once and keeps its angle, whereas MovePosition queues a target.
    // SetRotation does the reverse and keeps the position.
    impl_->world->Teleport(*this, ToB2(p), impl_->body->GetAngle());
}

void Rigidbody2D::SetRotation(float degrees) {
    if (!std::isfinite(degrees)) return;
    if (!impl_->body) {
        transform().SetRotation(degrees);
        return;
    }
    impl_->world->Teleport(*this, impl_->body->GetPosition(), degrees * kDeg2Rad);
}

Vec2 Rigidbody2D::velocity() const {
    return impl_->body ? ToVec2(impl_->body->GetLinearVelocity()) : impl_->pendingVelocity;
}

void Rigidbody2D::SetVelocity(Vec2 v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return;
    if (!impl_->body) {
        impl_->pendingVelocity = v;
        return;
    }
    impl_->body->SetLinearVelocity(ToB2(v));
    // While moving is set, the velocity exists twice; writing both keeps savedVelocity from
    // holding an outdated value.
    if (impl_->moving) impl_->savedVelocity = ToB2(v);
}

float Rigidbody2D::angularVelocity() const {
    // The pending value is already in degrees per second, so only the body's value is converted.
    return impl_->body ? impl_->body->GetAngularVelocity() * kRad2Deg : impl_->pendingAngularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!std::isfinite(degreesPerSecond)) return;
    if (!impl_->body) {
        impl_->pendingAngularVelocity = degreesPerSecond;
        return;
    }
    impl_->body->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

Vec2 Rigidbody2D::GetPointVelocity(Vec2 worldPoint) const {
    // Adds the spin's share to the linear velocity: moving at (1, 0) and turning at 2 rad/s, a
    // point 3 above the centre of mass has (1 - 6, 0) = (-5, 0).
    return impl_->body ? ToVec2(impl_->body->GetLinearVelocityFromWorldPoint(ToB2(worldPoint))) : Vec2{};
}

void Rigidbody2D::MovePosition(Vec2 p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    if (!impl_->body) {
        transform().SetPosition({p, transform().position().z});
        return;
    }
    // QueueMove runs before the flag is set, so it sees the state that earlier calls left; keep
    // this order. A second call replaces the target. Rotation has its own flag and target, so both
    // can be pending together.
    impl_->world->QueueMove(*this);
    impl_->movePending = true;
    impl_->moveTarget = ToB2(p);
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (!std::isfinite(degrees)) return;
    if (!impl_->body) {
        transform().SetRotation(degrees);
        return;
    }
    impl_->world->QueueMove(*this);
    impl_->rotatePending = true;
    impl_->rotateTarget = degrees * kDeg2Rad;
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    b2Body* b = impl_->body;
    if (!b || !std::isfinite(force.x) || !std::isfinite(force.y)) return;
    // A force acts over the next step, an impulse changes velocity at once: 6 on a mass of 2 adds
    // 3. The true argument wakes a sleeping body. Box2D ignores both on bodies that are not
    // dynamic.
    if (mode == ForceMode2D::Force)
        b->ApplyForceToCenter(ToB2(force), true);
    else
        b->ApplyLinearImpulseToCenter(ToB2(force), true);
}

void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode) {
    b2Body* b = impl_->body;
    if (!b || !std::isfinite(force.x) || !std::isfinite(force.y) || !std::isfinite(worldPoint.x) ||
        !std::isfinite(worldPoint.y))
        return;
    // Off the centre of mass this also turns the body: (0, 10) applied 2 to the right of it gives
    // a torque of 20.
    if (mode == ForceMode2D::Force)
        b->ApplyForce(ToB2(force), ToB2(worldPoint), true);
    else
        b->ApplyLinearImpulse(ToB2(force), ToB2(worldPoint), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    b2Body* b = impl_->body;
    if (!b || !std::isfinite(torque)) return;
    if (mode == ForceMode2D::Force)
        b->ApplyTorque(torque, true);
    else
        b->ApplyAngularImpulse(torque, true);
}

bool Rigidbody2D::IsAwake() const { return impl_->body && impl_->body->IsAwake(); }
void Rigidbody2D::WakeUp() {
    if (impl_->body) impl_->body->SetAwake(true);
}
void Rigidbody2D::Sleep() {
    // Box2D also clears the body's velocities and gathered forces when it is put to sleep, so
    // waking it does not resume the motion.
    if (impl_->body) impl_->body->SetAwake(false);
}

float Rigidbody2D::simulatedMass() const {
    // With massDirty set, the world is synced before the mass is read.
    if (impl_->body && impl_->massDirty && impl_->world) impl_->world->SyncForQuery();
    return impl_->body ? impl_->body->GetMass() : 0.0f;
}

float Rigidbody2D::inertia() const {
    if (impl_->body && impl_->massDirty && impl_->world) impl_->world->SyncForQuery();
    return impl_->body
               ? impl_->body->GetInertia() - impl_->body->GetMass() * impl_->body->GetLocalCenter().LengthSquared()
               : 0.0f;
}

Vec2 Rigidbody2D::worldCenterOfMass() const {
    return impl_->body ? ToVec2(impl_->body->GetWorldCenter()) : transform().position().xy();
}

}  // namespace engine
