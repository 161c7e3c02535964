/*
 * Loads a level template from a file and reads level numbers from file names. A template is
 * accepted only after a trial build shows that it instantiates and has a Level on its root.
 */
#include "gameplay/level_file.h"

#include <cstdio>
#include <filesystem>

#include "gameplay/level.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/templates.h"
#include "shell/store/local_store.h"

std::shared_ptr<const engine::TemplateAsset> LoadLevelFile(const std::string& file, std::string* error) {
    std::string why;
    auto asset = engine::templates::ParseFile(file, &why);
    if (asset) {
        // Built once in a scene of its own, asleep: the fields and the
        // required references are checked as a real load checks them.
        engine::Scene scratch;
        engine::GameObject* root = engine::templates::Instantiate(*asset, scratch, nullptr, false, &why);
        if (root && !root->GetComponent<Level>()) {
            why = asset->file + ": not a level (its root has no Level component)";
            // Dropping the pointer is what rejects the file; the trial object belongs to the
            // scratch scene.
            root = nullptr;
        }
        if (root) return asset;
    }
    // The reason is written only on failure, and the caller may pass null.
    if (error) *error = why;
    return nullptr;
}

std::optional<int> LevelNumberOfFile(const std::string& file) {
    std::string stem = std::filesystem::path(file).stem().string();
    int level = 0;
    char rest = 0;
    // The extra %c catches trailing text: "level_12" converts one value and passes, "level_12b"
    // converts two and is refused. Only the last extension is stripped before, so
    // "level_12.old.txt" fails too, while "level_007" gives 7.
    if (std::sscanf(stem.c_str(), "level_%d%c", &level, &rest) != 1) return std::nullopt;
    if (level < 1 || level > LocalStore::TotalLevel) return std::nullopt;
    return level;
}
