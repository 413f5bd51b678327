#pragma once
// A listener of the client bus. One listener may register for several types, so the handler gets
// the type and checks it itself.
#include <any>
#include <string>
#include <vector>

#include "game/services/ClientEventType.h"

namespace skylane {

// The parameters of a dispatch: empty for every event except RewardTimer (one std::string).
using ClientEventParams = std::vector<std::any>;

class IClientEventListener {
public:
    virtual ~IClientEventListener() = default;
    virtual void OnClientEventHandler(ClientEventType type, const ClientEventParams& param) = 0;
    // How the listener appears in the bus's log lines; the class name unless a listener says more.
    virtual std::string ListenerText() const;
};

}  // namespace skylane
