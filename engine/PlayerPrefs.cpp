#include "engine/PlayerPrefs.h"

#include <sqlite3.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <variant>

#include "engine/Log.h"

// Every value lives in `values`; the database, when open, mirrors it. Each Set
// or Delete is one autocommit statement, so SQLite writes it as its own atomic
// transaction. The journal is WAL with synchronous=FULL: a crash of the game
// already keeps each committed write under NORMAL, FULL also keeps it across a
// power cut, and the store is written rarely enough (the player record is
// batched) that one sync per write costs nothing that matters.
//
// The table's `value` column has no declared type, hence no affinity: every
// value keeps the storage class it was written with, so text "42" stays text
// and a float of 2.0 stays real. The header's application id marks the file
// as ours; any other non-empty database is refused and never written to. A
// damaged file is moved aside and a new store started in its place.

namespace engine {
namespace {

using Value = std::variant<std::string, int, float>;
using Values = std::map<std::string, Value, std::less<>>;

constexpr std::int32_t kApplicationId = 0x50726566;  // "Pref"
constexpr int kBusyTimeoutMs = 100;
constexpr const char* kSelectAll = "SELECT key, value FROM prefs";

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

struct Connection {
    Db db;  // first, so that the statements are finalised before it closes
    Stmt upsert;
    Stmt remove;
    Stmt removeAll;
};

struct PrefsState {
    std::mutex mutex;
    Values values;
    std::unique_ptr<Connection> connection;
    std::filesystem::path file;
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

Stmt Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    return Stmt(st);
}

std::string ColumnText(sqlite3_stmt* st, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    if (!text) return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st, column)));
}

std::optional<Value> ColumnValue(sqlite3_stmt* st, int column) {
    switch (sqlite3_column_type(st, column)) {
        case SQLITE_INTEGER: {
            sqlite3_int64 number = sqlite3_column_int64(st, column);
            if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) return {};
            return Value(static_cast<int>(number));
        }
        case SQLITE_FLOAT: {
            double number = sqlite3_column_double(st, column);
            if (std::isfinite(number) && std::fabs(number) > static_cast<double>(FLT_MAX)) return {};
            return Value(static_cast<float>(number));
        }
        case SQLITE_TEXT:
            return Value(ColumnText(st, column));
        default:
            return {};
    }
}

int BindText(sqlite3_stmt* st, int index, std::string_view text) {
    // A null destructor (SQLITE_STATIC): the text outlives the step that uses it.
    return sqlite3_bind_text64(st, index, text.data(), text.size(), nullptr, SQLITE_UTF8);
}

int BindValue(sqlite3_stmt* st, int index, const Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return BindText(st, index, *text);
    if (const auto* number = std::get_if<int>(&value)) return sqlite3_bind_int(st, index, *number);
    return sqlite3_bind_double(st, index, static_cast<double>(std::get<float>(value)));
}

Db OpenDb(const std::filesystem::path& file, int flags, std::string& problem) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.string().c_str(), &raw, flags, nullptr);
    Db db(raw);  // also releases the handle of a failed open
    if (rc != SQLITE_OK) {
        problem = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        return nullptr;
    }
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    return db;
}

// Leaves the first row of `sql` on `st` for the caller to read.
bool QueryRow(sqlite3* db, const char* sql, Stmt& st, std::string& problem) {
    st = Prepare(db, sql);
    int rc = st ? sqlite3_step(st.get()) : SQLITE_ERROR;
    if (rc == SQLITE_ROW) return true;
    problem = rc == SQLITE_DONE ? std::string(sql) + " returned no row" : sqlite3_errmsg(db);
    return false;
}

bool Exec(sqlite3* db, const std::string& sql, std::string& problem) {
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    problem = sqlite3_errmsg(db);
    return false;
}

// What the check of an existing file found.
struct Check {
    std::string problem;   // empty: usable
    bool damaged = false;  // the file itself is broken (kept aside, not refused)
    bool empty = false;    // no schema yet: ours to set up
};

