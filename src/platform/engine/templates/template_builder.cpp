// Building objects from a TemplateAsset. The tree is built under an inactive
// root, so that no component runs before its fields are set:
//   1. every object and component, the properties of instances and overrides;
//   2. the fields, each template's own first, then the overrides of the
//      templates that place it (the outermost has the last word), so that a
//      reference may name any object of the tree, before or after it;
//   3. the required fields;
//   4. the root takes its declared active flag and the components wake up.
// A refusal at any step destroys the unfinished tree, which has run nothing.
#include <algorithm>
#include <deque>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "platform/engine/core/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "platform/engine/templates/refusal.h"

namespace engine::templates {

using detail::At;
using detail::Join;
using detail::Refusal;
using detail::Suggestion;

namespace {

class Builder final : public FieldContext {
public:
    explicit Builder(Scene& scene) : scene_(scene) {}

    GameObject* Build(const TemplateAsset& asset, GameObject* parent, bool activate) {
        try {
            Scope& scope = scopes_.emplace_back();
            scope.file = &asset.file;
            BuildObject(asset.root, &asset, parent, scope);
            SetFields();
            CheckRequired();
        } catch (...) {
            if (root_) scene_.DestroyImmediate(root_);
            throw;
        }
        if (activate) root_->SetActive(rootActive_);
        return root_;
    }

    GameObject* ResolveObject(const std::string& ref) override {
        if (ref.size() < 2 || ref[0] != '@') throw FieldError("expected a reference \"@id\", not \"" + ref + "\"");
        size_t slash = ref.find('/');
        const std::string_view id = std::string_view(ref).substr(
            1, slash == std::string::npos ? std::string::npos : slash - 1);
        GameObject* obj = nullptr;
        if (auto it = current_->objects.find(id); it != current_->objects.end())
            obj = it->second;
        else if (auto ct = current_->components.find(id); ct != current_->components.end())
            obj = ct->second->gameObject();
        if (!obj) {
            std::vector<std::string> known;
            for (auto& [k, _] : current_->objects) known.emplace_back(k);
            for (auto& [k, _] : current_->components) known.emplace_back(k);
            const std::string named(id);
            throw FieldError("no object with id \"" + named + "\"" + Suggestion(named, known));
        }
        if (slash == std::string::npos) return obj;
        std::string path = ref.substr(slash + 1);
        Transform* below = obj->transform().Find(path);
        if (!below) throw FieldError("\"@" + std::string(id) + "\" has no object \"" + path + "\" below it");
        return below->gameObject();
    }

    Component* ResolveComponent(const std::string& ref) override {
        if (ref.size() < 2 || ref[0] != '@' || ref.find('/') != std::string::npos) return nullptr;
        auto it = current_->components.find(std::string_view(ref).substr(1));
        return it == current_->components.end() ? nullptr : it->second;
    }

private:
    // The ids of one template file within this build; an instance of another
    // template has a scope of its own.
    struct Scope {
        // How messages name the file, through the instances that lead to it:
        // put together only for a message.
        const Scope* outer = nullptr;
        const std::string* place = nullptr;  // of the instance in the outer file
        const std::string* file = nullptr;
        // By the ids as the template spells them: the asset outlives the build.
        std::unordered_map<std::string_view, GameObject*> objects;
        std::unordered_map<std::string_view, Component*> components;

        std::string Prefix() const { return outer ? At(outer->Prefix(), *place) + ": " + *file : *file; }
    };
    struct Built {
        Component* component;
        const ComponentType* type;
        const Scope* scope;
        const TemplateComponent* decl;
        std::vector<bool> set;  // per declared field; left empty when none is required
        std::string Where() const { return At(scope->Prefix(), decl->place); }
    };
    // Field values of one component entry or override, read in `scope`.
    struct FieldJob {
        Scope* scope;
        Built* target;
        const TemplateComponent* values;
    };

    GameObject* NewObject(GameObject* parent) {
        GameObject* obj = scene_.CreateObject("GameObject", parent);
        if (!root_) {
            // Still empty, so nothing runs; everything below is created inactive.
            root_ = obj;
            obj->SetActive(false);
        }
        return obj;
    }

    void ApplyProperties(GameObject* obj, const TemplateObjectProperties& p) {
        if (p.name) obj->SetName(*p.name);
        if (p.tag) obj->SetTag(*p.tag);
        if (p.layer) obj->SetLayer(*p.layer);
        Transform& t = obj->transform();
        if (p.position) t.SetLocalPosition(*p.position);
        if (p.rotation) t.SetLocalEulerAngles(*p.rotation);
        if (p.scale) t.SetLocalScale(*p.scale);
        if (p.active) {
            if (obj == root_)
                rootActive_ = *p.active;
            else
                obj->SetActive(*p.active);
        }
    }

    void Register(Scope& scope, const std::string& id, GameObject* obj) {
        if (!id.empty()) scope.objects[id] = obj;
    }

