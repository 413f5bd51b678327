#pragma once
// Which level is raced and what finishing it is worth: diamonds by place on a regular level, coins
// scaled by the coin multiplier on a bonus level, each with a video bonus. OnCompleteLevel advances
// the level, spends fuel and repair, saves, and then asks for a reload or for the treasure screen.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/rx/Subject.h"

namespace skylane {

class PlayerController;

// What the level controller asks of the rest of the race scene. Every member may be empty: the
// requests are then only left as flags (IsReloadRequested, IsTreasureRequested) for the flow to read.
struct LevelFlow {
    // WorldController::Reload: load the race scene again for the next race.
    std::function<void()> Reload;
    // Hides the finish screen; runs before OnTreasureShowup is raised.
    std::function<void()> DeactivateFinishScreen;
    // Get (or create) the treasure screen, SetWorld and SetCompleteAction(completeAction).
    std::function<void(std::function<void()> completeAction)> ShowTreasure;
    // Analytics: LogBonusCurrencyEarned(currency name, amount).
    std::function<void(const std::string& currency, int amount)> LogBonusCurrencyEarned;
    // Joins OnPlayerDamaged to ObstacleAttribute::OnPlayerDamaged; kept until the controller dies.
    std::function<engine::rx::Disposable(class LevelController&)> subscribeRaceEvents;
};

class LevelController {
public:
    static constexpr int StandardCoinPrize = 300;
    static constexpr int StandardCoinBonus = 2500;
    static constexpr int StandardDiamondsBonus = 50;
    // Diamond prize by place; places beyond the table get the last entry.
    static constexpr std::array<int, 5> Awards = {20, 15, 10, 5, 2};

    // Raised just before the treasure screen opens.
    static inline engine::rx::Subject<engine::rx::Unit> OnTreasureShowup;

    LevelController() = default;
    ~LevelController();
    LevelController(const LevelController&) = delete;
    LevelController& operator=(const LevelController&) = delete;

    void Initialize(std::vector<engine::Transform*> waypoints, std::vector<engine::Transform*> racers,
                    PlayerController* player, LevelFlow flow = {});

    void SetLevel(int level) { _level = level; }
    void SetSubLevel(int sublevel) { _sublevel = sublevel; }
    void SetIsBonus(bool isBonus) { _isBonusLevel = isBonus; }
    int GetLevel() const { return _level; }
    int GetSubLevel() const { return _sublevel; }
    bool IsBonusLevel() const { return _isBonusLevel; }

    // The racers' root objects in the scene root's order; Racers<RacerPresenter>() gives the
    // component on each (null for a root without one).
    const std::vector<engine::Transform*>& RacerRoots() const { return _racers; }
    template <typename TPresenter>
    std::vector<TPresenter*> Racers() const {
        std::vector<TPresenter*> out;
        for (auto* t : _racers) out.push_back(t ? t->gameObject()->template GetComponent<TPresenter>() : nullptr);
        return out;
    }
    const std::vector<engine::Transform*>& Waypoints() const { return _waypoints; }

    int GetDiamondsPrize(int place) const;
    int GetDiamondsBonus(int place) const;
    int GetCoinsPrize() const;
    int GetCoinsBonus() const;
    void OnDiamondsPrizeCollect();
    void OnDiamondsBonusCollect();
    void OnCoinsPrizeCollect();
    void OnCoinsBonusCollect();
    void OnCompleteLevel();

    void OnPlayerDamaged() { ++_crashesCount; }
    int CrashesCount() const { return _crashesCount; }

    bool IsReloadRequested() const { return _reloadRequested; }
    bool IsTreasureRequested() const { return _treasureRequested; }
    // Runs the treasure screen's completion action (spend the keys, save, reload) when the flow
    // drives the treasure screen from the flag instead of the ShowTreasure hook.
    void CompleteTreasure();

private:
    int CoinPrizeOnly() const;
    void Reload();

    std::vector<engine::Transform*> _waypoints;
    std::vector<engine::Transform*> _racers;
    bool _isBonusLevel = false;
    int _level = 0;
    int _sublevel = 0;
    int _crashesCount = 0;
    PlayerController* _playerController = nullptr;
    LevelFlow _flow;
    engine::rx::Disposable _raceEvents;
    bool _reloadRequested = false;
    bool _treasureRequested = false;
    bool _treasureCompleted = false;
};

}  // namespace skylane
