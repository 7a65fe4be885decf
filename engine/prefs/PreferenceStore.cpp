/*
 * Keeps typed preferences in a memory map backed by a SQLite file. Open checks an existing file
 * over a separate connection, loads its rows, moves a damaged file aside and only then connects
 * for writing. Getters read the map alone; setters and deletes change it and note the entry as
 * dirty, and Commit writes the dirty entries in one transaction. A failed commit leaves the notes
 * in place, so the next one tries again. The static Prefs calls go to the store last passed to
 * SetCurrent.
 */
#include "engine/prefs/PreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace engine {
namespace fs = std::filesystem;

namespace {

// Type codes as stored in the file; they must never change.
constexpr std::int64_t kStoredInt = 1;
constexpr std::int64_t kStoredFloat = 2;
constexpr std::int64_t kStoredText = 3;

// WITHOUT ROWID: the key is the b-tree, so a frame's commit writes one page, not two.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";

// Opening may wait a little for another process; a frame's commit never waits (it fails and
// the next frame retries).
constexpr int kOpenBusyMs = 2000;

// What SQLite keeps beside a database: the write-ahead log, its shared index and the rollback
// journal. They belong to one database file and have to move with it.
const char* const kSideSuffixes[] = {"-wal", "-shm", "-journal"};

// One key's value in memory. Only the member that matches type counts; after a change of type the
// old number stays behind unread.
struct Entry {
    PrefType type = PrefType::None;  // None: deleted, not yet committed
    std::int32_t i = 0;
    float f = 0.f;
    std::string s;
    bool dirty = false;
    bool onDisk = false;  // the file has a row for the key, as of the last commit
};
using Map = std::unordered_map<std::string, Entry>;

// SQLite trouble, thrown by value. The message is copied because the connection it came from may
// close while the exception travels.
struct SqlFailure {
    int code;
    std::string message;
    int systemErrno = 0;  // what the file system said, when it said something
};

// The contents of the file are at fault. Open answers this by moving the file aside, whereas a
// SqlFailure makes Open itself fail and leaves the file where it is.
struct NotAStore {
    std::string reason;
};

// Not owned; a store that is destroyed while current clears it.
PreferenceStore* gCurrent = nullptr;

// Extended result codes carry the primary code in their low byte: 267 & 0xff is 11,
// SQLITE_CORRUPT, so each finer kind of corruption is caught too.
bool isCorruption(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::uint32_t bitsOf(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

// Swapping with a temporary gives the buffer back; clear() would keep its capacity for as long as
// the entry lives.
void releaseText(std::string& s) {
    std::string().swap(s);
}

// Closes on every way out, exceptions included. SQLite wants even a failed open closed, and
// closing null does nothing.
struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close_v2(db); }
};

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

// Has to run before another call on the same connection, which could replace the code and the
// message.
SqlFailure failureOf(sqlite3* db) {
    return {sqlite3_extended_errcode(db), sqlite3_errmsg(db), sqlite3_system_errno(db)};
}

// The text is fetched before its length, as SQLite then counts the bytes of the UTF-8 form. Using
// that length keeps any NUL inside the text; an SQL NULL gives an empty string.
std::string columnText(sqlite3_stmt* s, int col) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, col)))
                : std::string();
}

// Runs one statement and hands each result row to the callback. Column data lasts only until the
// next step, so callbacks copy what they keep. The failure is built before st is finalized during
// unwinding.
template <class Row>
void query(sqlite3* db, const char* sql, Row&& row) {
    Statement st;
    if (sqlite3_prepare_v2(db, sql, -1, &st.stmt, nullptr) != SQLITE_OK) throw failureOf(db);
    int rc;
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) row(st.stmt);
    if (rc != SQLITE_DONE) throw failureOf(db);
}

