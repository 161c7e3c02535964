#pragma once
// The rules every #include in src/ keeps, and the layers they are measured
// against (docs/architecture.md draws the same picture):
//   - game code (everything outside src/platform) never includes a library
//     header: only the C++ standard library, and the libraries through our
//     own platform headers;
//   - a public platform header brings in no library beyond the two that game
//     code uses through it (nlohmann's JSON value and fmt's formatting);
//   - no layer includes a layer above it, nor a sibling of its own layer;
//   - a header in an internal/ folder is included only from its own module;
//   - every folder of src/ lies in a layer, and project headers are named by
//     their path from src/.
#include <string>
#include <vector>

namespace layers {

struct SourceFile {
    std::string path;  // from src/, e.g. "gameplay/level.cpp"
    std::string text;
};

struct Violation {
    std::string file;  // from src/
    int line = 0;
    std::string include;  // as written, with its <> or ""
    std::string rule;     // which rule it breaks and why
};

// `exists(path)` tells whether src/<path> is a file of the tree.
template <class Exists>
std::vector<Violation> Check(const std::vector<SourceFile>& files, Exists exists);

// The module a file of src/ belongs to ("level_objects/traps/trap.cpp" ->
// "level_objects"), or "" when its folder lies in no layer.
std::string ModuleOf(const std::string& path);
// 1 for the bottom layer; 0 for a module of no layer.
int LayerOf(const std::string& module);

// "file:line: includes X: rule" for a failure message.
std::string Describe(const Violation& v);

// Every .h and .cpp under `srcDir`, with paths from it.
std::vector<SourceFile> ReadTree(const std::string& srcDir);

// The implementation of Check behind a plain function.
std::vector<Violation> CheckFiles(const std::vector<SourceFile>& files, bool (*exists)(const std::string&, void*),
                                  void* user);

template <class Exists>
std::vector<Violation> Check(const std::vector<SourceFile>& files, Exists exists) {
    return CheckFiles(
        files, [](const std::string& p, void* user) { return (*static_cast<Exists*>(user))(p); }, &exists);
}

}  // namespace layers
