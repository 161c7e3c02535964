#pragma once
// A level template played from any file (`handhold --level-file PATH`), so
// that a level can be tried while it is being made, without a rebuild.
#include <memory>
#include <optional>
#include <string>

namespace engine {
struct TemplateAsset;
}

// The template in `file`, checked as the game would build it and holding a
// `Level` on its root; null with one line in `error` when it cannot be played.
std::shared_ptr<const engine::TemplateAsset> LoadLevelFile(const std::string& file, std::string* error);

// The level number a file's name gives ("level_13.json" gives 13), if any.
std::optional<int> LevelNumberOfFile(const std::string& file);