// A row whose value does not fit its recorded type reads as that type's default (0, 0.0, ""),
// as a device's preference store does; a type code we do not know reads as no key and the row
// stays in the file untouched until the key is written. Neither says the file is damaged: one
// odd key must not cost the player every other one. `odd` is set for either.
Entry decodeValue(sqlite3_stmt* s, bool& odd) {
    // A type column that is not an integer becomes 0, which matches none of the stored codes.
    const std::int64_t type =
        sqlite3_column_type(s, 1) == SQLITE_INTEGER ? sqlite3_column_int64(s, 1) : 0;
    const int stored = sqlite3_column_type(s, 2);
    Entry e;
    e.onDisk = true;
    // Starts pessimistic: only a branch that really read a fitting value clears it.
    odd = true;
    if (type == kStoredInt) {
        e.type = PrefType::Int;
        const std::int64_t v = sqlite3_column_int64(s, 2);
        if (stored == SQLITE_INTEGER && v >= std::numeric_limits<std::int32_t>::min() &&
            v <= std::numeric_limits<std::int32_t>::max()) {
            e.i = static_cast<std::int32_t>(v);
            odd = false;
        }
    } else if (type == kStoredFloat) {
        e.type = PrefType::Float;
        if (stored == SQLITE_FLOAT) {
            // Another program may have written a double: the nearest float, if there is one.
            const double d = sqlite3_column_double(s, 2);
            // Infinity converts as it is, but a finite double such as 1e39 is beyond FLT_MAX and
            // has no float, so the value stays 0.0 and counts as odd.
            if (std::isinf(d) || std::fabs(d) <= FLT_MAX) {
                e.f = static_cast<float>(d);
                odd = false;
            }
        } else if (stored == SQLITE_INTEGER) {
            // A NaN, kept as its bit pattern.
            const std::int64_t v = sqlite3_column_int64(s, 2);
            const float f = std::bit_cast<float>(static_cast<std::uint32_t>(v));
            // 2143289344 is 0x7fc00000, a NaN, and is taken. 1065353216 is 0x3f800000, the bits of
            // 1.0, and is refused, because write() stores ordinary floats as REAL.
            if (v >= 0 && v <= 0xffffffffLL && std::isnan(f)) {
                e.f = f;
                odd = false;
            }
        }
    } else if (type == kStoredText) {
        e.type = PrefType::Text;
        if (stored == SQLITE_TEXT) {
            e.s = columnText(s, 2);
            odd = false;
        }
    }
    // For an unknown type code the entry leaves here as None with onDisk set: find() hides it, yet
    // DeleteAll still knows that there is a row to wipe.
    return e;
}

