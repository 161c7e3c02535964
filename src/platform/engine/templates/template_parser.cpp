// Reading template files into TemplateAssets. Everything that can be checked
// without building objects is checked here: the JSON itself, the keys of every
// entry, component types and field names, ids, and the templates an entry
// places (found, sound, and not placing themselves again).
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <mutex>

#include "platform/engine/json_text.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/templates.h"
#include "platform/engine/templates/refusal.h"

namespace engine::templates {

using detail::At;
using detail::Join;
using detail::Refusal;
using detail::Suggestion;

namespace {

const std::vector<std::string> kObjectKeys = {"name",  "tag", "layer",    "active",     "position", "rotation",
                                              "scale", "id",  "template", "components", "children", "overrides"};
const std::vector<std::string> kComponentKeys = {"type", "id", "enabled", "fields"};
const std::vector<std::string> kOverrideKeys = {"path",  "type",   "enabled",  "fields",   "name", "tag",
                                                "layer", "active", "position", "rotation", "scale"};

bool Contains(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// Line and column (both from 1) of the last character the JSON reader took
// in, stepping back over the white space it read past.
std::string LineAndColumn(const std::string& text, size_t byte) {
    if (text.empty()) return "line 1, column 1";
    size_t i = std::min(byte == 0 ? 0 : byte - 1, text.size() - 1);
    while (i > 0 && std::isspace(static_cast<unsigned char>(text[i]))) --i;
    size_t line = 1, column = 1;
    for (size_t k = 0; k < i; ++k) {
        if (text[k] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The reader's own words without its prefix and its idea of the position.
std::string JsonProblem(const std::string& what) {
    size_t column = what.find("column ");
    size_t colon = column == std::string::npos ? std::string::npos : what.find(": ", column);
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

// A template placed by others (a prefab) is parsed once per run, not once for
// every template that places it: levels and scenes share most of theirs.
// What a placed template was made of, every file it took in directly or
// deeper, is kept with it; it is served again only while each of those paths
// still finds the same file with the same text, so an edited, shadowed or
// removed file is parsed afresh (and refused as a fresh parse would).
struct Ingredient {
    std::string path;  // as placed, "Prefabs/Node"
    std::string file;  // what resources::Find gave for it
    std::string key;   // the file, canonical
    std::string text;
};
using Ingredients = std::vector<Ingredient>;

struct Placed {
    std::shared_ptr<TemplateAsset> asset;
    std::shared_ptr<const Ingredients> ingredients;  // the template's own file first
};

class PlacedCache {
public:
    static PlacedCache& Get() {
        static PlacedCache cache;
        return cache;
    }
    std::optional<Placed> Find(const std::string& key) {
        std::lock_guard lock(mutex_);
        auto it = entries_.find(key);
        if (it == entries_.end()) return std::nullopt;
        return it->second;
    }
    void Keep(const std::string& key, Placed placed) {
        std::lock_guard lock(mutex_);
        entries_[key] = std::move(placed);
    }

private:
    std::mutex mutex_;  // parses run on worker threads too
    std::map<std::string, Placed> entries_;
};

bool StillTheSame(const Ingredients& ingredients) {
    for (const Ingredient& i : ingredients) {
        auto file = resources::Find(i.path, {".json"});
        if (!file || *file != i.file) return false;
        auto text = resources::ReadText(i.file);
        if (!text || *text != i.text) return false;
    }
    return true;
}

class Parser {
public:
    std::shared_ptr<TemplateAsset> ParsePath(std::string_view path) {
        auto file = resources::Find(path, {".json"});
        if (!file) throw Refusal{"no template \"" + std::string(path) + "\" under the asset folders"};
        return ParseFile(std::string(path), *file);
    }

    // A template outside the asset folders, named by its file; what it places
    // still comes from the asset folders.
    std::shared_ptr<TemplateAsset> ParseAnyFile(const std::string& file) {
        namespace fs = std::filesystem;
        std::error_code ec;
        if (!fs::exists(file, ec)) throw Refusal{file + ": no such file"};
        if (!fs::is_regular_file(file, ec)) throw Refusal{file + ": not a file"};
        auto size = fs::file_size(file, ec);
        if (ec) throw Refusal{file + ": cannot be read"};
        if (size > kMaxTemplateBytes)
            throw Refusal{file + ": too large for a template (" + std::to_string(size) + " bytes, at most " +
                          std::to_string(kMaxTemplateBytes) + ")"};
        return ParseFile(file, file);
    }

private:
    // No hand-made template comes near this; a bigger file is not one.
    static constexpr std::uintmax_t kMaxTemplateBytes = 16u << 20;

    // The template being read: its messages' file name and the ids seen so far.
    struct FileState {
        std::string display;
        std::map<std::string, std::string> idPlaces;
        std::vector<std::shared_ptr<const Ingredients>> placed;  // of the templates it places
    };

    static std::string ResourcePath(const std::string& path) {
        std::filesystem::path p(path);
        return p.extension() == ".json" ? p.replace_extension().generic_string() : path;
    }

    std::shared_ptr<TemplateAsset> ParseFile(const std::string& path, const std::string& file) {
        std::string key = std::filesystem::weakly_canonical(file).string();
        if (auto it = done_.find(key); it != done_.end()) return it->second;
        return ParseText(path, file, key, resources::ReadText(file));
    }

    std::shared_ptr<TemplateAsset> ParseText(const std::string& path, const std::string& file, const std::string& key,
                                             const std::optional<std::string>& text) {
        auto asset = std::make_shared<TemplateAsset>();
        asset->path = ResourcePath(path);
        asset->file = asset->path + std::filesystem::path(file).extension().string();
        FileState state{asset->file, {}, {}};

        if (!text) throw Refusal{asset->file + ": cannot be read"};
        json::ParseError bad;
        auto parsed = json::Parse(*text, &bad, /*ignoreComments=*/true);
        if (!parsed) {
            throw Refusal{(bad.byte ? At(asset->file, LineAndColumn(*text, *bad.byte)) : asset->file) + ": " +
                          JsonProblem(bad.message)};
        }
        const Json& json = *parsed;

        loading_.push_back({key, asset->path});
        asset->root = ParseObject(json, "", state);
        loading_.pop_back();
        done_[key] = asset;
        // Its own file first, then what the templates it places were made of.
        auto made = std::make_shared<Ingredients>();
        made->push_back({path, file, key, *text});
        for (const auto& placed : state.placed)
            for (const Ingredient& i : *placed) made->push_back(i);
        ingredients_[asset.get()] = std::move(made);
        return asset;
    }

    [[noreturn]] static void Fail(const FileState& f, const std::string& place, const std::string& problem) {
        throw Refusal{At(f.display, place) + ": " + problem};
    }

    static void CheckKeys(const Json& j, const std::vector<std::string>& allowed, const std::string& place,
                          const FileState& f) {
        for (auto& [key, _] : j.items())
            if (!Contains(allowed, key)) Fail(f, place, "unknown key \"" + key + "\"" + Suggestion(key, allowed));
    }

    static const Json& Array(const Json& j, const std::string& key, const std::string& place, const FileState& f) {
        const Json& a = j.at(key);
        if (!a.is_array()) Fail(f, Join(place, key), "expected a list");
        return a;
    }

    static std::string Text(const Json& j, const std::string& place, const FileState& f) {
        if (!j.is_string()) Fail(f, place, "expected a text");
        return j.get<std::string>();
    }

    static Vec3 Floats(const Json& j, size_t min, size_t max, Vec3 defaults, const std::string& place,
                       const FileState& f) {
        Vec3 v = defaults;
        try {
            ReadFloats(j, &v.x, min, max);
        } catch (const FieldError& e) {
            Fail(f, place, e.what());
        }
        return v;
    }

    static float Float(const Json& j, const std::string& place, const FileState& f) {
        float v = 0;
        try {
            v = ReadFloatField(j);
        } catch (const FieldError& e) {
            Fail(f, place, e.what());
        }
        return v;
    }

    static int Integer(const Json& j, const std::string& place, const FileState& f) {
        int v = 0;
        try {
            v = ReadIntField(j);
        } catch (const FieldError& e) {
            Fail(f, place, e.what());
        }
        return v;
    }

    static void ParseProperties(const Json& j, const std::string& place, const FileState& f,
                                TemplateObjectProperties& p) {
        if (j.contains("name")) p.name = Text(j["name"], Join(place, "name"), f);
        if (j.contains("tag")) p.tag = Text(j["tag"], Join(place, "tag"), f);
        if (j.contains("layer")) {
            p.layer = Integer(j["layer"], Join(place, "layer"), f);
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) Fail(f, Join(place, "active"), "expected true or false");
            p.active = j["active"].get<bool>();
        }
        if (j.contains("position")) p.position = Floats(j["position"], 2, 3, {}, Join(place, "position"), f);
        if (j.contains("rotation")) {
            const Json& r = j["rotation"];
            p.rotation = r.is_number() ? Vec3{0, 0, Float(r, Join(place, "rotation"), f)}
                                       : Floats(r, 3, 3, {}, Join(place, "rotation"), f);
        }
        if (j.contains("scale")) {
            const Json& s = j["scale"];
            float k = s.is_number() ? Float(s, Join(place, "scale"), f) : 1;
            p.scale = s.is_number() ? Vec3{k, k, k} : Floats(s, 2, 3, {1, 1, 1}, Join(place, "scale"), f);
        }
    }

    static void ParseId(const Json& j, const std::string& place, FileState& f, std::string& id) {
        if (!j.contains("id")) return;
        id = Text(j["id"], Join(place, "id"), f);
        if (id.empty() || id.find_first_of("@/") != std::string::npos)
            Fail(f, Join(place, "id"), "an id is a non-empty name without '@' or '/'");
        auto [it, fresh] = f.idPlaces.emplace(id, place.empty() ? "the root" : place);
        if (!fresh) Fail(f, Join(place, "id"), "id \"" + id + "\" is already used by " + it->second);
    }

    static const ComponentType* ComponentTypeOf(const Json& j, const std::string& place, const FileState& f) {
        if (!j.contains("type")) Fail(f, place, "missing \"type\"");
        std::string name = Text(j["type"], Join(place, "type"), f);
        const ComponentType* type = TypeRegistry::Get().Find(name);
        if (!type) {
            std::vector<std::string> known;
            for (auto* t : TypeRegistry::Get().All()) known.push_back(t->name);
            Fail(f, place, "unknown component type \"" + name + "\"" + Suggestion(name, known));
        }
        return type;
    }

    // The parts of a component entry an override shares: type, enabled, fields.
    static TemplateComponent ParseComponentBody(const Json& j, const std::string& place, const FileState& f) {
        TemplateComponent c;
        c.type = ComponentTypeOf(j, place, f);
        c.place = place + " (" + c.type->name + ")";
        if (j.contains("enabled")) {
            if (!j["enabled"].is_boolean()) Fail(f, Join(c.place, "enabled"), "expected true or false");
            c.enabled = j["enabled"].get<bool>();
        }
        if (j.contains("fields")) {
            const Json& fields = j["fields"];
            std::string fieldsPlace = Join(c.place, "fields");
            if (!fields.is_object()) Fail(f, fieldsPlace, "expected an object of field values");
            const auto& declared = c.type->fields;
            c.fields.reserve(fields.size());
            for (auto& item : fields.items()) {
                // Named, not a structured binding: the lambda below reads it (clang 14).
                const std::string& key = item.key();
                const Json& value = item.value();
                auto it = std::find_if(declared.begin(), declared.end(),
                                       [&](const FieldSpec& d) { return d.name == key; });
                if (it == declared.end()) {
                    std::vector<std::string> names;
                    for (const auto& d : declared) names.push_back(d.name);
                    Fail(f, fieldsPlace, "unknown field \"" + key + "\"" + Suggestion(key, names));
                }
                c.fields.push_back({static_cast<size_t>(it - declared.begin()), value});
            }
        }
        return c;
    }

    static TemplateComponent ParseComponent(const Json& j, const std::string& place, FileState& f) {
        if (!j.is_object()) Fail(f, place, "expected an object");
        CheckKeys(j, kComponentKeys, place, f);
        TemplateComponent c = ParseComponentBody(j, place, f);
        ParseId(j, place, f, c.id);
        return c;
    }

    static TemplateOverride ParseOverride(const Json& j, const std::string& place, const FileState& f) {
        if (!j.is_object()) Fail(f, place, "expected an object");
        CheckKeys(j, kOverrideKeys, place, f);
        TemplateOverride o;
        o.place = place;
        if (j.contains("path")) o.path = Text(j["path"], Join(place, "path"), f);
        ParseProperties(j, place, f, o.properties);
        if (j.contains("type"))
            o.component = ParseComponentBody(j, place, f);
        else if (j.contains("fields") || j.contains("enabled"))
            Fail(f, place, "an override of fields names the component's \"type\"");
        return o;
    }

    std::shared_ptr<const TemplateAsset> ParseNested(const Json& j, const std::string& place, FileState& f) {
        std::string path = Text(j, Join(place, "template"), f);
        // A finished template cannot be part of a cycle; most placements end here.
        if (auto it = byPath_.find(path); it != byPath_.end()) {
            f.placed.push_back(ingredients_.at(it->second.get()));
            return it->second;
        }
        auto file = resources::Find(path, {".json"});
        if (!file) Fail(f, Join(place, "template"), "no template \"" + path + "\" under the asset folders");
        std::string key = std::filesystem::weakly_canonical(*file).string();
        auto open = std::find_if(loading_.begin(), loading_.end(), [&](auto& l) { return l.first == key; });
        if (open != loading_.end()) {
            std::string chain;
            for (auto it = open; it != loading_.end(); ++it) chain += it->second + " -> ";
            Fail(f, Join(place, "template"), "instance cycle " + chain + ResourcePath(path));
        }
        std::string cacheKey = key + "\n" + ResourcePath(path);
        std::shared_ptr<TemplateAsset> asset;
        if (auto it = done_.find(key); it != done_.end()) {
            asset = it->second;
        } else if (auto kept = PlacedCache::Get().Find(cacheKey); kept && Reusable(*kept->ingredients)) {
            asset = kept->asset;
            done_[key] = asset;
            ingredients_[asset.get()] = kept->ingredients;
        } else {
            try {
                asset = ParseFile(path, *file);
            } catch (const Refusal& nested) {
                Fail(f, place, nested.message);
            }
            PlacedCache::Get().Keep(cacheKey, {asset, ingredients_.at(asset.get())});
        }
        f.placed.push_back(ingredients_.at(asset.get()));
        return byPath_[path] = asset;
    }

    // A kept template serves this parse when none of its files changed and
    // none of them is being read now (then a fresh parse reports the cycle).
    bool Reusable(const Ingredients& ingredients) const {
        for (const Ingredient& i : ingredients)
            if (std::any_of(loading_.begin(), loading_.end(), [&](auto& l) { return l.first == i.key; })) return false;
        return StillTheSame(ingredients);
    }

    TemplateObject ParseObject(const Json& j, const std::string& place, FileState& f) {
        if (!j.is_object()) Fail(f, place, "expected an object");
        CheckKeys(j, kObjectKeys, place, f);
        TemplateObject o;
        o.place = place;
        ParseProperties(j, place, f, o.properties);
        ParseId(j, place, f, o.id);
        if (j.contains("template")) o.instanceOf = ParseNested(j["template"], place, f);
        if (j.contains("overrides")) {
            if (!o.instanceOf) Fail(f, Join(place, "overrides"), "only an instance of another template has overrides");
            const Json& list = Array(j, "overrides", place, f);
            o.overrides.reserve(list.size());
            for (size_t i = 0; i < list.size(); ++i)
                o.overrides.push_back(ParseOverride(list[i], Join(place, "overrides[" + std::to_string(i) + "]"), f));
        }
        if (j.contains("components")) {
            const Json& list = Array(j, "components", place, f);
            o.components.reserve(list.size());
            for (size_t i = 0; i < list.size(); ++i)
                o.components.push_back(
                    ParseComponent(list[i], Join(place, "components[" + std::to_string(i) + "]"), f));
        }
        if (j.contains("children")) {
            const Json& list = Array(j, "children", place, f);
            o.children.reserve(list.size());
            for (size_t i = 0; i < list.size(); ++i)
                o.children.push_back(ParseObject(list[i], Join(place, "children[" + std::to_string(i) + "]"), f));
        }
        return o;
    }

    // Parsed in this run, by file, so that a template placed many times is read once.
    std::map<std::string, std::shared_ptr<TemplateAsset>> done_;
    // The same by the path a template gave, which spares the file look-up.
    std::map<std::string, std::shared_ptr<TemplateAsset>> byPath_;
    // What each template parsed or reused in this run was made of.
    std::map<const TemplateAsset*, std::shared_ptr<const Ingredients>> ingredients_;
    // The files being read, outermost first (file, resource path): a cycle shows here.
    std::vector<std::pair<std::string, std::string>> loading_;
};

}  // namespace

std::shared_ptr<TemplateAsset> Parse(std::string_view path, std::string* error) {
    try {
        return Parser().ParsePath(path);
    } catch (const Refusal& r) {
        if (error) *error = r.message;
        return nullptr;
    }
}

std::shared_ptr<TemplateAsset> ParseFile(const std::string& file, std::string* error) {
    try {
        return Parser().ParseAnyFile(file);
    } catch (const Refusal& r) {
        if (error) *error = r.message;
        return nullptr;
    }
}

std::shared_ptr<TemplateAsset> Load(std::string_view path) {
    std::string error;
    auto asset = Parse(path, &error);
    if (!asset) log::Error("{}", error);
    return asset;
}

}  // namespace engine::templates

namespace engine {

std::shared_ptr<TemplateAsset> TemplateAsset::Load(const std::string& path) { return templates::Load(path); }

}  // namespace engine
