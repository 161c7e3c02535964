/*
 * Turns the settings of the joint components into Box2D joints and keeps live joints in step with
 * later changes. Each Build fills a Box2D definition from the builder's anchors and the settings,
 * then hands it to Create; each ApplySettings writes changed values into the existing joint, so
 * none of them asks for a rebuild. Both pass the same list of values to Changed, and the two lists
 * must stay alike in content and order. Angles are in degrees on the components and in radians in
 * Box2D, converted where they cross. In every joint, body B is the joint's own body and body A the
 * connected side.
 */
#include "platform/engine/physics/joint2d.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"
#include "platform/engine/physics/internal/physics_world.h"
#include "platform/engine/physics/physics2d.h"
#include "platform/engine/physics/setting_fields.h"

namespace engine {

// Expands to a bare chain of Field calls with no semicolon, so that each registration can append
// its own fields.
#define HH_JOINT2D_FIELDS(T)                           \
    .Field("connectedBody", &T::connectedBody)         \
        .Field("enableCollision", &T::enableCollision) \
        .Field("anchor", &T::anchor)                   \
        .Field("connectedAnchor", &T::connectedAnchor) \
        .Field("autoConfigureConnectedAnchor", &T::autoConfigureConnectedAnchor)

HH_COMPONENT(HingeJoint2D, "HingeJoint2D",
             HH_JOINT2D_FIELDS(HingeJoint2D)
                 .Field("useMotor", &HingeJoint2D::useMotor)
                 .Field("motorSpeed", &HingeJoint2D::motorSpeed)
                 .Field("maxMotorTorque", &HingeJoint2D::maxMotorTorque)
                 .Field("useLimits", &HingeJoint2D::useLimits)
                 .Field("lowerAngle", &HingeJoint2D::lowerAngle)
                 .Field("upperAngle", &HingeJoint2D::upperAngle));
HH_COMPONENT(DistanceJoint2D, "DistanceJoint2D",
             HH_JOINT2D_FIELDS(DistanceJoint2D)
                 .Field("distance", &DistanceJoint2D::distance)
                 .Field("autoConfigureDistance", &DistanceJoint2D::autoConfigureDistance)
                 .Field("maxDistanceOnly", &DistanceJoint2D::maxDistanceOnly));
HH_COMPONENT(SpringJoint2D, "SpringJoint2D",
             HH_JOINT2D_FIELDS(SpringJoint2D)
                 .Field("distance", &SpringJoint2D::distance)
                 .Field("autoConfigureDistance", &SpringJoint2D::autoConfigureDistance)
                 .Field("frequency", &SpringJoint2D::frequency)
                 .Field("dampingRatio", &SpringJoint2D::dampingRatio));
HH_COMPONENT(FixedJoint2D, "FixedJoint2D",
             HH_JOINT2D_FIELDS(FixedJoint2D)
                 .Field("frequency", &FixedJoint2D::frequency)
                 .Field("dampingRatio", &FixedJoint2D::dampingRatio));

namespace {

// NaN and both infinities give the fallback, so a bad setting does not spread into the solver.
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// A rope-like joint needs a stiffness above zero for Box2D to leave the
// length free below the maximum; this one is too weak to pull at all.
constexpr float kSlackStiffness = 1e-6f;
// A spring has no upper limit; Box2D still wants a finite one.
constexpr float kSpringMaxLength = 1e5f;

struct SpringParams {
    float stiffness = 0, damping = 0;
};

// The result depends on both masses: two bodies of 2 kg act as a reduced mass of 1 kg, so 1 Hz
// gives a stiffness of about 39.5 and a ratio of 0.5 a damping of about 6.3.
SpringParams LinearSpring(float frequency, float ratio, b2Body* a, b2Body* b) {
    SpringParams p;
    b2LinearStiffness(p.stiffness, p.damping, NonNegative(frequency), NonNegative(ratio), a, b);
    return p;
}

}  // namespace

// ---- Joint2D ---------------------------------------------------------------------

Joint2D::Joint2D() : impl_(std::make_unique<Impl>()) {}

// The subclass part is already destroyed here, so Remove must not reach Build or ApplySettings,
// which are pure virtual at this level.
Joint2D::~Joint2D() {
    if (impl_->registered && impl_->world) impl_->world->Remove(*this);
}

void Joint2D::OnEnable() { Physics2D::Get().world().Add(*this); }

void Joint2D::OnDisable() {
    if (impl_->world) impl_->world->Remove(*this);
}

// Clearing `hadConnected` forgets the previous connection, which a plain write to `connectedBody`
// does not do. An unregistered joint only stores the new body. For a registered one the world is
// synced before the joint, since building reads the bodies' current state.
void Joint2D::SetConnectedBody(Rigidbody2D* body) {
    connectedBody = body;
    impl_->hadConnected = false;
    if (impl_->registered && impl_->world) {
        impl_->world->Sync();
        impl_->world->SyncJoint(*this);
    }
}

Rigidbody2D* Joint2D::attachedRigidbody() const { return impl_->own; }
bool Joint2D::isActive() const { return impl_->joint != nullptr; }

// Box2D stores impulses and multiplies them by the inverse step: 0.2 N·s over a step of 0.02 s
// reads as 10 N. Without a Box2D joint the result is zero.
Vec2 Joint2D::reactionForce() const {
    if (!impl_->joint) return {};
    // Box2D reports the force on its body B, which is this joint's own body.
    return ToVec2(impl_->joint->GetReactionForce(1.0f / Engine::kFixedDeltaTime));
}

float Joint2D::reactionTorque() const {
    return impl_->joint ? impl_->joint->GetReactionTorque(1.0f / Engine::kFixedDeltaTime) : 0.0f;
}

// ---- HingeJoint2D ----------------------------------------------------------------

namespace {
// Box2D requires lower <= upper, so reversed limits are swapped: 90 and -45 degrees become about
// -0.785 and 1.571 radians.
void HingeLimits(const HingeJoint2D& j, float& lower, float& upper) {
    lower = Finite(j.lowerAngle, 0) * kDeg2Rad;
    upper = Finite(j.upperAngle, 0) * kDeg2Rad;
    if (lower > upper) std::swap(lower, upper);
}
}  // namespace

void HingeJoint2D::Build(JointBuilder& b) {
    b2RevoluteJointDef def;
    b.Anchors(*this, def.localAnchorA, def.localAnchorB);
    // Makes the present pose angle zero. With A at 10 degrees and B at 40, the reference is 30, so
    // an upper limit of 45 stops B at 75 degrees relative to A.
    def.referenceAngle = b.bodyB->GetAngle() - b.bodyA->GetAngle();
    def.enableLimit = useLimits;
    HingeLimits(*this, def.lowerAngle, def.upperAngle);
    def.enableMotor = useMotor;
    def.motorSpeed = Finite(motorSpeed, 0) * kDeg2Rad;
    def.maxMotorTorque = NonNegative(maxMotorTorque);
    // The result is ignored because the joint is being created with these very values.
    b.Changed({float(useLimits), lowerAngle, upperAngle, float(useMotor), motorSpeed, maxMotorTorque});
    b.Create(def, *this);
}

bool HingeJoint2D::ApplySettings(JointBuilder& b) {
    if (!b.Changed({float(useLimits), lowerAngle, upperAngle, float(useMotor), motorSpeed, maxMotorTorque}))
        return true;
    auto* j = static_cast<b2RevoluteJoint*>(b.joint);
    float lower, upper;
    HingeLimits(*this, lower, upper);
    j->EnableLimit(useLimits);
    j->SetLimits(lower, upper);
    j->EnableMotor(useMotor);
    j->SetMotorSpeed(Finite(motorSpeed, 0) * kDeg2Rad);
    j->SetMaxMotorTorque(NonNegative(maxMotorTorque));
    // Sleeping bodies are not solved, so a new motor speed or limit would have no effect until
    // something else woke them.
    b.bodyA->SetAwake(true);
    b.bodyB->SetAwake(true);
    return true;
}

// Zero is also the answer when there is no Box2D joint; isActive tells the two cases apart.
float HingeJoint2D::jointAngle() const {
    auto* j = static_cast<b2RevoluteJoint*>(impl().joint);
    return j ? j->GetJointAngle() * kRad2Deg : 0.0f;
}

float HingeJoint2D::jointSpeed() const {
    auto* j = static_cast<b2RevoluteJoint*>(impl().joint);
    return j ? j->GetJointSpeed() * kRad2Deg : 0.0f;
}

// ---- DistanceJoint2D and SpringJoint2D ----------------------------------------

namespace {

// Rest length and limits of Box2D's distance joint for each use of it.
struct DistanceShape {
    // The functions below fill this by position, so the field order must not change.
    float length, minLength, maxLength, stiffness, damping;
};

// Equal limits with no stiffness hold the length rigidly. A negative, NaN or infinite distance
// ends up as b2_linearSlop, which keeps the length above zero.
DistanceShape RigidDistance(float d) {
    float len = std::max(Finite(d, 0), b2_linearSlop);
    return {len, len, len, 0, 0};
}

// With a distance of 5 the anchors may come as close as they like but not move further than 5
// apart.
DistanceShape RopeDistance(float d) {
    float len = std::max(Finite(d, 0), b2_linearSlop);
    return {len, 0, len, kSlackStiffness, 0};
}

DistanceShape Spring(float d, float frequency, float ratio, b2Body* a, b2Body* b) {
    // Written as a negated test so that NaN also takes the rigid path, along with 0 and negative
    // values.
    if (!(frequency > 0)) return RigidDistance(d);
    float len = std::max(Finite(d, 0), b2_linearSlop);
    SpringParams p = LinearSpring(frequency, ratio, a, b);
    return {len, 0, kSpringMaxLength, p.stiffness, p.damping};
}

void BuildDistance(JointBuilder& b, const Joint2D& owner, b2Vec2 localA, b2Vec2 localB, const DistanceShape& s) {
    b2DistanceJointDef def;
    def.localAnchorA = localA;
    def.localAnchorB = localB;
    def.length = s.length;
    def.minLength = s.minLength;
    def.maxLength = s.maxLength;
    def.stiffness = s.stiffness;
    def.damping = s.damping;
    b.Create(def, owner);
}

void ApplyDistance(JointBuilder& b, const DistanceShape& s) {
    auto* j = static_cast<b2DistanceJoint*>(b.joint);
    // Order matters: Box2D clamps each value against the others.
    j->SetMinLength(0);
    // Going from a rigid 5 to a rigid 2, the old minimum of 5 would push the new maximum back up
    // to 5 had it not been lowered first. Going from 2 to 5, the maximum must rise before the
    // minimum, or the minimum would be held at 2.
    j->SetMaxLength(s.maxLength);
    j->SetMinLength(s.minLength);
    j->SetLength(s.length);
    j->SetStiffness(s.stiffness);
    j->SetDamping(s.damping);
    b.bodyA->SetAwake(true);
    b.bodyB->SetAwake(true);
}

}  // namespace

void DistanceJoint2D::Build(JointBuilder& b) {
    b2Vec2 localA, localB;
    b.Anchors(*this, localA, localB);
    // Must come before Changed, so that a `distance` configured from the anchors is the value
    // compared against later.
    float d = b.Distance(*this, localA, localB);
    b.Changed({distance, float(maxDistanceOnly)});
    BuildDistance(b, *this, localA, localB, maxDistanceOnly ? RopeDistance(d) : RigidDistance(d));
}

// Rope and rigid modes are the same Box2D joint type with different limits, so switching
// `maxDistanceOnly` needs no rebuild.
bool DistanceJoint2D::ApplySettings(JointBuilder& b) {
    if (b.Changed({distance, float(maxDistanceOnly)}))
        ApplyDistance(b, maxDistanceOnly ? RopeDistance(distance) : RigidDistance(distance));
    return true;
}

void SpringJoint2D::Build(JointBuilder& b) {
    b2Vec2 localA, localB;
    b.Anchors(*this, localA, localB);
    float d = b.Distance(*this, localA, localB);
    b.Changed({distance, frequency, dampingRatio});
    BuildDistance(b, *this, localA, localB, Spring(d, frequency, dampingRatio, b.bodyA, b.bodyB));
}

// Setting `frequency` from 2 to 0 also works in place: the limits close onto the rest length and
// the stiffness drops to zero.
bool SpringJoint2D::ApplySettings(JointBuilder& b) {
    // A change of either body's mass counts too: the stiffness follows the masses.
    if (b.Changed({distance, frequency, dampingRatio}))
        ApplyDistance(b, Spring(distance, frequency, dampingRatio, b.bodyA, b.bodyB));
    return true;
}

// ---- FixedJoint2D ----------------------------------------------------------------

void FixedJoint2D::Build(JointBuilder& b) {
    b2WeldJointDef def;
    b.Anchors(*this, def.localAnchorA, def.localAnchorB);
    def.referenceAngle = b.bodyB->GetAngle() - b.bodyA->GetAngle();
    // Otherwise stiffness and damping keep the definition's default of zero, which makes the
    // weld's angle rigid. The spring acts on the angle only and scales with the bodies' rotational
    // inertia.
    if (frequency > 0)
        b2AngularStiffness(def.stiffness, def.damping, frequency, NonNegative(dampingRatio), b.bodyA, b.bodyB);
    b.Changed({frequency, dampingRatio});
    b.Create(def, *this);
}

bool FixedJoint2D::ApplySettings(JointBuilder& b) {
    if (!b.Changed({frequency, dampingRatio})) return true;
    auto* j = static_cast<b2WeldJoint*>(b.joint);
    // Starting from zero lets a frequency lowered to 0 turn a springy weld rigid again.
    float stiffness = 0, damping = 0;
    if (frequency > 0) b2AngularStiffness(stiffness, damping, frequency, NonNegative(dampingRatio), b.bodyA, b.bodyB);
    j->SetStiffness(stiffness);
    j->SetDamping(damping);
    b.bodyA->SetAwake(true);
    b.bodyB->SetAwake(true);
    return true;
}

}  // namespace engine
