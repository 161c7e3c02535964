#include "gameplay/hand_node.h"

#include "platform/engine/core/type_registry.h"
#include "platform/engine/physics/physics.h"

HH_COMPONENT(HandNode, "HandNode", .Field("body", &HandNode::body).Field("joint2D", &HandNode::joint2D));

void HandNode::Connect(engine::Rigidbody2D* connected) {
    if (auto* j = joint2D.get()) j->SetConnectedBody(connected);
}

void HandNode::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("Hand")) return;
    // The collider on this link and the one on the hand's object; the contact's
    // own pair when either object carries none itself.
    engine::Collider2D* mine = GetComponent<engine::Collider2D>();
    engine::Collider2D* hand = collision.gameObject->GetComponent<engine::Collider2D>();
    if (!mine) mine = collision.otherCollider;
    if (!hand) hand = collision.collider;
    if (mine && hand) engine::Physics2D::IgnoreCollision(*mine, *hand, true);
}
