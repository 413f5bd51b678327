/*
 * Checks that settings survive on disk through a SQLite file, whatever state that file is in. Most
 * tests write through a store in an inner scope, let its destructor close it, then open the same
 * path again and read back what was kept. Damage is made from outside, as raw bytes or through
 * direct SQL, before a store opens the file. The captured warnings and the files moved aside then
 * show how the store dealt with it.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"
#include "support/CountingAllocator.h"
#include "support/KilledChild.h"

using engine::SettingsStore;
namespace fs = std::filesystem;

namespace {
// Gives each test a directory of its own, with the database path inside it. The store is not
// opened here, so a test can prepare the file first.
class Store : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name in the directory name keep parallel runs apart.
        dir = fs::temp_directory_path() /
              fmt::format("skylane-store-{}-{}", getpid(),
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left, since a leftover
        // database would change the results.
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "profile.db").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    // Collects the files whose name begins with the corrupt prefix; rfind from position 0 works as
    // a starts-with test. The order is that of the directory listing, so callers check the count
    // before using the first.
    std::vector<fs::path> AsideFiles() const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("profile.db.corrupt-", 0) == 0) out.push_back(e.path());
        return out;
    }
    fs::path dir;
    std::string path;
};

// Reads in binary, so the bytes can be compared exactly. A file that cannot be opened reads as an
// empty string.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Runs SQL on the file directly, as another program (or a damaged disk) would have.
void Sql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "") << " in " << sql;
    // SQLite allocates the error text, so it must be released with its own function; null is
    // accepted when there was no error.
    sqlite3_free(err);
    sqlite3_close(db);
}

// Gathers the text of warnings for as long as it lives. The sink holds this object's address, so
// the object must stay where it was built until the destructor removes the sink.
struct LogCapture {
    std::vector<std::string> warnings;
    int id;
    LogCapture() {
        id = engine::Log::AddSink([this](engine::LogLevel l, const std::string& s) {
            if (l == engine::LogLevel::Warning) warnings.push_back(s);
        });
    }
    ~LogCapture() { engine::Log::RemoveSink(id); }
};
}  // namespace

TEST_F(Store, DefaultsAndTypes) {
    SettingsStore s(path);
    EXPECT_EQ(s.GetInt("missing", 7), 7);
    EXPECT_EQ(s.GetFloat("missing", 1.5f), 1.5f);
    EXPECT_EQ(s.GetString("missing", "dflt"), "dflt");
    // With no default given, a missing integer reads as 0.
    EXPECT_EQ(s.GetInt("missing"), 0);
    EXPECT_FALSE(s.HasKey("missing"));
    s.SetInt("coins", 120);
    EXPECT_TRUE(s.HasKey("coins"));
    EXPECT_EQ(s.GetInt("coins", 0), 120);
    // A key read as another type answers the default.
    EXPECT_EQ(s.GetFloat("coins", -1.f), -1.f);
    EXPECT_EQ(s.GetString("coins", "x"), "x");
    // A key holds one value of one type: storing a string replaces the integer, which then reads
    // as the default.
    s.SetString("coins", "now a string");
    EXPECT_EQ(s.GetInt("coins", 3), 3);
    EXPECT_EQ(s.GetString("coins"), "now a string");
}

TEST_F(Store, SavingKnownAndNewKeysBetweenFlushesAllocatesNothing) {
    // The last key has 23 characters, past the inline buffer of the common std::string
    // implementations, so a copy of it would show up as an allocation.
    const std::string keys[] = {"coins", "diamonds", "fuel_amount", "a_key_longer_than_short"};
    {
        SettingsStore s(path);
        // The first flush happens before any counting, so opening the file and making the first
        // write are not measured.
        s.SetInt("coins", 1);
        s.Flush();
        for (int round = 5; round <= 7; ++round) {
            // New keys in the first round, known ones after; every one dirty again after the flush.
            EXPECT_EQ(alloc_count::During([&] {
                          for (const std::string& k : keys) s.SetInt(k, round);
                      }),
                      0)
                << round;
            // Kept outside the counted lambda: the promise covers setting values between flushes,
            // not the flush itself.
            s.Flush();
        }
    }
    SettingsStore s(path);
    for (const std::string& k : keys) EXPECT_EQ(s.GetInt(k, 0), 7) << k;
}

TEST_F(Store, FloatsReadBackBitExactAcrossReopen) {
    float f = 0.f;
    // Adding 0.004 five times lands one float step above 0.02f, a value that would be lost if it
    // were stored as rounded text.
    for (int i = 0; i < 5; ++i) f += 0.004f;
    // Edge values: negative zero, the smallest denormal and the largest finite float among them.
    const float odd[] = {f, -0.f, 1e-45f, 3.4028235e38f, 0.1f, -123.456f};
    {
        SettingsStore s(path);
        s.SetFloat("sum", f);
        for (int i = 0; i < 6; ++i) s.SetFloat(fmt::format("f{}", i), odd[i]);
        s.Flush();
    }
    SettingsStore s(path);
    EXPECT_EQ((double)s.GetFloat("sum"), 0.020000001415610313);
    for (int i = 0; i < 6; ++i) {
        float got = s.GetFloat(fmt::format("f{}", i), 99.f);
        // Compares bits, because -0.f == 0.f would let a lost sign pass.
        EXPECT_EQ(std::memcmp(&got, &odd[i], sizeof got), 0) << i;
    }
}

TEST_F(Store, SecondObjectOnTheSameFileSeesWritesAtOnce) {
    SettingsStore a(path);
    SettingsStore b((dir / "." / "profile.db").string());  // the same file spelled differently
    // Nothing is flushed between these writes and reads, so the two objects must share values by
    // file and not by the spelling of the path.
    a.SetInt("level", 4);
    EXPECT_EQ(b.GetInt("level"), 4);
    b.SetString("name", "飞行员");
    EXPECT_EQ(a.GetString("name"), "飞行员");
    b.DeleteKey("level");
    EXPECT_FALSE(a.HasKey("level"));
}

TEST_F(Store, DeletesAreDurableAfterFlush) {
    {
        SettingsStore s(path);
        s.SetInt("a", 1);
        s.SetInt("b", 2);
        s.SetInt("c", 3);
        s.Flush();
        // The row is already on disk from the flush before, so this delete has to remove it there
        // and not just drop a pending value.
        s.DeleteKey("a");
        s.Flush();
    }
    {
        SettingsStore s(path);
        EXPECT_FALSE(s.HasKey("a"));
        EXPECT_EQ(s.GetInt("b"), 2);
        s.DeleteAll();
        // Set after DeleteAll and before the flush: the clearing must not swallow a value written
        // later.
        s.SetInt("d", 4);
        s.Flush();
    }
    SettingsStore s(path);
    EXPECT_FALSE(s.HasKey("b"));
    EXPECT_FALSE(s.HasKey("c"));
    EXPECT_EQ(s.GetInt("d"), 4);
}

TEST_F(Store, KeysAndValuesAreDataNotSql) {
    // Pasted into SQL text, the quote in this key would end the literal and the rest would run as
    // a statement. Reading "other" back shows that the table is still there.
    const std::string key = "x'); DROP TABLE settings; --";
    const std::string value = "it's \"quoted\"\n; DELETE FROM settings;";
    {
        SettingsStore s(path);
        s.SetString(key, value);
        s.SetInt("other", 5);
        s.Flush();
    }
    SettingsStore s(path);
    EXPECT_EQ(s.GetString(key), value);
    EXPECT_EQ(s.GetInt("other"), 5);
}

TEST_F(Store, DestructionFlushes) {
    { SettingsStore(path).SetInt("kept", 11); }
    // Each temporary store is destroyed at the end of its statement, so the value has reached the
    // file before the second one opens it.
    EXPECT_EQ(SettingsStore(path).GetInt("kept"), 11);
}

TEST_F(Store, FlushedValueSurvivesSigkillUnflushedDoesNot) {
    ASSERT_TRUE(testsupport::RunThenKill([&] {
        auto* s = new SettingsStore(path);  // never destroyed: the kill comes first
        s->SetInt("flushed", 42);
        s->SetFloat("speed", 0.25f);
        s->Flush();
        // Set after the flush, so it is still pending when the process dies. A destructor would
        // have written it, which is why the store is left on the heap.
        s->SetInt("unflushed", 1);
    }));

    SettingsStore s(path);
    EXPECT_EQ(s.GetInt("flushed"), 42);
    EXPECT_EQ(s.GetFloat("speed"), 0.25f);
    EXPECT_FALSE(s.HasKey("unflushed"));
}

TEST_F(Store, DamagedFilesAreMovedAsideAndAFreshStoreStarts) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The length is needed: the SQLite header is 16 bytes with its closing NUL, and without the
    // count the string would stop at 15.
    std::string header("SQLite format 3\0", 16);
    const Case cases[] = {
        {"garbage", std::string(3000, 'z')},
        {"header then garbage", header + std::string(8000, '\x7f')},
        {"text", "coins=100\nlevel=3\n"},
    };
    for (const auto& c : cases) {
        // A fresh directory for each case, so the count of files moved aside starts from zero.
        fs::remove_all(dir);
        fs::create_directories(dir);
        { std::ofstream(path, std::ios::binary) << c.bytes; }
        LogCapture log;
        {
            SettingsStore s(path);
            EXPECT_EQ(s.GetInt("coins", -1), -1) << c.what;
            s.SetInt("coins", 9);
            s.Flush();
        }
        ASSERT_EQ(log.warnings.size(), 1u) << c.what;
        EXPECT_NE(log.warnings[0].find("damaged"), std::string::npos);
        auto aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u) << c.what;
        std::ifstream in(aside[0], std::ios::binary);
        std::string kept((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(kept, c.bytes) << "the damaged file is kept as it was";
        EXPECT_EQ(SettingsStore(path).GetInt("coins"), 9) << c.what;
        // The log still listens here, so a second warning from reopening the new file would be
        // counted.
        EXPECT_EQ(log.warnings.size(), 1u) << "the fresh file opens cleanly";
    }
}

TEST_F(Store, HealthyAndEmptyFilesAreNotMovedAside) {
    { std::ofstream(path, std::ios::binary); }  // zero bytes: an empty database
    LogCapture log;
    { SettingsStore(path).SetInt("a", 1); }
    EXPECT_EQ(SettingsStore(path).GetInt("a"), 1);
    EXPECT_TRUE(log.warnings.empty());
    EXPECT_TRUE(AsideFiles().empty());
}

TEST_F(Store, UnwritableLocationKeepsValuesInMemory) {
    // A regular file where the store's directory should be.
    { std::ofstream(dir / "blocker") << "x"; }
    // The path runs through a regular file, so it cannot be opened even by a user whom permissions
    // would not stop.
    SettingsStore s((dir / "blocker" / "profile.db").string());
    s.SetInt("a", 3);
    s.Flush();
    EXPECT_EQ(s.GetInt("a"), 3);
}

TEST_F(Store, DefaultPathUsesXdgDataHome) {
    // Copied into a string, because setenv may invalidate the pointer that getenv returned.
    std::string old = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    std::string p = SettingsStore::DefaultPath();
    EXPECT_EQ(p, (dir / "skylane" / "profile.db").string());
    EXPECT_TRUE(fs::is_directory(dir / "skylane"));
    // The XDG rules call for absolute paths, so a relative one is ignored and the home directory
    // is used.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_NE(SettingsStore::DefaultPath().rfind("/.local/share/skylane/profile.db"), std::string::npos);
    if (old.empty())
        unsetenv("XDG_DATA_HOME");
    else
        setenv("XDG_DATA_HOME", old.c_str(), 1);
}

TEST_F(Store, GlobalInstanceOpensAFile) {
    // Set before Open to show that values of the earlier global store do not carry over to the
    // opened file.
    SettingsStore::Instance().SetInt("memory", 1);
    SettingsStore::Open(path);
    EXPECT_EQ(SettingsStore::Instance().Path(), path);
    EXPECT_FALSE(SettingsStore::Instance().HasKey("memory"));
    SettingsStore::Instance().SetInt("x", 5);
    SettingsStore::Instance().Flush();
    EXPECT_EQ(SettingsStore(path).GetInt("x"), 5);
    SettingsStore::Open(path);  // reopening the same file keeps its values
    EXPECT_EQ(SettingsStore::Instance().GetInt("x"), 5);
}

TEST_F(Store, DamagedRowsReadAsDefaultsAndTheFileIsKeptAsideThenRepaired) {
    // The value column has no declared type, so SQLite keeps each value as it was inserted. That
    // lets a row hold a blob, text or NULL under any type code.
    const std::string ours = "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);";
    // Without constraints a table can hold NULL keys, NULL types and repeated keys, which the
    // other table would refuse.
    const std::string loose = "CREATE TABLE settings(key, type, value);";
    struct Case {
        const char* what;
        std::string table;
        std::string rows;  // besides the intact ('coins', 0, 5) and ('name', 2, 'Ann')
        std::vector<std::string> damagedKeys;
        // Counts rows, not keys: a row with a NULL key or a repeated key adds a warning but leaves
        // no key to look up.
        int damagedRows;
        bool otherShape;
    };
    // The codes in the rows are 0 for an integer, 1 for a float kept as its 32-bit pattern and 2
    // for a string. So 4294967296, which is 2^32, lies one past the largest float pattern.
    const Case cases[] = {
        {"unknown type code", ours, "('level', 7, 3)", {"level"}, 1, false},
        {"blob under a string code", ours, "('skin', 2, X'00FF')", {"skin"}, 1, false},
        {"text under an integer code", ours, "('keys', 0, 'three')", {"keys"}, 1, false},
        {"integer beyond 32 bits", ours, "('level', 0, 1099511627776)", {"level"}, 1, false},
        {"float pattern out of range", ours, "('boost', 1, -1), ('speed', 1, 4294967296)", {"boost", "speed"}, 2,
         false},
        {"NULL value", ours, "('fuel', 0, NULL)", {"fuel"}, 1, false},
        {"integer under a string code", ours, "('skin', 2, 12)", {"skin"}, 1, false},
        {"text type code", ours, "('fuel', 'int', 4)", {"fuel"}, 1, false},
        {"NULL key in a loose table", loose, "(NULL, 0, 1)", {}, 1, true},
        {"integer key and NULL type", loose, "(42, 0, 1), ('fuel', NULL, 4)", {"42", "fuel"}, 2, true},
        {"a second row for a key", loose, "('coins', 0, 999)", {}, 1, true},
        {"loose table, rows intact", loose, "", {}, 0, true},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The intact rows go in first, so the repeated 'coins' row with 999 comes second and has
        // to lose to 5.
        std::string rows = "('coins', 0, 5), ('name', 2, 'Ann')";
        if (!c.rows.empty()) rows += ", " + c.rows;
        Sql(path, c.table + "INSERT INTO settings VALUES " + rows + ";");
        // Read after Sql has closed its connection and before a store opens the file, as the
        // reference for the copy moved aside.
        const std::string original = ReadAll(path);
        LogCapture log;
        {
            SettingsStore s(path);
            EXPECT_EQ(s.GetInt("coins", -1), 5) << c.what << ": the first row of a key wins";
            EXPECT_EQ(s.GetString("name"), "Ann") << c.what;
            for (const auto& k : c.damagedKeys) {
                EXPECT_FALSE(s.HasKey(k)) << c.what << ": " << k;
                EXPECT_EQ(s.GetInt(k, -7), -7) << c.what << ": " << k;
            }
        }
        // One warning per damaged row, one for another table shape, one for the repair.
        EXPECT_EQ((int)log.warnings.size(), c.damagedRows + (c.otherShape ? 1 : 0) + 1) << c.what;
        // The warning about the table shape comes first and shifts the row warnings by one. For
        // the integer key and NULL type case that makes 2 + 1 + 1 = 4 warnings, with the rows at 1
        // and 2. The second bound avoids reading past the list when the count was wrong.
        for (int i = 0; i < c.damagedRows && i < (int)log.warnings.size(); ++i)
            EXPECT_NE(log.warnings[(size_t)(i + (c.otherShape ? 1 : 0))].find("reads as its default"),
                      std::string::npos)
                << c.what;
        auto aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u) << c.what;
        EXPECT_EQ(ReadAll(aside[0]), original) << c.what << ": kept byte for byte";

        log.warnings.clear();
        SettingsStore s(path);
        EXPECT_TRUE(log.warnings.empty()) << c.what << ": the repaired file opens cleanly";
        EXPECT_EQ(s.GetInt("coins"), 5) << c.what;
        EXPECT_EQ(s.GetString("name"), "Ann") << c.what;
        s.SetInt("coins", 6);
        s.Flush();
        // Still one file aside: writing to the repaired store does not set off another repair.
        EXPECT_EQ(AsideFiles().size(), 1u) << c.what;
    }
}

// The last flush runs from the store's destructor at exit; when it fails its warning must still
// reach the log rather than a logger torn down before it.
TEST_F(Store, FailedFinalFlushAtExitIsLoggedAndExitsCleanly) {
    for (bool closedByHand : {false, true}) {
        // The statement runs in a child process, so its exit and its global store do not touch
        // this one. The exit code and the text on stderr are both checked.
        EXPECT_EXIT(
            {
                SettingsStore::Open(path);
                SettingsStore::Instance().SetInt("coins", 10);
                SettingsStore::Instance().Flush();
                SettingsStore::Instance().SetInt("coins", 11);
                // Another program holds the write lock: the final flush times out.
                sqlite3* other = nullptr;
                sqlite3_open(path.c_str(), &other);
                sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
                if (closedByHand) SettingsStore::Close();
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "could not be written")
            << (closedByHand ? "closed" : "static destruction");
        // The child's lock ended with the child. The value from its successful flush is there, and
        // the 11 that could not be written is not.
        EXPECT_EQ(SettingsStore(path).GetInt("coins"), 10);
    }
}
