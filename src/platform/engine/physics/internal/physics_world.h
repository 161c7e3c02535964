#pragma once
// Internal to the physics (only its .cpp files include this): the Box2D world
// and what each component keeps of it. Game code never sees this header.
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <box2d/box2d.h>

#include "platform/engine/physics/collider2d.h"
#include "platform/engine/physics/internal/shapes.h"
#include "platform/engine/physics/joint2d.h"
#include "platform/engine/physics/physics_types.h"
#include "platform/engine/physics/rigidbody2d.h"

namespace engine {

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 ToVec2(b2Vec2 v) { return {v.x, v.y}; }
// Box2D asserts on negative or non-finite damping, friction and torque: those become 0.
inline float NonNegative(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }
inline b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: return b2_staticBody;
        case RigidbodyType2D::Dynamic: break;
    }
    return b2_dynamicBody;
}
// The rotation and translation of an object's world pose (its body frame).
Affine2 PoseMatrix(const Transform& t);
// Maps an object's local space into its body frame (scale and skew only).
Affine2 ObjectToBody(const Transform& t);

struct BodySettings {
    RigidbodyType2D type = RigidbodyType2D::Dynamic;
    float gravityScale = 1, mass = 1, drag = 0, angularDrag = 0;
    bool freezeRotation = false, simulated = true;
    CollisionDetectionMode2D detection = CollisionDetectionMode2D::Discrete;
    bool operator==(const BodySettings&) const = default;
};

struct Rigidbody2D::Impl {
    // What every step reads first.
    b2Body* body = nullptr;
    // The transform as physics last read or wrote it: a version change with an
    // unchanged pose (a scale or z change) is no teleport.
    unsigned syncedVersion = 0;
    bool massDirty = true;
    // Move requests for the next step, and the velocity to give back after it.
    bool movePending = false, rotatePending = false, moving = false;
    // Poses around the last step, for interpolation.
    b2Vec2 prevPosition{0, 0}, currPosition{0, 0};
    float prevAngle = 0, currAngle = 0;
    Vec2 knownPosition;
    float knownRotation = 0;

    PhysicsWorld* world = nullptr;
    BodySettings built;
    bool massWarned = false;             // an unusable mass was reported
    unsigned massVersion = 0;            // bumped each time the mass is set
    int depth = 0;                       // parents above the object; poses are written parents first
    std::vector<Collider2D*> colliders;  // attached colliders
    b2Vec2 moveTarget{0, 0};
    float rotateTarget = 0;
    b2Vec2 savedVelocity{0, 0};
    float savedAngularVelocity = 0;
    // Velocity set while the body was out of the world.
    Vec2 pendingVelocity;
    float pendingAngularVelocity = 0;
};

struct ColliderMaterial {
    Vec2 offset;
    bool isTrigger = false;
    float friction = 0, bounciness = 0;
};

struct Collider2D::Impl {
    // What every step reads.
    unsigned syncedVersion = ~0u;
    unsigned attachGeneration = ~0u;
    int rawLayer = -1;  // the object's layer as last seen
    bool needsBuild = true;
    bool registered = false;

    PhysicsWorld* world = nullptr;
    uint32_t id = 0;
    Rigidbody2D* attached = nullptr;
    std::vector<const GameObject*> searched;  // where FindBodyFor last looked, the collider's object first
    b2Body* ownBody = nullptr;                // the static body of a collider without a Rigidbody2D
    std::vector<b2Fixture*> fixtures;
    std::vector<ShapeDesc> shapes;  // what the fixtures hold, in the body frame
    Affine2 toBody;                 // the object's local space to the body frame, as last built
    ColliderMaterial built;
    int layer = 0;     // the physics layer, 0 to 31
    int badLayer = 0;  // an out-of-range layer already warned about
};

