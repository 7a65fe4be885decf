#pragma once
// Network reachability as the game asks for it; --offline reports none.
namespace engine {

class Network {
public:
    static bool Reachable();
    static void SetOffline(bool offline);
};

}  // namespace engine
