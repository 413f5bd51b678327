/*
 * Keeps the player's balances, boosts, items and race values as observables between the stored
 * profile and the screens. Initialize copies the profile in and derives equipment boosts, shares
 * and prices; Subscribe then connects the race events, which change values in memory. Balances
 * reach the profile through SaveResources, whereas level, upgrades, items and flags are saved by
 * their own setters. Two subscription groups are kept: one for the race, emptied by Unsubscribe,
 * and one for the boost values, which lasts until destruction.
 */
#include "game/progression/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "game/shop/ShopCollection.h"

namespace skylane {

PlayerController::PlayerController() = default;

PlayerController::~PlayerController() {
    _disposable.Dispose();
    _persistentDisposables.Dispose();
}

void PlayerController::Initialize(const PlayerStorage& storage, const ShopCollection* shop, PlayerRacerLink link) {
    _storage = storage;
    _link = std::move(link);
    _shopCollection = shop;
    // Takes the place as it stands now; later changes come through the subscription made in
    // Subscribe.
    if (_link.place) _place.SetValue(_link.place->Value());

    _coins.SetValue(_storage.GetCoins());
    _diamonds.SetValue(_storage.GetDiamonds());
    _keys.SetValue(_storage.GetKeys());
    _fuelAmount.SetValue(_storage.GetFuelAmount());
    _repairAmount.SetValue(_storage.GetRepairAmount());
    _boostCoins.SetValue(_storage.GetBoostCoins());
    _boostSpeed.SetValue(_storage.GetBoostSpeed());
    _boostAcceleration.SetValue(_storage.GetBoostAcceleration());

    _bombCount.SetValue(StartBombCount);

    // The storage already replaces ids that are no value names by the defaults.
    _skin.SetValue(_storage.GetSkin());
    _jetpack.SetValue(_storage.GetJetpack());
    _level.SetValue(_storage.GetLevel());
    _winnerAnimation.SetValue(_storage.GetWinnerAnimation());

    // Needs the three item ids loaded above. The collection's results are scaled by each maximum,
    // which puts them in the same units as the upgrade values they are added to.
    if (_shopCollection) {
        const auto &s = _skin.Value(), &j = _jetpack.Value(), &w = _winnerAnimation.Value();
        _equipmentSpeedBoost = _shopCollection->GetSpeedBoost(s, j, w) * MaxBoostSpeed;
        _equipmentAccelerationBoost = _shopCollection->GetAccelerationBoost(s, j, w) * MaxBoostAcceleration;
        _equipmentCoinsBoost = _shopCollection->GetCoinBoost(s, j, w) * MaxBoostCoins;
    }

    // Must follow the equipment boosts, since each share includes them.
    UpdateSpeedPercent(_boostSpeed.Value());
    UpdateAccelerationPercent(_boostAcceleration.Value());
    UpdateCoinBonusPercent(_boostCoins.Value());
    UpdateBoostPrices();

    for (auto& id : _storage.GetAvailableJetpacks()) _availableJetpacks.Add(id);
    for (auto& id : _storage.GetAvailableSkins()) _avasilableSkins.Add(id);
    for (auto& id : _storage.GetAvailableWinnerAnimations()) _availableWinnerAnimations.Add(id);

    // An id that does not parse gives the racer a default look, while _skin and _jetpack keep the
    // id as loaded.
    auto skin = ParseSkinName(_skin.Value()).value_or(SkinName::StickMan);
    auto jetpack = ParseJetpackType(_jetpack.Value()).value_or(JetpackType::Standart);
    if (_link.changeSkin) _link.changeSkin(skin);
    if (_link.changeJetpack) _link.changeJetpack(jetpack);
    engine::Log::Info("Rider: skin {}, jetpack {}, dance {}", _skin.Value(), _jetpack.Value(), _winnerAnimation.Value());

    // The upgrade methods only set a boost value; these subscriptions bring its share and the
    // prices up to date. They sit in the persistent group so that Unsubscribe does not cut them
    // off.
    _persistentDisposables.Add(_boostSpeed.Subscribe([this](const float& v) { UpdateSpeedPercent(v); }));
    _persistentDisposables.Add(_boostAcceleration.Subscribe([this](const float& v) { UpdateAccelerationPercent(v); }));
    _persistentDisposables.Add(_boostCoins.Subscribe([this](const float& v) { UpdateCoinBonusPercent(v); }));
}

void PlayerController::Subscribe() {
    if (_link.place) _disposable.Add(_link.place->Subscribe([this](const int& p) { OnPlaceChanged(p); }));
    if (_link.subscribeRaceEvents) _disposable.Add(_link.subscribeRaceEvents(*this));
}

// Empties the race group only; the boost subscriptions from Initialize go on.
void PlayerController::Unsubscribe() { _disposable.Clear(); }

// ---- race events

void PlayerController::OnCoinCollected() { AddCoins(1); }
void PlayerController::OnKeyCollected() { AddKeys(1); }
void PlayerController::OnBombCollected() { _bombCount.SetValue(engine::Mathf::SaturatingAdd(_bombCount.Value(), 1)); }
void PlayerController::OnMagnetoCollected() {
    if (_link.activateMagneto) _link.activateMagneto();
}
void PlayerController::ForceFieldCollected() {
    if (_link.activateForceField) _link.activateForceField();
}
void PlayerController::OnSuperSpeedCollected() {
    if (_link.activateSuperSpeed) _link.activateSuperSpeed();
}
void PlayerController::OnTrickCollided() { AddCoins(GetTrickPrize()); }

// A coin upgrade value of 0.5 without equipment gives (0.5 + 1) * 200 = 300 coins.
int PlayerController::GetTrickPrize() const { return engine::Mathf::RoundToInt(GetBoostCoins() * (float)TrickPrize); }

void PlayerController::OnPlaceChanged(int place) { _place.SetValue(place); }

void PlayerController::UpdateProgress() {
    if (_link.distancePercent) _progress.SetValue(_link.distancePercent());
}

void PlayerController::SetSpeedPercent(float share) { _currentSpeedPercent.SetValue(share); }

// Spends one bomb if there is one. With none left it returns false and leaves the count untouched,
// so the count never drops below 0.
bool PlayerController::TryBomb() {
    if (_bombCount.Value() <= 0) return false;
    _bombCount.SetValue(_bombCount.Value() - 1);
    return true;
}

void PlayerController::OnFinishTriggered(bool isWinner) {
    if (_link.activateFinish) _link.activateFinish(isWinner);
}

void PlayerController::Finish() {
    if (OnFinished.HasObservers()) OnFinished.OnNext({});
}

// ---- resources

namespace {
// A negative n spends. Having 3 and adding -5 gives 0, and a sum past the int range stops at its
// limit.
int AddAmount(int have, int n) { return std::max(0, engine::Mathf::SaturatingAdd(have, n)); }
}  // namespace

void PlayerController::AddCoins(int n) { _coins.SetValue(AddAmount(_coins.Value(), n)); }
void PlayerController::AddDiamonds(int n) { _diamonds.SetValue(AddAmount(_diamonds.Value(), n)); }

void PlayerController::AddFuel(int n) {
    _fuelAmount.SetValue(AddAmount(_fuelAmount.Value(), n));
    engine::Log::Info("AddFuel");
}
void PlayerController::AddRepair(int n) {
    _repairAmount.SetValue(AddAmount(_repairAmount.Value(), n));
    engine::Log::Info("AddRepair");
}
void PlayerController::AddKeys(int n) {
    // Keys have a ceiling as well as a floor: a key collected at MaxKeys adds nothing.
    // LevelController opens the treasure screen on exactly MaxKeys, so it relies on this bound.
    _keys.SetValue(std::clamp(engine::Mathf::SaturatingAdd(_keys.Value(), n), 0, MaxKeys));
    engine::Log::Info("AddKeys");
}

// Copies the balances into the storage first and then flushes them together. Bombs are not among
// them: Initialize starts every race with StartBombCount.
void PlayerController::SaveResources() {
    _storage.SetCoins(_coins.Value());
    _storage.SetDiamonds(_diamonds.Value());
    _storage.SetKeys(std::min(_keys.Value(), MaxKeys));
    _storage.SetFuelAmount(_fuelAmount.Value());
    _storage.SetRepairAmount(_repairAmount.Value());
    _storage.Save();
    engine::Log::Info("SaveResources");
}

// The storage still holds the balance of the last save, so the difference is what came in since:
// 540 in memory against 500 stored gives 40. A save moves this baseline, so read the figure before
// SaveResources.
int PlayerController::GetCoinsOnLevel() const { return _coins.Value() - _storage.GetCoins(); }

// Saves the level by itself; balances changed in memory still wait for SaveResources.
void PlayerController::SetLevel(int level) {
    _level.SetValue(level);
    _storage.SetLevel(level);
    _storage.Save();
}

// ---- boosts

float PlayerController::GetBoostSpeed() const { return (_boostSpeed.Value() + MinBoostSpeed) + _equipmentSpeedBoost; }
float PlayerController::GetBoostCoins() const { return (_boostCoins.Value() + MinBoostCoins) + _equipmentCoinsBoost; }
float PlayerController::GetBoostAcceleration() const {
    return (_boostAcceleration.Value() + MinBoostAcceleration) + _equipmentAccelerationBoost;
}

// The upgrade methods charge nothing: the coin balance is not touched here, so payment is up to
// the caller.
void PlayerController::UpgradeBoostSpeed() {
    _boostSpeed.SetValue(_boostSpeed.Value() + StepBoostSpeed);
    _storage.SetBoostSpeed(std::clamp(_boostSpeed.Value(), 0.f, MaxBoostSpeed));
    _storage.Save();
}
void PlayerController::UpgradeBoostCoins() {
    _boostCoins.SetValue(_boostCoins.Value() + StepBoostCoins);
    _storage.SetBoostCoins(std::clamp(_boostCoins.Value(), 0.f, MaxBoostCoins));
    _storage.Save();
}
void PlayerController::UpgradeBoostAcceleration() {
    _boostAcceleration.SetValue(_boostAcceleration.Value() + StepBoostAcceleration);
    _storage.SetBoostAcceleration(std::clamp(_boostAcceleration.Value(), 0.f, MaxBoostAcceleration));
    _storage.Save();
}
void PlayerController::UpgradeBoost(BoostItemType type) {
    // There is no default case, so a new BoostItemType value does nothing until it gets a case
    // here.
    switch (type) {
        case BoostItemType::Speed: UpgradeBoostSpeed(); break;
        case BoostItemType::CoinBonus: UpgradeBoostCoins(); break;
        case BoostItemType::Acceleration: UpgradeBoostAcceleration(); break;
    }
}

void PlayerController::UpdateSpeedPercent(float v) {
    _speedPercent.SetValue((_equipmentSpeedBoost + v) / MaxBoostSpeed);
    UpdateBoostPrices();
}
void PlayerController::UpdateAccelerationPercent(float v) {
    _accelerationPercent.SetValue((_equipmentAccelerationBoost + v) / MaxBoostAcceleration);
    UpdateBoostPrices();
}
void PlayerController::UpdateCoinBonusPercent(float v) {
    // The factor is a fixed 0.25, where the other two shares divide by their maximum, so a change
    // to MaxBoostCoins does not carry over to this line.
    _coinsBonusPercent.SetValue((_equipmentCoinsBoost + v) * 0.25f);
    UpdateBoostPrices();
}

// Recomputes all three prices whichever boost changed. They follow from the bought upgrades alone;
// equipment does not make an upgrade dearer.
void PlayerController::UpdateBoostPrices() {
    // The number of upgrades bought so far. None bought costs 2500 for the first, and a count of 2
    // gives 2 * 2500 + 2500 = 7500 for the next.
    float nSpeed = _boostSpeed.Value() / StepBoostSpeed;
    float speedPrice = nSpeed * (float)PriceBoostSpeed + (float)PriceBoostSpeed;
    // Zero is a multiple of 4 too, so without the first test the very first upgrade would have
    // price 0.
    if (nSpeed > 0.f && std::fmod(nSpeed, 4.f) == 0.f) speedPrice = 0.f;

    float nCoins = _boostCoins.Value() / StepBoostCoins;
    float coinPrice = nCoins * (float)PriceBoostCoins + (float)PriceBoostCoins;
    if (nCoins > 0.f && std::fmod(nCoins, 7.f) == 0.f) coinPrice = 0.f;

    // Multiplying by 8 is dividing by the step of 0.125, so the two must change together. Both are
    // powers of two, which keeps the count whole: 0.5 is 4 upgrades and a price of 7500, 0.625 is
    // 5 and a price of 0.
    float nAcc = _boostAcceleration.Value() * 8.f;
    float accPrice = nAcc * (float)PriceBoostAcceleration + (float)PriceBoostAcceleration;
    if (nAcc > 0.f && std::fmod(nAcc, 5.f) == 0.f) accPrice = 0.f;

    // Truncated toward zero like a cast, but a price beyond the int range saturates.
    _speedPrice.SetValue(engine::Mathf::SaturateToInt(std::trunc((double)speedPrice)));
    _accelerationPrice.SetValue(engine::Mathf::SaturateToInt(std::trunc((double)accPrice)));
    _coinBonusPrice.SetValue(engine::Mathf::SaturateToInt(std::trunc((double)coinPrice)));
}

// ---- items and flags

void PlayerController::SetSkin(const std::string& id) {
    // Records the choice only. The racer's look and the equipment boosts were set by Initialize
    // and do not change here.
    _skin.SetValue(id);
    _storage.SetSkin(id);
    _storage.Save();
}
void PlayerController::SetJetpack(const std::string& id) {
    _jetpack.SetValue(id);
    _storage.SetJetpack(id);
    _storage.Save();
}
void PlayerController::SetWinnerAnimation(const std::string& id) {
    _winnerAnimation.SetValue(id);
    _storage.SetWinnerAnimation(id);
    _storage.Save();
}
void PlayerController::AddSkin(const std::string& id) {
    // An id already owned returns early, so a repeated grant makes no duplicate and no write.
    if (_avasilableSkins.Contains(id)) return;
    _avasilableSkins.Add(id);
    _storage.AddAvailableSkin(id);
    _storage.Save();
}
void PlayerController::AddJetpack(const std::string& id) {
    if (_availableJetpacks.Contains(id)) return;
    _availableJetpacks.Add(id);
    _storage.AddAvailableJetpack(id);
    _storage.Save();
}
void PlayerController::AddWinnerAnimation(const std::string& id) {
    if (_availableWinnerAnimations.Contains(id)) return;
    _availableWinnerAnimations.Add(id);
    _storage.AddAvailableWinnerAnimation(id);
    _storage.Save();
}
// The flags have no observable copy in this class; they are read from the storage on each call.
bool PlayerController::HasReview() const { return _storage.GetReviewFlag(); }
bool PlayerController::SawTutorial() const { return _storage.GetTutorialFlag(); }
void PlayerController::SetReview(bool flag) {
    _storage.SetReviewFlag(flag);
    _storage.Save();
}
void PlayerController::SetSawTutorial(bool flag) {
    _storage.SetTutorialFlag(flag);
    _storage.Save();
}

}  // namespace skylane
