#pragma once
// `Test`: a development helper that hangs a chain of `lenght` links, copies of
// a link template, from a rigid body; each link's joint holds the previous
// link (the first holds `start`), and the links do not collide with each other.
#include <vector>

#include "platform/engine/core/object.h"

namespace engine {
class Rigidbody2D;
}

class Test : public engine::Component {
public:
    engine::Handle<engine::GameObject> temp;  // a link: a rigid body with a joint
    engine::Handle<engine::Rigidbody2D> start;
    int lenght = 0;
    std::vector<engine::Handle<engine::GameObject>> listNodes;

    void SetupHintStep() { Instances(); }

    // No chain is longer than this, whatever a template asks for.
    static constexpr int kMaxLinks = 256;

private:
    void Instances();
};
