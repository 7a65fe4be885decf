#include "engine/net/Network.h"

namespace engine {
namespace {
bool g_offline = false;
}
bool Network::Reachable() {
    return !g_offline;
}
void Network::SetOffline(bool offline) {
    g_offline = offline;
}
}  // namespace engine
