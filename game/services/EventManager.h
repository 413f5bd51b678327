#pragma once
// The client bus: listeners register for one ClientEventType at a time and a dispatch calls every
// listener of that type at once, on the caller's (main) thread, from the most recently registered
// to the first. The bus does not own its listeners; each registers when it is created and
// unregisters when it is destroyed.
#include <map>
#include <vector>

#include "game/services/ClientEventType.h"
#include "game/services/GlobalObject.h"
#include "game/services/IClientEventListener.h"

namespace skylane {

class EventManager : public GlobalObject<EventManager> {
public:
    // A second registration of the same listener for a type is refused with an information line.
    void RegisterClientEventListener(ClientEventType type, IClientEventListener* listener);
    // Removes the first matching entry; unknown listeners and types are ignored.
    void UnRegisterClientEventListener(ClientEventType type, IClientEventListener* listener);
    // A handler may unregister itself or others (an unregistered listener is not called later in the
    // same dispatch); a listener registered during the dispatch is not called by it.
    void DispatchClientEvent(ClientEventType type, const ClientEventParams& param);
    void DispatchClientEvent(ClientEventType type) { DispatchClientEvent(type, EmptyParams()); }

    // Number of listeners registered for the type (0 when it has no list).
    int ListenerCount(ClientEventType type) const;
    // The shared empty parameter array.
    static const ClientEventParams& EmptyParams();

private:
    std::map<ClientEventType, std::vector<IClientEventListener*>> _clientEventListener;
};

}  // namespace skylane
