// The local analytics event log: one file kept open for the run, one line an
// event, and only the latest events held in memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/analytics/analytics.h"
#include "support/temp_dir.h"

namespace {

using analytics::LocalService;
namespace fs = std::filesystem;

int Lines(const fs::path& file) {
    std::ifstream in(file);
    int n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
}

TEST(AnalyticsLog, TheFileIsOpenedOnceAndEveryLineIsWrittenAtOnce) {
    testing_support::TempDir dir;
    const fs::path file = dir.path() / "analytics_events.jsonl";
    LocalService service(file.string());
    service.LogEvent("level_start", {{"level", 3LL}});
    EXPECT_EQ(Lines(file), 1) << "on disk before the next event";
    // The open file follows its renaming; a service that reopened it by name
    // would start a new file.
    const fs::path moved = dir.path() / "moved.jsonl";
    fs::rename(file, moved);
    service.LogEvent("level_end", {{"result", std::string("win")}});
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(Lines(moved), 2);
}

TEST(AnalyticsLog, MemoryHoldsOnlyTheLatestEvents) {
    LocalService service;
    const int total = static_cast<int>(LocalService::kRemembered) * 3;
    for (int i = 0; i < total; ++i) service.LogEvent("e" + std::to_string(i));
    auto events = service.events();
    ASSERT_EQ(events.size(), LocalService::kRemembered);
    EXPECT_EQ(events.back().name, "e" + std::to_string(total - 1));
    EXPECT_EQ(events.front().name, "e" + std::to_string(total - static_cast<int>(LocalService::kRemembered)));
}

TEST(AnalyticsLog, ATextThatIsNotUtf8IsWrittenNotThrown) {
    testing_support::TempDir dir;
    const fs::path file = dir.path() / "analytics_events.jsonl";
    LocalService service(file.string());
    service.LogEvent("name", {{"player", std::string("\xff\xfe broken")}});
    EXPECT_EQ(Lines(file), 1);
}

}  // namespace
