#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// The key-value preference store. Values are typed (text, int, float) and
/// kept in memory; once a database is open every change is written through to
/// it at once. Without a usable database the store works in memory only.
/// Safe to call from any thread.
class PlayerPrefs {
public:
    /// Opens or creates the SQLite database at `databaseFile` (creating its
    /// folders) and replaces the values in memory with the stored ones. A
    /// damaged file is logged, kept aside as "<file>.corrupt" and a new store
    /// started; a file that is locked or not a preference database is logged,
    /// left as it is, and the store goes on in memory.
    static void Open(const std::filesystem::path& databaseFile);
    /// Closes the database and forgets every value: back to an empty store in memory.
    static void Close();
    /// True while changes are written to a database.
    static bool IsPersistent();

    static void SetString(std::string_view key, std::string_view value);
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    /// The stored text, or `defaultValue` when the key is absent or holds another type.
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    /// The stored int, or `defaultValue` when the key is absent or holds another type.
    static int GetInt(std::string_view key, int defaultValue = 0);
    /// The stored float, or `defaultValue` when the key is absent or holds another type.
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    /// Changes are already on disk; this only folds the write-ahead log into the database.
    static void Save();
};

}  // namespace engine
