#pragma once
// The key-value settings store: typed int / float / string values per key over SQLite.
// Writes are visible at once to every reader in the process; they are durable after Flush()
// (or at shutdown). Floats read back with exactly the bits written. A damaged database is moved
// aside with a warning and a fresh store starts; damaged rows read as their defaults, one warning
// each, and the file is kept byte for byte beside the repaired store.
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class SettingsStore {
public:
    // The process-wide store. Open() chooses its file; before Open() it lives in memory.
    static SettingsStore& Instance();
    // Opens (or reopens) the store at path; an empty path means the default
    // (XDG data dir, ~/.local/share/skylane/profile.db).
    static void Open(const std::string& path);
    static std::string DefaultPath();
    // Flushes and closes the process-wide store (its last word is logged while the log still
    // exists); Instance() afterwards is a fresh store in memory.
    static void Close();

    int GetInt(const std::string& key, int defaultValue = 0);
    float GetFloat(const std::string& key, float defaultValue = 0.f);
    std::string GetString(const std::string& key, const std::string& defaultValue = "");
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key);
    // Every key with its typed value, in key order (a snapshot, e.g. for a replay).
    using Value = std::variant<int, float, std::string>;
    std::vector<std::pair<std::string, Value>> Entries();
    void DeleteKey(const std::string& key);
    void DeleteAll();
    void Flush();
    const std::string& Path() const;

    // A store object on a file; objects on the same file in one process share their values.
    explicit SettingsStore(const std::string& path);
    ~SettingsStore();

    struct Impl;

private:
    std::shared_ptr<Impl> _impl;
};

}  // namespace engine
