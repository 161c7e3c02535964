/*
 * Checks the include lines of a source tree against a fixed table of layers, working on the text
 * alone. ReadTree loads the files; CheckFiles finds each file's module from its folder, scans its
 * includes and judges each one by the two modules' layers; Describe turns a violation into a
 * message. A caller-supplied test tells project headers from library headers. Layer numbers start
 * at 1 at the bottom, and 0 means that a path belongs to no layer.
 */
#include "layers/include_rules.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace layers {
namespace {

// The layers from the bottom up. Modules of one layer are siblings: they
// include the layers below them and never each other. A module with
// `subfolders` takes its folders in (level_objects/traps is level_objects).
struct Module {
    // Path from src/ without a trailing slash. It is also the module's name in messages and in the
    // allowances.
    const char* folder;
    // When false only the folder itself matches, so a new folder below it needs its own entry.
    bool subfolders = false;
};
struct Layer {
    const char* name;
    std::vector<Module> modules;
};

// Position is the rule: a layer's number is its index plus one, so moving an entry changes which
// includes are legal. Because folders match exactly, platform/engine/core can lie below
// platform/engine, and platform/engine/ui above it.
const std::vector<Layer>& Layers() {
    static const std::vector<Layer> layers = {
        {"object model", {{"platform/engine/core"}}},
        {"engine services", {{"platform/engine"}, {"platform"}}},
        {"window and system events", {{"platform/engine/window"}}},
        {"engine subsystems",
         {{"platform/engine/audio"},
          {"platform/engine/physics"},
          {"platform/engine/render"},
          {"platform/engine/templates"},
          {"platform/tween"},
          {"platform/net"},
          {"platform/ads"},
          {"platform/analytics"},
          {"platform/attribution"},
          {"platform/messaging"},
          {"platform/social"}}},
        {"input and subsystems on render or net",
         {{"platform/engine/input"}, {"platform/skeleton"}, {"platform/remote_config"}}},
        {"user interface", {{"platform/engine/ui"}}},
        {"main loop and video", {{"platform/engine/loop"}, {"platform/video"}}},
        {"demo scenes", {{"demos"}}},
        {"local store", {{"shell/store"}}},
        {"game helpers", {{"shell/core"}}},
        {"game audio", {{"shell/audio"}}},
        {"game state", {{"shell/state"}}},
        {"services", {{"services"}}},
        {"game widgets", {{"shell/ui"}}},
        {"level objects", {{"level_objects", true}}},
        {"gameplay", {{"gameplay"}}},
        {"screens", {{"shell/screens"}}},
        {"game app", {{"shell"}}},
        {"app", {{"app"}}},
    };
    return layers;
}

// Where a controller and the view or the pieces it drives call each other,
// the call upwards stays in a .cpp file; the headers keep the direction.
struct Allowance {
    // Both ends are module names as written in the layer table, and the permission runs one way.
    const char* from;
    const char* to;
    // Quoted in the message when a header tries to use the allowance, so it should read well
    // inside brackets.
    const char* reason;
};
// Only upward includes need an entry. The opposite direction, such as gameplay including
// level_objects, is already legal because it points down.
const std::vector<Allowance>& Allowances() {
    static const std::vector<Allowance> list = {
        {"level_objects", "gameplay",
         "a level object reports to the game controller and the player it acts on (a coin taken, a trap sprung, "
         "a switch thrown)"},
        {"gameplay", "shell/screens", "the game controller opens the level's end screens (the win popup, the fade)"},
        {"shell/ui", "gameplay", "the money effect adds the coins it flies to the game controller's count"},
    };
    return list;
}

// The two libraries game code reaches through our own headers
// (platform/engine/json_text.h and platform/engine/log.h).
bool IsWrappedLibrary(const std::string& name) {
    // Whole names are compared, so another header of the same libraries does not pass.
    return name == "nlohmann/json.hpp" || name == "nlohmann/json_fwd.hpp" || name == "spdlog/fmt/fmt.h";
}

// The C++ standard library: <vector>, <cstdint>, <experimental/coroutine>.
// The compiler's own <cxxabi.h> (type names for messages) counts with it.
bool IsStandardHeader(const std::string& name) {
    if (name == "cxxabi.h") return true;
    // Removes the 13 characters of "experimental/" if present; what is left must have no dot or
    // slash. So "vector" and "experimental/coroutine" pass, while "stdint.h" and "sys/types.h" do
    // not.
    std::string rest = name.rfind("experimental/", 0) == 0 ? name.substr(13) : name;
    return !rest.empty() && rest.find_first_of("./") == std::string::npos;
}

// The folder of a file, up to an internal/ folder: internal headers belong
// to the module around it.
std::string Folder(const std::string& path) {
    std::string folder;
    size_t start = 0;
    // Each turn adds the part before the next slash, so the file name after the last one is never
    // added. "platform/engine/input/internal/x.h" gives "platform/engine/input", and a file
    // directly in src/ gives an empty folder, which matches no module.
    for (size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1) {
        std::string part = path.substr(start, slash - start);
        if (part == "internal") break;
        folder += (folder.empty() ? "" : "/") + part;
    }
    return folder;
}

// The defaults are the answer for a path in no layer: number 0 and an empty name.
struct Found {
    int layer = 0;
    std::string module;
};

// Compares the whole folder, or with subfolders also its start. The added slash keeps a folder
// such as "level_objects_old" from passing as part of level_objects, while "level_objects/traps"
// does.
Found Find(const std::string& path) {
    std::string folder = Folder(path);
    const auto& layers = Layers();
    for (size_t i = 0; i < layers.size(); ++i)
        for (const Module& m : layers[i].modules) {
            std::string f = m.folder;
            if (folder == f || (m.subfolders && folder.rfind(f + "/", 0) == 0)) return {static_cast<int>(i) + 1, f};
        }
    return {};
}

bool IsInternal(const std::string& path) { return path.find("/internal/") != std::string::npos; }

bool IsPlatform(const std::string& path) { return path.rfind("platform/", 0) == 0; }

// The length test comes first, since size() - 2 would wrap around on a shorter string and compare
// would throw.
bool IsHeader(const std::string& path) { return path.size() > 2 && path.compare(path.size() - 2, 2, ".h") == 0; }

// Returns a pointer into the static list, or null when this pair, in this direction, has no
// allowance.
const Allowance* AllowanceFor(const std::string& from, const std::string& to) {
    for (const Allowance& a : Allowances())
        if (from == a.from && to == a.to) return &a;
    return nullptr;
}

struct Include {
    int line;
    bool angle;
    std::string name;
};

// Reads line by line and knows nothing of the preprocessor: an include in an inactive #if branch
// counts too. Spaces around the # and before the name are accepted. A name given by a macro or
// lacking its closing mark is skipped. Lines are numbered from 1, for use in messages.
std::vector<Include> Includes(const std::string& text) {
    std::vector<Include> out;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos || line[i] != '#') continue;
        i = line.find_first_not_of(" \t", i + 1);
        if (i == std::string::npos || line.compare(i, 7, "include") != 0) continue;
        i = line.find_first_not_of(" \t", i + 7);
        if (i == std::string::npos || (line[i] != '<' && line[i] != '"')) continue;
        char close = line[i] == '<' ? '>' : '"';
        size_t end = line.find(close, i + 1);
        if (end == std::string::npos) continue;
        out.push_back({number, line[i] == '<', line.substr(i + 1, end - i - 1)});
    }
    return out;
}

}  // namespace

