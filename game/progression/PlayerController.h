#pragma once
// The player's statistics for the life of one race scene, as observable values the screens follow.
// Loaded from the profile by Initialize; pickups and prizes change them in memory; SaveResources,
// SetLevel, the upgrades and the item and flag setters write them back.
//
// Boost arithmetic is single precision in the written order: multiplier (v + 1) + e, upgrade counts
// derived from the stored float, prices truncated toward zero, and a price of 0 (a rewarded video)
// whenever the count is a positive multiple of 4 (speed) or 5 (acceleration). The coin bonus has a
// period of 7 that its float steps never reach exactly. Amounts saturate at the int range (never
// below 0) and prices convert from float with saturation, so no value wraps.
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/rx/ReactiveProperty.h"
#include "game/character/AppearanceIds.h"
#include "game/progression/BoostItemType.h"
#include "engine/rx/ReactiveCollection.h"
#include "game/progression/PlayerStorage.h"

namespace skylane {

class ShopCollection;
class PlayerController;

// How the controller reaches the player's racer. The race fills it from its registry and calculator;
// every member may be left empty (the menu-only and test cases).
struct PlayerRacerLink {
    // The player's racer root (its RacerPresenter is what Player<RacerPresenter>() returns).
    engine::Transform* player = nullptr;
    // The player's RiderSystem place, followed between Subscribe and Unsubscribe.
    engine::rx::ReactiveProperty<int>* place = nullptr;
    // CalculateDistancePercent of the calculator for the player's racer id.
    std::function<float()> distancePercent;
    // The player's RiderPlayer.
    std::function<void()> activateMagneto;
    std::function<void()> activateForceField;
    std::function<void()> activateSuperSpeed;
    std::function<void(bool isWinner)> activateFinish;
    // The player's RacerSkinner.
    std::function<void(SkinName)> changeSkin;
    std::function<void(JetpackType)> changeJetpack;
    // Joins the controller's handlers to the class-wide pickup and trick notifications
    // (Collectible's six, RiderCollision::OnTrickCollided); the returned group leaves them.
    std::function<engine::rx::Disposable(PlayerController&)> subscribeRaceEvents;
};

class PlayerController {
public:
    static constexpr int MaxKeys = PlayerStorage::MaxKeys;
    static constexpr int StartBombCount = 3;
    static constexpr int TrickPrize = 200;
    static constexpr float MinBoostSpeed = 1.f, MinBoostCoins = 1.f, MinBoostAcceleration = 1.f;
    static constexpr float StepBoostSpeed = 0.004f, StepBoostCoins = 0.1f, StepBoostAcceleration = 0.125f;
    static constexpr float MaxBoostSpeed = PlayerStorage::MaxBoostSpeed, MaxBoostCoins = PlayerStorage::MaxBoostCoins,
                           MaxBoostAcceleration = PlayerStorage::MaxBoostAcceleration;
    static constexpr int PriceBoostSpeed = 2500, PriceBoostCoins = 3000, PriceBoostAcceleration = 1500;

    // Raised by Finish() when the player's racer has landed.
    static inline engine::rx::Subject<engine::rx::Unit> OnFinished;

    PlayerController();
    ~PlayerController();
    PlayerController(const PlayerController&) = delete;
    PlayerController& operator=(const PlayerController&) = delete;

    // shop may be null (no equipment boosts). The link stays with the controller.
    void Initialize(const PlayerStorage& storage, const ShopCollection* shop, PlayerRacerLink link = {});
    void Subscribe();
    void Unsubscribe();

    // Observables (read-only for the screens).
    engine::rx::ReactiveProperty<int>& Place() { return _place; }
    engine::rx::ReactiveProperty<float>& Progress() { return _progress; }
    engine::rx::ReactiveProperty<int>& Coins() { return _coins; }
    engine::rx::ReactiveProperty<int>& Diamonds() { return _diamonds; }
    engine::rx::ReactiveProperty<float>& BoostCoins() { return _boostCoins; }
    engine::rx::ReactiveProperty<float>& BoostSpeed() { return _boostSpeed; }
    engine::rx::ReactiveProperty<float>& BoostAcceleration() { return _boostAcceleration; }
    engine::rx::ReactiveProperty<std::string>& Skin() { return _skin; }
    engine::rx::ReactiveProperty<std::string>& Jetpack() { return _jetpack; }
    engine::rx::ReactiveProperty<std::string>& WinnerAnimation() { return _winnerAnimation; }
    engine::rx::ReactiveProperty<int>& Level() { return _level; }
    engine::rx::ReactiveCollection<std::string>& AvailableJetpacks() { return _availableJetpacks; }
    engine::rx::ReactiveCollection<std::string>& AvailableSkins() { return _avasilableSkins; }
    engine::rx::ReactiveCollection<std::string>& AvailableWinnerAnimations() { return _availableWinnerAnimations; }
    engine::rx::ReactiveProperty<int>& SpeedPrice() { return _speedPrice; }
    engine::rx::ReactiveProperty<float>& SpeedPercent() { return _speedPercent; }
    engine::rx::ReactiveProperty<int>& AccelerationPrice() { return _accelerationPrice; }
    engine::rx::ReactiveProperty<float>& AccelerationPercent() { return _accelerationPercent; }
    engine::rx::ReactiveProperty<int>& CoinBonusPrice() { return _coinBonusPrice; }
    engine::rx::ReactiveProperty<float>& CoinBonusPercent() { return _coinsBonusPercent; }
    engine::rx::ReactiveProperty<float>& CurrentSpeed() { return _currentSpeedPercent; }
    engine::rx::ReactiveProperty<int>& BombCount() { return _bombCount; }
    engine::rx::ReactiveProperty<int>& Keys() { return _keys; }
    engine::rx::ReactiveProperty<int>& FuelAmount() { return _fuelAmount; }
    engine::rx::ReactiveProperty<int>& RepairAmount() { return _repairAmount; }
    // The player's racer component of the given type (RacerPresenter), or null.
    template <typename TPresenter>
    TPresenter* Player() const {
        return _link.player ? _link.player->gameObject()->template GetComponent<TPresenter>() : nullptr;
    }

