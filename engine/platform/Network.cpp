/*
 * Answers from a pinned test value if there is one, else from the state of the system's network
 * interfaces, without sending any traffic; platforms without that interface list always answer
 * true.
 */
#include "engine/platform/Network.h"

#if defined(__unix__) || defined(__APPLE__)
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#endif

namespace engine {
namespace {
std::optional<bool>& Override() {
    static std::optional<bool> value;
    return value;
}
}  // namespace

bool Network::IsReachable() {
    if (Override()) return *Override();
#if defined(__unix__) || defined(__APPLE__)
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
        // An interface without an address is listed with a null pointer here.
        if (!i->ifa_addr) continue;
        const int family = i->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        const unsigned flags = i->ifa_flags;
        // The loop ends at the first match, so one suitable interface is enough.
        found = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return found;
#else
    return true;
#endif
}

void Network::SetOverrideForTests(std::optional<bool> reachable) { Override() = reachable; }

}  // namespace engine
