#pragma once
// Network reachability as the game asks for it: some interface other than loopback is up and
// has an address, and --offline was not given.
#include <optional>

namespace engine {

class Network {
public:
    static bool Reachable();
    static void SetOffline(bool offline);
    // Tests decide instead of the machine's interfaces (still subject to --offline);
    // nullopt asks the machine again.
    static void ForceInterfaceUp(std::optional<bool> up);
};

}  // namespace engine
