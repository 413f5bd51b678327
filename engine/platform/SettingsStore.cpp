// The settings store over SQLite. Values live in memory, shared by every store object on the same
// file, so a write is seen at once by all readers; Flush() writes the changed keys in one
// transaction. Floats are stored as their 32-bit pattern, so they read back bit for bit.
#include "engine/platform/SettingsStore.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <mutex>
#include <set>
#include <system_error>
#include <variant>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
using Value = std::variant<int, float, std::string>;
// These codes are stored in the type column, so changing a number would make rows already on disk
// read as another type or as damaged.
enum ValueType { TypeInt = 0, TypeFloat = 1, TypeString = 2 };

// Copies the bits instead of converting the number, and widens them unsigned, so the result lies
// between 0 and UINT32_MAX. For example, -1.0f has the pattern 0xBF800000 and gives 3212836864,
// not a negative number; RowValue() relies on that range.
int64_t FloatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return (int64_t)u;
}
float BitsFloat(int64_t v) {
    uint32_t u = (uint32_t)v;
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

std::mutex& RegistryMutex() {
    static std::mutex m;
    return m;
}
// Maps a canonical path to its live store. The pointers are weak, so an entry never keeps a file
// open; RegistryMutex() must be held around each use.
std::map<std::string, std::weak_ptr<SettingsStore::Impl>>& Registry() {
    static std::map<std::string, std::weak_ptr<SettingsStore::Impl>> r;
    return r;
}
}  // namespace

// The state behind all store objects on one file. `mutex` guards the values and the pending
// changes. A null `db` means memory only: reads and writes still work, and flushing does nothing.
struct SettingsStore::Impl {
    std::string path;  // empty: memory only
    sqlite3* db = nullptr;
    std::mutex mutex;
    std::map<std::string, Value> values;
    std::set<std::string> dirty;    // written since the last flush
    std::set<std::string> deleted;  // removed since the last flush
    // Stands for deleting each row the file held before; keys written afterwards are in `dirty`
    // and are inserted after the delete.
    bool deleteAll = false;
    // Numbers the flush attempts, failed ones included, so the two trace lines of one commit carry
    // the same number.
    long commits = 0;
    // Nodes kept for reuse: the end of a race saves a handful of keys, and neither marking a key
    // dirty after a flush nor storing a key for the first time should go to the heap then.
    static constexpr size_t SpareNodes = 32, SpareKeyRoom = 32;
    std::vector<std::set<std::string>::node_type> spareDirty;
    std::vector<std::map<std::string, Value>::node_type> spareValues;

    Impl() {
        spareDirty.reserve(SpareNodes);
        spareValues.reserve(SpareNodes);
        for (size_t i = 0; i < SpareNodes; ++i) {
            // A node can only be had from a container, so a one-element set is built and its node
            // extracted. Reserving room in the key lets a later copy of a key of up to 32 bytes
            // reuse that buffer.
            std::set<std::string> one{std::string()};
            spareDirty.push_back(one.extract(one.begin()));
            spareDirty.back().value().reserve(SpareKeyRoom);
            std::map<std::string, Value> pair{{std::string(), Value{}}};
            spareValues.push_back(pair.extract(pair.begin()));
            spareValues.back().key().reserve(SpareKeyRoom);
        }
    }
    // Takes a spare node where there is one and falls back to an ordinary insert. The early return
    // matters: a node spent on a key already in the set would be lost.
    void MarkDirty(const std::string& k) {
        if (dirty.count(k)) return;
        if (spareDirty.empty()) {
            dirty.insert(k);
            return;
        }
        auto node = std::move(spareDirty.back());
        spareDirty.pop_back();
        node.value() = k;
        dirty.insert(std::move(node));
    }
    // Moves nodes back to the spares until 32 are held, then frees the rest. With 40 dirty keys
    // and no spares left, 32 nodes are kept and 8 freed.
    void ClearDirty() {
        while (!dirty.empty() && spareDirty.size() < SpareNodes) spareDirty.push_back(dirty.extract(dirty.begin()));
        dirty.clear();
    }

    // Runs when the last owner lets go, so no lock is taken. The flush has to come before the
    // close, as it needs the open handle.
    ~Impl() {
        FlushLocked();
        if (db) sqlite3_close(db);
    }

