#include "platform/engine/settings_store.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "platform/engine/browser.h"
#include "platform/engine/device.h"
#include "platform/engine/file_sync.h"
#include "platform/engine/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMemory = ":memory:";

// Where threads are to be had, a commit's sync to the device runs on the
// store's own thread; in the browser the file lives in memory anyway.
#ifdef __EMSCRIPTEN__
constexpr bool kSyncOnThread = false;
#else
constexpr bool kSyncOnThread = true;
#endif
// SQLite's own size for folding the log into the database file.
constexpr int kFoldLogAtPages = 1000;

// Bounds of what is kept in memory: the game reads a few dozen keys; a store
// filled by someone else, or a huge text, is read from the file instead.
constexpr size_t kMostKept = 4096;
constexpr size_t kLongestKeptText = 64 * 1024;

bool Succeeded(int rc) { return rc == SQLITE_DONE || rc == SQLITE_OK || rc == SQLITE_ROW; }

// STRICT keeps every value exactly as written: an ANY column of a strict
// table never turns the text "12" into a number or 5.0 into 5, so the type a
// value was written with is the type it reads back with.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value ANY) STRICT, "
    "WITHOUT ROWID";

// Results that mean the file itself is unusable, as opposed to a folder that
// cannot be written or a full disk.
bool IsDamage(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

// SQLite's integrity report lists every fault on its own line; the log
// gets the gist on one.
std::string OneLine(const std::string& report) {
    constexpr size_t kLongest = 160;
    std::string out;
    for (char c : report) {
        if (c == '\n')
            out += "; ";
        else
            out += c;
    }
    const std::string header = "*** in database main ***; ";
    if (out.rfind(header, 0) == 0) out.erase(0, header.size());
    if (out.size() > kLongest) {
        out.resize(kLongest);
        out += "...";
    }
    return out;
}

std::string TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &utc);
    return buf;
}

std::unique_ptr<SettingsStore>& processStore() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}
std::mutex& processMutex() {
    static std::mutex m;
    return m;
}

void BindKey(sqlite3_stmt* stmt, std::string_view key) {
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

// Results that mean the file cannot be written where it is (read-only
// folder or file, full disk, a log or index that cannot be created).
bool IsUnwritable(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_FULL || primary == SQLITE_IOERR ||
           primary == SQLITE_CANTOPEN || primary == SQLITE_PERM;
}

constexpr char kMagic[] = "SQLite format 3";  // with its NUL: the first 16 bytes of every database
constexpr size_t kHeaderSize = 100;

// A database header as SQLite writes it for a file of `pageSize` pages in
// rollback mode, UTF-8: enough to read the pages after a damaged header.
void WriteHeader(unsigned char* h, unsigned pageSize) {
    std::memset(h, 0, kHeaderSize);
    std::memcpy(h, kMagic, 16);
    h[16] = static_cast<unsigned char>(pageSize == 65536 ? 0 : pageSize >> 8);
    h[17] = static_cast<unsigned char>(pageSize == 65536 ? 1 : pageSize & 0xff);
    h[18] = h[19] = 1;
    h[21] = 64, h[22] = 32, h[23] = 32;
    h[27] = 1;  // change counter; the page count is then taken from the size
    h[43] = 1;  // schema cookie
    h[47] = 4;  // schema format
    h[59] = 1;  // UTF-8
}

// Every row of the settings table of an image of a database file, read in
// memory; nothing when SQLite cannot make sense of it.
template <class Row, class Value, class Kind>
bool ReadRows(const std::string& image, std::vector<Row>& rows) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    auto* buffer = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
    if (!buffer) {
        sqlite3_close(db);
        return false;
    }
    std::memcpy(buffer, image.data(), image.size());
    bool ok = sqlite3_deserialize(db, "main", buffer, static_cast<sqlite3_int64>(image.size()),
                                  static_cast<sqlite3_int64>(image.size()),
                                  SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) == SQLITE_OK;
    sqlite3_stmt* select = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &select, nullptr) == SQLITE_OK;
    int rc = SQLITE_DONE;
    while (ok && (rc = sqlite3_step(select)) == SQLITE_ROW) {
        if (sqlite3_column_type(select, 0) != SQLITE_TEXT) continue;
        Row row;
        row.first.assign(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                         static_cast<size_t>(sqlite3_column_bytes(select, 0)));
        Value& v = row.second;
        switch (sqlite3_column_type(select, 1)) {
            case SQLITE_INTEGER: v.kind = Kind::Integer, v.integer = sqlite3_column_int64(select, 1); break;
            case SQLITE_FLOAT: v.kind = Kind::Real, v.real = sqlite3_column_double(select, 1); break;
            case SQLITE_TEXT:
                v.kind = Kind::Text;
                v.text.assign(reinterpret_cast<const char*>(sqlite3_column_text(select, 1)),
                              static_cast<size_t>(sqlite3_column_bytes(select, 1)));
                break;
            default: continue;
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    // A table read to its end; one that breaks off part way keeps what came before.
    return ok && (rc == SQLITE_DONE || !rows.empty());
}

int Done(sqlite3_stmt* stmt, int rc) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc;
}

}  // namespace

