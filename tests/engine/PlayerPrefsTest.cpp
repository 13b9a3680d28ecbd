/*
 * Exercises a preference store kept in an SQLite file: strings, ints and floats must come back
 * with their type and content, and each write must reach the disk at once. The store is one static
 * state for the whole process, so the fixture closes it around every test, and Reopen() makes the
 * values come from the file again. A damaged file is moved aside for a new store, while a foreign
 * or locked one is left untouched and the store works in memory. The tests produce these states by
 * copying files, changing bytes or using a second SQLite connection.
 */
#include "engine/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/Log.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::LogCapture;
using engine::LogType;
using engine::PlayerPrefs;
using Stored = std::variant<std::string, int, float>;
namespace fs = std::filesystem;

// A second, plain connection: plays another process holding the file, or
// builds a database the store did not write.
class OtherConnection {
public:
    explicit OtherConnection(const fs::path& file) { sqlite3_open(file.string().c_str(), &db_); }
    // Closing also rolls back an open transaction and releases its locks, so the scope of this
    // object decides how long the file is held.
    ~OtherConnection() { sqlite3_close(db_); }
    // A copy would close the same handle twice.
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;
    // Takes several statements separated by semicolons. A failed assertion leaves only this
    // method; the calling test goes on.
    void Exec(const char* sql) {
        ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    }

private:
    sqlite3* db_ = nullptr;
};

// The setter follows the type held, because the type is part of what is stored: 2.0f and 2 are
// different values here.
void Put(const std::string& key, const Stored& value) {
    if (const auto* text = std::get_if<std::string>(&value))
        PlayerPrefs::SetString(key, *text);
    else if (const auto* number = std::get_if<int>(&value))
        PlayerPrefs::SetInt(key, *number);
    else
        PlayerPrefs::SetFloat(key, std::get<float>(value));
}

// Reads back with the getter of `value`'s type; the default never equals a stored value.
Stored Get(const std::string& key, const Stored& value) {
    if (std::holds_alternative<std::string>(value)) return PlayerPrefs::GetString(key, "<absent>");
    if (std::holds_alternative<int>(value)) return PlayerPrefs::GetInt(key, -424242);
    // NaN is unequal even to itself, so a missing float cannot pass for a stored one.
    return PlayerPrefs::GetFloat(key, NAN);
}

class PlayerPrefsTest : public ::testing::Test {
protected:
    // A store left open elsewhere would carry its values and its file into this test.
    void SetUp() override { PlayerPrefs::Close(); }
    void TearDown() override { PlayerPrefs::Close(); }
    void Reopen() { Reopen(file); }
    // Closing first drops the values held in memory, so what is read afterwards was really in the
    // file.
    void Reopen(const fs::path& path) {
        PlayerPrefs::Close();
        PlayerPrefs::Open(path);
        ASSERT_TRUE(PlayerPrefs::IsPersistent());
    }

    // `file` is initialised from `dir`, so the order of these two members matters. The
    // "persistent" folder does not exist yet; Open() has to create it.
    test::TempDir dir;
    fs::path file = dir.Path() / "persistent" / "prefs.db";
};

