/*
 * Turns an event number into its name by using the number as an index into a fixed table. The
 * returned views point at string literals, so they stay valid for the whole run.
 */
#include "game/services/ClientEventType.h"

#include <array>

namespace skylane {

std::string_view ToString(ClientEventType type) {
    // The order must match the enum's values: 13 reads Names[13], "OpenRewardVideo". A new event
    // needs its name at the same position and a larger array size.
    static constexpr std::array<std::string_view, 25> Names = {
        "OpenBigNative", "OpenBanner", "HidenBigNative", "HiddenBanner", "OpenEmailPanel",
        "Skip", "ShowHelperPanel", "OpenUserAgreementPanel", "ShowTip", "OpenPrivacyPolicyPanel",
        "ShowNotEnoughMoneyPanel", "OpenSettingPanel", "ShowSettingBtn", "OpenRewardVideo", "HidenSetingBtn",
        "OpenInters", "ReturnGame", "SetTimer", "PauseGame", "StopShowBanner",
        "RewardTimer", "SelectVideo", "SelectNoVideo", "OpenSound", "CloseSound"};
    const auto i = static_cast<int32_t>(type);
    if (i >= 0 && i < static_cast<int32_t>(Names.size())) return Names[static_cast<size_t>(i)];
    // Out-of-list values only come from a cast; a fixed text keeps this allocation-free.
    return "(unlisted)";
}

}  // namespace skylane