SettingsStore::SettingsStore(std::string path) : path_(std::move(path)) {
    std::lock_guard lock(mutex_);
    OpenOrRecover();
}

SettingsStore::~SettingsStore() {
    CommitBatch();
    Disconnect();
}

void SettingsStore::BeginBatch() {
    std::lock_guard lock(mutex_);
    if (batchDepth_++ > 0 || !db_) return;
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        log::Warning("settings store: writing one at a time: {}", sqlite3_errmsg(db_));
}

void SettingsStore::EndBatch() {
    std::lock_guard lock(mutex_);
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    CommitBatch();
}

void SettingsStore::CommitBatch() {
    // A store recovered during the batch is on a fresh connection that has
    // been writing one at a time.
    if (!db_ || sqlite3_get_autocommit(db_)) return;
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return;
    log::Error("settings store: saving the last changes failed: {}", sqlite3_errmsg(db_));
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    ForgetAll();
}

bool SettingsStore::Connect(const std::string& file, std::string& error, int& code) {
    ForgetAll();
    code = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
    auto fail = [&](int rc) {
        code = rc;
        error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return false;
    };
    if (code != SQLITE_OK) return fail(code);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 5000);
#ifdef __EMSCRIPTEN__
    // In the browser the file lives in memory and is copied to IndexedDB
    // after each commit: a plain rollback journal, and a copy asked for
    // whenever a transaction commits.
    if (int rc = sqlite3_exec(db_, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr); rc != SQLITE_OK)
        return fail(rc);
    sqlite3_commit_hook(
        db_,
        [](void*) {
            browser::PersistDataSoon();
            return 0;
        },
        nullptr);
#else
    // A write-ahead log: each commit is one append to the log, so a commit
    // that returned survives the app being killed. The log is then synced to
    // the device on the store's own thread (FileSync), so that the commit
    // survives a power cut moments later without the game's frame waiting on
    // the disk. SQLite itself syncs before it folds the log into the file.
    if (int rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr); rc != SQLITE_OK)
        return fail(rc);
#endif
    const bool syncedByThread = kSyncOnThread && file != kMemory;
    if (int rc = sqlite3_exec(db_, syncedByThread ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL", nullptr,
                              nullptr, nullptr);
        rc != SQLITE_OK)
        return fail(rc);

    sqlite3_stmt* check = nullptr;
    // The full check: the quick one misses keys out of order, and a look-up
    // in such a file finds another key's value. The store is a few pages.
    int rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(check);
    std::string verdict = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : "";
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW) return fail(rc);
    if (verdict != "ok") {
        code = SQLITE_CORRUPT;
        error = "integrity check: " + OneLine(verdict);
        return false;
    }

    if (int rc2 = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr); rc2 != SQLITE_OK) return fail(rc2);
    const struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } statements[] = {
        {&get_, "SELECT value FROM settings WHERE key = ?1"},
        {&set_,
         "INSERT INTO settings (key, value) VALUES (?1, ?2) "
         "ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
        {&delete_, "DELETE FROM settings WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM settings"},
    };
    for (const auto& s : statements) {
        rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
        if (rc != SQLITE_OK) {
            // A "settings" table of another shape: not a store this game can use.
            fail(rc);
            code = SQLITE_FORMAT;
            return false;
        }
    }
    if (syncedByThread) {
        sync_ = std::make_unique<FileSync>(file + "-wal");
        sqlite3_wal_hook(db_, &SettingsStore::Committed, this);
    }
    return true;
}

