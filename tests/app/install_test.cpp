// The game installed with `cmake --install`, then moved elsewhere, still
// finds its assets beside itself and plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using testing_support::CommandResult;
using testing_support::RunCommand;

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

TEST(Install, AMovedInstallPlaysLevelOneFromItsOwnAssets) {
    testing_support::TempDir dir;
    fs::path first = dir.path() / "first", moved = dir.path() / "elsewhere" / "handhold";
    CommandResult install = RunCommand("cmake --install " + Quote(HANDHOLD_BINARY_DIR) + " --prefix " + Quote(first));
    ASSERT_EQ(install.code, 0) << install.out;
    for (const char* f :
         {"bin/handhold", "share/applications/com.handhold.game.desktop",
          "share/metainfo/com.handhold.game.metainfo.xml", "share/icons/hicolor/scalable/apps/com.handhold.game.svg",
          "share/handhold/assets/Levels/level_1.json", "share/handhold/assets/Scenes/Main.json",
          "share/handhold/assets/Sounds/sfx_win.wav"})
        EXPECT_TRUE(fs::exists(first / f)) << f;

    fs::create_directories(moved.parent_path());
    fs::rename(first, moved);
    std::string game = Quote(moved / "bin/handhold") + " --headless --level 1 --data-dir " + Quote(dir.path() / "data");
    CommandResult win = RunCommand(game + " --input " +
                                   Quote(fs::path(HANDHOLD_TEST_FIXTURES) / "inputs/level_1_win.jsonl"));
    EXPECT_EQ(win.code, 0) << win.out;
    EXPECT_NE(win.out.find("outcome win"), std::string::npos) << win.out;
    EXPECT_EQ(win.out.find("not found"), std::string::npos) << "every asset is there: " << win.out;

    // The moved game reads its own copy, not the build's: without its level
    // file it has no level 1 to play.
    fs::remove(moved / "share/handhold/assets/Levels/level_1.json");
    CommandResult missing = RunCommand(game + " --seconds 1");
    EXPECT_NE(missing.out.find("level 1 cannot be played"), std::string::npos) << missing.out;
}

}  // namespace
