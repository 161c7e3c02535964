// Copies of an existing subtree (pools, objects that serve as a pattern for
// more of their kind). Like an instance of a template, the copy is built
// inactive and wakes up only once every field is set.
#include <cxxabi.h>

#include <cstdlib>
#include <set>

#include "platform/engine/core/scene.h"
#include "platform/engine/log.h"
#include "platform/engine/templates.h"

namespace engine::templates {

namespace {

struct SourceNode {
    const GameObject* object;
    int parent;  // index into the list, -1 for the subtree's root
};

// The subtree as it stands before anything is added: the copy may be placed
// inside the original.
std::vector<SourceNode> Snapshot(const GameObject& original) {
    std::vector<SourceNode> nodes{{&original, -1}};
    for (size_t i = 0; i < nodes.size(); ++i)
        for (auto& child : nodes[i].object->children())
            if (!child->IsDestroyed()) nodes.push_back({child.get(), static_cast<int>(i)});
    return nodes;
}

std::string TypeName(const Component& c) {
    int status = 0;
    char* readable = abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : typeid(c).name();
    std::free(readable);
    return name;
}

}  // namespace

GameObject* Clone(const GameObject& original, GameObject* parent) {
    if (original.IsDestroyed() || (parent && (parent->IsDestroyed() || parent->scene() != original.scene()))) {
        log::Error("cannot copy \"{}\": it or the parent is destroyed, or they are in different scenes",
                   original.name());
        return nullptr;
    }
    Scene& scene = *original.scene();
    std::vector<SourceNode> nodes = Snapshot(original);
    std::vector<GameObject*> copies(nodes.size());
    ObjectMap map;
    std::vector<std::pair<const Component*, Component*>> components;
    std::set<std::string> skipped;

    for (size_t i = 0; i < nodes.size(); ++i) {
        const GameObject& from = *nodes[i].object;
        GameObject* to = scene.CreateObject(from.name(), nodes[i].parent < 0 ? parent : copies[nodes[i].parent]);
        copies[i] = to;
        // The root waits inactive; the others take their own flag under it.
        to->SetActive(i == 0 ? false : from.activeSelf());
        to->SetTag(from.tag());
        to->SetLayer(from.layer());
        to->transform().SetLocalPosition(from.transform().localPosition());
        to->transform().SetLocalEulerAngles(from.transform().localEulerAngles());
        to->transform().SetLocalScale(from.transform().localScale());
        map[&from] = to;
        for (auto& c : from.components()) {
            if (c->IsDestroyed()) continue;
            const Component& component = *c;
            const ComponentType* type = TypeRegistry::Get().Find(std::type_index(typeid(component)));
            if (!type) {
                skipped.insert(TypeName(*c));
                continue;
            }
            Component* copy = to->AttachComponent(type->create());
            copy->SetEnabled(c->enabled());
            map[c.get()] = copy;
            components.emplace_back(c.get(), copy);
        }
    }
    for (auto [from, to] : components)
        for (const FieldSpec& field : TypeRegistry::Get().Find(std::type_index(typeid(*from)))->fields)
            field.copy(*from, *to, map);
    if (!skipped.empty()) {
        std::string names;
        for (auto& n : skipped) names += (names.empty() ? "" : ", ") + n;
        log::Warning("copy of \"{}\" leaves out components of unregistered types: {}", original.name(), names);
    }
    copies[0]->SetActive(original.activeSelf());
    return copies[0];
}

}  // namespace engine::templates
