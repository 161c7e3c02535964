// The check of every template under the asset folders (the level validator's
// first step).
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "platform/engine/core/scene.h"
#include "platform/engine/json_text.h"
#include "platform/engine/resources.h"
#include "platform/engine/templates.h"

namespace engine::templates {

namespace {

namespace fs = std::filesystem;

bool LooksLikeTemplate(const std::string& text) {
    auto j = json::Parse(text, nullptr, /*ignoreComments=*/true);
    if (!j) return true;  // unreadable JSON is reported, whatever it was meant to be
    return j->is_object() && (j->contains("components") || j->contains("children") || j->contains("template"));
}

void CollectPlaced(const TemplateObject& o, std::set<std::string>& placed) {
    if (o.instanceOf && placed.insert(o.instanceOf->path).second) CollectPlaced(o.instanceOf->root, placed);
    for (auto& c : o.children) CollectPlaced(c, placed);
}

}  // namespace

TemplateSurvey Survey(const std::vector<std::string>& roots) {
    TemplateSurvey survey;
    // Resource path -> file; an earlier folder hides the same path in a later one, as for loading.
    std::map<std::string, fs::path> files;
    for (const auto& root : roots.empty() ? resources::Roots() : roots) {
        std::error_code ec;
        if (!fs::is_directory(root, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
            std::string path = fs::relative(it->path(), root, ec).replace_extension().generic_string();
            files.emplace(path, it->path());
        }
    }

    std::map<std::string, std::shared_ptr<const TemplateAsset>> parsed;
    std::map<std::string, std::string> refused;
    std::set<std::string> placed;
    std::map<std::string, std::string> passedOver;
    for (auto& [path, file] : files) {
        auto text = resources::ReadText(file.string());
        if (!text || !LooksLikeTemplate(*text)) {
            passedOver[path] = file.string();
            continue;
        }
        survey.checked.push_back(path);
        std::string error;
        if (auto asset = Parse(path, &error)) {
            parsed[path] = asset;
            CollectPlaced(asset->root, placed);
        } else {
            refused[path] = error;
        }
    }
    for (auto& [path, asset] : parsed) {
        if (placed.count(path)) continue;
        Scene scratch;
        std::string error;
        if (!Instantiate(*asset, scratch, nullptr, false, &error)) refused[path] = error;
    }
    for (auto& [path, message] : refused) survey.refusals.push_back(message);
    // A file too plain to look like a template is one when a template places it.
    for (auto& [path, file] : passedOver) {
        if (placed.count(path))
            survey.checked.push_back(path);
        else
            survey.skipped.push_back(file);
    }
    std::sort(survey.checked.begin(), survey.checked.end());
    return survey;
}

}  // namespace engine::templates
