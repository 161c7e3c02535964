#include "platform/engine/resources.h"

#include <cstdio>
#include <filesystem>

namespace engine::resources {

namespace {
std::vector<std::string>& extraRoots() {
    static std::vector<std::string> roots;
    return roots;
}
bool Safe(std::string_view path) {
    // Resource paths stay inside the asset folders.
    return !path.empty() && path.front() != '/' && path.find("..") == std::string_view::npos;
}
}  // namespace

void AddRoot(const std::string& dir) {
    auto& r = extraRoots();
    for (auto& d : r)
        if (d == dir) return;
    r.insert(r.begin(), dir);
}

std::optional<std::string> InstalledRoot() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return std::nullopt;
    fs::path dir = exe.parent_path().parent_path() / kInstalledAssets;
    if (!fs::is_directory(dir, ec)) return std::nullopt;
    return fs::weakly_canonical(dir, ec).string();
}

std::vector<std::string> Roots() {
    std::vector<std::string> roots = extraRoots();
    // An installed (or copied) game carries its assets beside itself; the
    // folders of the build it came from are only for running from the build.
    static const std::optional<std::string> installed = InstalledRoot();
    if (installed) {
        roots.push_back(*installed);
        return roots;
    }
#ifdef HANDHOLD_GENERATED_ASSETS
    roots.push_back(HANDHOLD_GENERATED_ASSETS);
#endif
#ifdef HANDHOLD_SOURCE_ASSETS
    roots.push_back(HANDHOLD_SOURCE_ASSETS);
#endif
    return roots;
}

std::optional<std::string> Find(std::string_view path, const std::vector<std::string>& extensions) {
    if (!Safe(path)) return std::nullopt;
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& root : Roots()) {
        fs::path base = fs::path(root) / std::string(path);
        if (base.has_extension() && fs::is_regular_file(base, ec)) return base.string();
        for (const auto& ext : extensions) {
            fs::path p = base;
            p += ext;
            if (fs::is_regular_file(p, ec)) return p.string();
        }
    }
    return std::nullopt;
}

std::optional<std::string> ReadText(const std::string& file) {
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return std::nullopt;
    // Read to the end in blocks: the size a file claims is not trusted.
    std::string text;
    char block[1 << 14];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, in)) > 0) text.append(block, got);
    std::fclose(in);
    return text;
}

}  // namespace engine::resources
