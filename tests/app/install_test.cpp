// The game installed with `cmake --install`, then moved elsewhere, still
// finds its assets beside itself and plays.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct ShellRun {
    int code = -1;
    std::string out;
};

ShellRun Shell(const std::string& cmd) {
    ShellRun r;
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

TEST(Install, AMovedInstallPlaysLevelOneFromItsOwnAssets) {
    testing_support::TempDir dir;
    fs::path first = dir.path() / "first", moved = dir.path() / "elsewhere" / "handhold";
    ShellRun install = Shell("cmake --install " + Quote(HANDHOLD_BINARY_DIR) + " --prefix " + Quote(first));
    ASSERT_EQ(install.code, 0) << install.out;
    for (const char* f : {"bin/handhold", "share/applications/com.handhold.game.desktop",
                          "share/metainfo/com.handhold.game.metainfo.xml",
                          "share/icons/hicolor/scalable/apps/com.handhold.game.svg",
                          "share/handhold/assets/Levels/level_1.json", "share/handhold/assets/Scenes/Main.json",
                          "share/handhold/assets/Sounds/sfx_win.wav"})
        EXPECT_TRUE(fs::exists(first / f)) << f;

    fs::create_directories(moved.parent_path());
    fs::rename(first, moved);
    std::string game = Quote(moved / "bin/handhold") + " --headless --level 1 --data-dir " + Quote(dir.path() / "data");
    ShellRun win = Shell(game + " --input " + Quote(fs::path(HANDHOLD_TEST_FIXTURES) / "inputs/level_1_win.jsonl"));
    EXPECT_EQ(win.code, 0) << win.out;
    EXPECT_NE(win.out.find("outcome win"), std::string::npos) << win.out;
    EXPECT_EQ(win.out.find("not found"), std::string::npos) << "every asset is there: " << win.out;

    // The moved game reads its own copy, not the build's: without its level
    // file it has no level 1 to play.
    fs::remove(moved / "share/handhold/assets/Levels/level_1.json");
    ShellRun missing = Shell(game + " --seconds 1");
    EXPECT_NE(missing.out.find("level 1 cannot be played"), std::string::npos) << missing.out;
}

}  // namespace
