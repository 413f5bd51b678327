// Interim in-memory store; the SQLite-backed one replaces it.
#include "engine/platform/SettingsStore.h"

#include <map>
#include <variant>

namespace engine {

struct SettingsStore::Impl {
    std::string path;
    std::map<std::string, std::variant<int, float, std::string>> values;
};

namespace {
std::unique_ptr<SettingsStore>& Global() {
    static std::unique_ptr<SettingsStore> s;
    return s;
}
}  // namespace

SettingsStore::SettingsStore(const std::string& path) : _impl(std::make_shared<Impl>()) { _impl->path = path; }
SettingsStore::~SettingsStore() = default;

SettingsStore& SettingsStore::Instance() {
    if (!Global()) Global() = std::make_unique<SettingsStore>("");
    return *Global();
}
void SettingsStore::Open(const std::string& path) { Global() = std::make_unique<SettingsStore>(path); }
std::string SettingsStore::DefaultPath() { return ""; }

int SettingsStore::GetInt(const std::string& k, int d) {
    auto it = _impl->values.find(k);
    return it != _impl->values.end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second) : d;
}
float SettingsStore::GetFloat(const std::string& k, float d) {
    auto it = _impl->values.find(k);
    return it != _impl->values.end() && std::holds_alternative<float>(it->second) ? std::get<float>(it->second) : d;
}
std::string SettingsStore::GetString(const std::string& k, const std::string& d) {
    auto it = _impl->values.find(k);
    return it != _impl->values.end() && std::holds_alternative<std::string>(it->second) ? std::get<std::string>(it->second) : d;
}
void SettingsStore::SetInt(const std::string& k, int v) { _impl->values[k] = v; }
void SettingsStore::SetFloat(const std::string& k, float v) { _impl->values[k] = v; }
void SettingsStore::SetString(const std::string& k, const std::string& v) { _impl->values[k] = v; }
bool SettingsStore::HasKey(const std::string& k) { return _impl->values.count(k) > 0; }
void SettingsStore::DeleteKey(const std::string& k) { _impl->values.erase(k); }
void SettingsStore::DeleteAll() { _impl->values.clear(); }
void SettingsStore::Flush() {}
const std::string& SettingsStore::Path() const { return _impl->path; }

}  // namespace engine
