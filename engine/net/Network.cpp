/*
 * Decides whether the network counts as reachable. The offline switch outranks a forced answer,
 * and a forced answer outranks the machine, whose interface list is read afresh on each call that
 * gets that far.
 */
#include "engine/net/Network.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace engine {
namespace {

bool g_offline = false;
std::optional<bool> g_forced;

bool InterfaceUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    // An entry can come without an address, so the pointer is tested before its family is read.
    // The walk stops at the first match.
    for (const ifaddrs* i = list; i && !up; i = i->ifa_next)
        up = i->ifa_addr &&
             (i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6) &&
             (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING) &&
             !(i->ifa_flags & IFF_LOOPBACK);
    freeifaddrs(list);
    return up;
}

}  // namespace

bool Network::Reachable() {
    if (g_offline) return false;
    return g_forced ? *g_forced : InterfaceUp();
}
void Network::SetOffline(bool offline) {
    g_offline = offline;
}
void Network::ForceInterfaceUp(std::optional<bool> up) {
    g_forced = up;
}

}  // namespace engine
