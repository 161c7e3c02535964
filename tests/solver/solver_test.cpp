// handhold-solve: every shipped level is won by the solver and its win
// replays through `handhold --input`; the exit codes of a level that cannot
// be won, a broken file and a bad command line; hint lines and the report.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/resources.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

using testing_support::CommandResult;
using testing_support::RunCommand;
using testing_support::TempDir;

std::string Solve(const std::string& args) { return std::string(HANDHOLD_SOLVE_EXE) + " " + args; }
std::string FixtureLevel(const std::string& name) { return std::string(HANDHOLD_TEST_FIXTURES) + "/levels/" + name; }
std::string Quote(const std::string& s) { return "'" + s + "'"; }

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Every level that ships a template, in number order.
std::vector<int> ShippedLevels() {
    std::vector<int> levels;
    for (int n = 1; n <= 80; ++n)
        if (engine::resources::Find("Levels/level_" + std::to_string(n), {".json"})) levels.push_back(n);
    return levels;
}

// One test a level, so that they run side by side; heavy, so the sanitizer
// build leaves it to the default one. A win that replays is kept in the
// solved-wins folder for the play-through test; a level that fails leaves
// none there, not an old one.
class SolvedLevel : public ::testing::TestWithParam<int> {};

TEST_P(SolvedLevel, WinIsFoundAndReplays) {
    if (kSanitized)
        GTEST_SKIP() << "solving every level is left to the default build: under the sanitizers it is too slow for CI";
    int level = GetParam();
    const std::filesystem::path kept = std::filesystem::path(HANDHOLD_SOLVED_WINS) /
                                       ("level_" + std::to_string(level) + ".jsonl");
    std::filesystem::remove(kept);
    TempDir dir;
    std::string win = dir / "win.jsonl";
    CommandResult solved = RunCommand(Solve(std::to_string(level) + " --out " + Quote(win)));
    ASSERT_EQ(solved.code, 0) << "the solver cannot win level " << level << ":\n" << solved.out;
    CommandResult replay = RunCommand(std::string(HANDHOLD_EXE) + " --headless --level " + std::to_string(level) +
                                      " --input " + Quote(win) + " --data-dir " + Quote(dir.path().string()));
    ASSERT_EQ(replay.lastLine().rfind("outcome win ", 0), 0u)
        << "the solver's win of level " << level << " does not replay: " << replay.lastLine();
    std::filesystem::create_directories(kept.parent_path());
    std::filesystem::copy_file(win, kept);
}

INSTANTIATE_TEST_SUITE_P(Shipped, SolvedLevel, ::testing::ValuesIn(ShippedLevels()),
                         [](const ::testing::TestParamInfo<int>& p) { return "Level" + std::to_string(p.param); });

// Level files the solver wins, and a move its win must hold: two plain drags;
// a wait for a finish node that rises into reach and falls away again.
struct FileCase {
    const char* file;
    const char* mustHold;
};

class SolvedFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(SolvedFile, WinReplaysThroughLevelFile) {
    TempDir dir;
    std::string level = std::string(HANDHOLD_TEST_FIXTURES) + "/" + GetParam().file;
    std::string win = dir / "win.jsonl";
    CommandResult solved = RunCommand(Solve(Quote(level) + " --out " + Quote(win)));
    ASSERT_EQ(solved.code, 0) << solved.out;
    EXPECT_NE(solved.out.find("can be won"), std::string::npos) << solved.out;
    EXPECT_NE(solved.out.find("explored "), std::string::npos) << solved.out;
    EXPECT_NE(solved.out.find(GetParam().mustHold), std::string::npos) << solved.out;
    CommandResult replay = RunCommand(std::string(HANDHOLD_EXE) + " --headless --level-file " + Quote(level) +
                                      " --input " + Quote(win) + " --data-dir " + Quote(dir.path().string()));
    EXPECT_EQ(replay.lastLine().rfind("outcome win ", 0), 0u) << replay.out;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SolvedFile,
                         ::testing::Values(FileCase{"assets/Levels/level_80.json", "right hand to node 3"},
                                           FileCase{"levels/rising_goal.json", "wait "}));

TEST(Solver, LevelWithoutAWinExitsWithOne) {
    TempDir dir;
    std::string out = dir / "win.jsonl";
    CommandResult r = RunCommand(Solve(Quote(FixtureLevel("out_of_reach.json")) + " --out " + Quote(out)));
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("cannot be won"), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(out)) << "no solution file without a win";
}

