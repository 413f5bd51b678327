#pragma once
// The receiver of the native SDK's answers: a component on the persistent scene object "MarReceive",
// to which the native side addresses its messages. Each message is a JSON object
// {"type": <FromAndroid code>, "msg": <text>}; Dowork routes it to the interface's callback slots.
//
// The messages come from outside the game: anything SdkMessage refuses is logged as a warning and dropped.
#include <cstddef>
#include <string>

#include "engine/core/Component.h"
#include "game/services/SdkMessage.h"

namespace skylane {

class PylonSDKInterface;

class PylonSDKCallback : public engine::Component {
public:
    static constexpr const char* ObjectName = "MarReceive";
    static constexpr std::size_t MaxMessageBytes = SdkMessage::MaxBytes;

    bool IsLogin = false;      // a login succeeded while a login callback was set
    bool IsShowLogin = false;  // the boot scene asked for a login this run

    // Creates the receiver object on first use; later calls return the same one.
    static PylonSDKCallback* InitCallback();
    // The live receiver, or null before InitCallback.
    static PylonSDKCallback* Instance();

    // The native side's entry point.
    void recieveMessageFromAndroid(const std::string& message);
    void Dowork(int type, const std::string& msg);

    // The interface whose slots are called; the process's instance unless a test hands another.
    void SetInterface(PylonSDKInterface* sdk) { _sdk = sdk; }

    void Awake() override;
    void OnDestroy() override;

private:
    PylonSDKInterface& Sdk();
    PylonSDKInterface* _sdk = nullptr;
    int _receiverId = 0;
};

}  // namespace skylane
