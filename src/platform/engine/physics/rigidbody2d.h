#pragma once
// A body in the 2D physics world. The colliders on its object and on its
// children (down to the next Rigidbody2D) are its shapes.
#include <memory>

#include "platform/engine/core/object.h"
#include "platform/engine/physics/physics_types.h"
#include "platform/engine/physics/setting.h"

namespace engine {

class PhysicsWorld;

class Rigidbody2D : public Component {
public:
    Rigidbody2D();
    ~Rigidbody2D() override;

private:
    friend class PhysicsWorld;
    // Raised by any write to the settings below; the physics clears it once
    // the body has them.
    bool settingsChanged_ = true;

public:
    // Settings, also the template fields. A change made by writing a field
    // reaches the body before the next physics step or query.
    Setting<RigidbodyType2D> bodyType{&settingsChanged_, RigidbodyType2D::Dynamic};
    Setting<float> gravityScale{&settingsChanged_, 1};
    Setting<float> mass{&settingsChanged_, 1};  // kilograms, spread over the colliders by their area
    Setting<float> drag{&settingsChanged_, 0};  // linear damping, per second
    Setting<float> angularDrag{&settingsChanged_, 0.05f};
    Setting<bool> freezeRotation{&settingsChanged_, false};
    Setting<bool> simulated{&settingsChanged_, true};  // false: out of the world (no contacts, queries or joints)
    // Read as the poses are written; needs no flag.
    RigidbodyInterpolation2D interpolation = RigidbodyInterpolation2D::None;
    Setting<CollisionDetectionMode2D> collisionDetection{&settingsChanged_, CollisionDetectionMode2D::Discrete};

    bool isKinematic() const { return bodyType == RigidbodyType2D::Kinematic; }
    // Kinematic or dynamic, at once (a velocity set right after applies to the new kind).
    void SetKinematic(bool kinematic);
    void SetBodyType(RigidbodyType2D type);

    // The physics pose: where the body is in the simulation. With interpolation
    // on, the transform shows a pose between the last two steps instead.
    Vec2 position() const;
    float rotation() const;  // degrees
    // Teleports the body (and its transform) at once.
    void SetPosition(Vec2 position);
    void SetRotation(float degrees);

    Vec2 velocity() const;  // metres per second
    void SetVelocity(Vec2 velocity);
    float angularVelocity() const;  // degrees per second
    void SetAngularVelocity(float degreesPerSecond);
    // Velocity of the body's material at a world point.
    Vec2 GetPointVelocity(Vec2 worldPoint) const;

    // Moves the body to `position` over the next physics step: it gets the
    // velocity that carries it there in exactly one step, arrives exactly and
    // then has its earlier velocity again (a resting kinematic body stops).
    // The last request before a step wins.
    void MovePosition(Vec2 position);
    void MoveRotation(float degrees);

    // Forces act during the next step; impulses change the velocity at once.
    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddImpulse(Vec2 impulse) { AddForce(impulse, ForceMode2D::Impulse); }
    void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);  // newton-metres

    bool IsAwake() const;
    void WakeUp();
    void Sleep();

    // Mass actually simulated (0 for kinematic and static bodies).
    float simulatedMass() const;
    float inertia() const;  // kg m^2 about the centre of mass
    Vec2 worldCenterOfMass() const;
    // True while the body is in the physics world (active, enabled, simulated or not).
    bool hasBody() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class JointBuilder;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
