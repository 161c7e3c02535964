// The executable's command line: flags, headless runs and recorded input.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

using Result = testing_support::CommandResult;

// Pastes `args` into a shell command unquoted, so one string can carry several arguments and
// quotes of its own.
Result Handhold(const std::string& args) { return testing_support::RunCommand(std::string(HANDHOLD_EXE) + " " + args); }

std::string Fixture(const std::string& name) { return std::string(HANDHOLD_TEST_FIXTURES) + "/inputs/" + name; }

// A question that can be answered ends with code 0, a command line that is refused with code 2.
TEST(CommandLine, AnswersAndRefuses) {
    Result version = Handhold("--version");
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, std::string("handhold ") + HANDHOLD_VERSION + "\n");
    Result help = Handhold("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    // The cases are an unknown flag, a missing number, a word in place of a number, a level one
    // past the last of 80, a negative time, and a value that is absent or empty.
    for (const char* bad : {"--bogus", "--frames", "--frames many", "--level 81", "--seconds -1", "--remote-config",
                            "--remote-config \"\""}) {
        Result r = Handhold(bad);
        EXPECT_EQ(r.code, 2) << bad;
        // One line end means a single message, not the whole help text.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << bad << ": " << r.out;
    }
}

// There is no input here, so --seconds alone has to end the run. The data folder is new, so both
// files found in it come from this run.
TEST(CommandLine, HeadlessRunEndsOnItsOwn) {
    testing_support::TempDir dir;
    Result r = Handhold("--headless --seconds 2 --data-dir " + dir.path().string());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(std::ifstream(dir.path() / "settings.db").good()) << "the data lives in the data folder";
    EXPECT_TRUE(std::ifstream(dir.path() / "handhold.log").good());
}

// Every shipped level has a recorded run that wins it and one that loses it;
// one test a level, so that they run side by side.
class RecordedLevel : public ::testing::TestWithParam<int> {};

// Each run gets a data folder of its own, so what the win saves cannot reach the losing run.
TEST_P(RecordedLevel, WinsAndLoses) {
    int level = GetParam();
    for (const char* result : {"win", "lose"}) {
        testing_support::TempDir dir;
        std::string file = Fixture("level_" + std::to_string(level) + "_" + result + ".jsonl");
        Result r = Handhold("--headless --level " + std::to_string(level) + " --input " + file + " --data-dir " +
                            dir.path().string());
        // A lost level is still a completed run, so both results end with code 0.
        EXPECT_EQ(r.code, 0) << r.out;
        // rfind from position 0 matches only at the start of the line; the time that follows the
        // result is left open.
        EXPECT_EQ(r.lastLine().rfind(std::string("outcome ") + result + " ", 0), 0u)
            << "level " << level << " " << result << ": " << r.lastLine();
    }
}

// The levels with a recorded win in the fixtures, in number order: a new
// level's recordings join the suite by being there.
std::vector<int> RecordedLevels() {
    std::vector<int> levels;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(HANDHOLD_TEST_FIXTURES) + "/inputs")) {
        std::string name = entry.path().filename().string();
        int level = 0;
        char tail[16] = {};
        // level_12_win.jsonl gives 12 and the tail win.jsonl. The losing file parses as well but
        // has another tail, so it does not list the level a second time. The width of 15 leaves
        // one byte of `tail` for the terminator.
        if (std::sscanf(name.c_str(), "level_%d_%15s", &level, tail) == 2 && std::string(tail) == "win.jsonl")
            levels.push_back(level);
    }
    // A directory is read in no set order, and gtest names these cases by their position, so
    // sorting keeps the names steady.
    std::sort(levels.begin(), levels.end());
    return levels;
}

// The folder is read while the tests are registered, so a missing one throws before the first test
// runs.
INSTANTIATE_TEST_SUITE_P(Levels, RecordedLevel, ::testing::ValuesIn(RecordedLevels()));

// The one pointer move comes at 0.5 s and decides nothing. The time of 3.00 shows that the run
// goes on past the end of its input and stops at the bound.
TEST(CommandLine, RunWithoutAnOutcomeEndsAtItsBound) {
    testing_support::TempDir dir;
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // game opens it.
    std::ofstream(dir.path() / "idle.jsonl") << "{\"t\": 0.5, \"event\": \"move\", \"x\": 0, \"y\": 0}\n";
    Result r = Handhold("--headless --level 1 --seconds 3 --input " + (dir.path() / "idle.jsonl").string() +
                        " --data-dir " + dir.path().string());
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.lastLine(), "outcome none 3.00");
}

