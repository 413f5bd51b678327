/*
 * Reads and writes the profile in layers. A public getter supplies the key with its default or
 * range, a typed reader tells a missing value from one of the wrong type, and amounts, boosts and
 * equipped ids then pass a range or id check. Setters hand values on without such checks, so a bad
 * value is caught when it is read, not when it is written. Lists travel as strings, split after
 * reading and joined before writing.
 */
#include "game/progression/PlayerStorage.h"

#include <cfloat>
#include <climits>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"
#include "game/character/AppearanceIds.h"

namespace skylane {

engine::SettingsStore& PlayerStorage::Store() const {
    return _store ? *_store : engine::SettingsStore::Instance();
}

// A key that is present but answers both sentinels with the sentinel holds another type.
int PlayerStorage::GetInt(const char* key, int defaultValue) const {
    auto& s = Store();
    // Tested first so that a key not stored yet gives its default without a warning.
    if (!s.HasKey(key)) return defaultValue;
    int a = s.GetInt(key, INT_MIN);
    if (a != INT_MIN) return a;
    // INT_MIN came back, which is either the fallback or a real stored INT_MIN. Asking again with
    // INT_MAX settles it: a stored INT_MIN is returned again, another type gives INT_MAX and falls
    // through to the warning.
    if (s.GetInt(key, INT_MAX) == INT_MIN) return INT_MIN;
    engine::Log::Warning("profile: \"{}\" is not an integer, using {}", key, defaultValue);
    return defaultValue;
}
void PlayerStorage::SetInt(const char* key, int value) { Store().SetInt(key, value); }

float PlayerStorage::GetFloat(const char* key, float defaultValue) const {
    auto& s = Store();
    if (!s.HasKey(key)) return defaultValue;
    float a = s.GetFloat(key, -FLT_MAX);
    bool typed = a != -FLT_MAX || s.GetFloat(key, FLT_MAX) == -FLT_MAX;
    // NaN differs from -FLT_MAX and so passes as typed; isfinite is what rejects it. If it got
    // through, GetRangedFloat would find it neither in range nor below lo and return hi, the full
    // boost.
    if (typed && std::isfinite(a)) return a;
    engine::Log::Warning("profile: \"{}\" is not a number, using {}", key, defaultValue);
    return defaultValue;
}
void PlayerStorage::SetFloat(const char* key, float value) { Store().SetFloat(key, value); }

// The default passes the same bounds, so it must lie within lo..hi or a missing key would warn
// too. With the 0..3 range of keys, a stored 5 reads as 3 and a stored -2 as 0.
int PlayerStorage::GetRangedInt(const char* key, int defaultValue, int lo, int hi) const {
    const int v = GetInt(key, defaultValue);
    if (v >= lo && v <= hi) return v;
    const int used = v < lo ? lo : hi;
    engine::Log::Warning("profile: \"{}\" is {}, outside {}..{}; using {}", key, v, lo, hi, used);
    return used;
}

// Boosts start at 0 (never negative: that would make prices negative and the racer slower).
float PlayerStorage::GetRangedFloat(const char* key, float lo, float hi) const {
    // lo doubles as the default, so a missing or non-numeric boost counts as none.
    const float v = GetFloat(key, lo);
    if (v >= lo && v <= hi) return v;
    const float used = v < lo ? lo : hi;
    engine::Log::Warning("profile: \"{}\" is {}, outside {}..{}; using {}", key, v, lo, hi, used);
    return used;
}

// Same sentinel test as GetInt: a number under a string key (an id or a list) is damage too.
std::string PlayerStorage::GetString(const char* key, const std::string& defaultValue) const {
    auto& s = Store();
    if (!s.HasKey(key)) return defaultValue;
    std::string a = s.GetString(key, "\x01");
    // If "\x01" really is the stored text, a second query with a different fallback still returns
    // it, so it is accepted as a string.
    if (a != "\x01" || s.GetString(key, "") == "\x01") return a;
    engine::Log::Warning("profile: \"{}\" is not a string, using \"{}\"", key, defaultValue);
    return defaultValue;
}
void PlayerStorage::SetString(const char* key, const std::string& value) { Store().SetString(key, value); }

bool PlayerStorage::GetBool(const char* key) const { return GetInt(key, 0) > 0; }
void PlayerStorage::SetBool(const char* key, bool value) { SetInt(key, value ? 1 : 0); }

std::vector<std::string> PlayerStorage::GetStringArray(const char* key) const {
    std::string s = GetString(key, "");
    std::vector<std::string> out;
    // Without this, an empty value would come back as a list holding one empty element.
    if (s.empty()) return out;
    size_t start = 0;
    for (;;) {
        size_t comma = s.find(',', start);
        if (comma == std::string::npos) {
            // After a trailing comma start equals the length, which substr accepts: "A," gives "A"
            // and an empty element.
            out.push_back(s.substr(start));
            return out;
        }
        out.push_back(s.substr(start, comma - start));
        start = comma + 1;
    }
}

// An element must not contain a comma: {"A,B"} is stored as "A,B" and reads back as two elements.
void PlayerStorage::SetStringArray(const char* key, const std::vector<std::string>& values) {
    std::string joined;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) joined += ',';
        joined += values[i];
    }
    SetString(key, joined);
}

// Defaults are added to the result only, not to the store, and come after the stored entries. They
// are not compared with those, so an id that is both stored and a default appears twice.
std::vector<std::string> PlayerStorage::GetStringArrayWithDefaults(const char* key,
                                                                   const std::vector<std::string>& defaults) const {
    auto list = GetStringArray(key);
    list.insert(list.end(), defaults.begin(), defaults.end());
    return list;
}

