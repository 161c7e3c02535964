// The settings store's sync thread: syncs asked for from any thread are all
// done when Wait returns, and a file that cannot be synced says so once.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>
#include <vector>

#include "platform/engine/file_sync.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using engine::FileSync;
using testing_support::LogCapture;
using testing_support::TempDir;

TEST(FileSync, EverySyncAskedForIsDoneWhenWaitReturns) {
    TempDir dir;
    const std::string file = dir / "settings.db-wal";
    std::ofstream(file) << "written";
    LogCapture log;
    FileSync sync(file);
    sync.Wait();  // nothing asked for yet
    EXPECT_EQ(sync.synced(), 0u);
    // Commits from several threads, each waiting for its own sync now and then.
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                sync.Ask();
                if (i % 10 == 0) sync.Wait();
            }
        });
    for (auto& w : writers) w.join();
    sync.Wait();
    EXPECT_EQ(sync.synced(), 200u);
    EXPECT_EQ(sync.failed(), 0u);
    EXPECT_EQ(log.Count(LogCapture::Level::Error), 0);
}

TEST(FileSync, AFileThatCannotBeSyncedIsReportedOnce) {
    TempDir dir;
    const std::string file = (dir.path() / "gone" / "settings.db-wal").string();
    LogCapture log;
    {
        FileSync sync(file);
        for (int i = 0; i < 3; ++i) {
            sync.Ask();
            sync.Wait();
        }
        EXPECT_EQ(sync.failed(), 3u);
        sync.Ask();  // left for the destructor to finish
    }
    ASSERT_EQ(log.Count(LogCapture::Level::Error), 1) << log.Text(LogCapture::Level::Error);
    EXPECT_TRUE(log.Contains("cannot sync " + file, LogCapture::Level::Error));
    EXPECT_TRUE(log.Contains("may be lost on a power cut", LogCapture::Level::Error));
}

}  // namespace