// Reads the file as a store. NotAStore if it is something else or damaged; SqlFailure for
// trouble that says nothing about the file itself (locked, no access).
void readStore(const std::string& path, int flags, Map& out, std::vector<std::string>& oddKeys,
               std::size_t& oddCount) {
    Connection c;
    // A failed open usually still leaves a handle that holds the details; without one, only the
    // result code can be put into words.
    if (const int rc = sqlite3_open_v2(path.c_str(), &c.db, flags, nullptr); rc != SQLITE_OK)
        throw c.db ? failureOf(c.db) : SqlFailure{rc, sqlite3_errstr(rc)};
    sqlite3_busy_timeout(c.db, kOpenBusyMs);
    try {
        std::string verdict;
        query(c.db, "PRAGMA integrity_check", [&](sqlite3_stmt* s) {
            // A sound file gives the single row "ok", a damaged one a row per problem. The first
            // is enough for the message.
            if (verdict.empty()) verdict = columnText(s, 0);
        });
        if (verdict != "ok") throw NotAStore{"integrity check failed: " + verdict};

        bool hasTable = false;
        std::string stray;
        // Besides the prefs table itself only indexes on it are accepted. Another table, a view or
        // a trigger marks the file as belonging to something else, which must not be written to.
        query(c.db, "SELECT type, name, tbl_name FROM sqlite_master", [&](sqlite3_stmt* s) {
            const std::string type = columnText(s, 0), name = columnText(s, 1);
            if (type == "table" && name == "prefs")
                hasTable = true;
            else if (type != "index" || columnText(s, 2) != "prefs")
                stray = type + " '" + name + "'";
        });
        if (!stray.empty()) throw NotAStore{"it holds an unknown " + stray};
        if (!hasTable) return;  // an empty database: the store was never set up

        // Declared types matter: a REAL or INTEGER affinity on value would change what we store.
        std::string columns;
        bool keyIsPrimary = false;
        query(c.db, "PRAGMA table_info(prefs)", [&](sqlite3_stmt* s) {
            const std::string name = columnText(s, 1), type = columnText(s, 2);
            columns += (columns.empty() ? "" : ", ") + name + (type.empty() ? "" : " " + type);
            // Column 5 of table_info is the column's place in the primary key: 1 for the first, 0
            // for none.
            if (name == "key") keyIsPrimary = sqlite3_column_int(s, 5) == 1;
        });
        // An exact comparison, so order, names and declared types all have to match kSchema; an
        // additional column is refused as well.
        if (columns != "key TEXT, type INTEGER, value" || !keyIsPrimary)
            throw NotAStore{"its prefs table has columns (" + columns + ")"};

        query(c.db, "SELECT key, type, value FROM prefs", [&](sqlite3_stmt* s) {
            bool odd = false;
            Entry e = decodeValue(s, odd);
            // A key that is not text (a blob) cannot be asked for by name: it stays unread.
            if (sqlite3_column_type(s, 0) != SQLITE_TEXT) odd = true;
            // Keeps five names at most for the warning, while oddCount goes on counting.
            if (odd && oddKeys.size() < 5) oddKeys.push_back(columnText(s, 0));
            oddCount += odd;
            if (sqlite3_column_type(s, 0) == SQLITE_TEXT)
                out.insert_or_assign(columnText(s, 0), std::move(e));
        });
    } catch (const SqlFailure& f) {
        // A file that is no database at all often opens without complaint and fails at the first
        // query, so corruption codes are turned into NotAStore here. Lock and access errors pass
        // unchanged.
        if (isCorruption(f.code)) throw NotAStore{f.message};
        throw;
    }
}

void inspect(const std::string& path, Map& out, std::vector<std::string>& oddKeys,
             std::size_t& oddCount) {
    try {
        readStore(path, SQLITE_OPEN_READONLY, out, oddKeys, oddCount);
    } catch (const SqlFailure& f) {
        // A hot journal can only be rolled back by a writer; reading read-only first keeps a
        // file that turns out damaged exactly as it was.
        if ((f.code & 0xff) != SQLITE_READONLY) throw;
        // The first attempt may have delivered part of its results; starting empty keeps odd keys
        // from being counted twice.
        out.clear();
        oddKeys.clear();
        oddCount = 0;
        readStore(path, SQLITE_OPEN_READWRITE, out, oddKeys, oddCount);
    }
}

// Looks at the name itself without following a link, so a dangling symbolic link counts as taken.
bool taken(const std::string& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

bool anySideFile(const std::string& path) {
    return std::any_of(std::begin(kSideSuffixes), std::end(kSideSuffixes),
                       [&](const char* suffix) { return taken(path + suffix); });
}

// Renames without ever replacing what is at `to`.
void renameNoReplace(const std::string& from, const std::string& to) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
    // EINVAL, ENOSYS: this filesystem can't refuse for us, so look first.
    if (errno != EINVAL && errno != ENOSYS)
        throw std::runtime_error("cannot move '" + from + "' to '" + to +
                                 "': " + std::strerror(errno));
#endif
    if (taken(to)) throw std::runtime_error("cannot move '" + from + "': '" + to + "' exists");
    if (std::rename(from.c_str(), to.c_str()) != 0)
        throw std::runtime_error("cannot move '" + from + "' to '" + to +
                                 "': " + std::strerror(errno));
}