TEST_F(PlayerPrefsTest, ValuesAndKeysSurviveReopenUnchanged) {
    // Picked for what a database could change: the ends of the int range, a whole float that must
    // not return as an int, keys with quotes and SQL text, and an empty key. The strings with a
    // zero byte are built with explicit lengths, 10 and 3, as a plain literal would stop at the
    // zero.
    const std::vector<std::pair<std::string, Stored>> entries = {
        {"name", std::string("Mia")},
        {"emptyText", std::string()},
        {"json", std::string(R"({"Level":12,"Name":"O'Neil"})")},
        {"level", 42},
        {"lowest", INT_MIN},
        {"highest", INT_MAX},
        {"volume", 0.75f},
        {"whole", 2.0f},
        {"tiny", -1.5e-30f},
        {"it's \"quoted\"", std::string("x")},
        {"'); DROP TABLE prefs; --", 1},
        {"ключ 🎮 ドレス", std::string("naïve 👗")},
        {std::string("nul\0inside", 10), std::string("a\0b", 3)},
        {"", std::string("empty key")},
    };
    PlayerPrefs::Open(file);
    ASSERT_TRUE(PlayerPrefs::IsPersistent());
    // Everything is written before anything is read, so a key that overwrote another would show.
    for (const auto& [key, value] : entries) Put(key, value);
    PlayerPrefs::Save();
    Reopen();
    for (const auto& [key, value] : entries) {
        EXPECT_TRUE(PlayerPrefs::HasKey(key)) << key;
        // Comparing the variants checks the type as well as the value.
        EXPECT_EQ(Get(key, value), value) << key;
    }
}

TEST_F(PlayerPrefsTest, WrongTypeGetReturnsDefaultBeforeAndAfterReopen) {
    PlayerPrefs::Open(file);
    PlayerPrefs::SetString("text", "42");
    PlayerPrefs::SetInt("int", 7);
    PlayerPrefs::SetFloat("float", 2.0f);
    // The same checks run on the values in memory and on those loaded from the file, where a type
    // could be lost. No conversion is allowed in either: the text "42" is no int, and the float
    // 2.0 is none.
    for (bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "after reopen" : "before reopen");
        if (reopened) Reopen();
        EXPECT_EQ(PlayerPrefs::GetString("text"), "42");
        EXPECT_EQ(PlayerPrefs::GetInt("text", -1), -1);
        EXPECT_EQ(PlayerPrefs::GetFloat("text", -1.0f), -1.0f);
        EXPECT_EQ(PlayerPrefs::GetInt("int"), 7);
        EXPECT_EQ(PlayerPrefs::GetString("int", "d"), "d");
        EXPECT_EQ(PlayerPrefs::GetFloat("int", -1.0f), -1.0f);
        EXPECT_EQ(PlayerPrefs::GetFloat("float"), 2.0f);
        EXPECT_EQ(PlayerPrefs::GetString("float", "d"), "d");
        EXPECT_EQ(PlayerPrefs::GetInt("float", -1), -1);
        EXPECT_EQ(PlayerPrefs::GetInt("absent", 9), 9);
    }
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAllPersist) {
    PlayerPrefs::Open(file);
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::DeleteKey("a");
    // Deleting a key that was never set must do no harm.
    PlayerPrefs::DeleteKey("never set");
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);
    // "b" now comes from the file, so this also covers deleting entries that an earlier session
    // wrote. It must be gone both at once and after another reopen.
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

TEST_F(PlayerPrefsTest, EveryWriteIsOnDiskBeforeClose) {
    PlayerPrefs::Open(file);
    PlayerPrefs::SetInt("coins", 1);
    // The second write replaces the first, and the copy below must hold the later value.
    PlayerPrefs::SetInt("coins", 2);
    PlayerPrefs::SetString("record", "saved");
    // Copying the files of the open store is what a crash would leave behind.
    const fs::path crashed = dir.Path() / "crashed" / "prefs.db";
    fs::create_directories(crashed.parent_path());
    // Recent writes may still be only in the write-ahead log, so it is copied along with the
    // database; it is skipped if there is none.
    for (const char* suffix : {"", "-wal"}) {
        fs::path from = file.string() + suffix;
        if (fs::exists(from)) fs::copy_file(from, crashed.string() + suffix);
    }
    // Closed only after the copy, since closing folds the log into the file and would hide a write
    // that had not reached the disk.
    PlayerPrefs::Close();
    PlayerPrefs::Open(crashed);
    ASSERT_TRUE(PlayerPrefs::IsPersistent());
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 2);
    EXPECT_EQ(PlayerPrefs::GetString("record"), "saved");
}

// `make` leaves a damaged file at the path it is given; `problem` is text the logged error must
// contain.
struct BadFile {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* problem;
};

// A store with a few real values, closed (its log folded into the file).
void RealStore(const fs::path& path) {
    PlayerPrefs::Open(path);
    // About 20 kB of values spread the database over several pages, so cutting the file in half
    // removes pages that are in use.
    for (int i = 0; i < 20; ++i) PlayerPrefs::SetString("key" + std::to_string(i), std::string(1000, 'v'));
    // DamageKey() looks for this key, and its absence later proves that a new store was started.
    PlayerPrefs::SetString("playerRecord", R"({"Level":12})");
    PlayerPrefs::Close();
}

