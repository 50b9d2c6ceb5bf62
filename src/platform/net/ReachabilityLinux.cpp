/*
 * Works out a reachability reading from the kernel's route tables and watches them for changes.
 * The parsers keep the usable default routes, and evaluateRoutes() takes the best one whose
 * interface is not down and sorts it into mobile data or Wi-Fi. The system source runs this on
 * demand until start() opens a netlink socket and a worker thread; from then on the worker
 * evaluates the tables after each burst of messages, caches the result for read() and reports
 * differences. stop() wakes the worker through an eventfd and joins it before closing both
 * descriptors.
 */
#include "platform/net/ReachabilityLinux.h"

#include <errno.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <mutex>
#include <sstream>
#include <thread>
#include <utility>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"

namespace platform::reachability {
namespace {

// Route flags (linux/route.h and linux/ipv6_route.h).
constexpr std::uint32_t kRouteUp = 0x0001;
constexpr std::uint32_t kRouteReject = 0x0200;

// The views point into the given text, which must outlive them. A final newline adds no empty
// line: "a\nb\n" gives "a" and "b".
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    auto end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::vector<std::string_view> splitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isSpace(line[i])) ++i;
    std::size_t start = i;
    while (i < line.size() && !isSpace(line[i])) ++i;
    // Blanks at the end of a line leave i equal to start, and no empty field is added.
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

bool parseNumber(std::string_view text, int base, std::uint32_t& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // The whole field must be a number: "12x" stops at the x and is refused, as is a value too large
  // for 32 bits.
  return ec == std::errc() && end == text.data() + text.size();
}

bool allZeros(std::string_view text) {
  // Empty text needs its own test, since the search finds no other character there either.
  return !text.empty() && text.find_first_not_of('0') == std::string_view::npos;
}

std::string readSmallFile(const std::filesystem::path& path) {
  std::string bytes;
  // An unreadable file counts as an empty one: a missing table has no routes, and a missing
  // operstate does not rule its interface out.
  if (!readFile(path, bytes)) return {};
  return bytes;
}

std::string firstWord(std::string text) {
  auto fields = splitFields(text);
  // The fields point into the local text, so the word is copied out before that goes away.
  return fields.empty() ? std::string() : std::string(fields.front());
}

}  // namespace

std::vector<DefaultRoute> parseIPv4DefaultRoutes(std::string_view procNetRoute) {
  // Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT,
  // addresses and flags in hexadecimal, the metric in decimal.
  std::vector<DefaultRoute> routes;
  for (auto line : splitLines(procNetRoute)) {
    auto f = splitFields(line);
    // Skips the heading and any line too short to hold the mask, f[7].
    if (f.size() < 8 || f[0] == "Iface") continue;
    std::uint32_t flags = 0, metric = 0;
    if (!parseNumber(f[3], 16, flags) || !parseNumber(f[6], 10, metric)) continue;
    if (!allZeros(f[1]) || !allZeros(f[7])) continue;
    if (!(flags & kRouteUp) || (flags & kRouteReject) || f[0] == "lo") continue;
    routes.push_back({std::string(f[0]), metric});
  }
  return routes;
}

std::vector<DefaultRoute> parseIPv6DefaultRoutes(std::string_view procNetIPv6Route) {
  // Destination, its prefix length, source, its prefix length, next hop,
  // metric, reference count, use, flags, device; all hexadecimal.
  std::vector<DefaultRoute> routes;
  for (auto line : splitLines(procNetIPv6Route)) {
    auto f = splitFields(line);
    if (f.size() < 10) continue;
    std::uint32_t prefix = 0, metric = 0, flags = 0;
    if (!parseNumber(f[1], 16, prefix) || !parseNumber(f[5], 16, metric) ||
        !parseNumber(f[8], 16, flags)) {
      continue;
    }
    // The prefix length plays the part of the mask here: ::/1 has a zero address but is no default
    // route.
    if (!allZeros(f[0]) || prefix != 0) continue;
    // Flags of 00200200, for instance, contain the reject bit, so such a route does not count as a
    // way out.
    if (!(flags & kRouteUp) || (flags & kRouteReject) || f[9] == "lo") continue;
    routes.push_back({std::string(f[9]), metric});
  }
  return routes;
}

InterfaceKind interfaceKind(const std::string& name, const std::filesystem::path& sysClassNet) {
  if (name.starts_with("wwan") || name.starts_with("ppp")) return InterfaceKind::Mobile;
  // With an error code, exists() answers false on failure instead of throwing, and the interface
  // then falls through to Wired. evaluateRoutes() treats Wired and Wireless alike.
  std::error_code ec;
  if (std::filesystem::exists(sysClassNet / name / "wireless", ec) ||
      std::filesystem::exists(sysClassNet / name / "phy80211", ec)) {
    return InterfaceKind::Wireless;
  }
  return InterfaceKind::Wired;
}

