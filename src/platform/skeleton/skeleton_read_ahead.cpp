/*
 * Walks a template's object tree, through the templates its objects place, and sorts the skeleton
 * paths it meets into two lists by whether their object starts out active. Finder does the walk
 * and carries the active flag from parent to child; the free functions before it resolve flags and
 * names that an object may take from the template it places. SkeletonFilesOf returns the lists,
 * and PreloadSkeletonsOf queues the soon list ahead of the later one.
 */
#include "platform/skeleton/skeleton_read_ahead.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <typeindex>

#include "platform/engine/templates.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/skeleton/skeleton_data.h"

namespace skeleton {

namespace {

// An object's own active flag: its entry's, else that of the template it places.
bool ActiveFlag(const engine::TemplateObject& o) {
    if (o.properties.active) return *o.properties.active;
    // Follows the chain of placed templates until one sets the flag; an object with no flag
    // anywhere counts as active.
    return o.instanceOf ? ActiveFlag(o.instanceOf->root) : true;
}

std::optional<std::string> NameOf(const engine::TemplateObject& o) {
    if (o.properties.name) return o.properties.name;
    return o.instanceOf ? NameOf(o.instanceOf->root) : std::nullopt;
}

// Whether the object an override's path names below a placed root is active
// there; nothing when the path is not followed (the placed root's flag holds then).
std::optional<bool> ActiveAt(const engine::TemplateObject& placedRoot, std::string_view path) {
    const engine::TemplateObject* at = &placedRoot;
    // The flag of placedRoot itself is not looked at, so an empty path gives true.
    bool active = true;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const engine::TemplateObject* next = nullptr;
        // The object's own children are searched first, then those of the template it places, and
        // so on down the chain; the first match wins.
        for (const engine::TemplateObject* o = at; o && !next; o = o->instanceOf ? &o->instanceOf->root : nullptr)
            for (const engine::TemplateObject& child : o->children)
                if (NameOf(child) == name) {
                    next = &child;
                    break;
                }
        if (!next) return std::nullopt;
        at = next;
        active = active && ActiveFlag(*at);
    }
    return active;
}

class Finder {
public:
    TemplateSkeletons found;

    // `active`: whether the object is active as placed, its parents' flags included.
    void Object(const engine::TemplateObject& o, bool active) {
        // The placed root is this same object, so it takes the flag already worked out here.
        // Applying the template root's own flag again would undo an entry that overrides it.
        if (o.instanceOf) Object(o.instanceOf->root, active);
        for (const engine::TemplateOverride& ov : o.overrides) {
            if (!ov.component) continue;
            bool shown = ov.path.empty() || !o.instanceOf ? true : ActiveAt(o.instanceOf->root, ov.path).value_or(true);
            if (ov.properties.active) shown = *ov.properties.active;
            Component(*ov.component, active && shown);
        }
        for (const engine::TemplateComponent& c : o.components) Component(c, active);
        for (const engine::TemplateObject& child : o.children) Object(child, active && ActiveFlag(child));
    }

private:
    void Component(const engine::TemplateComponent& c, bool active) {
        if (!c.type || c.type->type != std::type_index(typeid(SkeletonAnimation))) return;
        // `field` is an index into the type's field list, so it is checked against the size before
        // the name is read.
        for (const engine::TemplateFieldValue& f : c.fields)
            if (f.field < c.type->fields.size() && c.type->fields[f.field].name == "skeletonData" &&
                f.value.is_string())
                Add(f.value.get<std::string>(), active);
    }

    void Add(const std::string& path, bool soon) {
        if (path.empty()) return;
        auto has = [&](const std::vector<std::string>& list) {
            return std::find(list.begin(), list.end(), path) != list.end();
        };
        // Soon wins over later: a path met hidden, then active, moves to the end of `soon`, and a
        // further hidden use changes nothing.
        if (has(found.soon)) return;
        if (soon) {
            // Met hidden first, shown elsewhere: it is wanted soon.
            found.later.erase(std::remove(found.later.begin(), found.later.end(), path), found.later.end());
            found.soon.push_back(path);
        } else if (!has(found.later)) {
            found.later.push_back(path);
        }
    }
};

}  // namespace

TemplateSkeletons SkeletonFilesOf(const engine::TemplateAsset& asset) {
    Finder finder;
    finder.Object(asset.root, ActiveFlag(asset.root));
    // A member of a local is not moved implicitly on return; without the move both lists would be
    // copied.
    return std::move(finder.found);
}

void PreloadSkeletonsOf(const engine::TemplateAsset& asset) {
    TemplateSkeletons files = SkeletonFilesOf(asset);
    for (const std::string& path : files.soon) PreloadSkeletonData(path, engine::read_ahead::Rank::Soon);
    for (const std::string& path : files.later) PreloadSkeletonData(path, engine::read_ahead::Rank::Later);
}

}  // namespace skeleton
