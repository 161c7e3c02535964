#pragma once
// Value types of the 2D physics as game code sees them: body kinds, ray-cast
// hits, contacts and layer masks. World units are metres, y points up,
// angles are degrees (counter-clockwise) and time is seconds.
#include <cstdint>

#include "platform/engine/core/math.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class GameObject;

// Dynamic bodies fall and are pushed; kinematic bodies move only as game
// code moves them and push dynamic ones; static bodies stay where they are put.
enum class RigidbodyType2D { Dynamic, Kinematic, Static };

// How a body's transform follows it between physics steps (see docs/physics.md).
enum class RigidbodyInterpolation2D { None, Interpolate, Extrapolate };

// Continuous detection stops a fast dynamic body from passing through other
// dynamic bodies (against static and kinematic ones it is always continuous).
enum class CollisionDetectionMode2D { Discrete, Continuous };

// Force: newtons, applied over the next step. Impulse: newton-seconds, at once.
enum class ForceMode2D { Force, Impulse };

// Layers are 0 to 31 (GameObject::layer()); a mask holds one bit per layer.
constexpr int kLayerCount = 32;
constexpr uint32_t kAllLayers = 0xffffffffu;
constexpr uint32_t LayerBit(int layer) { return layer >= 0 && layer < kLayerCount ? 1u << layer : 0u; }

// The first collider a ray or line meets. Empty (false) when nothing was hit.
// The pointers are valid until the scene next changes.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Rigidbody2D* rigidbody = nullptr;  // the body the collider belongs to, or null when static
    Vec2 point;                        // where the ray meets the surface
    Vec2 normal;                       // unit surface normal there, facing the ray
    float distance = 0;                // from the origin to `point`
    float fraction = 0;                // distance / the length of the cast
    explicit operator bool() const { return collider != nullptr; }
};

struct ContactPoint2D {
    Vec2 point;
    // Unit normal pushing the receiver out of the other collider.
    Vec2 normal;
    // Negative while the shapes overlap.
    float separation = 0;
};

// What a collision call-back is told. Seen from the receiving component:
// `collider` is the other one, `otherCollider` its own. Valid only during the call.
struct Collision2D {
    static constexpr int kMaxContacts = 2;

    Collider2D* collider = nullptr;
    Collider2D* otherCollider = nullptr;
    Rigidbody2D* rigidbody = nullptr;       // of `collider`, null when static
    Rigidbody2D* otherRigidbody = nullptr;  // of `otherCollider`, null when static
    GameObject* gameObject = nullptr;       // the object of `collider`
    // Velocity of the other body relative to the receiver's, at first contact.
    Vec2 relativeVelocity;
    ContactPoint2D contacts[kMaxContacts];
    int contactCount = 0;  // 0 in an exit
};

}  // namespace engine
