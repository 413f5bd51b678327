#pragma once
// The advertising requests a screen may make, as a narrow interface: the advertising facade answers
// them in the game; tests hand in a recording double.
#include <functional>
#include <string>

namespace skylane {

class IAdvertising {
public:
    virtual ~IAdvertising() = default;
    virtual void ShowBanner(const std::string& arg) = 0;
    virtual void ShowBigNative() = 0;
    virtual void ShowInters() = 0;
    // Asks for a rewarded video; onResult gets "1" when the reward is earned (it may never come).
    virtual void ShowReward(std::function<void(const std::string&)> onResult) = 0;
    // The interstitial without the wait; the hidden video (its result unused).
    virtual void ShowInters2() {}
    virtual void ShowHiddenVideo(std::function<void(const std::string&)> onResult) { (void)onResult; }
};

}  // namespace skylane
