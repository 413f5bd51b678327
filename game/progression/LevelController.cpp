/*
 * Works out the prizes of a finished race, pays them through the PlayerController and decides what
 * comes next. The collect methods add and save one grant each; OnCompleteLevel settles level,
 * repair and fuel, then either reloads or opens the treasure screen, which comes back through
 * CompleteTreasure. The LevelFlow hooks are optional, but Initialize must supply a non-null player
 * before coin prizes, collecting or completion are used.
 */
#include "game/progression/LevelController.h"

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "game/progression/PlayerController.h"
#include "game/shop/ShopTypes.h"

namespace skylane {

LevelController::~LevelController() {
    if (_raceEvents) _raceEvents->Dispose();
}

void LevelController::Initialize(std::vector<engine::Transform*> waypoints, std::vector<engine::Transform*> racers,
                                 PlayerController* player, LevelFlow flow) {
    _waypoints = std::move(waypoints);
    _racers = std::move(racers);
    _playerController = player;
    _flow = std::move(flow);
    // Comes last so that the hook receives a controller whose other members are already set.
    if (_flow.subscribeRaceEvents) _raceEvents = _flow.subscribeRaceEvents(*this);
}

int LevelController::GetDiamondsPrize(int place) const {
    // Places count from 1: place 2 reads Awards[1], 15 diamonds, while 0 or 6 falls through to the
    // last entry, 2.
    if (place >= 1 && place <= (int)Awards.size()) return Awards[place - 1];
    return Awards.back();
}

int LevelController::GetDiamondsBonus(int) const { return StandardDiamondsBonus; }

int LevelController::CoinPrizeOnly() const {
    return engine::Mathf::RoundToInt(_playerController->GetBoostCoins() * (float)StandardCoinPrize);
}

int LevelController::GetCoinsPrize() const { return _playerController->GetCoinsOnLevel() + CoinPrizeOnly(); }

int LevelController::GetCoinsBonus() const {
    return engine::Mathf::RoundToInt(_playerController->GetBoostCoins() * (float)StandardCoinBonus);
}

// Every grant is written to the profile at once: a game closed on the finish screen keeps it.
void LevelController::OnDiamondsPrizeCollect() {
    _playerController->AddDiamonds(GetDiamondsPrize(_playerController->Place().Value()));
    _playerController->SaveResources();
}

void LevelController::OnDiamondsBonusCollect() {
    if (_flow.LogBonusCurrencyEarned)
        _flow.LogBonusCurrencyEarned(std::string(ToString(ShopItemCurrency::Diamonds)), StandardDiamondsBonus);
    _playerController->AddDiamonds(StandardDiamondsBonus);
    _playerController->SaveResources();
}

void LevelController::OnCoinsPrizeCollect() {
    // Coins picked up on the level are already in the balance, so they are taken off again. With
    // 40 picked up and a multiplier of 1.5 the prize is 40 + 450 = 490, and 450 is added.
    _playerController->AddCoins(GetCoinsPrize() - _playerController->GetCoinsOnLevel());
    _playerController->SaveResources();
}

void LevelController::OnCoinsBonusCollect() {
    int b = GetCoinsBonus();
    engine::Log::Info("胜利增加奖励：{}", b);
    if (_flow.LogBonusCurrencyEarned) _flow.LogBonusCurrencyEarned(std::string(ToString(ShopItemCurrency::Coins)), b);
    _playerController->AddCoins(b);
    _playerController->SaveResources();
}

void LevelController::OnCompleteLevel() {
    auto& player = *_playerController;
    int place = player.Place().Value();
    int storedLevel = player.Level().Value();
    // A regular level advances only on first place, a bonus level at any place.
    if (place == 1 || _isBonusLevel) player.SetLevel(engine::Mathf::SaturatingAdd(storedLevel, 1));
    // Each crash costs one repair; AddRepair stops at 0.
    player.AddRepair(-_crashesCount);
    player.AddFuel(-1);
    player.SaveResources();
    if (player.Keys().Value() != PlayerController::MaxKeys) {
        Reload();
        return;
    }
    // Set before the hooks run, because CompleteTreasure ignores a call made without this flag.
    _treasureRequested = true;
    if (_flow.DeactivateFinishScreen) _flow.DeactivateFinishScreen();
    OnTreasureShowup.OnNext({});
    if (_flow.ShowTreasure) _flow.ShowTreasure([this] { CompleteTreasure(); });
}

void LevelController::CompleteTreasure() {
    // Lets the completion through once, so a second call neither saves nor reloads again.
    if (!_treasureRequested || _treasureCompleted) return;
    _treasureCompleted = true;
    auto& player = *_playerController;
    player.AddKeys(-player.Keys().Value());
    player.SaveResources();
    Reload();
}

void LevelController::Reload() {
    _reloadRequested = true;
    if (_flow.Reload) _flow.Reload();
}

}  // namespace skylane
