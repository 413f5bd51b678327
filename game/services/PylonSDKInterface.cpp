/*
 * Owns the process's single channel implementation, built on the first Instance() call by
 * platform, and holds the few Android and iPhone members defined outside their headers.
 */
#include "game/services/PylonSDKInterface.h"

#include <stdexcept>

#include "game/services/SDKInterfaceAndroid.h"
#include "game/services/SDKInterfaceDefault.h"
#include "game/services/SDKInterfaceIOS.h"
#include "game/services/Version.h"

namespace skylane {
namespace {
std::unique_ptr<PylonSDKInterface>& Slot() {
    static std::unique_ptr<PylonSDKInterface> sdk;
    return sdk;
}
}  // namespace

PylonSDKInterface& PylonSDKInterface::Instance() {
    auto& sdk = Slot();
    if (!sdk) {
        if (Version::IsAndroid())
            sdk = std::make_unique<SDKInterfaceAndroid>();
        else if (Version::IsIPhone())
            sdk = std::make_unique<SDKInterfaceIOS>();
        else
            sdk = std::make_unique<SDKInterfaceDefault>();
    }
    return *sdk;
}

// The previous implementation is destroyed here together with its callback slots, so references
// from Instance() must not be kept across this call and callbacks have to be assigned again.
// Passing null makes the next Instance() choose by platform.
void PylonSDKInterface::SetInstance(std::unique_ptr<PylonSDKInterface> sdk) { Slot() = std::move(sdk); }

SDKInterfaceAndroid::SDKInterfaceAndroid(engine::NativeBridge& bridge) : _bridge(bridge) {}
SDKInterfaceAndroid::SDKInterfaceAndroid() : _bridge(engine::NativeBridge::Current()) {}

bool SDKInterfaceIOS::getHiddenVideoFlag() { throw std::logic_error("SDKInterfaceIOS::getHiddenVideoFlag is not implemented"); }
void SDKInterfaceIOS::ShowHiddenVideo() { throw std::logic_error("SDKInterfaceIOS::ShowHiddenVideo is not implemented"); }

}  // namespace skylane