// The first line is valid and the second names an unknown event, so the message must count lines
// from 1 and point at the faulty one, not at the start of the file.
TEST(CommandLine, BrokenInputIsRefusedWithItsLine) {
    testing_support::TempDir dir;
    std::ofstream(dir.path() / "broken.jsonl") << "{\"t\": 0.5, \"event\": \"down\", \"x\": 0, \"y\": 0}\n"
                                                  "{\"t\": 0.6, \"event\": \"jump\", \"x\": 0, \"y\": 0}\n";
    Result r = Handhold("--headless --level 1 --input " + (dir.path() / "broken.jsonl").string() + " --data-dir " +
                        dir.path().string());
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("line 2"), std::string::npos) << r.out;
    // A script that does not exist ends with the same code as one that cannot be parsed.
    Result missing = Handhold("--headless --input /nonexistent/run.jsonl --data-dir " + dir.path().string());
    EXPECT_EQ(missing.code, 2);
}

// Neither path is missing, so a check for existence would let both through. /dev/zero has no end,
// so reading it to the end would never finish; it has to be refused by its kind.
TEST(CommandLine, InputThatIsNoScriptFileIsRefused) {
    testing_support::TempDir dir;
    for (std::string input : {dir.path().string(), std::string("/dev/zero")}) {
        Result r = Handhold("--headless --level 1 --input " + input + " --data-dir " + dir.path().string());
        EXPECT_EQ(r.code, 2) << input << ": " << r.out;
        EXPECT_NE(r.out.find("not a regular file"), std::string::npos) << r.out;
        // No outcome line may appear, since the level must not be played without its script.
        EXPECT_EQ(r.out.find("outcome"), std::string::npos) << r.out;
    }
}

// Every level ships, so the game is installed elsewhere and one of its level
// files taken away there.
TEST(CommandLine, ALevelThatCannotBeLoadedUnderInputExitsWithTwo) {
    testing_support::TempDir dir;
    std::filesystem::path prefix = dir.path() / "game";
    Result install = testing_support::RunCommand("cmake --install \"" + std::string(HANDHOLD_BINARY_DIR) +
                                                 "\" --prefix \"" + prefix.string() + "\"");
    // The rest works on the installed files, so a failed install stops the test here.
    ASSERT_EQ(install.code, 0) << install.out;
    // remove returns false for a file that was not there, so this also shows that the install
    // brought level 80 along.
    ASSERT_TRUE(std::filesystem::remove(prefix / "share/handhold/assets/Levels/level_80.json"));
    std::ofstream(dir.path() / "idle.jsonl") << "{\"t\": 0.5, \"event\": \"move\", \"x\": 0, \"y\": 0}\n";
    // The installed program is started directly, because Handhold runs the one from the build.
    Result r = testing_support::RunCommand((prefix / "bin/handhold").string() + " --headless --level 80 --input " +
                                           (dir.path() / "idle.jsonl").string() + " --data-dir " +
                                           (dir.path() / "data").string());
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("no level could be loaded"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("outcome"), std::string::npos) << r.out;
}

