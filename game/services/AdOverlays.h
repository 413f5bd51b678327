#pragma once
// The mock advertisements the desktop SDK interface opens through the client bus: a banner strip, a
// large native card, a full-screen interstitial and a rewarded video. Each is hidden until its open
// event, shows a close button (found at "Panel/AD/Close") once its countdown has run out, and
// closing the rewarded video grants its reward. Made in the boot scene, they survive scene loads.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/services/IClientEventListener.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace skylane {

class AdOverlay : public engine::Component, public IClientEventListener {
public:
    static constexpr const char* ClosePath = "Panel/AD/Close";
    engine::Button* BtnClose = nullptr;
    engine::Text* countdownText = nullptr;  // "5 s until you can close"; hidden once it may close
    float closeAfterSeconds = 0.f;          // real seconds before the close button appears

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void show();
    virtual void OnClickClose();
    void OnClientEventHandler(ClientEventType type, const ClientEventParams& param) override;
    bool IsShown() const;
    float SecondsLeft() const { return _left; }

protected:
    // The events this overlay registers for: the first opens it, a second (if any) closes it.
    virtual std::vector<ClientEventType> Events() const = 0;
    virtual bool LogsShow() const { return true; }
    void Hide();
    engine::Button* CloseButton() const { return _close.get(); }

private:
    void ShowCountdown();
    engine::Weak<engine::Button> _close;
    float _left = 0.f;
    int _shownSecond = -1;
};

class UiCanvas_Banner : public AdOverlay {
public:
    void Awake() override;
    void OnDestroy() override;
    // Is any banner strip on the screen?
    static bool AnyShown();

protected:
    std::vector<ClientEventType> Events() const override {
        return {ClientEventType::OpenBanner, ClientEventType::HiddenBanner};
    }
};

class UiCanvas_BigNative : public AdOverlay {
protected:
    std::vector<ClientEventType> Events() const override {
        return {ClientEventType::OpenBigNative, ClientEventType::HidenBigNative};
    }
    bool LogsShow() const override { return false; }
};

class UiCanvas_Inters : public AdOverlay {
protected:
    std::vector<ClientEventType> Events() const override { return {ClientEventType::OpenInters}; }
};

class UiCanvas_RewardVideo : public AdOverlay {
public:
    void OnClickClose() override;

protected:
    std::vector<ClientEventType> Events() const override { return {ClientEventType::OpenRewardVideo}; }
};

}  // namespace skylane