// Flips one letter of the first copy of `key` in the file: the table row and
// the key index then disagree, which only the full integrity check sees.
void DamageKey(const fs::path& path, const std::string& key) {
    std::string bytes = test::ReadFile(path);
    const std::size_t at = bytes.find(key);
    ASSERT_NE(at, std::string::npos);
    // Flipping this bit changes the case of an ASCII letter: 'p' (0x70) becomes 'P' (0x50). The
    // length stays the same, so the file still looks well formed.
    bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST_F(PlayerPrefsTest, DamagedFileIsKeptAsideAndANewStoreStarted) {
    const BadFile cases[] = {
        {"garbage", [](const fs::path& path) { std::ofstream(path, std::ios::binary) << std::string(5000, 'x'); },
         "file is not a database"},
        {"truncated store",
         [](const fs::path& path) {
             RealStore(path);
             fs::resize_file(path, fs::file_size(path) / 2);
         },
         "malformed"},
        {"damaged key",
         [](const fs::path& path) {
             RealStore(path);
             DamageKey(path, "playerRecord");
         },
         "integrity check"},
    };
    for (const BadFile& bad : cases) {
        SCOPED_TRACE(bad.name);
        const fs::path path = dir.Path() / bad.name / "prefs.db";
        // The garbage case writes its file directly, so the folder must be there first.
        fs::create_directories(path.parent_path());
        bad.make(path);
        // Read before Open(), which moves the file away.
        const std::string before = test::ReadFile(path);
        {
            // The inner scope limits the capture to this one opening, so the count is not mixed
            // with later messages.
            LogCapture log;
            PlayerPrefs::Open(path);
            EXPECT_EQ(log.Count(LogType::Error), 1u);
            EXPECT_TRUE(log.Contains(LogType::Error, path.string()));
            EXPECT_TRUE(log.Contains(LogType::Error, bad.problem));
            EXPECT_TRUE(log.Contains(LogType::Error, "kept aside as '" + path.string() + ".corrupt'"));
        }
        ASSERT_TRUE(PlayerPrefs::IsPersistent());
        EXPECT_FALSE(PlayerPrefs::HasKey("playerRecord"));
        // The file kept aside must be the damaged one, byte for byte.
        EXPECT_EQ(test::ReadFile(path.string() + ".corrupt"), before);
        // The replacement has to be a full store: a value written to it survives a reopen.
        PlayerPrefs::SetInt("coins", 5);
        Reopen(path);
        EXPECT_EQ(PlayerPrefs::GetInt("coins"), 5);
        PlayerPrefs::Close();
    }
}

TEST_F(PlayerPrefsTest, ASecondDamagedFileDoesNotReplaceTheFirstOneKeptAside) {
    fs::create_directories(file.parent_path());
    // The first damaged file takes ".corrupt"; with that name in use the second becomes
    // ".corrupt2". The fill characters tell which content ended up where.
    const std::pair<const char*, char> runs[] = {{".corrupt", '1'}, {".corrupt2", '2'}};
    for (const auto& [aside, fill] : runs) {
        // Overwrites the new store that the previous round left at this path.
        std::ofstream(file, std::ios::binary) << std::string(5000, fill);
        LogCapture log;
        PlayerPrefs::Open(file);
        EXPECT_TRUE(log.Contains(LogType::Error, file.string() + aside));
        PlayerPrefs::Close();
    }
    EXPECT_EQ(test::ReadFile(file.string() + ".corrupt"), std::string(5000, '1'));
    EXPECT_EQ(test::ReadFile(file.string() + ".corrupt2"), std::string(5000, '2'));
}

// A kill in the middle of a transaction leaves a hot journal beside the file:
// opening rolls it back to the last commit and the store stays persistent.
TEST_F(PlayerPrefsTest, AHotJournalRollsBackToTheLastCommit) {
    const fs::path crashed = dir.Path() / "crashed" / "prefs.db";
    PlayerPrefs::Open(file);
    PlayerPrefs::SetInt("coins", 1);
    // Closing leaves the committed value in the database file itself, before the other connection
    // changes the journal mode.
    PlayerPrefs::Close();
    {
        OtherConnection other(file);
        // Delete mode keeps the old pages in a "-journal" file. With a cache of only 10 pages, the
        // 200 rows of 1000 bytes do not fit in memory, so uncommitted pages spill into the
        // database file and the journal is needed to undo them.
        other.Exec("PRAGMA journal_mode=DELETE; PRAGMA cache_size=10; BEGIN;");
        for (int i = 0; i < 200; ++i)
            other.Exec(
                ("INSERT INTO prefs VALUES('uncommitted" + std::to_string(i) + "', '" + std::string(1000, 'u') + "')")
                    .c_str());
        // Copying the files in the middle of the transaction is what a kill leaves behind.
        ASSERT_TRUE(fs::exists(file.string() + "-journal"));
        fs::create_directories(crashed.parent_path());
        // Both files must be copied while the transaction is open. When `other` closes, the
        // original is rolled back, but the copy stays as a kill would leave it.
        for (const char* suffix : {"", "-journal"}) fs::copy_file(file.string() + suffix, crashed.string() + suffix);
    }
    LogCapture log;
    PlayerPrefs::Open(crashed);
    // Recovery is ordinary work for the store: no error is logged and nothing is set aside.
    EXPECT_EQ(log.Count(LogType::Error), 0u);
    ASSERT_TRUE(PlayerPrefs::IsPersistent());
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("uncommitted0"));
    EXPECT_FALSE(fs::exists(crashed.string() + ".corrupt"));
}