// Local time to the second. Two moves within one second get the same text, and moveAside tells
// them apart by its number.
std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// Moves the file and its side files to a free `<path>.corrupt-<time>[-N]`; returns that name.
std::string moveAside(const std::string& path) {
    const std::string base = path + ".corrupt-" + timestamp();
    for (int n = 1; n < 100000; ++n) {
        const std::string aside = n == 1 ? base : base + "-" + std::to_string(n);
        // A name is free only if its side names are free too. When the plain name is in use, the
        // next try ends in "-2".
        if (taken(aside) || anySideFile(aside)) continue;
        // Side files first: a -wal left beside a new empty file would be replayed into it.
        for (const char* suffix : kSideSuffixes)
            if (taken(path + suffix)) renameNoReplace(path + suffix, aside + suffix);
        // The main file may be absent when Open found only side files; the returned name is then
        // just the stem of the moved ones.
        if (taken(path)) renameNoReplace(path, aside);
        return aside;
    }
    throw std::runtime_error("no free name to move '" + path + "' aside");
}

// What stands at the store's place that no store can be opened on; empty when nothing does.
std::string blockerAt(const fs::path& file) {
    std::error_code ec;
    const fs::file_status link = fs::symlink_status(file, ec);
    // Compares two looks at the path: link describes the name itself, target what it leads to. A
    // link to a regular file is therefore accepted, and a free path gives an empty answer.
    if (!fs::exists(link)) return {};
    const fs::file_status target = fs::status(file, ec);
    if (fs::is_symlink(link) && !fs::exists(target))
        return "it is a symbolic link to '" + fs::read_symlink(file, ec).string() +
               "', which does not exist";
    if (fs::is_directory(target)) return "it is a folder, not a file";
    if (!fs::is_regular_file(target)) return "it is not a regular file";
    return {};
}

// Words for a failure to open or set up the file, naming the place that is at fault. SQLite's
// own errno is of its last file call, which for a failed open need not be the open itself, so
// permissions are asked of the file system directly.
std::string describe(const SqlFailure& f, const fs::path& file) {
    const int primary = f.code & 0xff;
    const int err = f.systemErrno;
    // Comes before the permission test, because a full disk would pass that and end in a vaguer
    // message. SQLITE_FULL may come without an errno, in which case ENOSPC supplies the words.
    if (primary == SQLITE_FULL || err == ENOSPC || err == EDQUOT || err == EFBIG)
        return std::string("no room to write it, the disk is full (") +
               std::strerror(err ? err : ENOSPC) + ")";
    std::error_code ec;
    const bool exists = fs::exists(file, ec);
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    // An existing file must be readable and writable. For a missing one the folder is asked
    // instead: creating a file needs write and search permission there.
    if (::access(exists ? file.c_str() : dir.c_str(), exists ? R_OK | W_OK : W_OK | X_OK) != 0) {
        // Saved at once, before another call can change errno.
        const int why = errno;
        if (why == EROFS) return "it is on a read-only file system";
        if (why == EACCES || why == EPERM)
            return exists ? "no permission to read and write it"
                          : "no permission to write in the folder '" + dir.string() + "'";
    }
    if (primary == SQLITE_READONLY) return "it can only be read";
    if (err != 0) return f.message + " (" + std::strerror(err) + ")";
    return f.message;
}

}  // namespace

// The map, the list of changed entries and the connection behind one store. An entry's dirty flag
// is set exactly while dirty points to it, so an entry must not leave values while it is listed.
// write() sends the listed entries to the file and settle() then clears the list.
struct PreferenceStore::Impl {
    std::string path;
    sqlite3* db = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* eraseAll = nullptr;
    Map values;
    std::vector<Map::value_type*> dirty;  // map nodes stay put when the map rehashes
    bool wipe = false;                    // DeleteAll since the last commit
    // Counts the statement steps of this connection; the checks made by readStore are not
    // included. Committing one changed key takes three: BEGIN, the upsert and COMMIT.
    std::uint64_t steps = 0;
    std::string lastError;

