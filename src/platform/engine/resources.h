#pragma once
// Resource paths such as "Levels/level_7" or "Sounds/sfx_win" name files under
// the asset folders; the extension is found here.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::resources {

// Where an installed game keeps its assets, from the folder that holds the
// executable's folder: PREFIX/bin/handhold reads PREFIX/share/handhold/assets.
inline constexpr const char* kInstalledAssets = "share/handhold/assets";

// Folders searched in order: any added with AddRoot first, then the assets
// installed beside the executable (kInstalledAssets) when they exist, else
// the generated assets of the build and the source assets.
void AddRoot(const std::string& dir);
std::vector<std::string> Roots();

// The file for `path` with the first of `extensions` (".json", ".svg", ...)
// that exists, or nothing. A path that already has its extension is found as is.
std::optional<std::string> Find(std::string_view path, const std::vector<std::string>& extensions);
// The whole file as text, or nothing.
std::optional<std::string> ReadText(const std::string& file);

}  // namespace engine::resources
