/*
 * Switches a node's highlight and sprite on and off through their game objects, and fades the
 * whole node out once. Waking clears both the highlight and the hidden mark.
 */
#include "gameplay/node.h"

#include "platform/engine/core/type_registry.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/skeleton/skeleton_animation.h"
#include "shell/core/utils.h"

namespace {
// The names stand in the order of the enum's values. The constant exists so that they are declared
// during static initialisation.
const bool kNodeTypeNames = (engine::DeclareEnum<NodeType>({"Normal", "Finish"}), true);
}

HH_COMPONENT(Node, "Node",
             .Field("nodeType", &Node::nodeType)
                 .Field("hasHand", &Node::hasHand)
                 .Field("skeleton", &Node::skeleton)
                 .Field("render", &Node::render));

void Node::Awake() {
    Focus(false);
    isHide = false;
}

void Node::Focus(bool isfocus) {
    // The highlight's template starts its own looping "anim".
    if (auto* s = skeleton.get()) s->gameObject()->SetActive(isfocus);
}

void Node::ShowRender(bool isShow) {
    if (auto* r = render.get()) r->gameObject()->SetActive(isShow);
}

// A repeated call does nothing once isHide is set. An inactive node is not marked, so a later call
// can still fade it.
void Node::FadeOut(float time) {
    if (!gameObject()->activeInHierarchy() || isHide) return;
    isHide = true;
    Utils::FadeOut(gameObject(), time);
}