    // Finds a name not yet in use: for "a.db" at time 1000 it tries "a.db.corrupt-1000", then
    // "a.db.corrupt-1000-1", "-2" and so on, so two damaged files within one second don't
    // overwrite each other.
    static std::string AsideName(const std::string& p) {
        std::string base = p + ".corrupt-" + std::to_string((long long)std::time(nullptr));
        std::string name = base;
        std::error_code ec;
        for (int i = 1; fs::exists(name, ec); ++i) name = base + "-" + std::to_string(i);
        return name;
    }

    // Opens the file and loads every value; false if the file is not a usable database.
    // A usable file with damaged rows (or a table of another shape) loads its intact rows: the
    // damaged ones read as their defaults, one warning each, and the file is repaired.
    bool TryOpen(std::string& why) {
        // SQLite can hand back a handle even when opening fails. This method leaves `db` as it is
        // on each false return, and Open() closes it.
        if (sqlite3_open_v2(path.c_str(), &db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                            nullptr) != SQLITE_OK) {
            why = db ? sqlite3_errmsg(db) : "cannot open";
            return false;
        }
        // Waits up to two seconds for a lock held by another connection before a statement fails
        // as busy.
        sqlite3_busy_timeout(db, 2000);
        char* err = nullptr;
        // FULL makes SQLite sync to disk at each commit, which is what lets a finished Flush()
        // count as durable.
        if (sqlite3_exec(db, "PRAGMA synchronous=FULL;", nullptr, nullptr, &err) != SQLITE_OK) {
            why = err ? err : "setup failed";
            sqlite3_free(err);
            return false;
        }
        sqlite3_stmt* check = nullptr;
        // Opening a file doesn't read its contents, so a file that is no database is first noticed
        // here. A sound one gives a single row with the text "ok"; a failed prepare, a failed step
        // or other text counts as damage.
        bool ok = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
                  sqlite3_step(check) == SQLITE_ROW && sqlite3_column_text(check, 0) &&
                  std::strcmp((const char*)sqlite3_column_text(check, 0), "ok") == 0;
        if (!ok) why = "integrity check failed";
        sqlite3_finalize(check);
        if (!ok) return false;

        bool wellFormed = true;
        switch (TableShape()) {
            case Shape::Missing:
                if (sqlite3_exec(db, CreateTable, nullptr, nullptr, &err) != SQLITE_OK) {
                    why = err ? err : "setup failed";
                    sqlite3_free(err);
                    return false;
                }
                return true;
            case Shape::Ours: break;
            // The rows are still read below. A table with one extra column loads and is then
            // rebuilt, while one lacking key, type or value fails at the SELECT, and Open() moves
            // the whole file aside.
            case Shape::Other:
                wellFormed = false;
                Log::Warning("Settings store '{}': the settings table has another shape; rebuilding it", path);
                break;
            case Shape::Unreadable: why = sqlite3_errmsg(db); return false;
        }

        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings", -1, &st, nullptr) != SQLITE_OK) {
            why = sqlite3_errmsg(db);
            return false;
        }
        int rc, row = 0;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            ++row;
            std::string problem;
            std::string key;
            if (sqlite3_column_type(st, 0) != SQLITE_TEXT) {
                problem = "its key is not text";
            } else {
                // The byte count is passed along so that a key containing a zero byte is kept
                // whole.
                key.assign((const char*)sqlite3_column_text(st, 0), (size_t)sqlite3_column_bytes(st, 0));
                // Possible in a table without our primary key. The row read first wins and later
                // ones count as damaged. This needs `values` to be empty on entry, which Open()
                // ensures before its second try.
                if (values.count(key)) problem = "a second row for the key";
            }
            std::optional<Value> v;
            if (problem.empty()) v = RowValue(st, problem);
            if (!v) {
                wellFormed = false;
                Log::Warning("Settings store '{}': row {}{} is damaged ({}); it reads as its default", path, row,
                             key.empty() ? "" : " \"" + key + "\"", problem);
                continue;
            }
            values[key] = std::move(*v);
        }
        sqlite3_finalize(st);
        // The loop also ends on a read error. The rows read so far are then dropped, so that a
        // partial load isn't taken for the whole store.
        if (rc != SQLITE_DONE) {
            why = sqlite3_errmsg(db);
            values.clear();
            return false;
        }
        // Must come after the SELECT is finalized, because SQLite refuses to drop a table that a
        // statement is still reading. The result is true even if the repair fails: the intact
        // values are loaded and the store goes on in memory.
        if (!wellFormed) Repair();
        return true;
    }

    static constexpr const char* CreateTable =
        "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);";
    enum class Shape { Missing, Ours, Other, Unreadable };

    // Our table has key (text, the primary key, not null), type (not null) and value, nothing else.
    Shape TableShape() {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA table_info(settings)", -1, &st, nullptr) != SQLITE_OK)
            return Shape::Unreadable;
        int columns = 0, matching = 0, rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            ++columns;
            const unsigned char* n = sqlite3_column_text(st, 1);
            const unsigned char* t = sqlite3_column_text(st, 2);
            std::string name = n ? (const char*)n : "", type = t ? (const char*)t : "";
            int notNull = sqlite3_column_int(st, 3), pk = sqlite3_column_int(st, 5);
            // The pk column is the 1-based place in the primary key, 0 for none, so `pk == 1`
            // together with 0 for the others means that key alone forms it. The declared types of
            // type and value are not compared.
            if ((name == "key" && type == "TEXT" && notNull && pk == 1) ||
                (name == "type" && notNull && pk == 0) || (name == "value" && pk == 0))
                ++matching;
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) return Shape::Unreadable;
        if (columns == 0) return Shape::Missing;
        return columns == 3 && matching == 3 ? Shape::Ours : Shape::Other;
    }

    // The value of a row whose type code and stored value agree; otherwise why not.
    static std::optional<Value> RowValue(sqlite3_stmt* st, std::string& problem) {
        if (sqlite3_column_type(st, 1) != SQLITE_INTEGER) {
            problem = "its type code is not an integer";
            return std::nullopt;
        }
        const int64_t type = sqlite3_column_int64(st, 1);
        const int stored = sqlite3_column_type(st, 2);
        // Read as 64 bits so that the range checks see the full number. A stored 2147483648 is
        // rejected as an int instead of wrapping to a negative one.
        const int64_t n = stored == SQLITE_INTEGER ? sqlite3_column_int64(st, 2) : 0;
        switch (type) {
            case TypeInt:
                // A break here or in the cases below means a known code with the wrong kind of
                // value, and leads to the message after the switch.
                if (stored != SQLITE_INTEGER) break;
                if (n < INT32_MIN || n > INT32_MAX) {
                    problem = "an integer outside the 32-bit range";
                    return std::nullopt;
                }
                return Value((int)n);
            case TypeFloat:
                if (stored != SQLITE_INTEGER) break;
                if (n < 0 || n > (int64_t)UINT32_MAX) {
                    problem = "a float that is not a 32-bit pattern";
                    return std::nullopt;
                }
                return Value(BitsFloat(n));
            case TypeString:
                if (stored != SQLITE_TEXT) break;
                return Value(std::string((const char*)sqlite3_column_text(st, 2), (size_t)sqlite3_column_bytes(st, 2)));
            default:
                problem = "unknown type code " + std::to_string(type);
                return std::nullopt;
        }
        // Indexed by SQLite's own type codes, which run from 1 (integer) to 5 (NULL), hence the
        // empty first entry. A string row with a blob gives "type code 2 holding a blob".
        static const char* const kinds[] = {"", "an integer", "a float", "text", "a blob", "NULL"};
        problem = std::string("type code ") + std::to_string(type) + " holding " + kinds[stored];
        return std::nullopt;
    }

    // Keeps the damaged file byte for byte beside the store, then rewrites the store in one
    // transaction with the rows that were sound (a kill in between leaves either file whole).
    void Repair() {
        std::string aside = AsideName(path);
        std::error_code ec;
        // The copy comes before any change to the store. If it fails, the damaged file is left
        // untouched and the handle is closed, so that no later flush writes over it.
        fs::copy_file(path, aside, ec);
        if (ec) {
            Log::Warning("Settings store '{}': could not keep a copy of the damaged file ({}); values are kept in "
                         "memory only", path, ec.message());
            CloseDb();
            return;
        }
        bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE; DROP TABLE IF EXISTS settings;", nullptr, nullptr, nullptr) ==
                      SQLITE_OK &&
                  sqlite3_exec(db, CreateTable, nullptr, nullptr, nullptr) == SQLITE_OK;
        ClearDirty();
        // Marking each loaded value dirty makes WriteDirty() fill the new, empty table with all of
        // them.
        for (auto& [k, v] : values) MarkDirty(k);
        if (ok) ok = WriteDirty();
        if (ok) ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!ok) {
            Log::Warning("Settings store '{}': could not repair the damaged file ({}); values are kept in memory only",
                         path, sqlite3_errmsg(db));
            // Comes after the warning, since another statement on the connection would replace the
            // message that sqlite3_errmsg() returns.
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            CloseDb();
            return;
        }
        ClearDirty();
        Log::Warning("Settings store '{}' had damaged rows; kept the file as '{}' and rewrote the store", path,
                     aside);
    }

    // Resetting the pointer is what switches the store to memory only, and it keeps the destructor
    // from closing the handle twice.
    void CloseDb() {
        if (db) sqlite3_close(db);
        db = nullptr;
    }

    void Open() {
        if (path.empty()) return;
        std::error_code ec;
        fs::path dir = fs::path(path).parent_path();
        if (!dir.empty()) fs::create_directories(dir, ec);
        std::string why;
        if (TryOpen(why)) return;
        // The failed attempt may have left a handle and some values behind. Both must go before
        // the file is renamed and TryOpen() runs again.
        CloseDb();
        values.clear();
        // With no file at the path there is nothing to move aside; creating it failed, for
        // instance in a directory without write permission.
        if (!fs::exists(path, ec)) {
            Log::Error("Settings store '{}' cannot be created ({}); values are kept in memory only", path,
                       why);
            return;
        }
        std::string aside = AsideName(path);
        fs::rename(path, aside, ec);
        // SQLite finds these files by the database's name. One left behind would be taken as
        // belonging to the fresh file, and the damaged one would lose changes still held in it.
        for (const char* suffix : {"-journal", "-wal", "-shm"}) {
            std::error_code ec2;
            if (fs::exists(path + suffix, ec2)) fs::rename(path + suffix, aside + suffix, ec2);
        }
        if (ec)
            Log::Warning(
                "Settings store '{}' is damaged ({}); could not move it aside ({}), starting fresh in memory",
                path, why, ec.message());
        else
            Log::Warning("Settings store '{}' is damaged ({}); moved it to '{}' and started a fresh one",
                         path, why, aside);
        // If the file couldn't be moved, it still sits at the path, so no second open is tried.
        // Otherwise TryOpen() finds no file, creates one and makes the table.
        if (ec || !TryOpen(why)) {
            CloseDb();
            values.clear();
            Log::Error("Settings store '{}' cannot be created ({}); values are kept in memory only", path,
                       why);
        }
    }

    // With SKYLANE_STORE_TRACE set (the kill test), every commit appends a line before and after it:
    // the values the file holds once that commit is through, rows as stored (floats as bits).
    void Trace(const char* phase, long seq) {
        // Looked up once per process; changing the variable later has no effect.
        static const char* file = std::getenv("SKYLANE_STORE_TRACE");
        if (!file || !*file) return;
        std::string line = fmt::format("{{\"phase\": \"{}\", \"seq\": {}, \"path\": \"{}\"", phase, seq, Escape(path));
        if (std::strcmp(phase, "begin") == 0) {
            line += ", \"rows\": [";
            bool first = true;
            for (auto& [k, v] : values) {
                line += first ? "" : ", ";
                first = false;
                if (auto* i = std::get_if<int>(&v))
                    line += fmt::format("[\"{}\", {}, {}]", Escape(k), (int)TypeInt, *i);
                else if (auto* f = std::get_if<float>(&v))
                    line += fmt::format("[\"{}\", {}, {}]", Escape(k), (int)TypeFloat, FloatBits(*f));
                else
                    line += fmt::format("[\"{}\", {}, \"{}\"]", Escape(k), (int)TypeString, Escape(std::get<std::string>(v)));
            }
            line += "]";
        }
        line += "}\n";
        // The line goes out in one unbuffered write in append mode. Once write() returns, the
        // kernel has it, so it survives a kill of the process right after.
        int fd = ::open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) return;
        ssize_t n = ::write(fd, line.data(), line.size());
        (void)n;
        ::close(fd);
    }
    static std::string Escape(const std::string& s) {
        std::string out;
        for (unsigned char c : s) {
            if (c == '"' || c == '\\') out += '\\';
            if (c < 0x20)
                out += fmt::format("\\u{:04x}", (int)c);
            else
                out += (char)c;
        }
        return out;
    }

    // Writes every dirty key inside the caller's transaction.
    bool WriteDirty() {
        sqlite3_stmt* put = nullptr;
        bool ok = sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings(key, type, value) VALUES(?1, ?2, ?3)", -1,
                                     &put, nullptr) == SQLITE_OK;
        for (auto it = dirty.begin(); ok && it != dirty.end(); ++it) {
            auto v = values.find(*it);
            if (v == values.end()) continue;
            sqlite3_bind_text(put, 1, it->c_str(), (int)it->size(), SQLITE_TRANSIENT);
            if (auto* i = std::get_if<int>(&v->second)) {
                sqlite3_bind_int(put, 2, TypeInt);
                sqlite3_bind_int64(put, 3, *i);
            } else if (auto* f = std::get_if<float>(&v->second)) {
                sqlite3_bind_int(put, 2, TypeFloat);
                sqlite3_bind_int64(put, 3, FloatBits(*f));
            } else {
                const auto& str = std::get<std::string>(v->second);
                sqlite3_bind_int(put, 2, TypeString);
                sqlite3_bind_text(put, 3, str.c_str(), (int)str.size(), SQLITE_TRANSIENT);
            }
            ok = sqlite3_step(put) == SQLITE_DONE;
            // A statement must be reset before it can be bound again. Old bindings survive the
            // reset, but all three are set anew for each key.
            sqlite3_reset(put);
        }
        sqlite3_finalize(put);
        return ok;
    }

    // The caller holds `mutex`, except in the destructor. Deletes run before inserts: after
    // DeleteAll() and SetInt("a", 1), the file ends up with just "a".
    void FlushLocked() {
        if (!db || (dirty.empty() && deleted.empty() && !deleteAll)) return;
        // IMMEDIATE takes the write lock at the start, so a competing writer shows up here and not
        // halfway through the changes.
        bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (ok && deleteAll)
            ok = sqlite3_exec(db, "DELETE FROM settings", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_stmt* del = nullptr;
        if (ok && !deleted.empty()) {
            ok =
                sqlite3_prepare_v2(db, "DELETE FROM settings WHERE key = ?1", -1, &del, nullptr) == SQLITE_OK;
            for (auto it = deleted.begin(); ok && it != deleted.end(); ++it) {
                sqlite3_bind_text(del, 1, it->c_str(), (int)it->size(), SQLITE_TRANSIENT);
                ok = sqlite3_step(del) == SQLITE_DONE;
                sqlite3_reset(del);
            }
        }
        sqlite3_finalize(del);
        if (ok && !dirty.empty()) ok = WriteDirty();
        const long seq = ++commits;
        if (ok) Trace("begin", seq);
        if (ok) ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (ok) Trace("done", seq);
        if (!ok) {
            Log::Warning("Settings store '{}' could not be written: {}", path, sqlite3_errmsg(db));
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return;  // keep the pending changes for the next flush
        }
        ClearDirty();
        deleted.clear();
        deleteAll = false;
    }

    // Replaces the old value even if its type differs, and marks the key dirty even if the value
    // is the same.
    void Put(const std::string& k, Value v) {
        std::lock_guard<std::mutex> lock(mutex);
        if (auto it = values.find(k); it != values.end()) {
            it->second = std::move(v);
        } else if (!spareValues.empty()) {
            // Insertion uses up the node because the lookup above found no such key.
            auto node = std::move(spareValues.back());
            spareValues.pop_back();
            node.key() = k;
            node.mapped() = std::move(v);
            values.insert(std::move(node));
        } else {
            values.emplace(k, std::move(v));
        }
        MarkDirty(k);
        // The pending delete can be dropped, since INSERT OR REPLACE overwrites the old row.
        deleted.erase(k);
    }
    // Types are not converted: after SetInt("a", 3), GetFloat("a", 0.5f) returns 0.5.
    template <typename T>
    T Get(const std::string& k, const T& d) {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = values.find(k);
        if (it == values.end()) return d;
        if (auto* p = std::get_if<T>(&it->second)) return *p;
        return d;
    }
};