bool IsDamage(sqlite3* db) {
    const int code = sqlite3_errcode(db) & 0xFF;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// Inspects an existing file before the store uses it. The connection is
// read-write so that a hot journal left by a crash rolls back here (a
// read-only one cannot, and would refuse the file for good), yet it creates
// nothing and does not checkpoint on close, so a file that turns out to be
// foreign or locked stays as it was. integrity_check, unlike quick_check, also
// compares the key index with the table: a damaged key is found here.
Check CheckExisting(const std::filesystem::path& file) {
    Check check;
    std::string& problem = check.problem;
    Db db = OpenDb(file, SQLITE_OPEN_READWRITE, problem);
    if (!db) return check;
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Stmt st;
    if (!QueryRow(db.get(), "PRAGMA integrity_check(1)", st, problem)) {
        check.damaged = IsDamage(db.get());
        return check;
    }
    if (std::string verdict = ColumnText(st.get(), 0); verdict != "ok") {
        problem = "failed the integrity check: " + verdict;
        check.damaged = true;
        return check;
    }
    if (!QueryRow(db.get(), "SELECT count(*) FROM sqlite_master", st, problem)) return check;
    int objects = sqlite3_column_int(st.get(), 0);
    if (!QueryRow(db.get(), "PRAGMA application_id", st, problem)) return check;
    int applicationId = sqlite3_column_int(st.get(), 0);
    check.empty = objects == 0 && applicationId == 0;
    if (check.empty) return check;
    if (applicationId != kApplicationId) {
        problem = "it is an SQLite database of something else, not a preference store";
        return check;
    }
    if (!Prepare(db.get(), kSelectAll))
        problem = std::string("its preference table is unreadable: ") + sqlite3_errmsg(db.get());
    return check;
}

// Moves a damaged database (and its journals) to "<file>.corrupt" (or
// ".corrupt2", ...), as unreadable record texts are kept. Returns the new
// name, or empty when it cannot be moved.
std::filesystem::path SetAside(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path aside = file.string() + ".corrupt";
    for (int n = 2; std::filesystem::exists(aside, ec); ++n) aside = file.string() + ".corrupt" + std::to_string(n);
    std::filesystem::rename(file, aside, ec);
    if (ec) return {};
    for (const char* suffix : {"-wal", "-journal"}) {
        const std::filesystem::path side = file.string() + suffix;
        if (std::filesystem::exists(side, ec)) std::filesystem::rename(side, aside.string() + suffix, ec);
    }
    std::filesystem::remove(file.string() + "-shm", ec);
    return aside;
}

std::string Load(sqlite3* db, const std::filesystem::path& file, Values& values) {
    Stmt st = Prepare(db, kSelectAll);
    if (!st) return sqlite3_errmsg(db);
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        std::string key = ColumnText(st.get(), 0);
        if (std::optional<Value> value = ColumnValue(st.get(), 1)) {
            values.insert_or_assign(std::move(key), std::move(*value));
        } else {
            Debug::LogError("PlayerPrefs: '" + file.string() + "': the value of key '" + Debug::Clip(key) +
                            "' is not a text, int or float; ignored");
        }
    }
    return rc == SQLITE_DONE ? std::string() : std::string(sqlite3_errmsg(db));
}

// Opens `file` for writing and loads its values. Returns the problem, or empty.
std::string Connect(const std::filesystem::path& file, Connection& c, Values& values) {
    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec) return "cannot create its folder: " + ec.message();
    }
    bool empty = true;
    std::string problem;
    if (std::filesystem::exists(file, ec)) {
        const Check check = CheckExisting(file);
        if (check.damaged) {
            const std::filesystem::path aside = SetAside(file);
            if (aside.empty()) return "it is damaged (" + check.problem + ") and cannot be moved aside";
            Debug::LogError("PlayerPrefs: '" + file.string() + "' is damaged (" + check.problem + "); kept aside as '" +
                            aside.string() + "' and a new store started");
        } else if (!check.problem.empty()) {
            return check.problem;
        } else {
            empty = check.empty;
        }
    }
    c.db = OpenDb(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, problem);
    if (!c.db) return problem;
    sqlite3* db = c.db.get();
    Stmt st;
    if (!QueryRow(db, "PRAGMA journal_mode=WAL", st, problem)) return problem;
    if (ColumnText(st.get(), 0) != "wal") return "cannot switch it to write-ahead logging";
    st.reset();  // a statement left open would keep the schema transaction from committing
    if (!Exec(db, "PRAGMA synchronous=FULL", problem)) return problem;
    if (empty) {
        const std::string schema =
            "BEGIN IMMEDIATE;"
            "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
            "PRAGMA application_id=" +
            std::to_string(kApplicationId) + ";COMMIT;";
        if (!Exec(db, schema, problem)) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return problem;
        }
    }
    c.upsert = Prepare(db,
                       "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    c.remove = Prepare(db, "DELETE FROM prefs WHERE key = ?1");
    c.removeAll = Prepare(db, "DELETE FROM prefs");
    if (!c.upsert || !c.remove || !c.removeAll) return sqlite3_errmsg(db);
    return Load(db, file, values);
}

