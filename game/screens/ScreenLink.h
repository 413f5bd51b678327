#pragma once
// What the race scene hands its screens: the progression controllers of this race and the requests
// the screens make of the rest of the game. Every member may be empty (tests, previews); a screen
// then skips what needs it.
#include <functional>
#include <string>

#include "engine/rx/Disposable.h"
#include "game/services/IAdvertising.h"
#include "game/shop/ShopTypes.h"

namespace engine {
class Transform;
}

namespace skylane {

class PlayerController;
class LevelController;
class ChestController;

// Analytics and review hooks the screens report to.
struct ScreenAnalytics {
    std::function<void(const std::string& event, const std::string& detail)> log;
    std::function<void()> createReviewInfo;
};

struct ScreenLink {
    PlayerController* player = nullptr;
    LevelController* level = nullptr;
    ChestController* chests = nullptr;
    // The advertising service; it outlives every race scene, so a video handler must check that
    // what it touches still exists. A rewarded video may never report (no network, no video).
    IAdvertising* ads = nullptr;
    ScreenAnalytics analytics;
    // The race may start (the hold-to-play control).
    std::function<void()> readyToStart;
    // The shop button.
    std::function<void()> goToShop;
    // A short message over the screen.
    std::function<void(const std::string& text)> toast;
    // Out of fuel or repair: offer to buy or watch for more.
    std::function<void(ResourceType type)> openConsumables;
    // Joins the trick notification of the riders; the handle leaves it.
    std::function<engine::rx::Disposable(std::function<void()> onTrick)> subscribeTricks;
    // The share of the full speed the player's rider may reach now (0.5 while holding still, up to
    // 1 while sliding sideways or down).
    std::function<float()> speedCap;
    // Where prize icons land for a currency (the balances of the race display).
    std::function<engine::Transform*(ResourceType type)> currencyTarget;

    // A service to use instead of the game's facade (a recording double); null: the facade.
    static IAdvertising* AdvertisingOverride() { return _adsOverride; }
    static void SetAdvertisingOverride(IAdvertising* ads) { _adsOverride = ads; }

private:
    static inline IAdvertising* _adsOverride = nullptr;
};

}  // namespace skylane