namespace {
std::unique_ptr<SettingsStore>& Global() {
    // The registry must outlive the global store, whose destructor still uses it at exit.
    RegistryMutex();
    Registry();
    static std::unique_ptr<SettingsStore> s;
    return s;
}
// Makes different spellings of one file, such as "a.db" and "./a.db" or a symbolic link, share one
// entry. The weak form also accepts a file that doesn't exist yet; on an error the path is used as
// given.
std::string RegistryKey(const std::string& path) {
    std::error_code ec;
    auto c = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? path : c.string();
}
}  // namespace

SettingsStore::SettingsStore(const std::string& path) {
    if (path.empty()) {
        // Not entered in the registry, so each memory store has values of its own.
        _impl = std::make_shared<Impl>();
        return;
    }
    std::error_code ec;
    fs::path dir = fs::path(path).parent_path();
    if (!dir.empty()) fs::create_directories(dir, ec);
    std::string key = RegistryKey(path);
    // Held until the new store is loaded and registered, so two threads can't each open their own
    // copy of the same file.
    std::lock_guard<std::mutex> lock(RegistryMutex());
    auto& slot = Registry()[key];
    _impl = slot.lock();
    if (_impl) return;
    _impl = std::make_shared<Impl>();
    _impl->path = path;
    _impl->Open();
    slot = _impl;
}

