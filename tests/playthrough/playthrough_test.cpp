// `handhold --playthrough DIR`: the game played from a new player's start to
// its end, each level won with its input in DIR and the win popup's next
// button pressed; the solver's wins and the recorded ones; the end of the
// game with all 80 levels; inputs that are missing, broken or losing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/resources.h"
#include "platform/engine/settings_store.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::CommandResult;
using testing_support::RunCommand;
using testing_support::TempDir;

constexpr int kTotalLevels = 80;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }
fs::path Recorded(int level, const char* result) {
    return fs::path(HANDHOLD_TEST_FIXTURES) / "inputs" / ("level_" + std::to_string(level) + "_" + result + ".jsonl");
}
fs::path InputIn(const fs::path& dir, int level) { return dir / ("level_" + std::to_string(level) + ".jsonl"); }

// The levels the game plays in turn from level 1: every template up to the first gap.
int ShippedLevels() {
    int n = 0;
    while (n < kTotalLevels && engine::resources::Find("Levels/level_" + std::to_string(n + 1), {".json"})) ++n;
    return n;
}

// A folder of inputs from the recorded wins of levels 1 to `levels`.
void CopyRecordedWins(const fs::path& dir, int levels) {
    for (int n = 1; n <= levels; ++n) fs::copy_file(Recorded(n, "win"), InputIn(dir, n));
}

CommandResult Playthrough(const std::string& handhold, const fs::path& inputs, const fs::path& data,
                          const std::string& more = "") {
    return RunCommand(handhold + " --headless --playthrough " + Quote(inputs) + " --data-dir " + Quote(data) + more);
}

std::vector<std::string> Lines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

struct Stored {
    int current, biggest, winAll;
};

// Read from the data folder's store file itself, after the game has gone.
Stored ReadStore(const fs::path& data) {
    engine::SettingsStore store((data / engine::SettingsStore::kFileName).string());
    return {store.GetInt("CurrentLevelKey", -1), store.GetInt("BiggestPlayLevelKey", -1), store.GetInt("WinAllKey", 0)};
}

// Every level of 1 to `levels` won in order, then the game's end when
// `levels` is the last of all, else a clean stop at the level list.
void ExpectPlayedThrough(const CommandResult& r, int levels, const fs::path& data) {
    std::vector<std::string> lines = Lines(r.out);
    ASSERT_GE(lines.size(), static_cast<size_t>(levels) + 1) << r.out;
    for (int n = 1; n <= levels; ++n)
        EXPECT_EQ(lines[n - 1].rfind("level " + std::to_string(n) + " outcome win ", 0), 0u)
            << "level " << n << ": " << lines[n - 1];
    Stored s = ReadStore(data);
    if (levels == kTotalLevels) {
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_EQ(r.lastLine().rfind("game complete: 80 levels won", 0), 0u) << r.lastLine();
        EXPECT_NE(r.lastLine().find("\"GAME COMPLETE!\""), std::string::npos) << r.lastLine();
        EXPECT_EQ(s.biggest, kTotalLevels);
        EXPECT_EQ(s.current, kTotalLevels);
        EXPECT_EQ(s.winAll, 1) << "every level won is remembered";
    } else {
        EXPECT_EQ(r.code, 1) << "no end of the game before level 80: " << r.out;
        std::string stop = "stopped after level " + std::to_string(levels) + " of 80: level " +
                           std::to_string(levels + 1) + " is not made yet and the game shows its level list";
        EXPECT_EQ(r.lastLine().rfind(stop, 0), 0u) << r.lastLine();
        EXPECT_EQ(s.biggest, levels + 1) << "the level after the last one won is unlocked";
        EXPECT_EQ(s.current, levels + 1) << "the next button moved on to it";
        EXPECT_EQ(s.winAll, 0);
    }
}