struct Joint2D::Impl {
    PhysicsWorld* world = nullptr;
    bool registered = false;
    b2Joint* joint = nullptr;
    Rigidbody2D* own = nullptr;
    AnchoredJoint2D* anchored = nullptr;  // the joint itself when it has anchors
    unsigned attachGeneration = ~0u;
    // What the joint was built with.
    b2Body* builtA = nullptr;
    b2Body* builtB = nullptr;
    const Rigidbody2D* builtConnected = nullptr;
    Vec2 builtAnchor, builtConnectedAnchor;
    bool builtCollision = false;
    // Built with a connected body that has since been destroyed.
    bool hadConnected = false;
    bool warned = false;
    // Settings last given to the joint, so that an unchanged joint is left alone (and may sleep).
    static constexpr size_t kMaxParams = 8;
    float params[kMaxParams] = {};
    size_t paramCount = 0;
    unsigned massVersionA = 0, massVersionB = 0;
    unsigned massGeneration = ~0u;  // PhysicsWorld::massGeneration_ as last synced
};

// Box2D's user data accessors are not const; reading them changes nothing.
inline Collider2D* ColliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}
inline Joint2D* JointOf(const b2Joint* j) {
    return reinterpret_cast<Joint2D*>(const_cast<b2Joint*>(j)->GetUserData().pointer);
}

// Contact bookkeeping: Box2D's begin and end per fixture pair become enter
// and exit per collider pair, collected during a step and delivered after it.
// Trigger overlaps between bodies Box2D never pairs (a kinematic body and a
// static or kinematic one) are found here after each step.
class ContactTracker : public b2ContactListener, public b2ContactFilter {
public:
    explicit ContactTracker(PhysicsWorld& world) : world_(world) {}

    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

    // Layer matrix and ignored pairs.
    bool Allowed(const Collider2D& a, const Collider2D& b) const;
    void SetIgnored(const Collider2D& a, const Collider2D& b, bool ignore);
    bool IsIgnored(const Collider2D& a, const Collider2D& b) const;
    void ForgetIgnored(const Collider2D& c);

    void UpdateManualTriggers();
    // Ends the overlaps found for `c` by UpdateManualTriggers (its fixtures are going).
    void ForgetManual(const Collider2D& c);
    // Calls the components' enter and exit call-backs for what changed since the last delivery.
    void Deliver();
    bool IsTouching(const Collider2D& a, const Collider2D& b) const;

private:
    struct Snapshot {
        Vec2 normal;            // from pair.a toward pair.b
        Vec2 relativeVelocity;  // b's velocity relative to a's
        ContactPoint2D points[Collision2D::kMaxContacts];
        int count = 0;
    };
    struct Pair {
        Handle<Collider2D> a, b;  // a has the smaller id
        bool trigger = false;
        int count = 0;             // touching fixture pairs now
        bool wasTouching = false;  // as last delivered
        bool began = false;        // a fixture pair began since the last delivery
        bool queued = false;
        Snapshot data;
    };
    enum class EventKind { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };
    struct Event {
        EventKind kind;
        Handle<Collider2D> a, b;
        Snapshot data;
    };
    struct ManualHit {
        uint64_t key;
        Collider2D* a;
        Collider2D* b;
        int count;
    };

    // Up to this many triggers and solids that are not dynamic, kinematic
    // fixtures are tested against chosen candidates; beyond, each through the
    // broad phase.
    static constexpr size_t kDirectPartners = 64;

    // A fixture as the trigger pass sees it, read once per change of the world's fixtures.
    struct Listed {
        b2Fixture* fixture;
        const b2AABB* box;  // Box2D's own, kept current as the body moves
        Collider2D* collider;
        b2Body* body;
        uint32_t id;
        bool sensor, kinematic;
        b2Transform seen;  // the body's pose at the last pass
        // The box when the candidates were chosen, grown by kMargin.
        b2AABB around;
        // kinematic_: where its candidates lie in candidates_.
        uint32_t firstCandidate, endCandidate;
    };
    // A kinematic fixture is tested only against the partners whose grown
    // boxes met its grown box and whose layers may meet its own, chosen again
    // when any listed box leaves its grown box, a collider is refiltered or
    // fixtures come or go.
    static constexpr float kMargin = 0.5f;
    void ChooseCandidates();
    void ConsiderManual(const Listed& mine, const Listed& other);
    static uint64_t Key(const Collider2D& a, const Collider2D& b, bool trigger);
    static uint64_t IgnoreKey(const Collider2D& a, const Collider2D& b);
    Pair& Touch(Collider2D& a, Collider2D& b, bool trigger);
    void Adjust(Collider2D& a, Collider2D& b, bool trigger, int delta);
    void DeliverSide(const Event& e, bool sideA);

