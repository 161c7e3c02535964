#pragma once
// Templates: JSON files under the asset folders that describe a tree of
// objects with their components and fields (docs/templates.md shows the
// format). A template is parsed once into a TemplateAsset, which the game's
// resource cache keeps, and instantiated as often as needed.
//
//   auto level = ResourcesCache::Load<engine::TemplateAsset>("Levels/level_3");  // or null
//   GameObject* root = engine::templates::Instantiate(*level, controller);
//
// A broken template is refused with one message naming the file and the place
// ("Levels/level_3.json: children[2].components[0] (Node).fields.type: unknown
// member \"Finsh\""), written with log::Error; nothing is created.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/core/math.h"
#include "platform/engine/core/type_registry.h"

namespace engine {

struct TemplateAsset;

// What an object entry, an instance or an override may set on an object.
struct TemplateObjectProperties {
    std::optional<std::string> name, tag;
    std::optional<int> layer;
    std::optional<bool> active;
    std::optional<Vec3> position, rotation, scale;  // local; rotation in degrees, z is the 2D angle
};

struct TemplateFieldValue {
    size_t field;  // index into ComponentType::fields
    Json value;
};

struct TemplateComponent {
    std::string place;  // where it stands in its file: "children[1].components[0]"
    const ComponentType* type = nullptr;
    std::string id;
    std::optional<bool> enabled;
    std::vector<TemplateFieldValue> fields;  // in file order
};

// A change to an object inside an instance of another template.
struct TemplateOverride {
    std::string place;  // "children[2].overrides[0]"
    std::string path;   // names below the instance's root, "" for the root itself
    TemplateObjectProperties properties;
    std::optional<TemplateComponent> component;  // the fields of the first component of that type
};

struct TemplateObject {
    std::string place;  // "" for the root, "children[0].children[3]" below it
    std::string id;
    TemplateObjectProperties properties;
    // Set for an instance of another template: that template's tree, then the
    // overrides, then this entry's own properties, components and children.
    std::shared_ptr<const TemplateAsset> instanceOf;
    std::vector<TemplateOverride> overrides;
    std::vector<TemplateComponent> components;
    std::vector<TemplateObject> children;
};

struct TemplateAsset {
    std::string path;  // resource path, "Levels/level_3"
    std::string file;  // as messages name it, "Levels/level_3.json"
    TemplateObject root;

    // templates::Load, for the resource cache (ResourcesCache::Load<TemplateAsset>).
    static std::shared_ptr<TemplateAsset> Load(const std::string& path);
};

namespace templates {

// Parses the template at resource path `path` and every template it places.
// On refusal returns null and, when `error` is given, the one message there;
// nothing is logged.
std::shared_ptr<TemplateAsset> Parse(std::string_view path, std::string* error = nullptr);
// The same for a template in any file (a level being made, outside the asset
// folders); the templates it places are found under the asset folders.
std::shared_ptr<TemplateAsset> ParseFile(const std::string& file, std::string* error = nullptr);
// Parse, with a refusal written to the log.
std::shared_ptr<TemplateAsset> Load(std::string_view path);

// Builds the whole tree under `parent` (a root of the current scene when
// null), sets every field and override, and only then activates it as the
// template declares, so that every component sees its fields in Awake.
// Returns the root, or null after logging the refusal; a refused template
// leaves nothing behind.
GameObject* Instantiate(const TemplateAsset& asset, GameObject* parent = nullptr);
// Load and Instantiate in one step.
GameObject* Instantiate(std::string_view path, GameObject* parent = nullptr);
// Instantiate into `scene` without logging; `activate` false leaves the new
// root inactive so that nothing runs (a check).
GameObject* Instantiate(const TemplateAsset& asset, Scene& scene, GameObject* parent, bool activate,
                        std::string* error);

// The whole check of a template, as Instantiate does it, in a scene of its
// own that is thrown away: the refusal message, or nothing when it is sound.
std::optional<std::string> Validate(std::string_view path);

// Every template under the asset folders, checked as the game would use it.
// A template that another one places is checked in that context (its
// required fields may be left to the placing template); the others are
// checked whole. JSON files that are not templates (no "components",
// "children" or "template" at the top, and placed by no template) are passed
// over.
struct TemplateSurvey {
    std::vector<std::string> checked;   // resource paths, in path order
    std::vector<std::string> refusals;  // one message per refused template
    std::vector<std::string> skipped;   // files that are not templates
};
// `roots` (resource folders, so that templates find what they place) default
// to resources::Roots().
TemplateSurvey Survey(const std::vector<std::string>& roots = {});

// A copy of `original` and its subtree under `parent` (a root of the
// original's scene when null): names, tags, layers, local transforms, active
// and enabled flags, and every declared field of every registered component.
// References into the subtree point at the copies; others stay. The copy is
// activated only after its fields are set. State that is not a declared
// field starts at its default; components of unregistered types are left out
// with a warning.
GameObject* Clone(const GameObject& original, GameObject* parent = nullptr);

}  // namespace templates
}  // namespace engine