ReachabilityReading evaluateRoutes(std::string_view procNetRoute, std::string_view procNetIPv6Route,
                                   const std::filesystem::path& sysClassNet) {
  // IPv4 routes are tried before IPv6 ones whatever their metrics: a live wwan0 at 700 in the
  // first table beats eth0 at 100 in the second. Each list is taken by value because the elements
  // of an initializer list are const and could not be sorted.
  for (auto routes :
       {parseIPv4DefaultRoutes(procNetRoute), parseIPv6DefaultRoutes(procNetIPv6Route)}) {
    // The lowest metric wins, and equal ones keep the table's order. With eth0 at 100 but down and
    // wlan0 at 600 and up, eth0 is passed over and the answer is Wi-Fi.
    std::stable_sort(routes.begin(), routes.end(),
                     [](const auto& a, const auto& b) { return a.metric < b.metric; });
    for (const auto& route : routes) {
      // "unknown" is what point-to-point and virtual links report when up.
      auto state = firstWord(readSmallFile(sysClassNet / route.interface / "operstate"));
      if (state == "down" || state == "lowerlayerdown" || state == "notpresent") continue;
      ReachabilityReading reading;
      reading.status = interfaceKind(route.interface, sysClassNet) == InterfaceKind::Mobile
                           ? ReachableViaWWAN
                           : ReachableViaWiFi;
      reading.connectionRequired = state == "dormant";
      return reading;
    }
  }
  return {};
}

namespace {

ReachabilityReading readSystem() {
  return evaluateRoutes(readSmallFile("/proc/net/route"), readSmallFile("/proc/net/ipv6_route"),
                        "/sys/class/net");
}

// Watches link and route events; after each burst of them, reads the tables
// again and reports a reading that differs from the last one.
class SystemSource : public ReachabilitySource {
 public:
  // The worker uses this object's members, and destroying a thread that is still joinable would
  // end the process.
  ~SystemSource() override { stop(); }

  // While the watcher runs, its last reading is the answer: every change to
  // the tables comes with a netlink message, and requests ask on every call.
  ReachabilityReading read() override {
    {
      std::lock_guard lock(readingMutex_);
      if (watching_) return reading_;
    }
    return readSystem();
  }

  bool start(ChangeHandler changed) override {
    std::lock_guard lock(mutex_);
    // With a worker already in place the first handler stays and the new one is dropped.
    if (worker_.joinable()) return true;
    int socketFd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (socketFd < 0) {
      log(std::string("reachability: no netlink socket (") + std::strerror(errno) +
          "); changes will not be noticed");
      return false;
    }
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
    if (::bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      log(std::string("reachability: cannot listen to netlink (") + std::strerror(errno) +
          "); changes will not be noticed");
      ::close(socketFd);
      return false;
    }
    int wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0) {
      ::close(socketFd);
      return false;
    }
    socket_ = socketFd;
    wake_ = wakeFd;
    // Read after the socket is bound: a change that lands in between has queued a message, so the
    // worker reads the tables again. The other way round it could be missed.
    const ReachabilityReading initial = readSystem();
    // Done before the thread exists, so it cannot overwrite a newer reading from the worker. The
    // same value is the worker's baseline, so an unchanged network reports nothing.
    remember(initial, true);
    worker_ =
        std::thread([this, handler = std::move(changed), initial] { watch(handler, initial); });
    return true;
  }

  // Waits for the worker, including a handler in progress, so the handler must not call this
  // itself: the thread would be joining itself.
  void stop() override {
    std::lock_guard lock(mutex_);
    if (!worker_.joinable()) return;
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(wake_, &one, sizeof one);
    worker_.join();
    // Comes after the join, or the worker's last remember() could switch the cache back on with
    // nothing left to refresh it.
    remember({}, false);
    ::close(socket_);
    ::close(wake_);
    socket_ = wake_ = -1;
  }

 private:
  void watch(const ChangeHandler& changed, ReachabilityReading last) {
    pollfd fds[2] = {{socket_, POLLIN, 0}, {wake_, POLLIN, 0}};
    for (;;) {
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        log(std::string("reachability: netlink wait failed (") + std::strerror(errno) + ")");
        remember({}, false);  // nothing watches any more: read the tables again
        return;
      }
      // Looked at before the socket, so a stop wins over route messages still waiting.
      if (fds[1].revents) return;
      if (!(fds[0].revents & POLLIN)) continue;
      // Emptied before the tables are read: a message that arrives during the read stays queued
      // and brings another round, where draining afterwards would throw it away.
      drain();
      auto reading = readSystem();
      // Cached before the handler runs, so a read() made from it already gives the new reading.
      remember(reading, true);
      if (reading != last) {
        last = reading;
        changed(reading);
      }
    }
  }

  // The messages only say that something changed; the tables say what.
  void drain() {
    char buffer[8192];
    // Reads until the queue is empty. Cut or lost messages do no harm, since their contents are
    // ignored and the tables are read whole afterwards.
    for (;;) {
      auto n = ::recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n > 0) continue;
      if (n < 0 && (errno == EINTR || errno == ENOBUFS)) continue;  // ENOBUFS: we missed some
      return;
    }
  }

  void remember(ReachabilityReading reading, bool watching) {
    // Reading and flag change under one lock, so read() cannot pair a set flag with a reading from
    // before it.
    std::lock_guard lock(readingMutex_);
    reading_ = reading;
    watching_ = watching;
  }

  std::mutex mutex_;  // start and stop
  // Separate from mutex_, which stop() holds while it joins: a worker waiting for that same lock
  // in remember() would never finish.
  std::mutex readingMutex_;
  ReachabilityReading reading_;
  bool watching_ = false;
  std::thread worker_;
  int socket_ = -1;
  int wake_ = -1;
};

}  // namespace

std::shared_ptr<ReachabilitySource> makeSystemSource() {
  // Opens no socket and starts no thread; that waits for start().
  return std::make_shared<SystemSource>();
}

}  // namespace platform::reachability