    PhysicsWorld& world_;
    std::unordered_map<uint64_t, Pair> pairs_;
    std::vector<uint64_t> dirty_;
    std::unordered_set<uint64_t> ignored_;
    std::vector<ManualHit> manual_, found_;
    // Fixtures on kinematic bodies, and triggers and solids on bodies that are
    // not dynamic, as of PhysicsWorld::fixtureGeneration().
    std::vector<Listed> kinematic_, sensors_, solids_;
    std::vector<const Listed*> candidates_;
    unsigned seenStatic_ = ~0u;  // PhysicsWorld::staticChanges() at the last pass
    unsigned seenFilter_ = ~0u;  // PhysicsWorld::filterChanges() when the candidates were chosen
    unsigned listedGeneration_ = ~0u;
    unsigned seenChanges_ = ~0u;  // PhysicsWorld::triggerChanges() at the last pass
};

// What a Joint2D needs to build or update its Box2D joint.
class JointBuilder {
public:
    JointBuilder(PhysicsWorld& physicsWorld, Joint2D::Impl& state, b2Body* connected, b2Body* own,
                 Rigidbody2D* connectedBody, Rigidbody2D& ownBody)
        : world(physicsWorld), bodyA(connected), bodyB(own), connectedRb(connectedBody), ownRb(ownBody),
          joint(state.joint), state_(state) {}

    PhysicsWorld& world;
    b2Body* bodyA;             // the connected body, or the world's ground
    b2Body* bodyB;             // the joint's own body
    Rigidbody2D* connectedRb;  // null when tied to the world
    Rigidbody2D& ownRb;
    b2Joint* joint;  // the existing joint in ApplySettings, the new one after Build

    // Anchors in the bodies' frames; configures `connectedAnchor` when due.
    void Anchors(AnchoredJoint2D& j, b2Vec2& localA, b2Vec2& localB);
    // The rest distance of a distance or spring joint; configures it when due.
    template <class J>
    float Distance(J& j, b2Vec2 localA, b2Vec2 localB) {
        if (j.autoConfigureDistance && (!j.distanceConfigured_ || j.distanceFor_ != connectedRb)) {
            j.distance = (bodyB->GetWorldPoint(localB) - bodyA->GetWorldPoint(localA)).Length();
            j.distanceConfigured_ = true;
            j.distanceFor_ = connectedRb;
        }
        return j.distance;
    }
    void Create(b2JointDef& def, const Joint2D& j);
    // Whether `settings`, or the mass of either body, differ from what was
    // last recorded for the joint; records them.
    bool Changed(std::initializer_list<float> settings);

private:
    Joint2D::Impl& state_;
};

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    b2World& b2() { return world_; }
    b2Body* ground() { return ground_; }
    ContactTracker& contacts() { return contacts_; }

    int velocityIterations = 8;
    int positionIterations = 3;
    bool queriesHitTriggers = true;
    bool queriesStartInColliders = true;
    bool autoSyncTransforms = true;
    uint32_t layerMatrix[kLayerCount];

    void Add(Rigidbody2D& rb);
    void Remove(Rigidbody2D& rb);
    void Add(Collider2D& c);
    void Remove(Collider2D& c);
    void Add(Joint2D& j);
    void Remove(Joint2D& j);

    // Brings Box2D up to date with the components and their transforms.
    void Sync();
    void SyncForQuery() {
        if (autoSyncTransforms) Sync();
    }
    void SyncCollider(Collider2D& c);
    void SyncJoint(Joint2D& j);
    void ApplyBodySettings(Rigidbody2D& rb);

    void Step(float dt);
    // Puts interpolated bodies' drawn poses on their transforms.
    void WriteDrawnPoses(float alpha);

    void Teleport(Rigidbody2D& rb, b2Vec2 position, float angle);
    // Lists the body for the next step's moves; before its first request of the step.
    void QueueMove(Rigidbody2D& rb);
    void SetLayerCollision(int a, int b, bool collide);
    void SetGravity(b2Vec2 g);
    // Wakes sleeping bodies that touch, overlap or are joined to `body`.
    void WakeAround(b2Body* body);
    void Refilter(Collider2D& c);

    const std::vector<Collider2D*>& colliders() const { return colliders_; }
    // Bumped whenever a fixture comes or goes or a body changes kind or leaves the world.
    unsigned fixtureGeneration() const { return fixtureGeneration_; }
    // Bumped whenever a body that is not dynamic is moved, reshaped or refiltered
    // (everything but a kinematic body's own travel during a step, which the
    // trigger pass sees by itself).
    unsigned triggerChanges() const { return triggerChanges_; }
    // Bumped whenever a static body is moved, reshaped or refiltered.
    unsigned staticChanges() const { return staticChanges_; }
    // Bumped whenever a collider may be paired differently (its layer, the
    // layer matrix or an ignored pair changed).
    unsigned filterChanges() const { return filterChanges_; }
    bool Accepts(const b2Fixture* f, uint32_t layerMask) const;

    // Queries (Physics2D's static functions land here).
    RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t mask);
    std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance, uint32_t mask);
    std::vector<Collider2D*> OverlapPoint(Vec2 p, uint32_t mask, bool firstOnly);
    std::vector<Collider2D*> OverlapShape(const b2Shape& shape, uint32_t mask, bool firstOnly);
    Vec2 ClosestPoint(Vec2 p, const Collider2D& c);