SettingsStore::~SettingsStore() {
    // The last object on a file flushes and closes it (Impl's destructor), so shutdown is durable.
    std::lock_guard<std::mutex> lock(RegistryMutex());
    // Done under the registry lock, so a constructor on the same file waits for the flush and
    // close and then reads the new rows.
    _impl.reset();
}

// The reference is good only until the next Open() or Close(), both of which destroy the object.
SettingsStore& SettingsStore::Instance() {
    if (!Global()) Global() = std::make_unique<SettingsStore>("");
    return *Global();
}
void SettingsStore::Close() { Global().reset(); }
void SettingsStore::Open(const std::string& path) {
    // The old store goes first, so its changes are flushed before the new one reads the file, even
    // when the path is the same.
    Global().reset();
    Global() = std::make_unique<SettingsStore>(path.empty() ? DefaultPath() : path);
}

std::string SettingsStore::DefaultPath() {
    fs::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG specification asks. With only HOME=/home/u
    // set, the result is /home/u/.local/share/skylane/profile.db.
    if (xdg && *xdg && fs::path(xdg).is_absolute())
        base = xdg;
    else if (home && *home)
        base = fs::path(home) / ".local" / "share";
    else
        base = ".";
    fs::path dir = base / "skylane";
    std::error_code ec;
    fs::create_directories(dir, ec);
    return (dir / "profile.db").string();
}