// Works on the stored list without defaults and keeps the order of adding. A value already present
// causes no write.
void PlayerStorage::AddStringToArray(const char* key, const std::string& value) {
    auto list = GetStringArray(key);
    for (auto& e : list)
        if (e == value) return;
    list.push_back(value);
    SetStringArray(key, list);
}

int PlayerStorage::GetCoins() const { return GetRangedInt(Coins, 0, 0, INT_MAX); }
int PlayerStorage::GetDiamonds() const { return GetRangedInt(Diamonds, 0, 0, INT_MAX); }
int PlayerStorage::GetKeys() const { return GetRangedInt(Keys, 0, 0, MaxKeys); }
int PlayerStorage::GetLevel() const { return GetRangedInt(Level, 0, 0, INT_MAX); }
// The default covers only a missing or wrongly typed value: no entry reads as 4, but a stored -1
// is clamped to 0.
int PlayerStorage::GetFuelAmount() const { return GetRangedInt(FuelAmount, DefaultFuelAmount, 0, INT_MAX); }
int PlayerStorage::GetRepairAmount() const { return GetRangedInt(RepairAmount, DefaultRepairAmount, 0, INT_MAX); }
float PlayerStorage::GetBoostCoins() const { return GetRangedFloat(BoostBonusCoins, 0.f, MaxBoostCoins); }
float PlayerStorage::GetBoostSpeed() const { return GetRangedFloat(BoostSpeed, 0.f, MaxBoostSpeed); }
float PlayerStorage::GetBoostAcceleration() const {
    return GetRangedFloat(BoostAcceleration, 0.f, MaxBoostAcceleration);
}

namespace {
// A template because each id kind has its own parser; the result is used only as a yes or no, and
// the stored text itself is returned.
template <typename Parse>
std::string CheckedId(const std::string& stored, const char* key, const char* fallback, Parse parse) {
    if (parse(stored)) return stored;
    engine::Log::Warning("profile: \"{}\" holds unknown id \"{}\", using \"{}\"", key, stored, fallback);
    return fallback;
}
}  // namespace

// GetString covers a missing or wrongly typed entry, CheckedId an unknown name. Whether the skin
// is in the available list is not checked here.
std::string PlayerStorage::GetSkin() const {
    return CheckedId(GetString(Skin, DefaultSkin), Skin, DefaultSkin, ParseSkinName);
}
std::string PlayerStorage::GetJetpack() const {
    return CheckedId(GetString(Jetpack, DefaultJetpack), Jetpack, DefaultJetpack, ParseJetpackType);
}
std::string PlayerStorage::GetWinnerAnimation() const {
    return CheckedId(GetString(WinnerAnimation, DefaultWinnerAnimation), WinnerAnimation, DefaultWinnerAnimation,
                     ParseWin);
}

std::vector<std::string> PlayerStorage::GetAvailableSkins() const {
    return GetStringArrayWithDefaults(AvailableSkins, {DefaultSkin});
}
std::vector<std::string> PlayerStorage::GetAvailableJetpacks() const {
    return GetStringArrayWithDefaults(AvailableJetpacks, {DefaultJetpack});
}
std::vector<std::string> PlayerStorage::GetAvailableWinnerAnimations() const {
    return GetStringArrayWithDefaults(AvailableWinnerAnimations, {DefaultWinnerAnimation});
}
bool PlayerStorage::GetReviewFlag() const { return GetBool(HasReview); }
bool PlayerStorage::GetTutorialFlag() const { return GetBool(SawTutorial); }

void PlayerStorage::SetCoins(int v) { SetInt(Coins, v); }
void PlayerStorage::SetDiamonds(int v) { SetInt(Diamonds, v); }
// The limit is not applied here: SetKeys(5) stores 5, and GetKeys then gives 3 with a warning.
void PlayerStorage::SetKeys(int v) { SetInt(Keys, v); }
void PlayerStorage::SetLevel(int v) { SetInt(Level, v); }
void PlayerStorage::SetFuelAmount(int v) { SetInt(FuelAmount, v); }
void PlayerStorage::SetRepairAmount(int v) { SetInt(RepairAmount, v); }
void PlayerStorage::SetBoostCoins(float v) { SetFloat(BoostBonusCoins, v); }
void PlayerStorage::SetBoostSpeed(float v) { SetFloat(BoostSpeed, v); }
void PlayerStorage::SetBoostAcceleration(float v) { SetFloat(BoostAcceleration, v); }
void PlayerStorage::SetSkin(const std::string& id) { SetString(Skin, id); }
void PlayerStorage::SetJetpack(const std::string& id) { SetString(Jetpack, id); }
void PlayerStorage::SetWinnerAnimation(const std::string& id) { SetString(WinnerAnimation, id); }
void PlayerStorage::SetReviewFlag(bool v) { SetBool(HasReview, v); }
void PlayerStorage::SetTutorialFlag(bool v) { SetBool(SawTutorial, v); }
void PlayerStorage::AddAvailableSkin(const std::string& id) { AddStringToArray(AvailableSkins, id); }
void PlayerStorage::AddAvailableJetpack(const std::string& id) { AddStringToArray(AvailableJetpacks, id); }
void PlayerStorage::AddAvailableWinnerAnimation(const std::string& id) {
    AddStringToArray(AvailableWinnerAnimations, id);
}

void PlayerStorage::Save() { Store().Flush(); }

}  // namespace skylane
