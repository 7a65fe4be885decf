#pragma once
// The device's key-value preferences (settings, unlocks, progress), kept in one SQLite file.
//
// Reads come from memory, loaded at open. Writes change memory at once and reach the disk on
// Commit(), which the engine calls at the end of every frame: everything changed since the last
// commit goes in one transaction, and a frame that changed nothing touches no file. The file is
// in WAL mode with synchronous=NORMAL, so a committed frame survives a crash of the game.
//
// A key holds an int32, a float or a text, typed as written. Reading it as another type gives
// the caller's default, as the game's code expects from a preference store. A row of the file
// whose value is not of its recorded type (another program wrote it) reads as that type's
// default, 0, 0.0 or ""; a row of an unknown type reads as no key. Either is said in the
// warning; the file is kept as it is and every other key keeps its value.
//
// On disk, one table:
//   prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)
//   type 1 = int (value INTEGER), 2 = float (value REAL, or for a NaN its 32-bit pattern as
//   INTEGER since SQLite turns a NaN REAL into NULL), 3 = text (value TEXT).
// A file that is not such a store (damaged, another program's database, another table shape) is
// moved aside, never deleted, and a fresh store replaces it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class PrefType { None, Int, Float, Text };

class PreferenceStore {
public:
    // Opens the store at `path`, creating it and its directory if missing. A file that is not a
    // valid store is renamed to `<path>.corrupt-YYYYMMDD-HHMMSS[-N]` (with its -wal/-shm/-journal
    // side files) and replaced by an empty store; `*warning` then gets one line saying so (or
    // naming keys whose values read as defaults), and is cleared otherwise. Throws
    // std::runtime_error naming the path and what is wrong there (a folder or a dangling link in
    // its place, a full disk, no permission) if no store can be had there.
    static std::unique_ptr<PreferenceStore> Open(const std::string& path,
                                                 std::string* warning = nullptr);
    // A store that lives and dies in memory, for tests and tools.
    static std::unique_ptr<PreferenceStore> OpenInMemory();

    // Commits what is pending, then closes.
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    bool HasKey(const std::string& key) const;
    PrefType typeOf(const std::string& key) const;
    std::int32_t GetInt(const std::string& key, std::int32_t def = 0) const;
    float GetFloat(const std::string& key, float def = 0.f) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;
    std::vector<std::string> keys() const;  // sorted

    // Writing a key with the value and type it already has is not a change. Floats are the same
    // when their bits are (a NaN again is no change, -0 after 0 is one).
    void SetInt(const std::string& key, std::int32_t value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes every change since the last commit in one transaction. Returns true when done or
    // when there was nothing to write. On failure (disk full, I/O error, file locked) the
    // changes stay pending for the next commit and lastError() says why.
    bool Commit();
    bool hasPendingChanges() const;
    const std::string& lastError() const;
    const std::string& path() const;  // empty for an in-memory store

    // Caps the file at `pages` pages (as a full disk would); 0 lifts the cap. For tests.
    void SetPageLimit(std::int64_t pages);

    // sqlite3_step calls made so far on the store's connection, setting it up included.
    std::uint64_t statementsRun() const;

    // The store the Prefs facade uses; the engine sets it after opening. A store clears it when
    // destroyed while current.
    static void SetCurrent(PreferenceStore* store);
    static PreferenceStore* Current();

    struct Impl;

private:
    explicit PreferenceStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Static facade for game code, on the current store. Using it with no store current is an
// engine fault and aborts.
class Prefs {
public:
    static bool HasKey(const std::string& key);
    static std::int32_t GetInt(const std::string& key, std::int32_t def = 0);
    static float GetFloat(const std::string& key, float def = 0.f);
    static std::string GetString(const std::string& key, const std::string& def = "");
    static void SetInt(const std::string& key, std::int32_t value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static void DeleteKey(const std::string& key);
};

}  // namespace engine