// Gives the whole text of a level from the source assets; a file that cannot be opened gives an
// empty string, not an error.
std::string ShippedLevel(int n) {
    std::ifstream in(std::string(HANDHOLD_SOURCE_ASSETS) + "/Levels/level_" + std::to_string(n) + ".json");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(CommandLine, LevelFilePlaysALevelFromAnyFolder) {
    testing_support::TempDir dir;
    // A copy of level 1 under another name, outside the asset folders.
    std::string text = ShippedLevel(1);
    ASSERT_FALSE(text.empty());
    std::ofstream(dir.path() / "draft.json") << text;
    // The three runs below share this data folder.
    std::string data = " --data-dir " + dir.path().string();
    // The name draft.json holds no level number, so --level supplies it. The recording made for
    // level 1 fits because the content is the same.
    Result win = Handhold("--headless --level-file " + (dir.path() / "draft.json").string() + " --level 1 --input " +
                          Fixture("level_1_win.jsonl") + data);
    EXPECT_EQ(win.code, 0) << win.out;
    EXPECT_EQ(win.lastLine().rfind("outcome win ", 0), 0u) << win.out;
    // The same file without --level: the losing recording must still lead to its result.
    Result lose = Handhold("--headless --level-file " + (dir.path() / "draft.json").string() + " --input " +
                           Fixture("level_1_lose.jsonl") + data);
    EXPECT_EQ(lose.lastLine().rfind("outcome lose ", 0), 0u) << lose.out;
    // Without --level, a file named level_N plays as level N.
    std::ofstream(dir.path() / "level_2.json") << ShippedLevel(2);
    Result second = Handhold("--headless --level-file " + (dir.path() / "level_2.json").string() + " --input " +
                             Fixture("level_2_win.jsonl") + data);
    // The outcome does not tell which number the level was given, so the log line is checked too.
    EXPECT_NE(second.out.find("level 2 loaded"), std::string::npos) << second.out;
    EXPECT_EQ(second.lastLine().rfind("outcome win ", 0), 0u) << second.out;
}

// Each broken file must end the run with code 2 and one line of output that says what is wrong.
TEST(CommandLine, BrokenLevelFileIsRefusedWithOneLine) {
    testing_support::TempDir dir;
    std::string text = ShippedLevel(1);
    std::string misspelt = text;
    // Ten characters are the key with its two quotes, so only the first such key is renamed and
    // the text stays valid JSON. The refusal has to come from the check of the keys, not from the
    // parser.
    misspelt.replace(misspelt.find("\"position\""), 10, "\"postion\"");
    // Well-formed objects with names and a child, but nothing that makes them a level.
    std::string noLevel = R"({"name": "Empty", "children": [{"name": "A"}]})";
    std::string missingRef = text;
    // Nine characters again include the quotes. The reference now names an id that no object has,
    // and the message quotes that id without the @.
    missingRef.replace(missingRef.find("\"@player\""), 9, "\"@plyer\"");
    struct Case {
        const char* name;
        std::string content;
        const char* says;
    };
    // Half of a level's text stops in the middle of the JSON, so that message has to name a line;
    // which one depends on the level and is left open.
    const Case cases[] = {
        {"truncated.json", text.substr(0, text.size() / 2), "line "},
        {"misspelt.json", misspelt, "unknown key \"postion\""},
        {"nolevel.json", noLevel, "not a level"},
        {"badref.json", missingRef, "no object with id \"plyer\""},
        {"empty.json", "", "truncated.json"},
    };
    for (const Case& c : cases) {
        std::ofstream(dir.path() / c.name) << c.content;
        Result r = Handhold("--headless --level-file " + (dir.path() / c.name).string() + " --data-dir " +
                            dir.path().string());
        EXPECT_EQ(r.code, 2) << c.name << ": " << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << c.name << ": " << r.out;
        // For the empty file only the exit code and the single line are checked.
        if (std::string(c.name) != "empty.json") {
            EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        }
    }
    // A path with nothing there and a path that is a folder are refused in the same way.
    for (std::string missing : {(dir.path() / "none.json").string(), dir.path().string()}) {
        Result r = Handhold("--headless --level-file " + missing + " --data-dir " + dir.path().string());
        EXPECT_EQ(r.code, 2) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
}

TEST(CommandLine, StatsGoToStandardErrorAfterTheRun) {
    testing_support::TempDir dir;
    std::string errors = (dir.path() / "stats.txt").string();
    // The redirection is part of the command, so the statistics land in a file and the outcome can
    // still be the last line of standard output.
    std::string cmd = std::string(HANDHOLD_EXE) + " --headless --level 1 --stats --input " +
                      Fixture("level_1_win.jsonl") + " --data-dir " + dir.path().string() + " 2>" + errors;
    // The grouping keeps standard error in the file: only standard output is read back.
    Result r = testing_support::RunCommand("{ " + cmd + "; }");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.lastLine().rfind("outcome win ", 0), 0u) << r.lastLine();
    std::ifstream in(errors);
    // The extra parentheses around the first argument keep this from being read as a function
    // declaration.
    std::string stats((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only the labels are compared, since the measured times differ from run to run.
    for (const char* row : {"frame times over", "logic", "physics", "drawing", "waiting", "frames over 16.7 ms",
                            "times real time", "first frame done"})
        EXPECT_NE(stats.find(row), std::string::npos) << row << "\n" << stats;
    EXPECT_NE(Handhold("--help").out.find("--stats"), std::string::npos);
}

}  // namespace
