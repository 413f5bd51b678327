#pragma once
// The analytics tool's own advertisement units. No advertising network is attached to it: showing
// one grants the reward and closes at once; the failure callback is never called.
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace skylane {

class Advertising : public engine::Component {
public:
    std::string BonusLevelCoins, BonusLevelFinishWithoutCoins, SimpleLevelFinishWithoutDiamonds, BoostUpgrade,
        ShopProduct, SimpleLevelDiamonds, TreasuresKeys, TreasuresFinishWithoutReward, FuelReward, RepairReward;

    bool ShowAdMobAd(const std::string& unit, const std::function<void()>& closedCallback,
                     const std::function<void()>& showFailedCallback, const std::function<void()>& rewardCallback);
    bool Show(const std::string& unit, const std::function<void()>& closedCallback,
              const std::function<void()>& showFailedCallback, const std::function<void()>& rewardCallback) {
        return ShowAdMobAd(unit, closedCallback, showFailedCallback, rewardCallback);
    }
};

}  // namespace skylane