// Empty for a path that lies in no layer.
std::string ModuleOf(const std::string& path) { return Find(path).module; }

// Takes a module name, not a path: "level_objects" has a layer, but "level_objects/traps" gives 0.
// Pass a path through ModuleOf first.
int LayerOf(const std::string& module) {
    const auto& layers = Layers();
    for (size_t i = 0; i < layers.size(); ++i)
        for (const Module& m : layers[i].modules)
            if (module == m.folder) return static_cast<int>(i) + 1;
    return 0;
}

// The exists callback receives the name as written and the untouched user pointer. Violations come
// out in the order of the files and their lines, at most one for each include.
std::vector<Violation> CheckFiles(const std::vector<SourceFile>& files, bool (*exists)(const std::string&, void*),
                                  void* user) {
    const auto& layers = Layers();
    std::vector<Violation> out;
    for (const SourceFile& file : files) {
        Found from = Find(file.path);
        if (from.layer == 0) {
            out.push_back({file.path, 0, "",
                           "its folder lies in no layer: add the folder to a layer in tests/layers/include_rules.cpp "
                           "and docs/architecture.md"});
            continue;
        }
        for (const Include& inc : Includes(file.text)) {
            std::string written = inc.angle ? "<" + inc.name + ">" : "\"" + inc.name + "\"";
            auto fail = [&](std::string rule) { out.push_back({file.path, inc.line, written, std::move(rule)}); };
            // Angle brackets mean a library even if a project file has that name. A quoted name
            // that does not exist is reported, which also catches paths written relative to the
            // including file.
            if (inc.angle || !exists(inc.name, user)) {
                if (!inc.angle) {
                    fail("a project header is named by its path from src/");
                } else if (IsStandardHeader(inc.name)) {
                } else if (!IsPlatform(file.path)) {
                    fail(
                        "game code never includes a library header; it uses the library through the platform's own "
                        "headers");
                } else if (IsHeader(file.path) && !IsInternal(file.path) && !IsWrappedLibrary(inc.name)) {
                    fail(
                        "a public platform header includes no library beyond nlohmann's JSON and fmt; keep it in the "
                        ".cpp file or an internal/ header");
                }
                // A library has no module, so the layer rules below do not apply to it.
                continue;
            }
            Found to = Find(inc.name);
            // Tested before the layers, because an internal header is closed even to modules above
            // it that may include its module's other headers.
            if (IsInternal(inc.name) && to.module != from.module) {
                fail("an internal header is included only from its own module (" + to.module + ")");
                continue;
            }
            // A header in no layer is not reported here; it gets its own violation when it is
            // among the files checked. Includes within one module are free.
            if (to.layer == 0 || to.module == from.module) continue;
            // Both layers are at least 1 by now, so subtracting one gives a valid index into the
            // table.
            std::string fromName = from.module + " (" + layers[from.layer - 1].name + ")";
            std::string toName = to.module + " (" + layers[to.layer - 1].name + ")";
            // Allowances are not consulted for siblings: platform/net including platform/ads fails
            // in a .cpp file as well.
            if (to.layer == from.layer) {
                fail(fromName + " includes its sibling " + to.module +
                     "; modules of one layer never include each other");
            } else if (to.layer > from.layer) {
                // A higher number is a layer further up. A level_objects .cpp file (15) may
                // include gameplay (16) through its allowance, but a level_objects header may not.
                // Downward includes match neither branch and pass.
                const Allowance* allowed = AllowanceFor(from.module, to.module);
                if (!allowed)
                    fail(fromName + " includes " + toName + ", a layer above it");
                else if (IsHeader(file.path))
                    fail(fromName + " may call up into " + to.module + " only from its .cpp files (" + allowed->reason +
                         "), never from a header");
            }
        }
    }
    return out;
}

// Gives "src/FILE:LINE: includes NAME: RULE", or "src/FILE: RULE" for a fault of the whole file.
std::string Describe(const Violation& v) {
    std::string where = "src/" + v.file + (v.line > 0 ? ":" + std::to_string(v.line) : "");
    return v.include.empty() ? where + ": " + v.rule : where + ": includes " + v.include + ": " + v.rule;
}

// Throws if the folder cannot be opened, so a wrong path does not look like a tree without
// violations.
std::vector<SourceFile> ReadTree(const std::string& srcDir) {
    namespace fs = std::filesystem;
    std::vector<SourceFile> files;
    for (const auto& entry : fs::recursive_directory_iterator(srcDir)) {
        if (!entry.is_regular_file()) continue;
        std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // Paths are made relative to the source folder and use forward slashes on every platform,
        // the form that the layer table and the prefix tests expect.
        files.push_back({fs::relative(entry.path(), srcDir).generic_string(), text.str()});
    }
    // Directory iteration has no set order; sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end(), [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
    return files;
}

}  // namespace layers
