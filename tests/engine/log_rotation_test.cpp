// Each run's log starts afresh and the last few runs' logs are kept beside it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/engine/log.h"
#include "support/read_file.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ReadFile;

// Opens the log repeatedly in one temporary directory, each OpenFile standing for a new run, and
// checks which file holds which run's line. The newest run has the plain name and a higher number
// means an older run. The second test covers a directory with no earlier log.
TEST(LogFiles, TheLastRunsAreKept) {
    testing_support::TempDir dir;
    for (int run = 1; run <= 7; ++run) {
        engine::log::OpenFile(dir.path().string());
        engine::log::Info("run {}", run);
    }
    auto file = [&](const std::string& name) { return dir.path() / name; };
    EXPECT_NE(ReadFile(file("handhold.log")).find("run 7"), std::string::npos);
    EXPECT_EQ(ReadFile(file("handhold.log")).find("run 6"), std::string::npos) << "a run writes its own file";
    // After seven runs, file n holds run 7 - n, so file 1 holds run 6. The number of runs must
    // stay above kKeptRuns, or nothing would be dropped.
    for (int n = 1; n < engine::log::kKeptRuns; ++n)
        EXPECT_NE(ReadFile(file("handhold.log." + std::to_string(n))).find("run " + std::to_string(7 - n)),
                  std::string::npos)
            << "handhold.log." << n;
    EXPECT_FALSE(std::filesystem::exists(file("handhold.log." + std::to_string(engine::log::kKeptRuns))));
    EXPECT_FALSE(std::filesystem::exists(file("handhold.log." + std::to_string(engine::log::kKeptRuns + 1))));
}

TEST(LogFiles, AFirstRunHasNothingToMove) {
    testing_support::TempDir dir;
    engine::log::OpenFile(dir.path().string());
    engine::log::Info("first");
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "handhold.log"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "handhold.log.1"));
}

}  // namespace