    // Statements go before their connection. Null pointers are fine for both calls, so an Impl
    // whose connect() threw halfway is cleaned up as well.
    ~Impl() {
        for (sqlite3_stmt* s : {begin, commit, rollback, upsert, erase, eraseAll})
            sqlite3_finalize(s);
        sqlite3_close_v2(db);
    }

    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            throw failureOf(db);
        return s;
    }

    // Runs a statement once and resets it for the next use.
    bool run(sqlite3_stmt* s) {
        ++steps;
        const int rc = sqlite3_step(s);
        const bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
        // Copied before the reset and before any later call can replace the message.
        if (!ok) lastError = sqlite3_errmsg(db);
        // Ends the statement so that it can run again. Its bindings survive a reset, which is why
        // write() binds every parameter anew for each entry.
        sqlite3_reset(s);
        return ok;
    }

    void exec(const char* sql) {
        Statement st;
        if (sqlite3_prepare_v2(db, sql, -1, &st.stmt, nullptr) != SQLITE_OK) throw failureOf(db);
        int rc;
        do {
            ++steps;
            rc = sqlite3_step(st.stmt);
        } while (rc == SQLITE_ROW);
        if (rc != SQLITE_DONE) throw failureOf(db);
    }

    void connect(const std::string& file) {
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK)
            throw db ? failureOf(db) : SqlFailure{SQLITE_NOMEM, "out of memory"};
        sqlite3_busy_timeout(db, kOpenBusyMs);
        exec("PRAGMA journal_mode=WAL");
        // In WAL mode NORMAL does not sync at each commit: a power cut may lose the latest commits
        // but does not damage the database.
        exec("PRAGMA synchronous=NORMAL");
        exec(kSchema);
        // SQLite quietly opens a file read-only when writing is not permitted, and kSchema writes
        // nothing if the table exists. Asking here makes Open fail instead of each later commit.
        if (sqlite3_db_readonly(db, "main") == 1)
            throw SqlFailure{SQLITE_READONLY, "the file is read-only"};
        sqlite3_busy_timeout(db, 0);
        // Prepared after the schema, because the statements below need the prefs table to exist.
        // IMMEDIATE takes the write lock at BEGIN, so a busy file fails before any row is touched.
        begin = prepare("BEGIN IMMEDIATE");
        commit = prepare("COMMIT");
        rollback = prepare("ROLLBACK");
        upsert = prepare("INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)");
        erase = prepare("DELETE FROM prefs WHERE key = ?1");
        eraseAll = prepare("DELETE FROM prefs");
    }

    // Hides entries of type None, so a deleted key looks absent at once, before its row is gone.
    const Entry* find(const std::string& key) const {
        const auto it = values.find(key);
        return it == values.end() || it->second.type == PrefType::None ? nullptr : &it->second;
    }

    // Leaves an existing entry alone, while a new one starts as None. The reference stays valid
    // when the map grows.
    Map::value_type& slot(const std::string& key) { return *values.try_emplace(key).first; }

    void markDirty(Map::value_type& kv) {
        // One listing per key: setting a key ten times in a frame writes a single row with the
        // last value.
        if (kv.second.dirty) return;
        kv.second.dirty = true;
        dirty.push_back(&kv);
    }

    bool needsWrite() const {
        // A key set and then deleted between two commits is None and has no row, so it alone is no
        // reason to open a transaction.
        return wipe || std::any_of(dirty.begin(), dirty.end(), [](const Map::value_type* kv) {
                   return kv->second.type != PrefType::None || kv->second.onDisk;
               });
    }

    bool write() {
        // The wipe runs before the entries, so keys set after DeleteAll survive it. The first step
        // that fails stops all the later ones.
        bool ok = run(begin) && (!wipe || run(eraseAll));
        for (auto it = dirty.begin(); ok && it != dirty.end(); ++it) {
            const std::string& key = (*it)->first;
            const Entry& e = (*it)->second;
            if (e.type == PrefType::None) {
                if (!e.onDisk) continue;
                // SQLITE_STATIC makes SQLite read the map's own bytes without a copy. That holds
                // because nothing changes the map until run() has stepped the statement.
                sqlite3_bind_text(erase, 1, key.data(), static_cast<int>(key.size()),
                                  SQLITE_STATIC);
                ok = run(erase);
                continue;
            }
            sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            switch (e.type) {
                case PrefType::Int:
                    sqlite3_bind_int64(upsert, 2, kStoredInt);
                    sqlite3_bind_int(upsert, 3, e.i);
                    break;
                case PrefType::Float:
                    sqlite3_bind_int64(upsert, 2, kStoredFloat);
                    if (std::isnan(e.f))  // SQLite would store a NaN REAL as NULL
                        sqlite3_bind_int64(upsert, 3, bitsOf(e.f));
                    else
                        sqlite3_bind_double(upsert, 3, static_cast<double>(e.f));
                    break;
                default:
                    sqlite3_bind_int64(upsert, 2, kStoredText);
                    sqlite3_bind_text(upsert, 3, e.s.data(), static_cast<int>(e.s.size()),
                                      SQLITE_STATIC);
                    break;
            }
            ok = run(upsert);
        }
        ok = ok && run(commit);
        // Autocommit is off only inside a transaction. If BEGIN failed, or SQLite has already
        // rolled back by itself, there is nothing to undo.
        if (!ok && !sqlite3_get_autocommit(db)) {
            // A failing ROLLBACK would replace lastError, so the reason that started it is put
            // back afterwards.
            const std::string why = lastError;
            run(rollback);
            lastError = why;
        }
        return ok;
    }

    // After a successful commit (or one that had nothing to write).
    void settle() {
        // Deleted entries leave the map only now, since write() needed their keys. They are erased
        // by iterator, because the key text lives inside the node being destroyed. kv dangles
        // after that and is not used again in the round.
        for (Map::value_type* kv : dirty) {
            kv->second.dirty = false;
            if (kv->second.type == PrefType::None)
                values.erase(values.find(kv->first));
            else
                kv->second.onDisk = true;
        }
        dirty.clear();
        wipe = false;
    }
};

