// The Linux side of Reachability: reading the routing tables and interfaces,
// and the system source that watches them through netlink. Private to the
// net folder; the parsing is split out so tests can feed it fixture text.
//
// Thread: the functions are pure or read files, so any thread; the system
// source runs its own worker thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/Reachability.h"

namespace platform::reachability {

struct DefaultRoute {
  std::string interface;
  std::uint32_t metric = 0;
};

// The usable default routes of /proc/net/route and /proc/net/ipv6_route text
// (up, not rejecting, not through the loopback interface), in file order.
std::vector<DefaultRoute> parseIPv4DefaultRoutes(std::string_view procNetRoute);
std::vector<DefaultRoute> parseIPv6DefaultRoutes(std::string_view procNetIPv6Route);

enum class InterfaceKind { Wired, Wireless, Mobile };
// Mobile by name (wwan*, ppp*); Wireless when `sysClassNet`/NAME has
// "wireless" or "phy80211"; otherwise Wired.
InterfaceKind interfaceKind(const std::string& name, const std::filesystem::path& sysClassNet);

// The reading for these tables: the default route of lowest metric (IPv4
// first, then IPv6) whose interface is not down decides. An interface that is
// "dormant" (waiting for authentication, a dial-up) needs a connection first.
ReachabilityReading evaluateRoutes(std::string_view procNetRoute, std::string_view procNetIPv6Route,
                                   const std::filesystem::path& sysClassNet);

// Routes from /proc, interfaces from /sys/class/net, changes from netlink.
std::shared_ptr<ReachabilitySource> makeSystemSource();

}  // namespace platform::reachability
