#pragma once
// Reading a component's template fields as the template loader does, for
// the tests of the components that declare them.
#include <string>

#include "platform/engine/core/type_registry.h"

namespace testing_support {

// Resolves no reference: a field naming an object is refused as one naming a
// missing object would be.
class NoReferences : public engine::FieldContext {
public:
    engine::GameObject* ResolveObject(const std::string& ref) override;
    engine::Component* ResolveComponent(const std::string&) override { return nullptr; }
};

// Resolves "@name" to the object of that name in the running engine's scene.
class SceneReferences : public engine::FieldContext {
public:
    engine::GameObject* ResolveObject(const std::string& ref) override;
    engine::Component* ResolveComponent(const std::string&) override { return nullptr; }
};

// Reads every member of `fields` (a JSON object) into `component`, of the
// registered `type`. A field the type does not declare, or a value its
// reader refuses, throws engine::FieldError.
void ReadFields(engine::Component& component, const engine::ComponentType& type, const engine::Json& fields,
                engine::FieldContext& refs);

}  // namespace testing_support
