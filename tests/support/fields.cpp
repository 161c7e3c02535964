/*
 * Feeds each JSON member to the reader that the component type declares for it, with object
 * references settled by the context passed in.
 */
#include "support/fields.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/json_text.h"

namespace testing_support {

engine::GameObject* NoReferences::ResolveObject(const std::string& ref) {
    throw engine::FieldError("no object " + ref);
}

engine::GameObject* SceneReferences::ResolveObject(const std::string& ref) {
    // Drops the first character unchecked: "@Door" looks up "Door", and an empty ref makes substr
    // throw std::out_of_range.
    engine::GameObject* o = engine::Engine::Current().scene().Find(ref.substr(1));
    if (!o) throw engine::FieldError("no object " + ref);
    return o;
}

void ReadFields(engine::Component& component, const engine::ComponentType& type, const engine::Json& fields,
                engine::FieldContext& refs) {
    // A throw midway leaves the earlier members already read into the component.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const engine::FieldSpec* field = type.FindField(it.key());
        if (!field) throw engine::FieldError("unknown field " + it.key() + " of " + type.name);
        field->read(component, it.value(), refs);
    }
}

}  // namespace testing_support