void Disconnect(PrefsState& s) {
    s.connection.reset();
    s.values.clear();
    s.file.clear();
}

// Runs a bound write statement; a failure is logged and the memory keeps the change.
void Persist(const PrefsState& s, sqlite3_stmt* st, int bindResult, const std::string& what) {
    int rc = bindResult == SQLITE_OK ? sqlite3_step(st) : bindResult;
    if (rc != SQLITE_DONE) {
        std::string reason =
            bindResult == SQLITE_OK ? sqlite3_errmsg(sqlite3_db_handle(st)) : sqlite3_errstr(bindResult);
        Debug::LogError("PlayerPrefs: cannot " + what + " in '" + s.file.string() + "': " + reason +
                        "; the change is kept in memory only");
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
}

void Set(std::string_view key, Value value) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    const Value& stored = s.values.insert_or_assign(std::string(key), std::move(value)).first->second;
    if (!s.connection) return;
    sqlite3_stmt* st = s.connection->upsert.get();
    int rc = BindText(st, 1, key);
    if (rc == SQLITE_OK) rc = BindValue(st, 2, stored);
    Persist(s, st, rc, "write '" + Debug::Clip(key) + "'");
}

template <class T>
std::optional<T> Find(std::string_view key) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    auto it = s.values.find(key);
    if (it == s.values.end()) return {};
    if (const T* value = std::get_if<T>(&it->second)) return *value;
    return {};
}

}  // namespace

void PlayerPrefs::Open(const std::filesystem::path& databaseFile) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    Disconnect(s);
    auto connection = std::make_unique<Connection>();
    Values loaded;
    std::string problem = Connect(databaseFile, *connection, loaded);
    if (!problem.empty()) {
        Debug::LogError("PlayerPrefs: cannot use '" + databaseFile.string() + "': " + problem +
                        "; the file is left as it is and preferences are kept in memory only");
        return;
    }
    s.connection = std::move(connection);
    s.values = std::move(loaded);
    s.file = databaseFile;
}

void PlayerPrefs::Close() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    Disconnect(s);
}

bool PlayerPrefs::IsPersistent() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    return s.connection != nullptr;
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Set(key, Value(std::string(value)));
}
void PlayerPrefs::SetInt(std::string_view key, int value) {
    Set(key, Value(value));
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Set(key, Value(value));
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Find<std::string>(key).value_or(std::string(defaultValue));
}
int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return Find<int>(key).value_or(defaultValue);
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Find<float>(key).value_or(defaultValue);
}

bool PlayerPrefs::HasKey(std::string_view key) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    return s.values.find(key) != s.values.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    if (auto it = s.values.find(key); it != s.values.end()) s.values.erase(it);
    if (!s.connection) return;
    sqlite3_stmt* st = s.connection->remove.get();
    Persist(s, st, BindText(st, 1, key), "delete '" + Debug::Clip(key) + "'");
}

void PlayerPrefs::DeleteAll() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    s.values.clear();
    if (!s.connection) return;
    Persist(s, s.connection->removeAll.get(), SQLITE_OK, "delete all keys");
}

void PlayerPrefs::Save() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.connection) return;
    // A checkpoint that cannot finish now (a reader is busy) is retried by SQLite later.
    int rc = sqlite3_wal_checkpoint_v2(s.connection->db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
        Debug::LogError("PlayerPrefs: cannot checkpoint '" + s.file.string() +
                        "': " + sqlite3_errmsg(s.connection->db.get()));
    }
}

}  // namespace engine
