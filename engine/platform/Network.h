#pragma once
// Whether the device has a network: a local network or carrier data, i.e. any interface that is up
// and running with an address, loopback excluded.
#include <optional>

namespace engine {

class Network {
public:
    static bool IsReachable();
    // Tests pin the answer; std::nullopt asks the system again.
    static void SetOverrideForTests(std::optional<bool> reachable);
};

}  // namespace engine
