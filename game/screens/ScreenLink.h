#pragma once
// What the race scene hands its screens: the progression controllers of this race and the requests
// the screens make of the rest of the game. Every member may be empty (tests, previews); a screen
// then skips what needs it.
#include <functional>
#include <string>

#include "engine/rx/Disposable.h"
#include "game/shop/ShopTypes.h"

namespace engine {
class Transform;
}

namespace skylane {

class PlayerController;
class LevelController;
class ChestController;

// The advertising requests of the screens. A rewarded video reports "1" when watched to the end and
// another code otherwise; without a network or a video ready it may never report at all. The
// service outlives every race scene, so a handler must check that what it touches still exists.
class ScreenAds {
public:
    using Result = std::function<void(const std::string& code)>;
    virtual ~ScreenAds() = default;
    virtual void ShowReward(Result onResult) = 0;
    virtual void ShowHiddenVideo(Result onResult) { (void)onResult; }
    virtual void ShowBanner(const std::string& arg) { (void)arg; }
    virtual void ShowInters() {}
    virtual void ShowInters2() {}
    virtual void ShowBigNative() {}
    virtual void HideBigNative() {}
    // Whether a banner strip covers the bottom of the screen now.
    virtual bool BannerShown() const { return false; }

    // The service the race screens use; none until the platform provides one (tests install theirs).
    static ScreenAds* Current() { return _current; }
    static void SetCurrent(ScreenAds* ads) { _current = ads; }

private:
    static inline ScreenAds* _current = nullptr;
};

// Analytics and review hooks the screens report to.
struct ScreenAnalytics {
    std::function<void(const std::string& event, const std::string& detail)> log;
    std::function<void()> createReviewInfo;
};

struct ScreenLink {
    PlayerController* player = nullptr;
    LevelController* level = nullptr;
    ChestController* chests = nullptr;
    ScreenAds* ads = nullptr;
    ScreenAnalytics analytics;
    // The race may start (the hold-to-play control).
    std::function<void()> readyToStart;
    // The shop button.
    std::function<void()> goToShop;
    // The settings button.
    std::function<void()> openSettings;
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
};

}  // namespace skylane