// The solver's tests (test_solver, which ctest runs before this one) leave
// each level's win in the solved-wins folder. A win that is missing, or older
// than its level's template, means that level's solver test failed or did not
// run: this test says which instead of playing stale input.
TEST(Playthrough, SolverWinsReachTheEnd) {
    if (kSanitized)
        GTEST_SKIP() << "solving every level is left to the default build: under the sanitizers it is too slow";
    const int levels = ShippedLevels();
    ASSERT_GT(levels, 0);
    TempDir dir;
    fs::path inputs = dir.path() / "inputs";
    fs::create_directories(inputs);
    std::vector<std::string> missing;
    for (int n = 1; n <= levels; ++n) {
        fs::path win = fs::path(HANDHOLD_SOLVED_WINS) / ("level_" + std::to_string(n) + ".jsonl");
        auto level = engine::resources::Find("Levels/level_" + std::to_string(n), {".json"});
        std::error_code ec;
        if (!fs::is_regular_file(win, ec) || (level && fs::last_write_time(win, ec) < fs::last_write_time(*level, ec)))
            missing.push_back(std::to_string(n));
        else
            fs::copy_file(win, InputIn(inputs, n));
    }
    std::string list;
    for (const auto& n : missing) list += (list.empty() ? "" : ", ") + n;
    ASSERT_TRUE(missing.empty()) << "no up-to-date solver win in " << HANDHOLD_SOLVED_WINS << " for level(s) " << list
                                 << ": their Shipped/SolvedLevel tests failed or were not run (ctest runs them first)";
    ExpectPlayedThrough(Playthrough(HANDHOLD_EXE, inputs, dir.path() / "data"), levels, dir.path() / "data");
}

TEST(Playthrough, RecordedWinsReachTheEnd) {
    const int levels = ShippedLevels();
    TempDir dir;
    CopyRecordedWins(dir.path(), levels);
    ExpectPlayedThrough(Playthrough(HANDHOLD_EXE, dir.path(), dir.path() / "data"), levels, dir.path() / "data");
}

// The game installed elsewhere with every level it does not ship yet stood
// in for by an early one (level 74 by level 1, and so on), so that the end of
// the game after level 80 is played whatever ships today.
TEST(Playthrough, WinningLevelEightyEndsTheGame) {
    TempDir dir;
    fs::path prefix = dir.path() / "game";
    CommandResult install = RunCommand("cmake --install " + Quote(HANDHOLD_BINARY_DIR) + " --prefix " + Quote(prefix));
    ASSERT_EQ(install.code, 0) << install.out;
    fs::path levelsDir = prefix / "share/handhold/assets/Levels";
    fs::path inputs = dir.path() / "inputs";
    fs::create_directories(inputs);
    const int shipped = ShippedLevels();
    CopyRecordedWins(inputs, shipped);
    for (int n = shipped + 1; n <= kTotalLevels; ++n) {
        int standIn = n - shipped;
        fs::copy_file(levelsDir / ("level_" + std::to_string(standIn) + ".json"),
                      levelsDir / ("level_" + std::to_string(n) + ".json"), fs::copy_options::overwrite_existing);
        fs::copy_file(Recorded(standIn, "win"), InputIn(inputs, n));
    }
    fs::path data = dir.path() / "data";
    ExpectPlayedThrough(Playthrough(Quote(prefix / "bin/handhold"), inputs, data), kTotalLevels, data);
}