int SettingsStore::Committed(void* self, sqlite3* db, const char* name, int frames) {
    // After every commit, its log append done.
    static_cast<SettingsStore*>(self)->sync_->Ask();
    // The hook takes the place of SQLite's own automatic fold of the log into
    // the file, which it does at the same size.
    if (frames >= kFoldLogAtPages) sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
}

void SettingsStore::WaitForDevice() {
    std::lock_guard lock(mutex_);
    if (sync_) sync_->Wait();
}

void SettingsStore::Disconnect() {
    // The log's last commits reach the device before the log is closed (or moved aside).
    sync_.reset();
    for (sqlite3_stmt** s : {&get_, &set_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    ForgetAll();
}

std::string SettingsStore::MoveAside() {
    std::string base = path_ + ".corrupt-" + TimeStamp();
    std::string target = base;
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
    fs::rename(path_, target, ec);
    if (ec) {
        log::Error("cannot move the damaged settings store {} aside: {}", path_, ec.message());
        fs::remove(path_, ec);
    }
    // The log belongs to the damaged file and keeps its name beside it; the
    // shared-memory index is rebuilt by SQLite.
    fs::rename(path_ + "-wal", target + "-wal", ec);
    fs::remove(path_ + "-shm", ec);
    return target;
}

std::vector<SettingsStore::Row> SettingsStore::Salvage() {
    std::vector<Row> rows;
    std::ifstream in(path_, std::ios::binary);
    std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only a damaged header is mended here: damaged pages are past saving.
    if (image.size() < 2 * kHeaderSize || std::memcmp(image.data(), kMagic, 16) == 0) return rows;
    auto* header = reinterpret_cast<unsigned char*>(image.data());
    for (unsigned pageSize = 512; pageSize <= 65536; pageSize *= 2) {
        if (image.size() % pageSize != 0) continue;
        WriteHeader(header, pageSize);
        if (ReadRows<Row, Value, Kind>(image, rows)) break;
        rows.clear();
    }
    return rows;
}

void SettingsStore::Restore(const std::vector<Row>& rows) {
    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    for (const auto& [key, value] : rows) Write(key, value);
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    ForgetAll();
}

bool SettingsStore::OpenReadOnly(const std::string& reason) {
    // A plain read-only open reads the write-ahead log too; when even the
    // log's index cannot be made, the file alone is read as it stands.
    sqlite3* source = nullptr;
    // A file name in a URI: the characters that mean something there are escaped.
    std::string uri = "file:";
    for (char c : path_) {
        if (c == '%' || c == '?' || c == '#')
            uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        else
            uri += c;
    }
    bool read = false;
    for (const char* query : {"?mode=ro", "?mode=ro&immutable=1"}) {
        sqlite3_close_v2(source);
        source = nullptr;
        if (sqlite3_open_v2((uri + query).c_str(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
            SQLITE_OK)
            continue;
        if (sqlite3_exec(source, "SELECT count(*) FROM settings", nullptr, nullptr, nullptr) == SQLITE_OK) {
            read = true;
            break;
        }
    }
    std::string error;
    int code = SQLITE_OK;
    bool copied = false;
    if (read && Connect(kMemory, error, code)) {
        sqlite3_backup* backup = sqlite3_backup_init(db_, "main", source, "main");
        copied = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        sqlite3_backup_finish(backup);
    }
    sqlite3_close_v2(source);
    if (!copied) {
        Disconnect();
        return false;
    }
    persistent_ = false;
    readOnly_ = true;
    log::Error("settings store {} cannot be written ({}); progress is read from it but will not be saved", path_,
               reason);
    return true;
}

void SettingsStore::OpenOrRecover() {
    persistent_ = path_ != kMemory;
    std::string error;
    int code = SQLITE_OK;
    if (Connect(path_, error, code)) return;
    Disconnect();
    std::error_code ec;
    if (persistent_ && !IsDamage(code) && fs::is_regular_file(path_, ec) && OpenReadOnly(error)) return;
    if (IsDamage(code) && persistent_) {
        std::vector<Row> rows = Salvage();
        std::string moved = MoveAside();
        if (Connect(path_, error, code)) {
            Restore(rows);
            if (rows.empty()) {
                progressReset_ = true;
                log::Error("settings store {} is damaged ({}); moved it to {} and started a fresh store", path_, error,
                           moved);
            } else {
                log::Error(
                    "settings store {} is damaged ({}); moved it to {} and saved its {} settings "
                    "in a fresh store",
                    path_, error, moved, rows.size());
            }
            return;
        }
        progressReset_ = true;
        Disconnect();
    }
    log::Error("cannot open the settings store {} ({}); settings are kept in memory for this run", path_, error);
    persistent_ = false;
    if (!Connect(kMemory, error, code)) {
        // Only when out of memory; every call then reads defaults and writes nothing.
        log::Error("no settings store at all: {}", error);
        Disconnect();
    }
}

void SettingsStore::Recover(const std::string& error) {
    Disconnect();
    std::string moved = MoveAside();
    log::Error("settings store {} became damaged ({}); moved it to {} and started a fresh store", path_, error, moved);
    std::string openError;
    int code = SQLITE_OK;
    if (Connect(path_, openError, code)) return;
    Disconnect();
    log::Error("cannot open the settings store {} ({}); settings are kept in memory for this run", path_, openError);
    persistent_ = false;
    if (!Connect(kMemory, openError, code)) Disconnect();
}

int SettingsStore::Execute(const std::function<int()>& step, std::string_view what) {
    if (!db_) {
        ForgetAll();
        return SQLITE_MISUSE;
    }
    int rc = step();
    if (IsDamage(rc) && persistent_) {
        Recover(sqlite3_errmsg(db_));
        if (!db_) return SQLITE_MISUSE;
        rc = step();
    } else if (IsUnwritable(rc) && persistent_) {
        // The disk filled up or the folder became read-only: the run goes
        // on with what the file holds, in memory.
        std::string why = sqlite3_errmsg(db_);
        Disconnect();
        if (!OpenReadOnly(why)) {
            log::Error("cannot read the settings store {} any more ({}); settings are kept in memory for this run",
                       path_, why);
            persistent_ = false;
            std::string error;
            int code = SQLITE_OK;
            if (!Connect(kMemory, error, code)) Disconnect();
        }
        if (!db_) return SQLITE_MISUSE;
        rc = step();
    }
    if (!Succeeded(rc)) {
        log::Error("settings store: {} failed: {}", what, sqlite3_errmsg(db_));
        // A failed statement may have rolled back the open batch with it.
        ForgetAll();
    }
    return rc;
}

bool SettingsStore::Recall(std::string_view key, bool& found, Value& out) const {
    // No key at all (a view of nothing) binds as NULL and matches no row: it
    // is never kept, so it cannot stand for the empty key "".
    if (!key.data()) return false;
    auto it = kept_.find(key);
    if (it == kept_.end()) return false;
    found = it->second.found;
    if (found) out = it->second.value;
    return true;
}

void SettingsStore::Keep(std::string_view key, bool found, const Value& v) {
    if (!key.data()) return;
    auto it = kept_.find(key);
    if (found && v.kind == Kind::Text && v.text.size() > kLongestKeptText) {
        if (it != kept_.end()) kept_.erase(it);
        return;
    }
    if (it == kept_.end()) {
        if (kept_.size() >= kMostKept) kept_.clear();
        it = kept_.emplace(std::string(key), Kept{}).first;
    }
    it->second.found = found;
    it->second.value = found ? v : Value{};
}

bool SettingsStore::Lookup(std::string_view key, Value& out) {
    bool found = false;
    if (Recall(key, found, out)) return found;
    int result = Execute(
        [&] {
            BindKey(get_, key);
            int rc = sqlite3_step(get_);
            if (rc == SQLITE_ROW) {
                found = true;
                switch (sqlite3_column_type(get_, 0)) {
                    case SQLITE_INTEGER:
                        out.kind = Kind::Integer;
                        out.integer = sqlite3_column_int64(get_, 0);
                        break;
                    case SQLITE_FLOAT:
                        out.kind = Kind::Real;
                        out.real = sqlite3_column_double(get_, 0);
                        break;
                    case SQLITE_TEXT:
                        out.kind = Kind::Text;
                        out.text.assign(reinterpret_cast<const char*>(sqlite3_column_text(get_, 0)),
                                        static_cast<size_t>(sqlite3_column_bytes(get_, 0)));
                        break;
                    default: out.kind = Kind::Other;
                }
                rc = SQLITE_DONE;
            }
            return Done(get_, rc);
        },
        "reading a key");
    if (Succeeded(result)) Keep(key, found, out);
    return found;
}

void SettingsStore::Write(std::string_view key, const Value& v) {
    int rc = Execute(
        [&] {
            BindKey(set_, key);
            switch (v.kind) {
                case Kind::Integer: sqlite3_bind_int64(set_, 2, v.integer); break;
                case Kind::Real: sqlite3_bind_double(set_, 2, v.real); break;
                case Kind::Text:
                    sqlite3_bind_text(set_, 2, v.text.data(), static_cast<int>(v.text.size()), SQLITE_STATIC);
                    break;
                case Kind::Other: sqlite3_bind_null(set_, 2); break;
            }
            return Done(set_, sqlite3_step(set_));
        },
        "writing a key");
    if (Succeeded(rc)) Keep(key, true, v);
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) {
    std::lock_guard lock(mutex_);
    Value v;
    if (!Lookup(key, v) || v.kind != Kind::Integer) return defaultValue;
    if (v.integer < std::numeric_limits<int>::min() || v.integer > std::numeric_limits<int>::max()) return defaultValue;
    return static_cast<int>(v.integer);
}

void SettingsStore::SetInt(std::string_view key, int value) {
    std::lock_guard lock(mutex_);
    Value v;
    v.kind = Kind::Integer;
    v.integer = value;
    Write(key, v);
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) {
    std::lock_guard lock(mutex_);
    Value v;
    if (!Lookup(key, v) || v.kind != Kind::Real) return defaultValue;
    return static_cast<float>(v.real);
}

void SettingsStore::SetFloat(std::string_view key, float value) {
    if (std::isnan(value)) {
        log::Warning("settings store: refused to store NaN under \"{}\"", key);
        return;
    }
    std::lock_guard lock(mutex_);
    Value v;
    v.kind = Kind::Real;
    v.real = value;
    Write(key, v);
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) {
    std::lock_guard lock(mutex_);
    Value v;
    if (!Lookup(key, v) || v.kind != Kind::Text) return std::string(defaultValue);
    return std::move(v.text);
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    Value v;
    v.kind = Kind::Text;
    v.text = std::string(value);
    Write(key, v);
}

bool SettingsStore::HasKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    Value v;
    return Lookup(key, v);
}

void SettingsStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    int rc = Execute(
        [&] {
            BindKey(delete_, key);
            return Done(delete_, sqlite3_step(delete_));
        },
        "deleting a key");
    if (Succeeded(rc)) Keep(key, false, Value{});
}

void SettingsStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    Execute([&] { return Done(deleteAll_, sqlite3_step(deleteAll_)); }, "deleting every key");
    ForgetAll();
}

void SettingsStore::Save() {
    std::lock_guard lock(mutex_);
    Execute([&] { return sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr); },
            "saving");
}

SettingsStore& SettingsStore::Open(const std::string& path) {
    std::lock_guard lock(processMutex());
    auto& store = processStore();
    store.reset();
    store = std::make_unique<SettingsStore>(path);
    log::Info("settings store {}", store->path());
    return *store;
}

SettingsStore& SettingsStore::Get() {
    {
        std::lock_guard lock(processMutex());
        if (auto& store = processStore()) return *store;
    }
    return Open((fs::path(device::DataDir()) / kFileName).string());
}

void SettingsStore::Close() {
    std::lock_guard lock(processMutex());
    processStore().reset();
}

}  // namespace engine
