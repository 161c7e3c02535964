#pragma once
// The key-value settings store: progress, totals and switches, kept in
// "settings.db" (SQLite) in the data folder. Every write is committed before
// it returns, so a value once written survives the app being killed; the
// store's own thread syncs it to the device moments later, so that it
// survives a power cut too without the caller waiting on the disk.
//
// Values are typed: a key holds an integer, a number or a text. Reading a key
// as another type than it was written with gives the caller's default, as
// does an absent key. Reading never fails.
//
// A key read or written once is kept in memory (absent keys too), so the
// game's many reads of the same switches cost no SQLite statement. The kept
// values follow this store's own connection; another connection writing the
// same file (a tool, a test's second store) is seen by the next open.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class FileSync;

class SettingsStore {
public:
    static constexpr const char* kFileName = "settings.db";

    // Opens (or creates) the store at `path`; ":memory:" keeps it in memory.
    // A file that is not a sound settings store is moved aside as
    // "<path>.corrupt-<time>" with an error in the log, and a fresh store takes
    // its place, with every setting that could still be read from the damaged
    // file (a damaged header loses nothing). A file that can be read but not
    // written (read-only folder, full disk, unwritable log) is read into memory:
    // the player keeps their progress for the run, and nothing is saved. When
    // even that fails the store lives in memory for this run.
    explicit SettingsStore(std::string path);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The process-wide store the game uses. Open replaces it; Get opens
    // "settings.db" in the data folder when nothing was opened yet.
    static SettingsStore& Open(const std::string& path);
    static SettingsStore& Get();
    // Closes the process-wide store (shut-down, tests).
    static void Close();

    int GetInt(std::string_view key, int defaultValue = 0);
    void SetInt(std::string_view key, int value);
    float GetFloat(std::string_view key, float defaultValue = 0.0f);
    // A NaN is refused with a warning: the store cannot hold it.
    void SetFloat(std::string_view key, float value);
    std::string GetString(std::string_view key, std::string_view defaultValue = "");
    void SetString(std::string_view key, std::string_view value);
    // Whether the key holds a value of any type.
    bool HasKey(std::string_view key);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Every write is on disk already; Save also folds the write-ahead log
    // into the database file.
    void Save();
    // Returns once every commit so far has reached the device. The game has
    // no need to: a commit survives the app being killed when it returns, and
    // the store's own thread syncs it for a power cut moments later. Closing
    // the store waits for it too.
    void WaitForDevice();

    // Writes between BeginBatch and its EndBatch reach the disk together, in
    // one transaction committed (and synced) by the outermost EndBatch: a won
    // level's writes cost one sync, not one each. Use Batch.
    void BeginBatch();
    void EndBatch();
    class Batch {
    public:
        explicit Batch(SettingsStore& store = SettingsStore::Get()) : store_(store) { store_.BeginBatch(); }
        ~Batch() { store_.EndBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        SettingsStore& store_;
    };

    const std::string& path() const { return path_; }
    // False when the store fell back to memory.
    bool persistent() const { return persistent_; }
    // The file's settings were read, but what changes is not saved this run.
    bool readOnly() const { return readOnly_; }
    // The file held settings that could not be read back: progress starts over.
    bool progressReset() const { return progressReset_; }

private:
    enum class Kind { Integer, Real, Text, Other };
    struct Value {
        Kind kind = Kind::Other;
        long long integer = 0;
        double real = 0;
        std::string text;
    };
    bool Connect(const std::string& file, std::string& error, int& code);
    void Disconnect();
    void OpenOrRecover();
    // A damaged file found while running: moved aside, and a fresh store
    // opened in its place.
    void Recover(const std::string& error);
    std::string MoveAside();
    // The settings still readable in a file SQLite refuses to open.
    using Row = std::pair<std::string, Value>;
    std::vector<Row> Salvage();
    void Restore(const std::vector<Row>& rows);
    // The file cannot be written: its settings are copied into memory.
    // False when it cannot even be read.
    bool OpenReadOnly(const std::string& reason);
    // Whether `key` holds a value; fills `out` when it does.
    bool Lookup(std::string_view key, Value& out);
    void Write(std::string_view key, const Value& v);
    // Runs `step` (binds and steps the current statements, returns SQLite's
    // result); after damage, recovers and runs it once more. Failures are
    // logged with `what`.
    int Execute(const std::function<int()>& step, std::string_view what);

    // Commits the open batch's transaction, if any.
    void CommitBatch();
    // SQLite's hook after each commit (sqlite3_wal_hook).
    static int Committed(void* self, sqlite3* db, const char* name, int frames);

    // What a key held when last read or written through this connection.
    struct Kept {
        bool found = false;
        Value value;
    };
    bool Recall(std::string_view key, bool& found, Value& out) const;
    void Keep(std::string_view key, bool found, const Value& v);
    // After anything that failed, rolled back or changed connection: the
    // next reads go to the file again.
    void ForgetAll() { kept_.clear(); }
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };

    std::string path_;
    bool persistent_ = true;
    bool readOnly_ = false;
    bool progressReset_ = false;
    int batchDepth_ = 0;
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<FileSync> sync_;  // a file store's log, synced on a thread
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    std::unordered_map<std::string, Kept, KeyHash, std::equal_to<>> kept_;
};

}  // namespace engine