TEST_F(PlayerPrefsTest, ForeignDatabaseIsReportedLeftAloneAndStoreWorksInMemory) {
    const fs::path path = dir.Path() / "foreign.db";
    {
        // The connection closes with this scope, so the bytes read next are the finished file.
        OtherConnection other(path);
        other.Exec("CREATE TABLE scores(id INTEGER PRIMARY KEY, points INTEGER); INSERT INTO scores VALUES(1, 10);");
    }
    const std::string before = test::ReadFile(path);
    {
        LogCapture log;
        PlayerPrefs::Open(path);
        EXPECT_EQ(log.Count(LogType::Error), 1u);
        EXPECT_TRUE(log.Contains(LogType::Error, path.string()));
        EXPECT_TRUE(log.Contains(LogType::Error, "not a preference store"));
    }
    // The file is a valid database with other content, so it does not count as damaged: it is not
    // moved, and the store does without a file.
    EXPECT_FALSE(PlayerPrefs::IsPersistent());
    PlayerPrefs::SetInt("coins", 5);
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 5);
    // This clears only the values in memory; the byte comparison below shows that the scores table
    // was not reached.
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
    PlayerPrefs::Close();
    // Compared after Close(), so that a write made on closing would show too.
    EXPECT_EQ(test::ReadFile(path), before);
    EXPECT_FALSE(fs::exists(path.string() + ".corrupt"));
}

TEST_F(PlayerPrefsTest, LockedDatabaseIsReportedAndStoreWorksInMemory) {
    PlayerPrefs::Open(file);
    PlayerPrefs::SetInt("coins", 1);
    PlayerPrefs::Close();
    const std::string before = test::ReadFile(file);
    OtherConnection other(file);
    // The exclusive transaction stays open as long as `other` lives, which is to the end of the
    // test, so the store finds the file locked all the time it is open.
    other.Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;");
    {
        LogCapture log;
        PlayerPrefs::Open(file);
        EXPECT_EQ(log.Count(LogType::Error), 1u);
        EXPECT_TRUE(log.Contains(LogType::Error, file.string()));
        EXPECT_TRUE(log.Contains(LogType::Error, "locked"));
    }
    EXPECT_FALSE(PlayerPrefs::IsPersistent());
    PlayerPrefs::SetInt("coins", 2);
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 2);
    PlayerPrefs::Close();
    // The 2 went to memory alone, and the file still holds what it held before.
    EXPECT_EQ(test::ReadFile(file), before);
}

TEST_F(PlayerPrefsTest, FailedWriteIsReportedAndKeptInMemory) {
    PlayerPrefs::Open(file);
    PlayerPrefs::SetInt("coins", 1);
    {
        OtherConnection other(file);
        // Takes the write lock after the store has opened, so opening succeeds and only the
        // following write fails.
        other.Exec("BEGIN IMMEDIATE;");
        LogCapture log;
        PlayerPrefs::SetInt("coins", 2);
        EXPECT_EQ(log.Count(LogType::Error), 1u);
        EXPECT_TRUE(log.Contains(LogType::Error, "'coins'"));
        EXPECT_TRUE(log.Contains(LogType::Error, "locked"));
        // The caller still sees the new value although it did not reach the disk.
        EXPECT_EQ(PlayerPrefs::GetInt("coins"), 2);
        // Releases the lock so that the write of "gems" can succeed.
        other.Exec("ROLLBACK;");
    }
    PlayerPrefs::SetInt("gems", 3);
    Reopen();
    // The failed write is not made up for by a later one: the file has the new "gems" but still
    // the old "coins".
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("gems"), 3);
}

TEST_F(PlayerPrefsTest, StoredValueOfUnsupportedKindIsReportedAndSkipped) {
    PlayerPrefs::Open(file);
    PlayerPrefs::SetInt("good", 1);
    PlayerPrefs::Close();
    {
        OtherConnection other(file);
        // None of the three fits a stored type: a blob is neither text nor number, 1e300 is beyond
        // the float range, and 1099511627776 is 2^40, beyond a 32-bit int.
        other.Exec("INSERT INTO prefs VALUES('blob', x'00ff'), ('hugeFloat', 1e300), ('hugeInt', 1099511627776);");
    }
    // The rows are read while opening, so the capture has to start before Reopen().
    LogCapture log;
    Reopen();
    // One error for each bad row, and none of them keeps "good" from loading.
    EXPECT_EQ(log.Count(LogType::Error), 3u);
    EXPECT_TRUE(log.Contains(LogType::Error, "'hugeFloat'"));
    EXPECT_FALSE(PlayerPrefs::HasKey("blob"));
    EXPECT_FALSE(PlayerPrefs::HasKey("hugeInt"));
    EXPECT_EQ(PlayerPrefs::GetInt("good"), 1);
}

}  // namespace
