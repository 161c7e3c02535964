// The key-value settings store: typed values, defaults, damaged files and
// writes that survive the writer being killed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <fstream>
#include <random>

#include "platform/engine/device.h"
#include "platform/engine/settings_store.h"
#include "store/capped_disk.h"
#include "support/log_capture.h"
#include "support/read_file.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ReadFile;

using engine::SettingsStore;
using engine::log::Level;
using testing_support::LogCapture;
using testing_support::TempDir;
namespace fs = std::filesystem;

std::vector<fs::path> CorruptCopies(const TempDir& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        std::string name = e.path().filename().string();
        if (name.rfind("settings.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos)
            out.push_back(e.path());
    }
    return out;
}

const struct {
    const char* key;
    int value;
} kInts[] = {{"CoinKey", 0}, {"HintKey", -7}, {"BiggestPlayLevelKey", 80}, {"min", INT_MIN}, {"max", INT_MAX}};
const struct {
    const char* key;
    float value;
} kFloats[] = {{"zero", 0.0f},       {"negative", -1.5f},    {"pi", 3.14159274f},
               {"largest", FLT_MAX}, {"tiny", FLT_TRUE_MIN}, {"infinite", INFINITY}};
const struct {
    std::string key;
    std::string value;
} kTexts[] = {
    {"CROSS_ADS_INFO0", R"({"id":3,"videoUrl":"A","gameUrl":"B","gameName":"Game One"})"},
    {"empty", ""},
    {"it's \"quoted\"", "'); DROP TABLE settings; --"},
    {"", "the empty key is a key too"},
    {"unicode ✓", "ünïcödé ✓ 日本"},
    {"nul", std::string("a\0b", 3)},
};

TEST(SettingsStore, ValuesReadBackAfterReopening) {
    TempDir dir;
    const std::string file = dir / "settings.db";
    {
        SettingsStore store(file);
        EXPECT_TRUE(store.persistent());
        for (const auto& c : kInts) store.SetInt(c.key, c.value);
        for (const auto& c : kFloats) store.SetFloat(c.key, c.value);
        for (const auto& c : kTexts) store.SetString(c.key, c.value);
    }
    SettingsStore store(file);
    for (const auto& c : kInts) EXPECT_EQ(store.GetInt(c.key, 1), c.value) << c.key;
    for (const auto& c : kFloats) EXPECT_EQ(store.GetFloat(c.key, 1), c.value) << c.key;
    for (const auto& c : kTexts) EXPECT_EQ(store.GetString(c.key, "default"), c.value) << c.key;
    EXPECT_EQ(store.GetString("it's \"quoted\""), "'); DROP TABLE settings; --");
    EXPECT_TRUE(store.HasKey("CoinKey"));  // the table survived the text above
}

TEST(SettingsStore, AbsentKeysAndOtherTypesReadAsTheDefault) {
    SettingsStore store(":memory:");
    store.SetInt("int", 5);
    store.SetFloat("float", 5.0f);
    store.SetString("text", "5");

    const struct {
        const char* key;
        int asInt;
        float asFloat;
        const char* asText;
    } cases[] = {
        {"absent", -1, -1.0f, "default"},
        {"int", 5, -1.0f, "default"},
        {"float", -1, 5.0f, "default"},
        {"text", -1, -1.0f, "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(store.GetFloat(c.key, -1.0f), c.asFloat);
        EXPECT_EQ(store.GetString(c.key, "default"), c.asText);
        EXPECT_EQ(store.HasKey(c.key), std::string(c.key) != "absent");
    }

    // A write of another type replaces the value and its type.
    store.SetString("int", "now a text");
    EXPECT_EQ(store.GetInt("int", -1), -1);
    EXPECT_EQ(store.GetString("int"), "now a text");

    LogCapture log;
    store.SetFloat("float", NAN);
    EXPECT_EQ(store.GetFloat("float", -1.0f), 5.0f);
    ASSERT_EQ(log.At(Level::Warning).size(), 1u);
}

TEST(SettingsStore, DeletingKeys) {
    TempDir dir;
    SettingsStore store(dir / "settings.db");
    for (const auto& c : kInts) store.SetInt(c.key, c.value);
    store.DeleteKey("CoinKey");
    store.DeleteKey("never there");
    EXPECT_FALSE(store.HasKey("CoinKey"));
    EXPECT_EQ(store.GetInt("CoinKey", 42), 42);
    EXPECT_EQ(store.GetInt("HintKey"), -7);
    store.DeleteAll();
    for (const auto& c : kInts) EXPECT_FALSE(store.HasKey(c.key)) << c.key;
    store.SetInt("CoinKey", 3);
    store.Save();
    EXPECT_EQ(SettingsStore(dir / "settings.db").GetInt("CoinKey"), 3);
}

TEST(SettingsStore, ProcessWideStoreLivesInTheDataFolder) {
    TempDir dir;
    SettingsStore::Close();
    ASSERT_TRUE(engine::device::SetDataDir(dir / "data"));
    SettingsStore& store = SettingsStore::Get();
    EXPECT_EQ(store.path(), (dir.path() / "data" / "settings.db").string());
    store.SetInt("SoundKey", 0);
    EXPECT_EQ(&SettingsStore::Get(), &store);
    EXPECT_TRUE(fs::exists(dir.path() / "data" / "settings.db"));

    SettingsStore& other = SettingsStore::Open(dir / "other.db");
    EXPECT_EQ(&SettingsStore::Get(), &other);
    EXPECT_FALSE(other.HasKey("SoundKey"));
    SettingsStore::Close();
    EXPECT_EQ(SettingsStore::Get().GetInt("SoundKey", 1), 0);
    SettingsStore::Close();
    engine::device::SetDataDir("");
}

// Ways a settings file gets damaged, each applied to a healthy store of 300 keys.
void Garbage(const std::string& file) {
    std::mt19937 random(7);
    std::string bytes(8192, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}
void ZeroHeader(const std::string& file) {
    std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
    f.write(std::string(100, '\0').data(), 100);
}
void ScribbleOnPages(const std::string& file) {
    std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(4096 + 8);
    f.write(std::string(4096 * 2, '\xa5').data(), 4096 * 2);
}
void CutShort(const std::string& file) { fs::resize_file(file, fs::file_size(file) / 2 + 100); }

// Swaps the order of two keys in the file without touching its structure
// (found by the fuzzer: the quick check passes it, look-ups go wrong).
void KeysOutOfOrder(const std::string& file) {
    std::string bytes = ReadFile(file);
    auto at = bytes.find("key10");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 5, "zzz10");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(SettingsStore, DamagedFileIsMovedAsideAndAFreshStoreTakesItsPlace) {
    const struct {
        const char* name;
        void (*damage)(const std::string&);
    } cases[] = {{"garbage", Garbage},
                 {"scribbled pages", ScribbleOnPages},
                 {"keys out of order", KeysOutOfOrder},
                 {"cut short", CutShort}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string file = dir / "settings.db";
        {
            SettingsStore healthy(file);
            for (int i = 0; i < 300; ++i) healthy.SetString(fmt::format("key{}", i), std::string(40, 'x'));
        }
        c.damage(file);
        const std::string damaged = ReadFile(file);

        LogCapture log;
        SettingsStore store(file);
        auto errors = log.At(Level::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("is damaged"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(file), std::string::npos) << errors[0];

        auto copies = CorruptCopies(dir);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_NE(errors[0].find(copies[0].string()), std::string::npos) << errors[0];
        EXPECT_EQ(ReadFile(copies[0]), damaged);

        // The game keeps going on a fresh, persistent store.
        EXPECT_TRUE(store.persistent());
        EXPECT_FALSE(store.HasKey("key1"));
        store.SetInt("CoinKey", 12);
        EXPECT_EQ(store.GetInt("CoinKey"), 12);
        log.Clear();
        EXPECT_EQ(SettingsStore(file).GetInt("CoinKey"), 12);
        EXPECT_TRUE(log.At(Level::Error).empty());
    }
}

void ScribbleOnMagic(const std::string& file) {
    std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
    f.write("not a database!", 16);
}

// Only the header is damaged: every row is read back into a fresh store, and
// the damaged file is still kept aside.
TEST(SettingsStore, DamagedHeaderIsSalvagedWithEveryRow) {
    for (auto damage : {ZeroHeader, ScribbleOnMagic}) {
        TempDir dir;
        const std::string file = dir / "settings.db";
        {
            SettingsStore healthy(file);
            for (int i = 0; i < 300; ++i) healthy.SetString(fmt::format("key{}", i), std::string(40, 'x'));
            healthy.SetInt("BiggestPlayLevelKey", 37);
            healthy.SetFloat("volume", 0.25f);
        }
        damage(file);
        LogCapture log;
        SettingsStore store(file);
        auto errors = log.At(Level::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("saved its 302 settings"), std::string::npos) << errors[0];
        EXPECT_EQ(CorruptCopies(dir).size(), 1u);
        EXPECT_TRUE(store.persistent());
        EXPECT_FALSE(store.progressReset());
        EXPECT_EQ(store.GetInt("BiggestPlayLevelKey"), 37);
        EXPECT_EQ(store.GetFloat("volume"), 0.25f);
        EXPECT_EQ(store.GetString("key299"), std::string(40, 'x'));
        log.Clear();
        EXPECT_EQ(SettingsStore(file).GetInt("BiggestPlayLevelKey"), 37) << "saved in the fresh file";
        EXPECT_TRUE(log.At(Level::Error).empty());
    }
}

TEST(SettingsStore, UnreadableDamageSaysProgressWasReset) {
    TempDir dir;
    const std::string file = dir / "settings.db";
    Garbage(file);
    SettingsStore store(file);
    EXPECT_TRUE(store.progressReset());
    EXPECT_TRUE(store.persistent());
    EXPECT_FALSE(SettingsStore(dir / "other.db").progressReset()) << "a new store is no reset";
}

// The file holds the player's progress but cannot be written: the run reads
// it, keeps changes in memory, and the file is left as it was.
TEST(SettingsStore, UnwritableLogOpensTheFileReadOnly) {
    TempDir dir;
    // A folder name with the characters a URI gives a meaning to.
    fs::create_directory(dir.path() / "data ?#%41");
    const std::string file = dir / "data ?#%41/settings.db";
    {
        SettingsStore healthy(file);
        healthy.SetInt("BiggestPlayLevelKey", 12);
    }
    fs::create_directory(file + "-wal");  // where the write-ahead log must go
    LogCapture log;
    SettingsStore store(file);
    ASSERT_EQ(log.At(Level::Error).size(), 1u);
    EXPECT_NE(log.At(Level::Error)[0].find("will not be saved"), std::string::npos) << log.At(Level::Error)[0];
    EXPECT_TRUE(store.readOnly());
    EXPECT_FALSE(store.persistent());
    EXPECT_EQ(store.GetInt("BiggestPlayLevelKey"), 12);
    store.SetInt("BiggestPlayLevelKey", 13);
    EXPECT_EQ(store.GetInt("BiggestPlayLevelKey"), 13) << "the run goes on with its own changes";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "data ?#%41"), fs::directory_iterator()), 2)
        << "nothing is moved aside or added";
    fs::remove(file + "-wal");
    EXPECT_EQ(SettingsStore(file).GetInt("BiggestPlayLevelKey"), 12);
}

// A disk that fills up during the run: the write that fails turns the store
// read-only, with what the file held and the run's changes in memory.
TEST(SettingsStore, FullDiskKeepsTheRunGoingReadOnly) {
    TempDir dir;
    const std::string file = dir / "settings.db";
    {
        SettingsStore healthy(file);
        healthy.SetInt("BiggestPlayLevelKey", 9);
        healthy.Save();
    }
    // No file of the writing process may grow past 64 KB: the log soon cannot.
    int code = ExitCodeOnACappedDisk(64 * 1024, [&] {
        SettingsStore store(file);
        for (int i = 0; i < 200; ++i) store.SetString(fmt::format("big{}", i), std::string(4000, 'x'));
        bool ok = store.readOnly() && store.GetInt("BiggestPlayLevelKey") == 9 &&
                  store.GetString("big199") == std::string(4000, 'x');
        return ok ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    SettingsStore after(file);
    EXPECT_EQ(after.GetInt("BiggestPlayLevelKey"), 9);
    EXPECT_TRUE(after.persistent());
}

TEST(SettingsStore, UnwritableFolderFallsBackToMemory) {
    TempDir dir;
    std::ofstream(dir / "not-a-folder") << "x";
    LogCapture log;
    SettingsStore store(dir / "not-a-folder/settings.db");
    EXPECT_FALSE(store.persistent());
    ASSERT_EQ(log.At(Level::Error).size(), 1u);
    EXPECT_NE(log.At(Level::Error)[0].find("kept in memory"), std::string::npos);
    store.SetInt("HintKey", 2);
    EXPECT_EQ(store.GetInt("HintKey"), 2);
}

// A writer stores key1 = 1, key2 = 2, ... and reports each number through a
// pipe once SetInt has returned. It is killed at a random moment, three
// times over; after each kill every reported key must be there.
TEST(SettingsStore, EveryReportedWriteSurvivesTheWriterBeingKilled) {
    TempDir dir;
    const std::string file = dir / "settings.db";
    constexpr int kRounds = 3;
    constexpr int kWritesBeforeKill = 150;
    int reported = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const int first = reported + 1;
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            SettingsStore store(file);
            for (int i = first; i < first + 1000000; ++i) {
                store.SetInt(fmt::format("key{}", i), i);
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
            }
            _exit(0);
        }
        close(fds[1]);
        int n = 0;
        while (reported < first - 1 + kWritesBeforeKill && read(fds[0], &n, sizeof n) == sizeof n) reported = n;
        kill(pid, SIGKILL);
        // Reports already in the pipe when the writer died count too.
        while (read(fds[0], &n, sizeof n) == sizeof n) reported = n;
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_GE(reported, first - 1 + kWritesBeforeKill);

        LogCapture log;
        SettingsStore store(file);
        EXPECT_TRUE(log.At(Level::Error).empty());
        EXPECT_TRUE(store.persistent());
        int missing = 0;
        for (int i = 1; i <= reported; ++i)
            if (store.GetInt(fmt::format("key{}", i), -1) != i) ++missing;
        EXPECT_EQ(missing, 0) << "of " << reported;
        // At most the one write under way when the writer died is past the last report.
        EXPECT_FALSE(store.HasKey(fmt::format("key{}", reported + 2)));
        if (store.HasKey(fmt::format("key{}", reported + 1))) ++reported;
    }
}

// A batch's writes reach the disk together when the outermost batch ends:
// a writer killed inside it leaves none of them, one killed after it all.
TEST(SettingsStore, BatchedWritesArriveTogetherWhenTheBatchEnds) {
    for (bool killedInside : {true, false}) {
        SCOPED_TRACE(killedInside ? "killed inside the batch" : "killed after it");
        TempDir dir;
        const std::string file = dir / "settings.db";
        { SettingsStore(file).SetInt("before", 1); }
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            SettingsStore store(file);
            {
                SettingsStore::Batch outer(store);
                {
                    SettingsStore::Batch inner(store);
                    for (int i = 0; i < 11; ++i) store.SetInt(fmt::format("key{}", i), i);
                }
                // Read back inside the batch as written.
                if (store.GetInt("key10", -1) != 10) _exit(1);
                if (killedInside) {
                    char c = 'i';
                    if (write(fds[1], &c, 1) != 1) _exit(1);
                    pause();
                }
            }
            char c = 'a';
            if (write(fds[1], &c, 1) != 1) _exit(1);
            pause();
            _exit(0);
        }
        close(fds[1]);
        char c = 0;
        ASSERT_EQ(read(fds[0], &c, 1), 1);
        EXPECT_EQ(c, killedInside ? 'i' : 'a');
        kill(pid, SIGKILL);
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));
        SettingsStore store(file);
        EXPECT_EQ(store.GetInt("before", -1), 1);
        int present = 0;
        for (int i = 0; i < 11; ++i) present += store.GetInt(fmt::format("key{}", i), -1) == i;
        EXPECT_EQ(present, killedInside ? 0 : 11);
    }
}

}  // namespace

// Each commit appends to the write-ahead log; the log is folded into the
// file as it grows, so that a long run's log stays small, and nothing folded
// is lost.
TEST(SettingsStore, TheLogIsFoldedIntoTheFileAsItGrows) {
    TempDir dir;
    const std::string file = dir / "settings.db";
    constexpr int kWrites = 3000;  // about three times SQLite's fold size in log pages
    {
        SettingsStore store(file);
        for (int i = 0; i < kWrites; ++i) store.SetInt(fmt::format("key{}", i), i);
        store.WaitForDevice();
        std::error_code ec;
        const auto logSize = fs::file_size(file + "-wal", ec);
        ASSERT_FALSE(ec) << ec.message();
        // Unfolded, the log would hold a page of 4 KB or more per commit.
        EXPECT_LT(logSize, 1500u * 4096u);
    }
    LogCapture log;
    SettingsStore store(file);
    EXPECT_TRUE(log.At(Level::Error).empty());
    int missing = 0;
    for (int i = 0; i < kWrites; ++i)
        if (store.GetInt(fmt::format("key{}", i), -1) != i) ++missing;
    EXPECT_EQ(missing, 0);
}