// Inputs that cannot take the game through: refused before anything is
// played (exit 2, one line naming the fault), or played to the level that
// does not win (exit 1, the level's outcome and a line saying where it stopped).
struct BadCase {
    const char* name;
    std::function<void(const fs::path& inputs, const fs::path& data)> make;
    int code;
    const char* lastLine;  // what the last line holds
    const char* extra = "";
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadPlaythrough : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadPlaythrough, StopsWithOneClearLine) {
    const BadCase& c = GetParam();
    TempDir dir;
    fs::path inputs = dir.path() / "inputs", data = dir.path() / "data";
    fs::create_directories(inputs);
    c.make(inputs, data);
    CommandResult r = Playthrough(HANDHOLD_EXE, inputs, data, c.extra);
    EXPECT_EQ(r.code, c.code) << r.out;
    EXPECT_NE(r.lastLine().find(c.lastLine), std::string::npos) << r.out;
    if (c.code == 2) {
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
}

const BadCase kBadCases[] = {
    {"EmptyFolder", [](const fs::path&, const fs::path&) {}, 2, ": no level inputs in it (level_1.jsonl to level_"},
    {"MissingLevel",
     [](const fs::path& in, const fs::path&) {
         CopyRecordedWins(in, ShippedLevels());
         fs::remove(InputIn(in, 4));
     },
     2, ": no input for level 4 (level_4.jsonl)"},
    {"BrokenLevel",
     [](const fs::path& in, const fs::path&) {
         CopyRecordedWins(in, ShippedLevels());
         std::ofstream(InputIn(in, 7), std::ios::app) << "{\"t\": 99, \"event\": \"jump\"}\n";
     },
     2, "level_7.jsonl"},
    {"FolderAsInput",
     [](const fs::path& in, const fs::path&) {
         CopyRecordedWins(in, ShippedLevels());
         fs::remove(InputIn(in, 2));
         fs::create_directory(InputIn(in, 2));
     },
     2, "level_2.jsonl"},
    {"ProgressAlreadyStored",
     [](const fs::path& in, const fs::path& data) {
         CopyRecordedWins(in, ShippedLevels());
         fs::create_directories(data);
         engine::SettingsStore((data / engine::SettingsStore::kFileName).string()).SetInt("BiggestPlayLevelKey", 9);
     },
     2, "holds progress (level 9 unlocked)"},
    {"WithALevel", [](const fs::path& in, const fs::path&) { CopyRecordedWins(in, ShippedLevels()); }, 2,
     "does not go with --level", " --level 3"},
    {"LosingLevel",
     [](const fs::path& in, const fs::path&) {
         CopyRecordedWins(in, ShippedLevels());
         fs::copy_file(Recorded(3, "lose"), InputIn(in, 3), fs::copy_options::overwrite_existing);
     },
     1, "stopped at level 3: its input does not win it (level_3.jsonl)"},
    {"LevelNeverEnds",
     [](const fs::path& in, const fs::path&) {
         CopyRecordedWins(in, ShippedLevels());
         std::ofstream(InputIn(in, 2), std::ios::trunc) << "{\"t\": 0.5, \"event\": \"move\", \"x\": 0, \"y\": 0}\n";
     },
     1, "stopped at level 2: its input does not win it (level_2.jsonl)"},
};

INSTANTIATE_TEST_SUITE_P(Inputs, BadPlaythrough, ::testing::ValuesIn(kBadCases),
                         [](const ::testing::TestParamInfo<BadCase>& p) { return std::string(p.param.name); });

TEST(Playthrough, StopsAtTheLevelItCannotWinAfterWinningTheOnesBefore) {
    TempDir dir;
    fs::path inputs = dir.path() / "inputs", data = dir.path() / "data";
    fs::create_directories(inputs);
    CopyRecordedWins(inputs, ShippedLevels());
    fs::copy_file(Recorded(5, "lose"), InputIn(inputs, 5), fs::copy_options::overwrite_existing);
    CommandResult r = Playthrough(HANDHOLD_EXE, inputs, data);
    std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 6u) << r.out;
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(lines[n - 1].rfind("level " + std::to_string(n) + " outcome win ", 0), 0u);
    EXPECT_EQ(lines[4].rfind("level 5 outcome lose ", 0), 0u) << lines[4];
    Stored s = ReadStore(data);
    EXPECT_EQ(s.biggest, 5) << "levels 1 to 4 won, level 5 reached";
    EXPECT_EQ(s.current, 5);
}

}  // namespace