TEST(Solver, SearchCutShortProvesNothing) {
    // One position is not enough for level 3: neither a win nor a proof.
    CommandResult r = RunCommand(Solve("3 --max-states 1"));
    EXPECT_EQ(r.code, 3) << r.out;
    EXPECT_NE(r.out.find("undecided"), std::string::npos) << r.out;
}

TEST(Solver, BadCommandLinesAndBrokenFilesExitWithTwo) {
    TempDir dir;
    std::ofstream(dir / "not_a_level.json") << R"({"name": "Thing", "components": []})";
    const std::vector<std::string> bad = {
        "",
        "--bogus",
        "0",
        "81",
        "13 14",
        "1 --max-states 0",
        "1 --max-states",
        "1 --max-seconds -3",
        "--report 3",
        "--report --levels 9-2",
        "1 --plot x.png",
        "--report --out x.jsonl",
        "3 --level 4",
        Quote(FixtureLevel("out_of_reach.json")) + " --level 81",
        Quote(FixtureLevel("broken.json")),
        Quote(FixtureLevel("no_such_level.json")),
        Quote(dir / "not_a_level.json"),
    };
    for (const auto& args : bad) {
        CommandResult r = RunCommand(Solve(args));
        EXPECT_EQ(r.code, 2) << "\"" << args << "\": " << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "one line for \"" << args << "\": " << r.out;
    }
}

TEST(Solver, HintLinesFollowTheWin) {
    TempDir dir;
    std::string level = dir / "level_80.json";
    std::filesystem::copy_file(std::string(HANDHOLD_TEST_FIXTURES) + "/assets/Levels/level_80.json", level);
    CommandResult r = RunCommand(Solve(Quote(level) + " --write-hints"));
    ASSERT_EQ(r.code, 0) << r.out;

    std::ifstream in(level);
    std::stringstream text;
    text << in.rdbuf();
    auto doc = nlohmann::json::parse(text.str());
    const auto& fields = doc["components"][0]["fields"];
    // The win: the left hand from (-1.5, 4) down to (-1.5, 0.5), then the right one.
    ASSERT_EQ(fields["listLineHint"].size(), 2u);
    const std::vector<std::pair<float, float>> from = {{-1.5f, 4}, {1.5f, 4}}, to = {{-1.5f, 0.5f}, {1.5f, 0.5f}};
    for (size_t i = 0; i < 2; ++i) {
        std::string id = fields["listLineHint"][i].get<std::string>().substr(1);
        auto line = std::find_if(doc["children"].begin(), doc["children"].end(),
                                 [&](const nlohmann::json& c) { return c.value("id", "") == id; });
        ASSERT_NE(line, doc["children"].end()) << id;
        EXPECT_FALSE((*line)["active"].get<bool>()) << "hint lines start hidden";
        const auto& points = (*line)["components"][0]["fields"]["positions"];
        ASSERT_GE(points.size(), 2u);
        EXPECT_NEAR(points.front()[0].get<float>(), from[i].first, 0.05f);
        EXPECT_NEAR(points.front()[1].get<float>(), from[i].second, 0.05f);
        EXPECT_NEAR(points.back()[0].get<float>(), to[i].first, 0.05f);
        EXPECT_NEAR(points.back()[1].get<float>(), to[i].second, 0.05f);
    }
    // Everything else stays, and the level still plays and wins.
    size_t count = doc["children"].size();
    EXPECT_EQ(count, 12u);
    CommandResult again = RunCommand(Solve(Quote(level) + " --out " + Quote(dir / "win.jsonl")));
    EXPECT_EQ(again.code, 0) << again.out;
}

TEST(Solver, ReportTableAndPlot) {
    TempDir dir;
    std::string table = dir / "table.md", plot = dir / "plot.png";
    CommandResult r = RunCommand(Solve("--report --levels 1-2 --table " + Quote(table) + " --plot " + Quote(plot)));
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("| 1 | Reach down | win |"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("| 2 | Hand over hand | win |"), std::string::npos) << r.out;
    std::ifstream png(plot, std::ios::binary);
    char magic[8] = {};
    png.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    std::ifstream md(table);
    std::string first;
    std::getline(md, first);
    EXPECT_EQ(first.rfind("| level | title |", 0), 0u) << first;
}

}  // namespace