    // Race events.
    void OnCoinCollected();
    void OnKeyCollected();
    void OnBombCollected();
    void OnMagnetoCollected();
    void ForceFieldCollected();
    void OnSuperSpeedCollected();
    void OnTrickCollided();
    int GetTrickPrize() const;
    void OnPlaceChanged(int place);
    void UpdateProgress();
    void SetSpeedPercent(float share);
    bool TryBomb();
    void OnFinishTriggered(bool isWinner);
    void Finish();

    // Resources (in memory until SaveResources).
    void AddCoins(int n);
    void AddDiamonds(int n);
    void AddFuel(int n);
    void AddRepair(int n);
    void AddKeys(int n);
    void SaveResources();
    int GetCoinsOnLevel() const;
    void SetLevel(int level);

    // Boosts.
    float GetBoostSpeed() const;
    float GetBoostCoins() const;
    float GetBoostAcceleration() const;
    void UpgradeBoostSpeed();
    void UpgradeBoostCoins();
    void UpgradeBoostAcceleration();
    // The menu's single entry for one of the three upgrades.
    void UpgradeBoost(BoostItemType type);

    // Items and flags (written and flushed at once).
    void SetSkin(const std::string& id);
    void SetJetpack(const std::string& id);
    void SetWinnerAnimation(const std::string& id);
    void AddSkin(const std::string& id);
    void AddJetpack(const std::string& id);
    void AddWinnerAnimation(const std::string& id);
    bool HasReview() const;
    bool SawTutorial() const;
    void SetReview(bool flag);
    void SetSawTutorial(bool flag);

    // Equipment boosts in upgrade units (fixed by Initialize).
    float EquipmentSpeedBoost() const { return _equipmentSpeedBoost; }
    float EquipmentCoinsBoost() const { return _equipmentCoinsBoost; }
    float EquipmentAccelerationBoost() const { return _equipmentAccelerationBoost; }

private:
    void UpdateSpeedPercent(float v);
    void UpdateAccelerationPercent(float v);
    void UpdateCoinBonusPercent(float v);
    void UpdateBoostPrices();

    PlayerRacerLink _link;
    const ShopCollection* _shopCollection = nullptr;
    engine::rx::ReactiveProperty<int> _level;
    engine::rx::ReactiveProperty<int> _coins, _diamonds;
    engine::rx::ReactiveProperty<float> _boostCoins, _boostSpeed, _boostAcceleration;
    engine::rx::ReactiveProperty<std::string> _skin, _jetpack, _winnerAnimation;
    engine::rx::ReactiveProperty<int> _keys;
    engine::rx::ReactiveProperty<float> _accelerationPercent, _coinsBonusPercent, _speedPercent;
    engine::rx::ReactiveCollection<std::string> _avasilableSkins, _availableJetpacks, _availableWinnerAnimations;
    engine::rx::ReactiveProperty<int> _place;
    engine::rx::ReactiveProperty<float> _progress;
    engine::rx::ReactiveProperty<int> _speedPrice, _accelerationPrice, _coinBonusPrice;
    engine::rx::ReactiveProperty<int> _bombCount;
    engine::rx::ReactiveProperty<float> _currentSpeedPercent;
    engine::rx::ReactiveProperty<int> _fuelAmount, _repairAmount;
    PlayerStorage _storage;
    engine::rx::CompositeDisposable _disposable;
    engine::rx::CompositeDisposable _persistentDisposables;
    float _equipmentSpeedBoost = 0.f, _equipmentCoinsBoost = 0.f, _equipmentAccelerationBoost = 0.f;
};

}  // namespace skylane
