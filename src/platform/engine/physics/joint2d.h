#pragma once
// Joints between two bodies. A joint sits on an object with a Rigidbody2D and
// ties that body to `connectedBody`, or to a fixed point in the world when
// `connectedBody` is empty.
#include <memory>

#include "platform/engine/core/handle.h"
#include "platform/engine/core/object.h"
#include "platform/engine/physics/physics_types.h"
#include "platform/engine/physics/setting.h"

namespace engine {

class PhysicsWorld;
class JointBuilder;

class Joint2D : public Component {
public:
    ~Joint2D() override;

protected:
    // Raised by any write to the settings (these and a subclass's); the
    // physics clears it once the joint has them.
    bool settingsChanged_ = true;

public:
    // Settings, also template fields; a change reaches the physics before the
    // next step or query.
    Setting<Handle<Rigidbody2D>> connectedBody{&settingsChanged_};
    Setting<bool> enableCollision{&settingsChanged_, false};  // whether the two joined bodies collide

    // Sets the connected body (null: the world) and rebuilds the joint at once.
    // A joint whose connected body is destroyed stops acting until this is called.
    void SetConnectedBody(Rigidbody2D* body);

    // The body on this joint's object.
    Rigidbody2D* attachedRigidbody() const;
    // True while the joint acts in the world.
    bool isActive() const;
    // Force and torque the joint applied over the last step (on this joint's body).
    Vec2 reactionForce() const;
    float reactionTorque() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Joint2D();
    friend class PhysicsWorld;
    friend class JointBuilder;
    // Creates the Box2D joint (in the .cpp files only, where Box2D is seen).
    virtual void Build(JointBuilder& builder) = 0;
    // Applies settings that need no rebuild; returns false when a rebuild is needed.
    virtual bool ApplySettings(JointBuilder& builder) = 0;
    struct Impl;
    const Impl& impl() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

// A joint that holds a point of each body together.
class AnchoredJoint2D : public Joint2D {
public:
    Setting<Vec2> anchor{&settingsChanged_, {}};  // on this body, in its object's local space
    Setting<Vec2> connectedAnchor{&settingsChanged_,
                                  {}};  // on the connected body, in its object's local space; a world point without one
    // When the joint is built for a new connected body, put `connectedAnchor`
    // where `anchor` is now, so that the joint starts at rest (on by default
    // for hinges and fixed joints, off for distance and spring joints).
    bool autoConfigureConnectedAnchor = true;

protected:
    friend class JointBuilder;
    // The connected body `connectedAnchor` was last configured for.
    const Rigidbody2D* configuredFor_ = nullptr;
    bool configured_ = false;
};

// A pin: the bodies turn freely about the anchor, within limits, driven by a motor.
class HingeJoint2D : public AnchoredJoint2D {
public:
    Setting<bool> useMotor{&settingsChanged_, false};
    Setting<float> motorSpeed{&settingsChanged_, 0};  // degrees per second, this body relative to the connected one
    Setting<float> maxMotorTorque{&settingsChanged_, 10000};  // newton-metres
    Setting<bool> useLimits{&settingsChanged_, false};
    // Allowed angle of this body relative to the connected one, in degrees,
    // counted from their relative angle when the joint was built.
    Setting<float> lowerAngle{&settingsChanged_, 0};
    Setting<float> upperAngle{&settingsChanged_, 359};

    float jointAngle() const;  // degrees, as the limits count it
    float jointSpeed() const;  // degrees per second

protected:
    void Build(JointBuilder& builder) override;
    bool ApplySettings(JointBuilder& builder) override;
};

// Keeps the anchors at `distance` (or at most `distance`, like a rope). Its
// connected anchor is not configured by default: it is the connected body's
// origin unless set.
class DistanceJoint2D : public AnchoredJoint2D {
public:
    DistanceJoint2D() { autoConfigureConnectedAnchor = false; }
    Setting<float> distance{&settingsChanged_, 1};
    // When built for a new connected body, take `distance` from the anchors' current distance.
    bool autoConfigureDistance = true;
    Setting<bool> maxDistanceOnly{&settingsChanged_, false};

protected:
    friend class JointBuilder;
    void Build(JointBuilder& builder) override;
    bool ApplySettings(JointBuilder& builder) override;
    const Rigidbody2D* distanceFor_ = nullptr;
    bool distanceConfigured_ = false;
};

// A damped spring between the anchors, resting at `distance`. Its stiffness
// follows the bodies' masses, so `frequency` (oscillations per second) and
// `dampingRatio` (0 bouncy, 1 critically damped) mean the same for any mass.
// A frequency of 0 makes it rigid. Like DistanceJoint2D, its connected
// anchor is the connected body's origin unless set.
class SpringJoint2D : public AnchoredJoint2D {
public:
    SpringJoint2D() { autoConfigureConnectedAnchor = false; }
    Setting<float> distance{&settingsChanged_, 1};
    bool autoConfigureDistance = true;
    Setting<float> frequency{&settingsChanged_, 1};
    Setting<float> dampingRatio{&settingsChanged_, 0};

protected:
    friend class JointBuilder;
    void Build(JointBuilder& builder) override;
    bool ApplySettings(JointBuilder& builder) override;
    const Rigidbody2D* distanceFor_ = nullptr;
    bool distanceConfigured_ = false;
};

// Welds the bodies together at the anchor; a frequency above 0 lets the
// angle spring instead of holding rigidly.
class FixedJoint2D : public AnchoredJoint2D {
public:
    Setting<float> frequency{&settingsChanged_, 0};
    Setting<float> dampingRatio{&settingsChanged_, 0};

protected:
    void Build(JointBuilder& builder) override;
    bool ApplySettings(JointBuilder& builder) override;
};

}  // namespace engine
