/*
 * Clones a template link by link, tying each joint to the body before it, then switches off
 * collisions among all the links' colliders.
 */
#include "shell/core/node_chain.h"

#include <algorithm>

#include "platform/engine/core/type_registry.h"
#include "platform/engine/physics/collider2d.h"
#include "platform/engine/physics/joint2d.h"
#include "platform/engine/physics/physics2d.h"
#include "platform/engine/physics/rigidbody2d.h"
#include "platform/engine/templates.h"

HH_COMPONENT(Test, "Test", .Field("temp", &Test::temp).Field("start", &Test::start).Field("lenght", &Test::lenght));

void Test::Instances() {
    listNodes.clear();
    const engine::GameObject* link = temp.get();
    if (!link) return;
    // A negative length gives no links, and 1000 gives 256.
    const int count = std::clamp(lenght, 0, kMaxLinks);
    engine::Rigidbody2D* previous = start.get();
    for (int i = 0; i < count; ++i) {
        engine::GameObject* copy = engine::templates::Clone(*link, gameObject());
        if (!copy) break;
        copy->SetActive(true);
        if (auto* joint = copy->GetComponent<engine::Joint2D>()) joint->SetConnectedBody(previous);
        // The next link hangs from this body, so the order of creation is the order of the chain.
        previous = copy->GetComponent<engine::Rigidbody2D>();
        listNodes.emplace_back(copy);
    }
    std::vector<engine::Collider2D*> shapes;
    for (auto& n : listNodes)
        if (n)
            for (auto* c : n->GetComponentsInChildren<engine::Collider2D>(true)) shapes.push_back(c);
    // Starting at a + 1 visits each pair once: four colliders make six calls.
    for (size_t a = 0; a < shapes.size(); ++a)
        for (size_t b = a + 1; b < shapes.size(); ++b) engine::Physics2D::IgnoreCollision(*shapes[a], *shapes[b]);
}
