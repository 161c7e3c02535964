#pragma once
// One link of a jointed chain: its joint ties it to the previous link (or the
// chain's anchor), and once a hand has touched it the two pass through each
// other, so a hand can grab along the chain without being shoved by it.
#include "platform/engine/core/object.h"

namespace engine {
class Rigidbody2D;
class Joint2D;
}  // namespace engine

class HandNode : public engine::Component {
public:
    engine::Handle<engine::Rigidbody2D> body;
    engine::Handle<engine::Joint2D> joint2D;

    // Joins this link to `body`.
    void Connect(engine::Rigidbody2D* body);
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
};
