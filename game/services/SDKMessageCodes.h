#pragma once
// The integer codes spoken with the device's channel SDK: SendAndroid from the game, FromAndroid back.
#include <cstdint>
#include <string_view>

namespace skylane {

enum class SendAndroid : int32_t {
    InitSDK = 0,
    Login = 1,
    ShowInterVideo = 3,
    BannerAD = 4,
    ShowRewardedVideo = 5,
    Exit = 8,
    ShowSplash = 11,
    queryGameData = 12,
    OpenMoment = 13,
    HideBanner = 14,
    getBigNativeFlag = 15,
    hideBigNative = 16,
    checkBigNative = 17,
    OpenMoreGame = 18,
    showBigNative = 19,
    UmCustomEvent = 20,
    UmCustomEvents = 21,
    switchAccount = 22,
    onLogout = 23,
    UmRegisterEvent = 24,
    setGameArchive = 25,
    getGameArchive = 26,
    showNativeInters = 27,
    setVibrator = 28,
    showHiddenVideo = 32,
};

enum class FromAndroid : int32_t {
    InitSDKSuccessful = 0,
    InitSDKFail = 1,
    LoginSuccess = 2,
    LoginFail = 3,
    Exit = 4,
    onResult = 7,
    onResourceResult = 8,
    LogOut = 9,
    onSwitchAccount = 10,
    getGameArchive = 12,
};

// Whether the number is one of the FromAndroid codes.
constexpr bool IsFromAndroidCode(int64_t code) {
    switch (code) {
        case 0: case 1: case 2: case 3: case 4: case 7: case 8: case 9: case 10: case 12: return true;
        default: return false;
    }
}

}  // namespace skylane
