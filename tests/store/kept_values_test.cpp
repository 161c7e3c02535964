// The store keeps what it read or wrote in memory: these show the kept
// values following every change, and dropped whenever the file may hold
// something else (a failed or rolled-back write, another file).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/engine/device.h"
#include "platform/engine/settings_store.h"
#include "store/capped_disk.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using engine::SettingsStore;
using engine::log::Level;
using testing_support::LogCapture;
using testing_support::TempDir;

// Each case starts from a store holding CoinKey = 1, HintKey = 2 and the
// text "name", all read once so they are kept, then changes it and says what
// a read gives afterwards, in the run and after reopening the file.
TEST(SettingsStoreKept, ReadsFollowEveryChange) {
    const struct {
        const char* name;
        std::function<void(SettingsStore&)> change;
        int coin, hint;
        const char* text;
    } cases[] = {
        {"a write", [](SettingsStore& s) { s.SetInt("CoinKey", 5); }, 5, 2, "a"},
        {"a write of another type", [](SettingsStore& s) { s.SetString("CoinKey", "5"); }, -1, 2, "a"},
        {"a batch that commits",
         [](SettingsStore& s) {
             SettingsStore::Batch outer(s);
             SettingsStore::Batch inner(s);
             s.SetInt("CoinKey", 7);
             s.SetString("name", "b");
         },
         7, 2, "b"},
        {"a deleted key", [](SettingsStore& s) { s.DeleteKey("HintKey"); }, 1, -1, "a"},
        {"every key deleted", [](SettingsStore& s) { s.DeleteAll(); }, -1, -1, "none"},
        {"every key deleted, one written again",
         [](SettingsStore& s) {
             s.DeleteAll();
             s.SetInt("HintKey", 9);
         },
         -1, 9, "none"},
        // A key with no text at all cannot be stored: the write fails and
        // the batch around it still commits what it held.
        {"a failed write in a batch",
         [](SettingsStore& s) {
             SettingsStore::Batch batch(s);
             s.SetInt("CoinKey", 8);
             s.SetInt(std::string_view(), 3);
         },
         8, 2, "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string file = dir / "settings.db";
        {
            SettingsStore store(file);
            store.SetInt("CoinKey", 1);
            store.SetInt("HintKey", 2);
            store.SetString("name", "a");
            // Absent keys are kept too.
            EXPECT_FALSE(store.HasKey("absent"));
            EXPECT_EQ(store.GetInt("absent", -1), -1);
            c.change(store);
            EXPECT_EQ(store.GetInt("CoinKey", -1), c.coin);
            EXPECT_EQ(store.GetInt("HintKey", -1), c.hint);
            EXPECT_EQ(store.GetString("name", "none"), c.text);
            EXPECT_FALSE(store.HasKey("absent"));
        }
        SettingsStore reopened(file);
        EXPECT_EQ(reopened.GetInt("CoinKey", -1), c.coin);
        EXPECT_EQ(reopened.GetInt("HintKey", -1), c.hint);
        EXPECT_EQ(reopened.GetString("name", "none"), c.text);
    }
}

// The key with no text binds as no key at all and is never kept, so it
// cannot hide the empty key's own value.
TEST(SettingsStoreKept, NoKeyIsNotTheEmptyKey) {
    SettingsStore store(":memory:");
    store.SetString("", "the empty key");
    EXPECT_EQ(store.GetString(std::string_view(), "absent"), "absent");
    EXPECT_EQ(store.GetString("", "absent"), "the empty key");
    store.DeleteKey("");
    EXPECT_EQ(store.GetString(std::string_view(), "absent"), "absent");
    EXPECT_EQ(store.GetString("", "absent"), "absent");
}

// A write that fails on the disk (no file may grow past 64 KB in the child
// process that writes): what the run reads afterwards is what the file
// holds, never the value that could not be saved.
TEST(SettingsStoreKept, AFailedWriteReadsBackWhatTheFileHolds) {
    const struct {
        const char* name;
        std::function<void(SettingsStore&)> write;
        bool readOnly;
    } cases[] = {
        // The batch's pages reach the log only when it commits, and the
        // commit fails: the batch is rolled back.
        {"a batch whose commit fails",
         [](SettingsStore& s) {
             SettingsStore::Batch batch(s);
             s.SetInt("CoinKey", 7);
             for (int i = 0; i < 30; ++i) s.SetString("big" + std::to_string(i), std::string(4000, 'x'));
         },
         false},
        // So many pages that they spill to the log inside the batch: the
        // store turns read-only with the file's settings and loses the batch.
        {"a batch that fills the disk before it ends",
         [](SettingsStore& s) {
             SettingsStore::Batch batch(s);
             s.SetInt("CoinKey", 7);
             for (int i = 0; i < 1000; ++i) s.SetString("big" + std::to_string(i), std::string(4000, 'x'));
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string file = dir / "settings.db";
        {
            SettingsStore healthy(file);
            healthy.SetInt("CoinKey", 1);
            healthy.Save();
        }
        int code = ExitCodeOnACappedDisk(64 * 1024, [&] {
            LogCapture log;
            SettingsStore store(file);
            int before = store.GetInt("CoinKey", -1);
            c.write(store);
            int after = store.GetInt("CoinKey", -1);
            bool failed = !log.At(Level::Error).empty();
            // One exit code per fault, for the message below.
            return before != 1 ? 2 : !failed ? 3 : store.readOnly() != c.readOnly ? 4 : after != 1 ? 5 : 0;
        });
        EXPECT_EQ(code, 0) << "2: not read, 3: nothing failed, 4: read-only or not, 5: read "
                              "the value that was not saved";
        EXPECT_EQ(SettingsStore(file).GetInt("CoinKey", -1), 1);
    }
}

// The process-wide store opened again, on the same file changed meanwhile
// or on another file, reads that file's values.
TEST(SettingsStoreKept, AStoreOpenedAgainReadsItsFile) {
    TempDir dir;
    const std::string a = dir / "a.db", b = dir / "b.db";
    SettingsStore(b).SetInt("SoundKey", 0);

    EXPECT_EQ(SettingsStore::Open(a).GetInt("SoundKey", 1), 1);
    EXPECT_EQ(SettingsStore::Open(b).GetInt("SoundKey", 1), 0);
    EXPECT_EQ(SettingsStore::Open(a).GetInt("SoundKey", 1), 1);

    SettingsStore::Get().SetInt("SoundKey", 2);
    SettingsStore::Close();
    SettingsStore(a).SetInt("SoundKey", 3);
    ASSERT_TRUE(engine::device::SetDataDir(dir.path().string()));
    SettingsStore::Open(a);
    EXPECT_EQ(SettingsStore::Get().GetInt("SoundKey", 1), 3);
    SettingsStore::Close();
    std::filesystem::rename(b, dir / "settings.db");
    EXPECT_EQ(SettingsStore::Get().GetInt("SoundKey", 1), 0) << "the data folder's store";
    SettingsStore::Close();
    engine::device::SetDataDir("");
}

}  // namespace