int SettingsStore::GetInt(const std::string& k, int d) { return _impl->Get<int>(k, d); }
float SettingsStore::GetFloat(const std::string& k, float d) { return _impl->Get<float>(k, d); }
std::string SettingsStore::GetString(const std::string& k, const std::string& d) {
    return _impl->Get<std::string>(k, d);
}
void SettingsStore::SetInt(const std::string& k, int v) { _impl->Put(k, v); }
void SettingsStore::SetFloat(const std::string& k, float v) { _impl->Put(k, v); }
void SettingsStore::SetString(const std::string& k, const std::string& v) { _impl->Put(k, v); }
std::vector<std::pair<std::string, SettingsStore::Value>> SettingsStore::Entries() {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    return {_impl->values.begin(), _impl->values.end()};
}

bool SettingsStore::HasKey(const std::string& k) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    return _impl->values.count(k) > 0;
}
// The key leaves `dirty` as it enters `deleted`, so it's never in both. An unknown key records
// nothing and causes no write.
void SettingsStore::DeleteKey(const std::string& k) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    if (_impl->values.erase(k)) {
        _impl->dirty.erase(k);
        _impl->deleted.insert(k);
    }
}
// The single flag replaces the earlier pending changes, which no longer matter once all rows go.
void SettingsStore::DeleteAll() {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->values.clear();
    _impl->dirty.clear();
    _impl->deleted.clear();
    _impl->deleteAll = true;
}
void SettingsStore::Flush() {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->FlushLocked();
}
// Objects sharing a file return the path as the first of them spelled it. It's empty for a memory
// store, but stays set when a file couldn't be opened.
const std::string& SettingsStore::Path() const { return _impl->path; }

}  // namespace engine