private:
    void SyncBody(Rigidbody2D& rb);
    void ApplyMass(Rigidbody2D& rb);
    void MarkMassDirty(Rigidbody2D& rb) {
        rb.impl_->massDirty = true;
        massDirty_ = true;
    }
    void Reattach(Collider2D& c, Rigidbody2D* rb);
    void DestroyFixtures(Collider2D& c);
    void CreateFixtures(Collider2D& c, b2Body* body);
    void EditFixtures(Collider2D& c, b2Body* body);
    // After shapes were edited in place: Box2D's boxes, the mass, the neighbours.
    void AfterEdit(Collider2D& c, b2Body* body);
    // SyncCollider for a two-point edge on a body whose points alone changed
    // (an arm redrawn every frame): the same edit, without building the shape
    // list; false when anything else may have changed.
    bool EditSegmentInPlace(Collider2D& c, int layer);
    // The nearest body on the collider's object or a parent; remembers the objects looked at.
    Rigidbody2D* FindBodyFor(const Collider2D& c) const;
    // Whether those objects are still the collider's object and its parents, in order.
    bool SameSearchPath(const Collider2D& c) const;
    void WritePose(Rigidbody2D& rb, b2Vec2 position, float angle);
    void SortWriteOrder();

    b2World world_;
    b2Body* ground_ = nullptr;
    ContactTracker contacts_;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Rigidbody2D*> writeOrder_;  // bodies_, parents before children
    bool writeOrderDirty_ = false;
    std::vector<Rigidbody2D*> movers_;  // bodies with a MovePosition or MoveRotation for the next step
    bool massDirty_ = false;            // some body's massDirty is up
    std::vector<Collider2D*> colliders_;
    std::vector<Joint2D*> joints_;
    unsigned attachGeneration_ = 0;        // bumped when a body enters or leaves
    unsigned seenAttachGeneration_ = ~0u;  // as the colliders last saw it
    unsigned fixtureGeneration_ = 0;
    unsigned massGeneration_ = 0;  // bumped whenever a joined body's mass is set
    unsigned triggerChanges_ = 0;
    unsigned staticChanges_ = 0;
    unsigned filterChanges_ = 0;
    std::vector<ShapeDesc> scratch_;
    bool syncing_ = false;
};

}  // namespace engine