    // `asset` is set when `node` is the root of that template.
    GameObject* BuildObject(const TemplateObject& node, const TemplateAsset* asset, GameObject* parent, Scope& scope) {
        GameObject* obj;
        if (node.instanceOf) {
            const TemplateAsset& nested = *node.instanceOf;
            Scope& inner = scopes_.emplace_back();
            inner.outer = &scope;
            inner.place = &node.place;
            inner.file = &nested.file;
            obj = BuildObject(nested.root, &nested, parent, inner);
            for (const auto& o : node.overrides) ApplyOverride(obj, o, nested, scope);
        } else {
            obj = NewObject(parent);
            if (asset) {
                size_t slash = asset->path.rfind('/');
                obj->SetName(slash == std::string::npos ? asset->path : asset->path.substr(slash + 1));
            }
        }
        ApplyProperties(obj, node.properties);
        Register(scope, node.id, obj);
        for (const auto& c : node.components) AddComponent(obj, c, scope);
        for (const auto& child : node.children) BuildObject(child, nullptr, obj, scope);
        return obj;
    }

    void AddComponent(GameObject* obj, const TemplateComponent& decl, Scope& scope) {
        Component* c = obj->AttachComponent(decl.type->create());
        if (decl.enabled) c->SetEnabled(*decl.enabled);
        if (!decl.id.empty()) scope.components[decl.id] = c;
        const auto& fields = decl.type->fields;
        bool required = std::any_of(fields.begin(), fields.end(), [](const FieldSpec& f) { return f.required; });
        Built& b = built_.emplace_back(
            Built{c, decl.type, &scope, &decl, std::vector<bool>(required ? fields.size() : 0)});
        jobs_.push_back({&scope, &b, &decl});
    }

    // An override reaches into the instance built just before it: its
    // components are among the last built.
    Built& BuiltOf(const Component& c) {
        for (auto it = built_.rbegin(); it != built_.rend(); ++it)
            if (it->component == &c) return *it;
        throw std::logic_error("a component the template did not build");
    }

    void ApplyOverride(GameObject* instance, const TemplateOverride& o, const TemplateAsset& nested, Scope& scope) {
        GameObject* target = instance;
        if (!o.path.empty()) {
            Transform* t = instance->transform().Find(o.path);
            if (!t)
                throw Refusal{At(scope.Prefix(), Join(o.place, "path")) + ": no object \"" + o.path +
                              "\" in the instance of " + nested.path};
            target = t->gameObject();
        }
        ApplyProperties(target, o.properties);
        if (!o.component) return;
        const TemplateComponent& decl = *o.component;
        Component* found = nullptr;
        for (auto& c : target->components())
            if (const Component& component = *c; typeid(component) == decl.type->type) {
                found = c.get();
                break;
            }
        if (!found)
            throw Refusal{At(scope.Prefix(), o.place) + ": " +
                          (o.path.empty() ? "the instance's root" : "\"" + o.path + "\"") + " has no " +
                          decl.type->name + " component"};
        if (decl.enabled) found->SetEnabled(*decl.enabled);
        jobs_.push_back({&scope, &BuiltOf(*found), &decl});
    }

    void SetFields() {
        for (const FieldJob& job : jobs_) {
            current_ = job.scope;
            for (const TemplateFieldValue& v : job.values->fields) {
                const FieldSpec& field = job.target->type->fields[v.field];
                auto where = [&] { return At(job.scope->Prefix(), Join(job.values->place, "fields." + field.name)); };
                if (v.value.is_null() && field.required) throw Refusal{where() + ": a required field cannot be null"};
                try {
                    field.read(*job.target->component, v.value, *this);
                } catch (const FieldError& e) {
                    throw Refusal{where() + ": " + e.what()};
                }
                if (!job.target->set.empty()) job.target->set[v.field] = true;
            }
        }
    }

    void CheckRequired() {
        for (const Built& b : built_)
            for (size_t i = 0; i < b.set.size(); ++i)
                if (b.type->fields[i].required && !b.set[i])
                    throw Refusal{b.Where() + ": missing required field \"" + b.type->fields[i].name + "\""};
    }

    Scene& scene_;
    GameObject* root_ = nullptr;
    bool rootActive_ = true;
    std::deque<Scope> scopes_;
    std::deque<Built> built_;
    std::vector<FieldJob> jobs_;
    Scope* current_ = nullptr;
};

}  // namespace

GameObject* Instantiate(const TemplateAsset& asset, Scene& scene, GameObject* parent, bool activate,
                        std::string* error) {
    if (parent && (parent->IsDestroyed() || parent->scene() != &scene)) {
        if (error) *error = asset.file + ": the parent is destroyed or in another scene";
        return nullptr;
    }
    try {
        return Builder(scene).Build(asset, parent, activate);
    } catch (const Refusal& r) {
        if (error) *error = r.message;
        return nullptr;
    }
}

GameObject* Instantiate(const TemplateAsset& asset, GameObject* parent) {
    Scene& scene = parent ? *parent->scene() : Engine::Current().scene();
    std::string error;
    GameObject* root = Instantiate(asset, scene, parent, true, &error);
    if (!root) log::Error("{}", error);
    return root;
}

GameObject* Instantiate(std::string_view path, GameObject* parent) {
    auto asset = Load(path);
    return asset ? Instantiate(*asset, parent) : nullptr;
}

std::optional<std::string> Validate(std::string_view path) {
    std::string error;
    auto asset = Parse(path, &error);
    if (!asset) return error;
    Scene scratch;
    if (!Instantiate(*asset, scratch, nullptr, false, &error)) return error;
    return std::nullopt;
}

}  // namespace engine::templates
