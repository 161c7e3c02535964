#pragma once
// The key-value settings store: progress, totals and switches, kept in
// "settings.db" (SQLite) in the data folder. Every write is committed before
// it returns, so a value once written survives the app being killed.
//
// Values are typed: a key holds an integer, a number or a text. Reading a key
// as another type than it was written with gives the caller's default, as
// does an absent key. Reading never fails.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SettingsStore {
public:
    static constexpr const char* kFileName = "settings.db";

    // Opens (or creates) the store at `path`; ":memory:" keeps it in memory.
    // A file that is not a sound settings store is moved aside as
    // "<path>.corrupt-<time>" with an error in the log, and a fresh store takes
    // its place. When even that fails the store lives in memory for this run.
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
    // Whether `key` holds a value; fills `out` when it does.
    bool Lookup(std::string_view key, Value& out);
    void Write(std::string_view key, const Value& v);
    // Runs `step` (binds and steps the current statements, returns SQLite's
    // result); after damage, recovers and runs it once more. Failures are
    // logged with `what`.
    int Execute(const std::function<int()>& step, std::string_view what);

    // Commits the open batch's transaction, if any.
    void CommitBatch();

    std::string path_;
    bool persistent_ = true;
    int batchDepth_ = 0;
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
};

}  // namespace engine
