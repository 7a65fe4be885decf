/*
 * Exercises a typed key-value store kept in an SQLite file, from plain reads and writes to
 * crashes, full disks and damaged files. Setters leave changes pending until Commit or the
 * destructor writes them, so a typical test writes, commits, drops the store and reads the file
 * through a new one. The fixture gives each test its own temporary directory; its open passes on
 * the warning about a damaged file, and its reopen demands that there is none. Sudden deaths and
 * file size limits run in forked children, which report the failing step by exit code, so that the
 * test process itself is not affected.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/prefs/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;
using engine::PreferenceStore;
using engine::Prefs;
using engine::PrefType;

// Binary mode and stream iterators keep every byte, zeros included. A file that cannot be opened
// reads as an empty string, not as an error.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever was there. The folder must exist already: a stream that fails to open is not
// reported, and no file would appear.
void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Repeatable pseudo-random bytes: the same size and seed give the same string, and different seeds
// tell files apart. The unsigned arithmetic wraps by definition, and the shift skips the low bits,
// which repeat quickly in this kind of generator.
std::string garbage(std::size_t size, unsigned seed) {
    std::string out(size, '\0');
    for (char& c : out) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
    return out;
}

// Runs SQL on a file with a plain connection, as another program would.
void runSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    // The text is copied before SQLite's buffer is freed, and the connection closed before the
    // result is checked, so a failing statement leaves neither memory nor a lock behind.
    const std::string message = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// For comparing floats exactly: == calls 0 and -0 equal and a NaN different from itself, while the
// bit patterns tell the truth in both cases.
std::uint32_t bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/prefs-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        // The "save" folder is not created here: opening a store has to do that. Tests that put a
        // file there first create the folder themselves.
        file_ = dir_ / "save" / "prefs.db";
    }
    void TearDown() override {
        std::error_code ec;
        // Errors land in ec and are ignored, so cleaning up cannot throw, even when a test has
        // already removed or locked part of the tree.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

    std::unique_ptr<PreferenceStore> open(std::string* warning = nullptr) {
        return PreferenceStore::Open(file_.string(), warning);
    }

    // Reopens and expects a clean open.
    std::unique_ptr<PreferenceStore> reopen() {
        std::string warning;
        auto store = open(&warning);
        EXPECT_EQ(warning, "");
        return store;
    }

    // Files moved aside next to the store, by name, side files included.
    std::map<std::string, std::string> asideFiles() const {
        // The folder must exist, or the iterator throws. Names map to full contents, so tests can
        // check both what was moved and that it is unchanged.
        std::map<std::string, std::string> out;
        for (const auto& entry : fs::directory_iterator(file_.parent_path()))
            if (entry.path().filename().string().starts_with("prefs.db.corrupt-"))
                out[entry.path().filename().string()] = readFile(entry.path());
        return out;
    }

    // The file holding a real store with enough keys to span several pages.
    std::string realStoreBytes() {
        {
            // The inner scope matters: the destructor writes the keys, and closing the last
            // connection brings the write-ahead log into the main file. Read any earlier, the main
            // file could lack most of the data. The 300 values of 100 bytes make about 30 KB, so
            // half the file is missing whole pages.
            auto store = open();
            for (int i = 0; i < 300; ++i)
                store->SetString("key" + std::to_string(i), std::string(100, 'a' + i % 26));
        }
        std::string bytes = readFile(file_);
        fs::remove(file_);
        return bytes;
    }

    fs::path dir_;
    fs::path file_;
};

TEST_F(PreferenceStoreTest, ValuesKeepTheTypeTheyWereWrittenWith) {
    auto store = PreferenceStore::OpenInMemory();
    store->SetInt("laps", 3);
    store->SetFloat("volume", 0.25f);
    store->SetString("car", "coupe");

    // Read back with no Commit in between: pending values are visible to the getters at once.
    EXPECT_EQ(store->GetInt("laps"), 3);
    EXPECT_EQ(store->GetFloat("volume"), 0.25f);
    EXPECT_EQ(store->GetString("car"), "coupe");

    // Another type than written reads as the caller's default, yet the key exists.
    EXPECT_EQ(store->GetFloat("laps", 7.f), 7.f);
    EXPECT_EQ(store->GetString("laps", "none"), "none");
    EXPECT_EQ(store->GetInt("volume", -1), -1);
    EXPECT_EQ(store->GetString("volume", "none"), "none");
    EXPECT_EQ(store->GetInt("car", -1), -1);
    EXPECT_EQ(store->GetFloat("car", 2.f), 2.f);
    // HasKey looks at the key alone, so a mismatched read that returned the default does not mean
    // that the key is missing.
    for (const char* key : {"laps", "volume", "car"}) EXPECT_TRUE(store->HasKey(key)) << key;
    EXPECT_EQ(store->typeOf("laps"), PrefType::Int);
    EXPECT_EQ(store->typeOf("volume"), PrefType::Float);
    EXPECT_EQ(store->typeOf("car"), PrefType::Text);

    EXPECT_FALSE(store->HasKey("missing"));
    EXPECT_EQ(store->typeOf("missing"), PrefType::None);
    EXPECT_EQ(store->GetInt("missing", 9), 9);

    // Writing another type replaces the value and its type.
    store->SetString("laps", "three");
    EXPECT_EQ(store->typeOf("laps"), PrefType::Text);
    EXPECT_EQ(store->GetInt("laps", -1), -1);
    EXPECT_EQ(store->GetString("laps"), "three");

    store->SetInt("a", 1);
    store->DeleteKey("volume");
    EXPECT_FALSE(store->HasKey("volume"));
    EXPECT_EQ(store->GetFloat("volume", 5.f), 5.f);
    // The list comes out sorted, not in order of writing: "a" was set last and stands first, and
    // the deleted "volume" is gone.
    EXPECT_EQ(store->keys(), (std::vector<std::string>{"a", "car", "laps"}));
}

TEST_F(PreferenceStoreTest, ManyChangedKeysCommitInOneTransaction) {
    auto store = open();
    for (int i = 0; i < 14; ++i) store->SetFloat("f" + std::to_string(i), i * 0.5f);
    // Taken after the setters, so the difference counts only what Commit runs.
    const auto before = store->statementsRun();
    ASSERT_TRUE(store->Commit());
    EXPECT_EQ(store->statementsRun() - before, 14u + 2u);  // BEGIN, 14 rows, COMMIT

    const auto idle = store->statementsRun();
    EXPECT_TRUE(store->Commit());
    // With nothing pending, Commit succeeds without even an empty transaction, so calling it every
    // frame costs no database work.
    EXPECT_EQ(store->statementsRun(), idle);
}

// After a committed starting point, which writes are changes worth a commit.
TEST_F(PreferenceStoreTest, OnlyRealChangesReachTheFile) {
    // A NaN with chosen payload bits, which differ from those of NAN. Writing it again is no
    // change, while writing NAN over it is one: values are compared by bits.
    const float nan = std::bit_cast<float>(0x7fc01234u);
    struct Case {
        const char* name;
        std::function<void(PreferenceStore&)> write;
        // Whether the write must leave something pending and make Commit run statements.
        bool changes;
    };
    const Case cases[] = {
        {"same int", [](PreferenceStore& s) { s.SetInt("i", 5); }, false},
        {"same float", [](PreferenceStore& s) { s.SetFloat("f", 1.5f); }, false},
        {"same NaN", [&](PreferenceStore& s) { s.SetFloat("nan", nan); }, false},
        {"same text", [](PreferenceStore& s) { s.SetString("t", "x"); }, false},
        {"delete a missing key", [](PreferenceStore& s) { s.DeleteKey("nope"); }, false},
        {"new key deleted before commit",
         [](PreferenceStore& s) {
             // The key never reached the database, so setting and deleting it cancel out and there
             // is nothing left to write.
             s.SetInt("brief", 1);
             s.DeleteKey("brief");
         },
         false},
        {"-0 after 0", [](PreferenceStore& s) { s.SetFloat("zero", -0.f); }, true},
        {"another NaN", [](PreferenceStore& s) { s.SetFloat("nan", NAN); }, true},
        {"same number as float", [](PreferenceStore& s) { s.SetFloat("i", 5.f); }, true},
        {"text changed", [](PreferenceStore& s) { s.SetString("t", "y"); }, true},
        {"key deleted", [](PreferenceStore& s) { s.DeleteKey("t"); }, true},
        {"all deleted", [](PreferenceStore& s) { s.DeleteAll(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case, so one case's write cannot alter the next one's starting
        // point.
        auto store = PreferenceStore::OpenInMemory();
        store->SetInt("i", 5);
        store->SetFloat("f", 1.5f);
        store->SetFloat("nan", nan);
        store->SetFloat("zero", 0.f);
        store->SetString("t", "x");
        ASSERT_TRUE(store->Commit());

        c.write(*store);
        EXPECT_EQ(store->hasPendingChanges(), c.changes);
        const auto before = store->statementsRun();
        ASSERT_TRUE(store->Commit());
        // Commit returns true in either case; the statement count is what shows whether the
        // database was touched.
        EXPECT_EQ(store->statementsRun() > before, c.changes);
        EXPECT_FALSE(store->hasPendingChanges());
    }
}

TEST_F(PreferenceStoreTest, ReopenShowsCommittedValuesExactly) {
    // Values that a detour through decimal text or a plain comparison would spoil. NaN is a
    // special case in SQLite, which stores a NaN bound as a real number as NULL, so it needs a
    // form of its own in the file.
    const std::pair<const char*, float> floats[] = {
        {"fraction", 0.1f},
        {"negative", -3.75f},
        {"negative zero", -0.f},
        {"smallest", std::numeric_limits<float>::denorm_min()},
        {"largest", FLT_MAX},
        {"infinity", -INFINITY},
        {"nan with payload", std::bit_cast<float>(0xffc0beefu)},
    };
    const std::pair<const char*, std::int32_t> ints[] = {
        {"negative int", -123456},
        {"min int", std::numeric_limits<std::int32_t>::min()},
        {"max int", std::numeric_limits<std::int32_t>::max()},
    };
    // The text with a zero byte is built with an explicit length of 3; from the bare literal, the
    // string would end after "a".
    const std::pair<const char*, std::string> texts[] = {
        {"empty", ""},
        {"unicode", "Motorista ñandú — 速度 🚗"},
        {"with nul", std::string("a\0b", 3)},
        {"ключ", "value under a unicode key"},
    };
    {
        auto store = open();
        for (const auto& [key, v] : floats) store->SetFloat(key, v);
        for (const auto& [key, v] : ints) store->SetInt(key, v);
        for (const auto& [key, v] : texts) store->SetString(key, v);
        ASSERT_TRUE(store->Commit());
    }
    auto store = reopen();
    for (const auto& [key, v] : floats) {
        EXPECT_EQ(store->typeOf(key), PrefType::Float) << key;
        // Compared as bits, so that a lost sign of zero or a changed NaN payload fails the test.
        EXPECT_EQ(bits(store->GetFloat(key)), bits(v)) << key;
    }
    for (const auto& [key, v] : ints) {
        EXPECT_EQ(store->typeOf(key), PrefType::Int) << key;
        EXPECT_EQ(store->GetInt(key), v) << key;
    }
    for (const auto& [key, v] : texts) {
        EXPECT_EQ(store->typeOf(key), PrefType::Text) << key;
        // The fallback is a word that no entry holds: an empty text that got lost would come back
        // as "default" instead of passing unnoticed.
        EXPECT_EQ(store->GetString(key, "default"), v) << key;
    }
    // 7 floats, 3 ints and 4 texts make 14 keys, so nothing was dropped and nothing extra was
    // added.
    EXPECT_EQ(store->keys().size(), std::size(floats) + std::size(ints) + std::size(texts));

    // What was read back is no change.
    const auto before = store->statementsRun();
    // Loaded values count as the committed state. The NaN is again the hard one: compared with ==,
    // it would be written anew every time.
    for (const auto& [key, v] : floats) store->SetFloat(key, v);
    EXPECT_TRUE(store->Commit());
    EXPECT_EQ(store->statementsRun(), before);
}

TEST_F(PreferenceStoreTest, DeletesAndCloseReachTheFile) {
    {
        auto store = open();
        store->SetInt("a", 1);
        store->SetInt("b", 2);
        store->SetInt("c", 3);
        ASSERT_TRUE(store->Commit());
        // Deletes a key that is already in the file, so this commit has to remove its row, not
        // merely forget a pending write.
        store->DeleteKey("a");
        ASSERT_TRUE(store->Commit());
        store->SetInt("d", 4);  // left for the destructor
    }
    {
        auto store = reopen();
        EXPECT_EQ(store->keys(), (std::vector<std::string>{"b", "c", "d"}));
        // Three changes in one commit, where order counts: "e" is set after everything was deleted
        // and must survive, and deleting "b" a second time must do no harm.
        store->DeleteAll();
        store->SetInt("e", 5);
        store->DeleteKey("b");  // already gone with the rest
        ASSERT_TRUE(store->Commit());
    }
    auto store = reopen();
    EXPECT_EQ(store->keys(), (std::vector<std::string>{"e"}));
    EXPECT_EQ(store->GetInt("e"), 5);
}

// The game process dies right after a frame: what that frame committed is there, what came
// after it is not.
TEST_F(PreferenceStoreTest, CommittedFrameSurvivesACrash) {
    // Neither death runs destructors, so the store gets no chance to save on the way out. _exit at
    // least ends the process in an orderly way; SIGKILL cannot be caught at all.
    const std::pair<const char*, std::function<void()>> deaths[] = {
        {"_exit", [] { _exit(0); }},
        {"SIGKILL", [] { kill(getpid(), SIGKILL); }},
    };
    for (const auto& [how, die] : deaths) {
        SCOPED_TRACE(how);
        fs::remove_all(file_.parent_path());
        // The store is opened only inside the child: an SQLite connection must not be carried
        // across a fork.
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            auto store = open();
            store->SetFloat("best lap", 61.25f);
            store->SetString("car", "coupe");
            if (!store->Commit()) _exit(3);
            store->SetFloat("best lap", 59.5f);
            store->SetInt("uncommitted", 1);
            die();
            // Reached only if the process outlives die(), for instance while the signal is still
            // on its way; the exit code 4 then fails the check in the parent.
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The signal is tested first because WEXITSTATUS means something only for a process that
        // exited by itself. Code 3, a failed commit in the child, is rejected here too.
        ASSERT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) == 0) << status;

        auto store = reopen();
        // 61.25 is the committed lap. Reading 59.5 would mean that a write without a commit had
        // reached the file.
        EXPECT_EQ(store->GetFloat("best lap"), 61.25f);
        EXPECT_EQ(store->GetString("car"), "coupe");
        EXPECT_FALSE(store->HasKey("uncommitted"));
    }
}

// Writing fails part-way (the file may not grow): nothing is lost, the next commit retries.
TEST_F(PreferenceStoreTest, FailedWriteKeepsChangesForTheNextCommit) {
    const std::string big(200000, 'x');
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Writing past the size limit raises SIGXFSZ, which ends the process by default. Ignored,
        // it lets the write fail with an error that the store can handle.
        signal(SIGXFSZ, SIG_IGN);
        auto store = open();
        store->SetInt("old", 1);
        if (!store->Commit()) _exit(10);

        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit saved = limit;
        // The limit applies to each file separately, so the larger of the database and its
        // write-ahead log is taken: neither may grow beyond it, and 200000 bytes cannot fit.
        // Asking for the log's size needs the store to be open, as the log goes away on a clean
        // close.
        limit.rlim_cur = std::max(fs::file_size(file_), fs::file_size(file_.string() + "-wal"));
        setrlimit(RLIMIT_FSIZE, &limit);
        store->SetString("big", big);
        // Each step has its own exit code, 10 to 14, so the status seen by the parent tells which
        // one went wrong.
        if (store->Commit()) _exit(11);
        if (store->lastError().empty()) _exit(12);
        // After the failed commit the getters still return the new value, and it still counts as
        // pending.
        if (!store->hasPendingChanges() || store->GetString("big") != big) _exit(13);

        // Only the soft limit was lowered, and an ordinary process may raise that again up to its
        // hard limit.
        setrlimit(RLIMIT_FSIZE, &saved);
        if (!store->Commit()) _exit(14);
        _exit(0);  // without destructors: only the retried commit can have saved it
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    auto store = reopen();
    EXPECT_EQ(store->GetInt("old"), 1);
    EXPECT_EQ(store->GetString("big"), big);
}

// Another program holds the write lock: the frame's commit fails at once instead of stalling.
TEST_F(PreferenceStoreTest, LockedFileFailsTheCommitUntilReleased) {
    auto store = open();
    store->SetInt("a", 1);
    ASSERT_TRUE(store->Commit());

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would take none until the first
    // statement needed it.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->SetInt("a", 2);
    store->SetInt("b", 3);
    EXPECT_FALSE(store->Commit());
    EXPECT_FALSE(store->lastError().empty());
    EXPECT_TRUE(store->hasPendingChanges());
    // Ends the other program's transaction, which changed nothing, and so frees the lock.
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    EXPECT_TRUE(store->Commit());
    // Closed before reopening: in a single assignment the new store would be opened while the old
    // one still held the file.
    store.reset();
    store = reopen();
    EXPECT_EQ(store->GetInt("a"), 2);
    EXPECT_EQ(store->GetInt("b"), 3);
}

// Each case leaves files at the store's place (by suffix: "" is the file itself).
TEST_F(PreferenceStoreTest, DamagedFileIsMovedAsideAndReplaced) {
    struct Case {
        const char* name;
        // Runs after the folder has been emptied and may build a real database at file_. It
        // returns the bytes to leave there, which the loop then writes under each suffix.
        std::function<std::map<std::string, std::string>()> make;
        const char* reason = "";  // expected in the warning
    };
    const Case cases[] = {
        {"garbage bytes",
         [] {
             return std::map<std::string, std::string>{{"", garbage(5000, 1)}};
         }},
        {"truncated store",
         [&] {
             // The first half keeps a valid header, so the file still looks like a database, but
             // pages it refers to are gone.
             const std::string bytes = realStoreBytes();
             return std::map<std::string, std::string>{{"", bytes.substr(0, bytes.size() / 2)}};
         }},
        {"another program's database",
         [&] {
             // A perfectly sound database, only without a prefs table. It has to be kept for its
             // owner, not emptied or added to.
             runSql(file_,
                    "CREATE TABLE scores(name TEXT, points INTEGER);"
                    "INSERT INTO scores VALUES('ana', 12);");
             return std::map<std::string, std::string>{{"", readFile(file_)}};
         },
         "scores"},
        {"prefs table of another shape",
         [&] {
             runSql(file_,
                    "CREATE TABLE prefs(key TEXT PRIMARY KEY, value);"
                    "INSERT INTO prefs VALUES('a', 1);");
             return std::map<std::string, std::string>{{"", readFile(file_)}};
         }},
        {"prefs table whose value column converts what it is given",
         [&] {
             // A REAL column turns the integer 1 into 1.0 on the way in, so values would no longer
             // have the type they were written with. The store therefore needs a value column
             // without a declared type.
             runSql(file_,
                    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL,"
                    " type INTEGER NOT NULL, value REAL);");
             return std::map<std::string, std::string>{{"", readFile(file_)}};
         },
         "value REAL"},
        {"index out of step with its table",
         [&] {
             // In this table the text primary key gets an automatic index with its own copy of
             // each key. Changing the copy alone leaves both parts well formed but in
             // disagreement, which only a full integrity check notices.
             runSql(file_,
                    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL,"
                    " type INTEGER NOT NULL, value);"
                    "INSERT INTO prefs VALUES('marker-aaaa', 1, 1), ('b', 1, 2);");
             int root = 0, pageSize = 0;
             sqlite3* db = nullptr;
             sqlite3_open(file_.c_str(), &db);
             sqlite3_exec(
                 db, "SELECT rootpage FROM sqlite_master WHERE name='sqlite_autoindex_prefs_1'",
                 [](void* out, int, char** v, char**) {
                     *static_cast<int*>(out) = std::atoi(v[0]);
                     // Zero tells sqlite3_exec to go on; any other value would make it stop with
                     // an error.
                     return 0;
                 },
                 &root, nullptr);
             sqlite3_exec(
                 db, "PRAGMA page_size",
                 [](void* out, int, char** v, char**) {
                     *static_cast<int*>(out) = std::atoi(v[0]);
                     return 0;
                 },
                 &pageSize, nullptr);
             sqlite3_close(db);
             std::string bytes = readFile(file_);
             // Pages are numbered from 1, so page n starts at (n - 1) * pageSize: with root 3 and
             // pages of 4096 bytes the index page covers 8192 up to 12288. Starting there passes
             // over the table's copy if that lies earlier.
             const std::size_t at = bytes.find("marker-aaaa", std::size_t(root - 1) * pageSize);
             // The match must lie within the index page itself. A search without a result gives
             // npos, a huge number, and fails here as well.
             EXPECT_LT(at, std::size_t(root) * pageSize);
             // Both words are 11 bytes long, so nothing else in the file shifts, and the key still
             // sorts after "b", so the index stays in order.
             if (at != std::string::npos) bytes.replace(at, 11, "marker-zzzz");
             return std::map<std::string, std::string>{{"", bytes}};
         },
         "integrity check"},
        {"garbage with side files",
         [] {
             // Side files left beside a damaged database belong to it. They have to move along
             // with it, or the new store would find a foreign log next to its file.
             return std::map<std::string, std::string>{
                 {"", garbage(4096, 2)}, {"-wal", garbage(9000, 3)}, {"-shm", garbage(32768, 4)}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file_.parent_path());
        fs::create_directories(file_.parent_path());
        const auto files = c.make();
        for (const auto& [suffix, bytes] : files) writeFile(file_.string() + suffix, bytes);

        std::string warning;
        auto store = open(&warning);
        ASSERT_TRUE(store);
        EXPECT_TRUE(store->keys().empty());

        // Every original file sits under the new name, byte for byte; but the -shm, which is
        // SQLite's shared-memory index of the -wal and is rewritten by any connection.
        const auto aside = asideFiles();
        std::string asideName;
        // Side files carry the main file's new name plus a suffix, so the shortest name is the
        // main file's.
        for (const auto& [name, bytes] : aside)
            if (asideName.empty() || name.size() < asideName.size()) asideName = name;
        ASSERT_FALSE(asideName.empty());
        for (const auto& [suffix, bytes] : files) {
            ASSERT_TRUE(aside.count(asideName + suffix)) << asideName + suffix;
            if (suffix != "-shm") {
                EXPECT_TRUE(aside.at(asideName + suffix) == bytes) << asideName + suffix;
            }
        }
        // The warning must give the full new path, so that the old data can be found again, and
        // must stay on one line.
        EXPECT_NE(warning.find((file_.parent_path() / asideName).string()), std::string::npos)
            << warning;
        EXPECT_NE(warning.find(c.reason), std::string::npos) << warning;
        EXPECT_EQ(warning.find('\n'), std::string::npos);

        // The new store works and keeps what it is given.
        store->SetInt("fresh", 1);
        ASSERT_TRUE(store->Commit());
        store.reset();
        // Opened a second time without a warning: the replacement is a sound store, not another
        // file to be moved aside.
        store = reopen();
        EXPECT_EQ(store->keys(), (std::vector<std::string>{"fresh"}));
    }
}

// A sound file whose rows another program wrote with values of other types: each such key
// reads as its type's default, every other key keeps its value, nothing is moved aside.
TEST_F(PreferenceStoreTest, ValuesOfAnotherTypeReadAsDefaultsAndKeepTheRest) {
    fs::create_directories(file_.parent_path());
    runSql(file_,
           "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
           " WITHOUT ROWID;"
           "INSERT INTO prefs VALUES"
           " ('Dinheiro', 2, 36000.0), ('Carro5', 2, 1.0), ('WheelTransform', 1, 7),"
           " ('name', 3, 'coupe'), ('nan', 2, 2143289344), ('inf', 2, -9e999),"
           " ('double', 2, 0.1),"
           " ('float holding an int', 2, 5), ('float holding text', 2, '1.5'),"
           " ('float holding a blob', 2, X'0000803f'), ('float holding null', 2, NULL),"
           " ('float beyond float range', 2, 1e300),"
           " ('int holding text', 1, 'three'), ('int holding a float', 1, 2.5),"
           " ('int beyond int32', 1, 1099511627776), ('int holding null', 1, NULL),"
           " ('text holding an int', 3, 7), ('text holding a blob', 3, X'41'),"
           " ('text holding null', 3, NULL),"
           " ('unknown type', 9, 5), ('type as text', 'x', 5), (X'6b6579', 1, 1);");

    std::string warning;
    auto store = open(&warning);
    EXPECT_TRUE(asideFiles().empty());
    // The file stays in place, so the warning names the original path and the number of unreadable
    // rows: the 12 listed in defaults plus the 3 that have no usable type or key, 15 in all.
    EXPECT_NE(warning.find(file_.string()), std::string::npos) << warning;
    EXPECT_NE(warning.find("15 keys hold"), std::string::npos) << warning;
    EXPECT_EQ(warning.find('\n'), std::string::npos);

    EXPECT_EQ(store->GetFloat("Dinheiro"), 36000.0f);
    EXPECT_EQ(store->GetFloat("Carro5"), 1.0f);
    EXPECT_EQ(store->GetInt("WheelTransform"), 7);
    EXPECT_EQ(store->GetString("name"), "coupe");
    // The row holds the integer 2143289344, which is 0x7fc00000, the bits of a NaN. An integer
    // such as 5 under a float key is not accepted that way and counts as unreadable.
    EXPECT_TRUE(std::isnan(store->GetFloat("nan")));
    // The literal -9e999 is beyond the range of a double, so SQLite stores negative infinity,
    // which a float can hold. 1e300 is finite but too large for a float and falls back to the
    // default.
    EXPECT_EQ(store->GetFloat("inf"), -INFINITY);
    EXPECT_EQ(store->GetFloat("double"), 0.1f);
    const std::pair<const char*, PrefType> defaults[] = {
        {"float holding an int", PrefType::Float},     {"float holding text", PrefType::Float},
        {"float holding a blob", PrefType::Float},     {"float holding null", PrefType::Float},
        {"float beyond float range", PrefType::Float}, {"int holding text", PrefType::Int},
        {"int holding a float", PrefType::Int},        {"int beyond int32", PrefType::Int},
        {"int holding null", PrefType::Int},           {"text holding an int", PrefType::Text},
        {"text holding a blob", PrefType::Text},       {"text holding null", PrefType::Text},
    };
    for (const auto& [key, type] : defaults) {
        EXPECT_EQ(store->typeOf(key), type) << key;
        // Each key is read as all three types. Its own type gives zero or empty text although the
        // caller passed another fallback, so the key exists; the other two give the caller's
        // fallback, as for any mismatch.
        EXPECT_EQ(store->GetInt(key, -1), type == PrefType::Int ? 0 : -1) << key;
        EXPECT_EQ(bits(store->GetFloat(key, -1.f)), bits(type == PrefType::Float ? 0.f : -1.f))
            << key;
        EXPECT_EQ(store->GetString(key, "-"), type == PrefType::Text ? "" : "-") << key;
    }
    // The last row's key is a blob with the bytes of "key". It is not a text key, so it must not
    // be found under that name.
    for (const char* key : {"unknown type", "type as text", "key"})
        EXPECT_FALSE(store->HasKey(key)) << key;

    // Writing such a key replaces its row; the rows nobody wrote stay as they were.
    store->SetFloat("float holding an int", 2.5f);
    // HasKey does not see this key, yet its row is still in the table, so the write has to replace
    // that row and not collide with it.
    store->SetInt("unknown type", 3);
    ASSERT_TRUE(store->Commit());
    store.reset();
    // open and not reopen, because a warning is still expected: the rows nobody wrote are as
    // unreadable as before.
    store = open(&warning);
    EXPECT_EQ(store->GetFloat("float holding an int"), 2.5f);
    EXPECT_EQ(store->GetInt("unknown type"), 3);
    EXPECT_EQ(store->GetFloat("Dinheiro"), 36000.0f);
    // Two of the 15 rows were replaced with good values, which leaves 13.
    EXPECT_NE(warning.find("13 keys hold"), std::string::npos) << warning;
    EXPECT_TRUE(asideFiles().empty());
}

// The disk fills up while the game runs: nothing pending is lost, and it all goes in once
// there is room again.
TEST_F(PreferenceStoreTest, FullStoreKeepsChangesUntilThereIsRoom) {
    auto store = open();
    store->SetInt("old", 1);
    ASSERT_TRUE(store->Commit());
    store->SetPageLimit(1);  // no more than it has now
    const std::string big(100000, 'x');
    store->SetString("big", big);
    // A small change beside the big one: the transaction fails as a whole, so this one must stay
    // pending too.
    store->SetInt("old", 2);
    // Several tries in a row, as a game would make frame after frame: a failed commit must not
    // spoil the state for the next one.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_FALSE(store->Commit());
        EXPECT_NE(store->lastError().find("full"), std::string::npos) << store->lastError();
        EXPECT_TRUE(store->hasPendingChanges());
    }
    // Zero lifts the limit again.
    store->SetPageLimit(0);
    EXPECT_TRUE(store->Commit());
    EXPECT_FALSE(store->hasPendingChanges());
    store.reset();
    store = reopen();
    EXPECT_EQ(store->GetInt("old"), 2);
    EXPECT_EQ(store->GetString("big"), big);
}

TEST_F(PreferenceStoreTest, CorruptionsInTheSameSecondKeepEveryFile) {
    // Three within a second: at least two share a timestamp.
    std::set<std::string> written;
    for (unsigned i = 0; i < 3; ++i) {
        fs::create_directories(file_.parent_path());
        // A different seed each time makes the three contents distinct, so a file overwritten
        // under a shared name would be missing from the set at the end.
        const std::string bytes = garbage(3000, 10 + i);
        writeFile(file_, bytes);
        written.insert(bytes);
        std::string warning;
        // Moves the garbage aside and puts a new store in its place. That store is closed at the
        // end of the round, and the next round overwrites its file.
        auto store = open(&warning);
        EXPECT_NE(warning, "");
    }
    std::set<std::string> kept;
    // Side files are left out, since only the three main files were written by this test.
    for (const auto& [name, bytes] : asideFiles())
        if (!name.ends_with("-wal") && !name.ends_with("-shm")) kept.insert(bytes);
    EXPECT_EQ(kept, written);
}

TEST_F(PreferenceStoreTest, SideFilesWithoutTheirFileAreKeptNotReplayed) {
    const std::string wal = garbage(8000, 7);
    fs::create_directories(file_.parent_path());
    writeFile(file_.string() + "-wal", wal);
    std::string warning;
    auto store = open(&warning);
    EXPECT_NE(warning, "");
    const auto aside = asideFiles();
    // Exactly one file was moved: there was no main file, and none may be invented for the log.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(aside.begin()->first.ends_with("-wal"));
    EXPECT_TRUE(aside.begin()->second == wal);
    // The log was not applied to the new database, which starts out empty.
    EXPECT_TRUE(store->keys().empty());
}

// A crash while a rollback journal was in use leaves a hot journal; opening rolls it back.
TEST_F(PreferenceStoreTest, HotJournalIsRolledBackNotTakenForDamage) {
    fs::create_directories(file_.parent_path());
    const fs::path work = dir_ / "work.db";
    // 200 rows of 500 characters, about 100 KB, so that the update below touches many pages.
    runSql(work,
           "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
           " INSERT INTO prefs SELECT 'k' || i, 3, printf('%.500c', 'a') FROM n;");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(work.c_str(), &db), SQLITE_OK);
    // With room for a single page in the cache, SQLite has to write changed pages to the file
    // before the transaction ends. Without that the file might still hold only old data, and there
    // would be nothing to roll back.
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA cache_size=1; BEGIN;"
                           "UPDATE prefs SET value = printf('%.500c', 'b');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    ASSERT_TRUE(fs::exists(work.string() + "-journal"));
    // Copy mid-transaction, as a crash would leave it.
    fs::copy_file(work, file_);
    // The journal is found by name, so its copy must be called after the copied database. It holds
    // the original pages that undo the half-finished update.
    fs::copy_file(work.string() + "-journal", file_.string() + "-journal");
    // Ends the transaction in work.db only; the copies were made before and keep their unfinished
    // state.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    auto store = reopen();
    EXPECT_EQ(store->keys().size(), 200u);
    // The value from before the update. A "b" here would mean that part of the unfinished
    // transaction was taken as valid.
    EXPECT_EQ(store->GetString("k7"), std::string(500, 'a'));
    EXPECT_TRUE(asideFiles().empty());
}

TEST_F(PreferenceStoreTest, NoUsableLocationThrowsNamingThePath) {
    struct Case {
        const char* name;
        // Prepares the obstacle and returns the path to open. An empty path means that the case
        // cannot be set up here and is skipped.
        std::function<fs::path()> make;
        const char* words;
    };
    const Case cases[] = {
        {"parent is a file",
         [&] {
             writeFile(dir_ / "blocker", "keep me");
             return dir_ / "blocker" / "prefs.db";
         },
         "cannot create directory"},
        {"path is a folder",
         [&] {
             fs::create_directories(dir_ / "taken" / "prefs.db");
             return dir_ / "taken" / "prefs.db";
         },
         "it is a folder, not a file"},
        {"path is a dangling symbolic link",
         [&] {
             fs::create_directories(dir_ / "linked");
             // The link's target does not exist. Following the link would create a file somewhere
             // else, so the link itself has to be noticed; the last check of this test looks for
             // such a file.
             fs::create_symlink(dir_ / "gone" / "prefs.db", dir_ / "linked" / "prefs.db");
             return dir_ / "linked" / "prefs.db";
         },
         "is a symbolic link to '"},
        {"path is a pipe",
         [&] {
             fs::create_directories(dir_ / "piped");
             // Opening a pipe for reading waits until someone opens the other end, so the kind of
             // file has to be checked before it is opened.
             EXPECT_EQ(mkfifo((dir_ / "piped" / "prefs.db").c_str(), 0600), 0);
             return dir_ / "piped" / "prefs.db";
         },
         "it is not a regular file"},
        {"folder not writable",
         [&]() -> fs::path {
             if (geteuid() == 0) return {};  // root writes anywhere
             fs::create_directories(dir_ / "locked");
             // Read and search rights remain, so the folder can be looked into, but no file can be
             // created in it.
             fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
             return dir_ / "locked" / "prefs.db";
         },
         "no permission to write in the folder '"},
        {"file not writable",
         [&]() -> fs::path {
             // Permission bits do not stop root, so the case proves nothing there and is skipped.
             if (geteuid() == 0) return {};
             fs::create_directories(dir_ / "kept");
             writeFile(dir_ / "kept" / "prefs.db", "");
             fs::permissions(dir_ / "kept" / "prefs.db", fs::perms::owner_read);
             return dir_ / "kept" / "prefs.db";
         },
         "no permission to read and write it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = c.make();
        if (path.empty()) continue;
        try {
            PreferenceStore::Open(path.string());
            ADD_FAILURE() << "opened";
        } catch (const std::runtime_error& e) {
            // The message must contain the path as it was passed in, so that the user knows which
            // place to mend.
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
        }
    }
    // Being refused must leave everything as it was: the file, the folder and the link are
    // untouched, and nothing was created behind the link.
    EXPECT_EQ(readFile(dir_ / "blocker"), "keep me");
    EXPECT_TRUE(fs::is_directory(dir_ / "taken" / "prefs.db"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "linked" / "prefs.db"));
    EXPECT_FALSE(fs::exists(dir_ / "gone"));
}

// A fresh store on a disk with no room: the file may not grow at all.
TEST_F(PreferenceStoreTest, FullDiskAtOpenIsSaidInWords) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // With a limit of zero not a single byte can be written to any regular file, so even a new
        // database's first page fails. Set in the child, it does not reach the parent.
        limit.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            open();
            // Opening must not succeed and only fail at the first commit; code 10 reports that it
            // did.
            _exit(10);
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            if (what.find(file_.string()) == std::string::npos) _exit(11);
            if (what.find("no room to write it") == std::string::npos) _exit(12);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Once there is room, the same place opens.
    auto store = open();
    // Whatever the failed attempt left at this place must not stand in the way of a working store.
    store->SetInt("a", 1);
    EXPECT_TRUE(store->Commit());
}

TEST_F(PreferenceStoreTest, FacadeUsesTheCurrentStore) {
    auto store = open();
    // SetCurrent takes a plain pointer and ownership stays with the unique_ptr, so Prefs works
    // only while this store lives.
    PreferenceStore::SetCurrent(store.get());
    Prefs::SetInt("laps", 4);
    Prefs::SetFloat("volume", 0.5f);
    Prefs::SetString("car", "coupe");
    Prefs::DeleteKey("car");
    // Written through Prefs and read from the store itself, which shows that both use the same
    // data.
    EXPECT_EQ(store->GetInt("laps"), 4);
    EXPECT_EQ(Prefs::GetFloat("volume"), 0.5f);
    EXPECT_EQ(Prefs::GetFloat("laps", 1.f), 1.f);
    EXPECT_FALSE(Prefs::HasKey("car"));
    EXPECT_EQ(Prefs::GetString("car", "none"), "none");
    store.reset();
    // Destroying the current store also clears the pointer to it, so Prefs cannot reach a dead
    // object.
    EXPECT_EQ(PreferenceStore::Current(), nullptr);

    // The call runs in a child process, which has to die with this message; without a current
    // store there is no falling back to a default value.
    EXPECT_DEATH(Prefs::GetInt("laps"), "no preference store");
}

}  // namespace
