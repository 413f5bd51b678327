#pragma once
// Analytics and store-review hooks. Nothing is recorded and no review prompt exists in this game:
// the logging operations are where a back end would attach, a review completes at once, and the
// advertisements of the Advertising component grant their reward at once.
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace skylane {

class Advertising;
class WorldController;
class LevelController;
class PlayerController;
class PlayerStorage;
struct ShopItem;

class FirebaseTool : public engine::Component {
public:
    static constexpr const char* ScreenTreasures = "treasures";
    static constexpr const char* EventTreasuresPopup = "treasures_popup";
    static constexpr const char* EventTreasuresClaimClicked = "treasures_claim_clicked";
    static constexpr const char* EventTreasuresKeysEarned = "treasures_keys_earned";
    static constexpr const char* EventTreasuresChestOpened = "treasures_chest_opened";
    static constexpr const char* EventBoostUpgraded = "boost_upgraded";
    static constexpr const char* EventShopClicked = "shop_clicked";
    static constexpr const char* EventShopItemSelected = "shop_item_selected";
    static constexpr const char* EventShopItemUsed = "shop_item_used";
    static constexpr const char* EventShopItemPurchased = "shop_item_purchased";
    static constexpr const char* EventSkipAds = "skip_ads";
    static constexpr const char* EventReview = "review";
    static constexpr const char* ParamBoostType = "boost_type";
    static constexpr const char* ParamBoostValue = "boost_value";
    static constexpr const char* ParamBoostPrice = "boost_price";
    static constexpr const char* ParamAttempt = "attempt";
    static constexpr const char* ParamChestNum = "chest_num";
    static constexpr const char* ParamChestPrizeType = "chest_prize_type";
    static constexpr const char* ParamChestPrizeValue = "chest_prize_value";
    static constexpr const char* ParamChestPrizeID = "chest_prize_id";
    static constexpr const char* ParamMaxPrizeType = "max_prize_type";
    static constexpr const char* ParamMaxPrizeValue = "max_prize_value";
    static constexpr const char* ParamMaxPrizeID = "max_prize_id";
    static constexpr const char* ParamSubLevel = "sublevel";
    static constexpr const char* ParamBonusLevel = "bonus_level";
    static constexpr const char* ParamCoins = "coins";
    static constexpr const char* ParamDiamonds = "diamonds";
    static constexpr const char* ParamKeys = "keys";
    static constexpr const char* ParamSkin = "skin";
    static constexpr const char* ParamJetpack = "jetpack";
    static constexpr const char* ParamWinnerAnimation = "winner_animation";
    static constexpr const char* ParamPlace = "place";
    static constexpr const char* ParamBoostSpeed = "boost_speed";
    static constexpr const char* ParamBoostCoins = "boost_coins";
    static constexpr const char* ParamBoostAcceleration = "boost_acceleration";

    // The registered instance; when none was placed in a scene, one is created on a persistent
    // object "FirebaseTool" (with its Advertising component).
    static FirebaseTool* Instance();

    void CreateReviewInfo() {}
    // Calls onComplete, then onSuccess, before returning.
    void LaunchReview(const std::function<void()>& onComplete, const std::function<void()>& onSuccess);
    bool ShowAd(const std::string& unit, const std::function<void()>& closedCallback,
                const std::function<void()>& showFailedCallback, const std::function<void()>& rewardCallback);

    void LogSkipWithoutAds(WorldController*, const std::string& /*screen*/) {}
    void LogShopItemSelected(PlayerStorage*, const ShopItem*) {}
    void LogShopItemPurchased(PlayerStorage*, const ShopItem*) {}
    void LogShopItemUsed(PlayerStorage*, const ShopItem*) {}
    void LogShopClicked(WorldController*) {}
    void LogBonusCurrencyEarned(WorldController*, const std::string& /*currencyName*/, int /*value*/) {}
    void LogBoostUpgraded(WorldController*, int /*boostType*/, float /*boostValue*/, int /*price*/) {}
    void LogTreasuresChestOpened(WorldController*, const void* /*chestBox*/, const ShopItem*, int /*chestNum*/) {}
    void LogTreasuresKeysEarned(WorldController*, const void* /*chestBox*/, float /*attempt*/) {}
    void LogTreasuresClaimClicked(WorldController*, const void* /*chestBox*/) {}
    void LogTreasuresPopup(WorldController*) {}
    void LogLevelEvent(const std::string& /*eventName*/, LevelController*, PlayerController*) {}
    void LogReview(LevelController*, PlayerController*) {}

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Advertising* _adMobAdvertising = nullptr;
};

}  // namespace skylane
