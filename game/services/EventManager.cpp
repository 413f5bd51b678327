#include "game/services/EventManager.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "engine/core/Log.h"

namespace skylane {

std::string IClientEventListener::ListenerText() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string text = (status == 0 && readable) ? readable : mangled;
    std::free(readable);
    return text;
}

void EventManager::RegisterClientEventListener(ClientEventType type, IClientEventListener* listener) {
    if (!listener) return;
    auto it = _clientEventListener.find(type);
    if (it == _clientEventListener.end()) {
        _clientEventListener.emplace(type, std::vector<IClientEventListener*>{listener});
        return;
    }
    auto& list = it->second;
    if (std::find(list.begin(), list.end(), listener) != list.end()) {
        engine::Log::Info("The listener({}) has been registered for Client Event({}).", listener->ListenerText(),
                          ToString(type));
        return;
    }
    list.push_back(listener);
}

void EventManager::UnRegisterClientEventListener(ClientEventType type, IClientEventListener* listener) {
    auto it = _clientEventListener.find(type);
    if (it == _clientEventListener.end()) return;
    auto& list = it->second;
    auto at = std::find(list.begin(), list.end(), listener);
    if (at != list.end()) list.erase(at);
}

void EventManager::DispatchClientEvent(ClientEventType type, const ClientEventParams& param) {
    auto it = _clientEventListener.find(type);
    if (it == _clientEventListener.end()) return;
    // The walk goes over the list as it was when the dispatch began, newest first, and skips an
    // entry that a handler has unregistered meanwhile. So a handler may unregister itself or others
    // without anyone being called twice or after leaving, and a listener registered during the
    // dispatch waits for the next one. The lists never leave the map, so `live` stays valid.
    const auto& live = it->second;
    if (live.empty()) return;
    const std::vector<IClientEventListener*> order(live.begin(), live.end());
    for (auto at = order.rbegin(); at != order.rend(); ++at) {
        if (std::find(live.begin(), live.end(), *at) == live.end()) continue;
        (*at)->OnClientEventHandler(type, param);
    }
}

int EventManager::ListenerCount(ClientEventType type) const {
    auto it = _clientEventListener.find(type);
    return it == _clientEventListener.end() ? 0 : static_cast<int>(it->second.size());
}

const ClientEventParams& EventManager::EmptyParams() {
    static const ClientEventParams empty;
    return empty;
}

}  // namespace skylane