PreferenceStore::PreferenceStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Throws when no store can be had at this path, and goes on with empty preferences, leaving a
// note, when the contents were unusable. Everything is read and judged before the writing
// connection opens.
std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::string& path,
                                                       std::string* warning) {
    if (warning) warning->clear();
    auto failure = [&](const std::string& why) {
        return std::runtime_error("cannot open preferences at '" + path + "': " + why);
    };
    if (path.empty()) throw failure("no path given");

    const fs::path file(path);
    if (file.has_parent_path()) {
        std::error_code ec;
        // A folder that is already there is not an error.
        fs::create_directories(file.parent_path(), ec);
        if (ec)
            throw failure("cannot create directory '" + file.parent_path().string() +
                          "': " + ec.message());
    }

    if (const std::string blocker = blockerAt(file); !blocker.empty()) throw failure(blocker);

    Map values;
    std::string note;
    std::vector<std::string> oddKeys;
    std::size_t oddCount = 0;
    try {
        if (taken(path)) {
            try {
                inspect(path, values, oddKeys, oddCount);
            } catch (const NotAStore& bad) {
                // Some rows may have been read before the damage showed. With oddCount at 0 the
                // names left in oddKeys are not reported either.
                values.clear();
                oddCount = 0;
                const std::string aside = moveAside(path);
                note = "preferences at '" + path + "' are damaged or not a preference file (" +
                       bad.reason + "); moved the file to '" + aside +
                       "' and started with empty preferences";
            }
        } else if (anySideFile(path)) {
            // Side files without their database: keep them, but never replay them into a new one.
            const std::string aside = moveAside(path);
            note = "preferences at '" + path + "' were missing but their side files were not; " +
                   "moved those to '" + aside + "-*' and started with empty preferences";
        }
    } catch (const SqlFailure& f) {
        throw failure(describe(f, file));
    } catch (const std::runtime_error& e) {
        // Chiefly the errors of moveAside, which get the same prefix with the path as the others.
        throw failure(e.what());
    }

    auto impl = std::make_unique<Impl>();
    impl->path = path;
    try {
        // By now the inspecting connection is closed, and stray files are out of the way, so this
        // opens either an accepted file or a new one.
        impl->connect(path);
    } catch (const SqlFailure& f) {
        throw failure(describe(f, file));
    }
    impl->values = std::move(values);
    // This cannot replace a note about moved files: in those cases oddCount is 0.
    if (oddCount > 0) {
        std::string names;
        for (const std::string& key : oddKeys) names += (names.empty() ? "'" : ", '") + key + "'";
        note = "preferences at '" + path + "': " + std::to_string(oddCount) +
               (oddCount == 1 ? " key holds" : " keys hold") +
               " a value of another type than recorded and reads as that type's default (" + names +
               (oddCount > oddKeys.size() ? ", ..." : "") + ")";
    }

    // A caller that passes no string still gets the note, on stderr; one that does finds it empty
    // when all went well.
    if (warning)
        *warning = note;
    else if (!note.empty())
        std::fprintf(stderr, "%s\n", note.c_str());
    return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::move(impl)));
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenInMemory() {
    auto impl = std::make_unique<Impl>();
    try {
        // SQLite's name for a database that lives in the connection and vanishes with it. Commits
        // run through the same code as with a file.
        impl->connect(":memory:");
    } catch (const SqlFailure& f) {
        throw std::runtime_error("cannot open in-memory preferences: " + f.message);
    }
    return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::move(impl)));
}

