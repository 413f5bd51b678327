#pragma once
// The events of the client bus. Plain 32-bit numbers: the values are fixed even for events nothing
// sends or hears, so a saved or logged number always means the same event.
#include <cstdint>
#include <string_view>

namespace skylane {

enum class ClientEventType : int32_t {
    OpenBigNative = 0,
    OpenBanner = 1,
    HidenBigNative = 2,
    HiddenBanner = 3,
    OpenEmailPanel = 4,
    Skip = 5,
    ShowHelperPanel = 6,
    OpenUserAgreementPanel = 7,
    ShowTip = 8,
    OpenPrivacyPolicyPanel = 9,
    ShowNotEnoughMoneyPanel = 10,
    OpenSettingPanel = 11,
    ShowSettingBtn = 12,
    OpenRewardVideo = 13,
    HidenSetingBtn = 14,
    OpenInters = 15,
    ReturnGame = 16,
    SetTimer = 17,
    PauseGame = 18,
    StopShowBanner = 19,
    RewardTimer = 20,
    SelectVideo = 21,
    SelectNoVideo = 22,
    OpenSound = 23,
    CloseSound = 24,
};

// The value's name ("OpenBanner"); a number outside the list gives its decimal text.
std::string_view ToString(ClientEventType type);

}  // namespace skylane
