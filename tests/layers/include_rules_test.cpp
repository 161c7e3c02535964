// Every #include in src/ keeps the direction of the layers; the checker
// itself is held against planted breaks of each rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "layers/include_rules.h"

namespace {

// Gathers all breaks into one string before judging them, so a single run lists every offending
// include instead of stopping at the first. Check gets the files already read, and asks the disk
// only whether a named path exists.
TEST(IncludeRules, EveryIncludeInTheTreeKeepsTheLayers) {
    const std::string src = std::string(HANDHOLD_SOURCE_DIR) + "/src";
    std::vector<layers::SourceFile> files = layers::ReadTree(src);
    // A wrong source folder could yield few files or none, and a tree with no includes breaks no
    // rule. The floor of 100 files keeps that from passing as a good result.
    ASSERT_GT(files.size(), 100u) << "read " << src;
    auto exists = [&](const std::string& p) { return std::filesystem::is_regular_file(src + "/" + p); };
    std::string failures;
    for (const layers::Violation& v : layers::Check(files, exists)) failures += layers::Describe(v) + "\n";
    EXPECT_TRUE(failures.empty()) << failures;
}

// Folders map to modules in two ways here. A subfolder such as internal/ or traps/ counts as part
// of the module above it, while shell/newfolder gives "" although shell is itself a module. The
// LayerOf checks compare order only, never numbers, so a layer can be inserted without editing
// them as long as the order holds.
TEST(IncludeRules, EachModuleLiesInTheLayerItIsDrawnIn) {
    EXPECT_EQ(layers::ModuleOf("platform/engine/core/object.h"), "platform/engine/core");
    EXPECT_EQ(layers::ModuleOf("platform/engine/physics/internal/shapes.h"), "platform/engine/physics");
    EXPECT_EQ(layers::ModuleOf("level_objects/traps/trap.cpp"), "level_objects");
    EXPECT_EQ(layers::ModuleOf("shell/game_app.cpp"), "shell");
    EXPECT_EQ(layers::ModuleOf("shell/newfolder/x.h"), "") << "a new folder is placed in a layer first";
    EXPECT_LT(layers::LayerOf("platform/engine/core"), layers::LayerOf("platform/engine/window"));
    EXPECT_LT(layers::LayerOf("platform/engine/window"), layers::LayerOf("platform/engine/render"));
    EXPECT_LT(layers::LayerOf("platform/engine/render"), layers::LayerOf("platform/engine/input"));
    EXPECT_LT(layers::LayerOf("platform/engine/input"), layers::LayerOf("platform/engine/loop"));
    EXPECT_LT(layers::LayerOf("shell/store"), layers::LayerOf("shell/audio"));
    EXPECT_LT(layers::LayerOf("shell/audio"), layers::LayerOf("shell/state"));
    EXPECT_LT(layers::LayerOf("gameplay"), layers::LayerOf("app"));
}

// One synthetic file holding a single include, with the outcome expected for it. The rule is
// matched as a substring of the text Describe returns, so rewording a rule message means changing
// the fragments in the cases too.
struct Planted {
    const char* name;
    const char* file;
    const char* include;  // the line as written
    const char* rule;     // a part of the rule the failure names; "" when allowed
};

// Adds nothing to the gtest base; it exists to bind the Planted parameter type to TEST_P.
class PlantedInclude : public testing::TestWithParam<Planted> {};

// The headers the planted files may include, as if the tree held them.
const std::set<std::string> kTree = {
    "platform/engine/core/object.h",
    "platform/engine/render/renderer.h",
    "platform/engine/physics/internal/shapes.h",
    "platform/engine/physics/physics.h",
    "gameplay/game_controller.h",
    "shell/screens/popup_win.h",
    "shell/screens/main_view.h",
    "shell/store/local_store.h",
    "platform/engine/audio/audio.h",
    "app/options.h",
};

// Runs one planted file through the real Check with kTree in place of the disk, so the cases don't
// depend on which headers src/ holds. A path missing from kTree, such as "level_file.h", counts as
// not found from src/.
TEST_P(PlantedInclude, IsNamedWithTheRuleItBreaks) {
    const Planted& p = GetParam();
    std::vector<layers::SourceFile> files = {{p.file, std::string("#pragma once\n") + p.include + "\n"}};
    auto found = layers::Check(files, [](const std::string& path) { return kTree.count(path) > 0; });
    // For an allowed include the list must be empty. Reading front() in the message is fine,
    // because gtest evaluates the streamed part only when the expectation fails, and then there is
    // an element.
    if (std::string(p.rule).empty()) {
        EXPECT_TRUE(found.empty()) << layers::Describe(found.front());
        return;
    }
    // Exactly one violation: a planted break must not trip a second rule as well. The assertion
    // also guards the front() calls below.
    ASSERT_EQ(found.size(), 1u);
    std::string text = layers::Describe(found.front());
    // rfind with position 0 can match only at the start, so this is a prefix test. The violation's
    // file is relative to src/, and Describe puts "src/" before it.
    EXPECT_EQ(text.rfind(std::string("src/") + p.file, 0), 0u) << text;
    EXPECT_EQ(found.front().line, std::string(p.rule) == "no layer" ? 0 : 2) << text;
    EXPECT_NE(text.find(p.rule), std::string::npos) << text;
}

// Several cases come in pairs that differ in one respect: camera.h and camera.cpp both include
// SDL, but only the public header breaks a rule. FolderInNoLayer includes just <vector>, which is
// allowed, so its one violation can come only from the folder. The names become test names, so
// they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlantedInclude,
    testing::Values(
        Planted{"GameCodeIncludesBox2D", "gameplay/level.cpp", "#include <box2d/box2d.h>", "never includes a library"},
        Planted{"GameCodeIncludesSqlite", "shell/store/local_store.cpp", "#include <sqlite3.h>",
                "never includes a library"},
        Planted{"GameCodeIncludesJsonDirectly", "services/bridge.cpp", "#include <nlohmann/json.hpp>",
                "never includes a library"},
        Planted{"GameCodeIncludesTheStandardLibrary", "gameplay/level.cpp", "#include <vector>", ""},
        Planted{"PublicPlatformHeaderIncludesSdl", "platform/engine/render/camera.h", "#include <SDL.h>",
                "public platform header"},
        Planted{"PlatformSourceIncludesSdl", "platform/engine/render/camera.cpp", "#include <SDL.h>", ""},
        Planted{"InternalHeaderIncludesBox2D", "platform/engine/physics/internal/world.h", "#include <box2d/box2d.h>",
                ""},
        Planted{"CoreIncludesRender", "platform/engine/core/scene.cpp",
                "#include \"platform/engine/render/renderer.h\"", "a layer above it"},
        Planted{"SiblingsIncludeEachOther", "platform/engine/physics/joint2d.cpp",
                "#include \"platform/engine/audio/audio.h\"", "sibling"},
        Planted{"InternalHeaderFromOutside", "shell/core/node_chain.cpp",
                "#include \"platform/engine/physics/internal/shapes.h\"", "internal header"},
        Planted{"InternalHeaderFromItsModule", "platform/engine/physics/collider2d.cpp",
                "#include \"platform/engine/physics/internal/shapes.h\"", ""},
        Planted{"ControllerOpensScreenFromCpp", "gameplay/game_controller.cpp",
                "#include \"shell/screens/popup_win.h\"", ""},
        Planted{"ControllerOpensScreenFromHeader", "gameplay/game_controller.h",
                "#include \"shell/screens/popup_win.h\"", "only from its .cpp files"},
        Planted{"TrapReportsFromCpp", "level_objects/traps/trap.cpp", "#include \"gameplay/game_controller.h\"", ""},
        Planted{"WidgetIncludesScreen", "shell/ui/notify.cpp", "#include \"shell/screens/main_view.h\"",
                "a layer above it"},
        Planted{"StoreIncludesApp", "shell/store/local_store.cpp", "#include \"app/options.h\"", "a layer above it"},
        Planted{"HeaderByRelativePath", "gameplay/level.cpp", "#include \"level_file.h\"", "path from src/"},
        Planted{"FolderInNoLayer", "gameplay/extra/x.cpp", "#include <vector>", "no layer"}),
    [](const testing::TestParamInfo<Planted>& p) { return std::string(p.param.name); });

}  // namespace
