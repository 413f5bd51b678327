#pragma once
// The saved player profile, as a format over the settings store. Keeps no state: every read goes to
// the store and every write goes straight into it, so all PlayerStorage objects see one profile.
// Only Save() (or the store's own flush at exit) makes writes durable.
//
// Encodings: a flag is an integer (1/0, read as > 0); a string list is its elements joined with ","
// (no quoting; empty pieces are kept); floats keep the exact bits written.
// A damaged value (a string under a numeric key, a non-finite boost, an equipped id that is no value
// name) reads as the default with a warning; a number outside the game's range (negative amounts,
// keys above MaxKeys, a boost below 0 or above its maximum) reads clamped into it with a warning.
// Nothing is written back.
#include <string>
#include <vector>

namespace engine {
class SettingsStore;
}

namespace skylane {

class PlayerStorage {
public:
    static constexpr const char* Coins = "coins";
    static constexpr const char* Diamonds = "diamonds";
    static constexpr const char* Keys = "keys";
    static constexpr const char* FuelAmount = "fuel_amount";
    static constexpr const char* RepairAmount = "repair_amount";
    static constexpr const char* Level = "level";
    static constexpr const char* BoostBonusCoins = "boost_bonus_coins";
    static constexpr const char* BoostSpeed = "boost_speed";
    static constexpr const char* BoostAcceleration = "boost_acceleration";
    static constexpr const char* Skin = "skin";
    static constexpr const char* Jetpack = "jetpack";
    static constexpr const char* WinnerAnimation = "winner_animation";
    static constexpr const char* AvailableSkins = "available_skins";
    static constexpr const char* AvailableJetpacks = "available_jetpacks";
    static constexpr const char* AvailableWinnerAnimations = "available_winner_animations";
    static constexpr const char* HasReview = "has_review";
    static constexpr const char* SawTutorial = "saw_tutorial";

    static constexpr const char* DefaultSkin = "StickMan";
    static constexpr const char* DefaultJetpack = "Standart";
    static constexpr const char* DefaultWinnerAnimation = "Win01";
    static constexpr int DefaultFuelAmount = 4;
    static constexpr int DefaultRepairAmount = 10;
    static constexpr int MaxKeys = 3;
    // Stored boost values run from 0 to these (upgrade units, not multipliers).
    static constexpr float MaxBoostSpeed = 0.2f, MaxBoostCoins = 4.f, MaxBoostAcceleration = 2.5f;

    // On the process-wide store (whatever SettingsStore::Instance() is at each call).
    PlayerStorage() = default;
    // On a given store (tests, tools); the store must outlive this object.
    explicit PlayerStorage(engine::SettingsStore& store) : _store(&store) {}

    int GetCoins() const;
    int GetDiamonds() const;
    int GetKeys() const;
    int GetLevel() const;
    int GetFuelAmount() const;
    int GetRepairAmount() const;
    float GetBoostCoins() const;
    float GetBoostSpeed() const;
    float GetBoostAcceleration() const;
    std::string GetSkin() const;
    std::string GetJetpack() const;
    std::string GetWinnerAnimation() const;
    std::vector<std::string> GetAvailableSkins() const;
    std::vector<std::string> GetAvailableJetpacks() const;
    std::vector<std::string> GetAvailableWinnerAnimations() const;
    bool GetReviewFlag() const;
    bool GetTutorialFlag() const;

    void SetCoins(int v);
    void SetDiamonds(int v);
    void SetKeys(int v);
    void SetLevel(int v);
    void SetFuelAmount(int v);
    void SetRepairAmount(int v);
    void SetBoostCoins(float v);
    void SetBoostSpeed(float v);
    void SetBoostAcceleration(float v);
    void SetSkin(const std::string& id);
    void SetJetpack(const std::string& id);
    void SetWinnerAnimation(const std::string& id);
    void SetReviewFlag(bool v);
    void SetTutorialFlag(bool v);
    void AddAvailableSkin(const std::string& id);
    void AddAvailableJetpack(const std::string& id);
    void AddAvailableWinnerAnimation(const std::string& id);

    void Save();

private:
    engine::SettingsStore& Store() const;

    int GetInt(const char* key, int defaultValue) const;
    void SetInt(const char* key, int value);
    float GetFloat(const char* key, float defaultValue) const;
    int GetRangedInt(const char* key, int defaultValue, int lo, int hi) const;
    float GetRangedFloat(const char* key, float lo, float hi) const;
    void SetFloat(const char* key, float value);
    std::string GetString(const char* key, const std::string& defaultValue) const;
    void SetString(const char* key, const std::string& value);
    bool GetBool(const char* key) const;
    void SetBool(const char* key, bool value);
    std::vector<std::string> GetStringArray(const char* key) const;
    void SetStringArray(const char* key, const std::vector<std::string>& values);
    std::vector<std::string> GetStringArrayWithDefaults(const char* key, const std::vector<std::string>& defaults) const;
    void AddStringToArray(const char* key, const std::string& value);

    engine::SettingsStore* _store = nullptr;
};

}  // namespace skylane
