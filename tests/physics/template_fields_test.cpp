// The physics components as templates declare them: fields read from JSON,
// before or after the component joins its object.
#include "physics_fixture.h"

#include <nlohmann/json.hpp>

#include "platform/engine/core/type_registry.h"
#include "support/fields.h"

namespace physics_test {
namespace {

using engine::Json;

using testing_support::SceneReferences;

// Creates the registered component `type` on `object` with `fields`, reading
// them before it is attached or, with `late`, after.
engine::Component* Make(engine::GameObject* object, const std::string& type, const Json& fields, bool late) {
    const engine::ComponentType* t = engine::TypeRegistry::Get().Find(type);
    EXPECT_NE(t, nullptr) << type;
    // EXPECT_NE records the failure but lets the function run on, so the null type has to be
    // caught before it is used.
    if (!t) return nullptr;
    std::shared_ptr<engine::Component> c = t->create();
    SceneReferences refs;
    // Here the component has no object yet, so the values must survive until it is attached. In
    // the late case they must reach a component that is already attached.
    if (!late) testing_support::ReadFields(*c, *t, fields, refs);
    engine::Component* raw = object->AttachComponent(c);
    if (late) testing_support::ReadFields(*c, *t, fields, refs);
    // The local shared pointer ends here, so the caller's raw pointer relies on the object to keep
    // the component alive.
    return raw;
}

// Checks that the listed names exist, not that the lists are complete: a component may declare
// more fields than are named here. No engine is needed, as only the type registry is read.
TEST(PhysicsTemplateFields, EveryComponentDeclaresItsFields) {
    struct Case {
        const char* type;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"Rigidbody2D",
         {"bodyType", "gravityScale", "mass", "drag", "angularDrag", "freezeRotation", "simulated", "interpolation",
          "collisionDetection"}},
        {"CircleCollider2D", {"offset", "isTrigger", "friction", "bounciness", "radius"}},
        {"BoxCollider2D", {"offset", "isTrigger", "size"}},
        {"PolygonCollider2D", {"offset", "isTrigger", "points"}},
        {"EdgeCollider2D", {"offset", "isTrigger", "points"}},
        {"HingeJoint2D",
         {"connectedBody", "enableCollision", "anchor", "connectedAnchor", "autoConfigureConnectedAnchor", "useMotor",
          "motorSpeed", "maxMotorTorque", "useLimits", "lowerAngle", "upperAngle"}},
        {"DistanceJoint2D", {"connectedBody", "anchor", "distance", "autoConfigureDistance", "maxDistanceOnly"}},
        {"SpringJoint2D", {"connectedBody", "anchor", "distance", "frequency", "dampingRatio"}},
        {"FixedJoint2D", {"connectedBody", "anchor", "frequency", "dampingRatio"}},
    };
    for (const Case& c : cases) {
        const engine::ComponentType* t = engine::TypeRegistry::Get().Find(c.type);
        // A missing type ends the test, because `t` is used next, while a missing field only adds
        // a failure, so one run reports them all.
        ASSERT_NE(t, nullptr) << c.type;
        for (auto& f : c.fields) EXPECT_NE(t->FindField(f), nullptr) << c.type << "." << f;
    }
}

TEST(PhysicsTemplateFields, CharacterBuiltFromFieldsHangsAndSettles) {
    // Each pass builds its own engine and scene, and both orders of reading and attaching must end
    // in the same resting pose.
    for (bool late : {false, true}) {
        SCOPED_TRACE(late ? "fields read after attaching" : "fields read before attaching");
        engine::Engine e;
        // The hands come first because a reference such as "@LeftHand" is looked up while the
        // joint's fields are read, and an unknown name throws.
        for (const char* name : {"LeftHand", "RightHand"}) {
            auto* hand = engine::CreateObject(name);
            hand->SetTag("Hand");
            hand->transform().SetPosition({name[0] == 'L' ? -1.5f : 1.5f, 0, 0});
            Make(hand, "CircleCollider2D", {{"radius", 0.3}}, late);
            Make(hand, "Rigidbody2D", {{"bodyType", "Kinematic"}}, late);
        }
        auto* body = engine::CreateObject("Body");
        body->SetTag("Player");
        // Starts off centre, so settling at x = 0 shows that both springs pull equally.
        body->transform().SetPosition({0.4f, -1, 0});
        Make(body, "CircleCollider2D", {{"radius", 0.5}, {"friction", 0.2}}, late);
        auto* rb = static_cast<engine::Rigidbody2D*>(
            Make(body, "Rigidbody2D",
                 {{"mass", 4}, {"drag", 1}, {"freezeRotation", true}, {"interpolation", "Interpolate"}}, late));
        // The hands are 1.5 to either side of the middle, just the springs' rest length. At y = 0
        // they would be slack, so the body must sink until their stretch carries its weight. At y
        // = -0.3 each would be about 1.53 long.
        for (const char* hand : {"@LeftHand", "@RightHand"})
            Make(body, "SpringJoint2D",
                 {{"connectedBody", hand},
                  {"autoConfigureDistance", false},
                  {"distance", 1.5},
                  {"frequency", 2.5},
                  {"dampingRatio", 0.6}},
                 late);
        // Six seconds give the drag and the spring damping time to bring the swing to rest before
        // the speed is checked.
        e.RunSeconds(6);
        EXPECT_EQ(rb->interpolation, engine::RigidbodyInterpolation2D::Interpolate);
        // The body's own mass setting must count, not one worked out from the circle's size.
        EXPECT_NEAR(rb->simulatedMass(), 4, 1e-5);
        EXPECT_NEAR(rb->position().x, 0, 0.01f);
        EXPECT_LT(rb->position().y, -0.3f);
        EXPECT_LT(rb->velocity().Length(), 0.01f);
    }
}

TEST(PhysicsTemplateFields, BadValuesAreRefusedByName) {
    engine::Engine e;
    const engine::ComponentType* t = engine::TypeRegistry::Get().Find("Rigidbody2D");
    auto c = t->create();
    SceneReferences refs;
    try {
        t->FindField("bodyType")->read(*c, "Floating", refs);
        // Reached only if the read did not throw. The handler then checks that the message quotes
        // the refused value, so that a template's author can find it.
        ADD_FAILURE() << "an unknown body type was accepted";
    } catch (const engine::FieldError& err) {
        EXPECT_NE(std::string(err.what()).find("Floating"), std::string::npos);
    }
    const engine::ComponentType* joint = engine::TypeRegistry::Get().Find("HingeJoint2D");
    auto j = joint->create();
    // This test creates no objects, so the name cannot be resolved. The error must come from the
    // read itself, not from a later step.
    EXPECT_THROW(joint->FindField("connectedBody")->read(*j, "@Nowhere", refs), engine::FieldError);
}

}  // namespace
}  // namespace physics_test