PreferenceStore::~PreferenceStore() {
    // Done first, so the static calls cannot reach a store that is going away.
    if (gCurrent == this) gCurrent = nullptr;
    // The last chance for pending changes: there is one attempt, and a failure can only be
    // reported, as nothing is left to retry it.
    if (!Commit())
        std::fprintf(stderr, "preferences at '%s' could not be saved on close: %s\n",
                     impl_->path.c_str(), impl_->lastError.c_str());
}

bool PreferenceStore::HasKey(const std::string& key) const {
    return impl_->find(key) != nullptr;
}

PrefType PreferenceStore::typeOf(const std::string& key) const {
    const Entry* e = impl_->find(key);
    return e ? e->type : PrefType::None;
}

std::int32_t PreferenceStore::GetInt(const std::string& key, std::int32_t def) const {
    const Entry* e = impl_->find(key);
    // Nothing is converted between types: a key stored as Int gives the default when asked for as
    // a float or as text.
    return e && e->type == PrefType::Int ? e->i : def;
}

float PreferenceStore::GetFloat(const std::string& key, float def) const {
    const Entry* e = impl_->find(key);
    return e && e->type == PrefType::Float ? e->f : def;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& def) const {
    const Entry* e = impl_->find(key);
    return e && e->type == PrefType::Text ? e->s : def;
}

std::vector<std::string> PreferenceStore::keys() const {
    std::vector<std::string> out;
    out.reserve(impl_->values.size());
    // Deleted keys awaiting a commit and rows with unknown type codes are left out. The sort below
    // makes the order repeatable, which the hash map's is not.
    for (const auto& [key, e] : impl_->values)
        if (e.type != PrefType::None) out.push_back(key);
    std::sort(out.begin(), out.end());
    return out;
}

void PreferenceStore::SetInt(const std::string& key, std::int32_t value) {
    auto& kv = impl_->slot(key);
    Entry& e = kv.second;
    // Setting the value a key already has costs no write. A new key is None at this point, so
    // storing 0 in it still counts as a change.
    if (e.type == PrefType::Int && e.i == value) return;
    e.type = PrefType::Int;
    e.i = value;
    releaseText(e.s);
    impl_->markDirty(kv);
}

void PreferenceStore::SetFloat(const std::string& key, float value) {
    auto& kv = impl_->slot(key);
    Entry& e = kv.second;
    // Compares bits, not numbers: -0.0 over 0.0 is a change to be saved, while the same NaN again
    // is not, although == would say the opposite in both cases.
    if (e.type == PrefType::Float && bitsOf(e.f) == bitsOf(value)) return;
    e.type = PrefType::Float;
    e.f = value;
    releaseText(e.s);
    impl_->markDirty(kv);
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
    auto& kv = impl_->slot(key);
    Entry& e = kv.second;
    if (e.type == PrefType::Text && e.s == value) return;
    e.type = PrefType::Text;
    e.s = value;
    impl_->markDirty(kv);
}

void PreferenceStore::DeleteKey(const std::string& key) {
    const auto it = impl_->values.find(key);
    if (it == impl_->values.end() || it->second.type == PrefType::None) return;
    // The entry stays as a marker, because write() still needs its key to delete the row; settle()
    // removes it.
    it->second.type = PrefType::None;
    releaseText(it->second.s);
    impl_->markDirty(*it);
}

void PreferenceStore::DeleteAll() {
    Impl& m = *impl_;
    // Looked up before the map is cleared, since onDisk is stored in its entries.
    const bool onDisk = std::any_of(m.values.begin(), m.values.end(),
                                    [](const Map::value_type& kv) { return kv.second.onDisk; });
    // The list goes first, as its pointers lead into the map cleared next.
    m.dirty.clear();
    m.values.clear();
    // Only ever raised here: a second DeleteAll before the commit finds an empty map but must not
    // cancel the wipe still owed.
    if (onDisk) m.wipe = true;
}

bool PreferenceStore::Commit() {
    Impl& m = *impl_;
    if (!m.wipe && m.dirty.empty()) return true;
    // Changes that cancel out skip the database and are only settled. On failure the list and the
    // wipe stay, so the next call writes them together with whatever was added since.
    if (m.needsWrite() && !m.write()) return false;
    m.settle();
    return true;
}

bool PreferenceStore::hasPendingChanges() const {
    return impl_->needsWrite();
}

const std::string& PreferenceStore::lastError() const {
    return impl_->lastError;
}

const std::string& PreferenceStore::path() const {
    return impl_->path;
}

void PreferenceStore::SetPageLimit(std::int64_t pages) {
    const std::string sql =
        "PRAGMA max_page_count = " + std::to_string(pages > 0 ? pages : 4294967294LL);
    try {
        impl_->exec(sql.c_str());
    } catch (const SqlFailure& f) {
        throw std::runtime_error("cannot limit preferences at '" + impl_->path + "': " + f.message);
    }
}

std::uint64_t PreferenceStore::statementsRun() const {
    return impl_->steps;
}

void PreferenceStore::SetCurrent(PreferenceStore* store) {
    gCurrent = store;
}

PreferenceStore* PreferenceStore::Current() {
    return gCurrent;
}

namespace {

// Ends the process when no store is current, so the static calls below need no check of their own
// and never return made-up defaults.
PreferenceStore& current() {
    if (PreferenceStore* store = PreferenceStore::Current()) return *store;
    std::fputs("engine fault: Prefs used while no preference store is open\n", stderr);
    std::abort();
}

}  // namespace

bool Prefs::HasKey(const std::string& key) {
    return current().HasKey(key);
}
std::int32_t Prefs::GetInt(const std::string& key, std::int32_t def) {
    return current().GetInt(key, def);
}
float Prefs::GetFloat(const std::string& key, float def) {
    return current().GetFloat(key, def);
}
std::string Prefs::GetString(const std::string& key, const std::string& def) {
    return current().GetString(key, def);
}
// Like the other static setters this changes memory only; the value reaches the file with the
// store's next Commit, or when the store is destroyed.
void Prefs::SetInt(const std::string& key, std::int32_t value) {
    current().SetInt(key, value);
}
void Prefs::SetFloat(const std::string& key, float value) {
    current().SetFloat(key, value);
}
void Prefs::SetString(const std::string& key, const std::string& value) {
    current().SetString(key, value);
}
void Prefs::DeleteKey(const std::string& key) {
    current().DeleteKey(key);
}

}  // namespace engine
