#include "platform/net/Reachability.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/net/ReachabilityLinux.h"

using platform::RunLoop;
namespace fs = std::filesystem;
namespace routes = platform::reachability;

// Readable failures: "2/connection required".
void PrintTo(const ReachabilityReading& reading, std::ostream* out) {
  *out << reading.status << (reading.connectionRequired ? "/connection required" : "");
}

namespace {

constexpr const char* kRemoteServer = "https://campus.example.edu/ugw-web/";

// Notes which monitor posted, and what it said at that moment.
struct Recorder : NSObject {
  struct Post {
    const NSObject* monitor;
    NetworkStatus status;
    bool connectionRequired;
  };
  std::vector<Post> posts;

  static std::shared_ptr<Recorder> listening() {
    auto recorder = std::make_shared<Recorder>();
    NSNotificationCenter::defaultCenter().addObserver(
        recorder, Reachability::kReachabilityChangedNotification,
        [weak = std::weak_ptr<Recorder>(recorder)](const NSNotification& note) {
          auto self = weak.lock();
          auto monitor = std::dynamic_pointer_cast<Reachability>(note.object());
          if (!self || !monitor) return;
          self->posts.push_back(
              {monitor.get(), monitor->currentReachabilityStatus(), monitor->connectionRequired()});
        });
    return recorder;
  }
};

class ReachabilityTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::Settings::setForTesting({{platform::Settings::kServerBaseURL, kRemoteServer}});
    source_ =
        std::make_shared<FakeReachabilitySource>(ReachabilityReading{ReachableViaWiFi, false});
    Reachability::setSourceForTesting(source_);
  }
  void TearDown() override {
    Reachability::resetForTesting();
    platform::Settings::setForTesting(nlohmann::json::object());
  }

  std::shared_ptr<FakeReachabilitySource> source_;
};

TEST_F(ReachabilityTest, ChangesArePostedOnTheMainLoopOnlyWhenAMonitorsStateChanges) {
  auto internet = Reachability::reachabilityForInternetConnection();
  auto wifi = Reachability::reachabilityForLocalWiFi();
  auto recorder = Recorder::listening();
  ASSERT_TRUE(internet->startNotifier());
  ASSERT_TRUE(wifi->startNotifier());
  EXPECT_TRUE(recorder->posts.empty()) << "starting reports nothing by itself";

  struct Step {
    NetworkStatus status;
    bool connectionRequired;
    std::vector<const NSObject*> posted;
  };
  const std::vector<Step> steps = {
      {ReachableViaWWAN, false, {internet.get(), wifi.get()}},  // Wi-Fi gone: both change
      {ReachableViaWWAN, true, {internet.get()}},               // only the flag changes
      {NotReachable, false, {internet.get()}},                  // local Wi-Fi was 0 already
      {ReachableViaWiFi, false, {internet.get(), wifi.get()}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(testing::Message() << "to " << step.status << "/" << step.connectionRequired);
    recorder->posts.clear();
    source_->setStatusForTesting(step.status, step.connectionRequired);
    EXPECT_TRUE(recorder->posts.empty()) << "delivered on the main loop, not in the setter";
    RunLoop::main().runOnce();

    std::vector<const NSObject*> posted;
    for (const auto& post : recorder->posts) posted.push_back(post.monitor);
    EXPECT_EQ(posted, step.posted);
    for (const auto& post : recorder->posts) {
      if (post.monitor != internet.get()) continue;
      EXPECT_EQ(post.status, step.status);
      EXPECT_EQ(post.connectionRequired, step.connectionRequired);
    }
  }

  // The source's own thread reaches the observers through the main loop.
  recorder->posts.clear();
  std::thread([source = source_] { source->setStatusForTesting(NotReachable); }).join();
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->posts.size() == 2; }, 5));
  EXPECT_EQ(wifi->currentReachabilityStatus(), NotReachable);

  // Monitors that are gone are quiet, and with none left the source stops
  // watching.
  internet.reset();
  wifi.reset();
  EXPECT_FALSE(source_->isWatchingForTesting());
  recorder->posts.clear();
  source_->setStatusForTesting(ReachableViaWiFi);
  RunLoop::main().runOnce();
  EXPECT_TRUE(recorder->posts.empty());
}

TEST_F(ReachabilityTest, AMonitorThatIsGoneIsNeverCalled) {
  auto recorder = Recorder::listening();
  auto internet = Reachability::reachabilityForInternetConnection();
  internet->startNotifier();
  source_->setStatusForTesting(NotReachable);  // a change is on its way...
  internet.reset();                            // ...when the monitor goes away
  RunLoop::main().runOnce();
  EXPECT_TRUE(recorder->posts.empty());
  EXPECT_FALSE(source_->isWatchingForTesting());
}

TEST_F(ReachabilityTest, TheSettingForcesTheStatusAndALocalServerMeansWiFi) {
  struct Case {
    const char* serverBaseURL;
    nlohmann::json networkStatus;  // null: not set
    NetworkStatus source;
    NetworkStatus internet;
    NetworkStatus localWiFi;
    bool fromSource;  // no rule applies: the source's flags show through
  };
  const Case cases[] = {
      {kRemoteServer, nullptr, ReachableViaWWAN, ReachableViaWWAN, NotReachable, true},
      {kRemoteServer, 0, ReachableViaWiFi, NotReachable, NotReachable, false},
      {kRemoteServer, 1, NotReachable, ReachableViaWiFi, ReachableViaWiFi, false},
      {kRemoteServer, 2, ReachableViaWiFi, ReachableViaWWAN, NotReachable, false},
      {kRemoteServer, 7, ReachableViaWWAN, ReachableViaWWAN, NotReachable, true},  // not a status
      // The demo server (no setting) or a server on a loopback address.
      {"", nullptr, NotReachable, ReachableViaWiFi, ReachableViaWiFi, false},
      {"http://127.0.0.1:8080/ugw-web/", nullptr, ReachableViaWWAN, ReachableViaWiFi,
       ReachableViaWiFi, false},
      // The setting wins, so "no network" can be tried against the demo server.
      {"", 0, ReachableViaWiFi, NotReachable, NotReachable, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "server '" << c.serverBaseURL << "', setting "
                                    << c.networkStatus.dump() << ", source " << c.source);
    nlohmann::json settings = {{platform::Settings::kServerBaseURL, c.serverBaseURL}};
    if (!c.networkStatus.is_null()) settings[Reachability::kNetworkStatusSetting] = c.networkStatus;
    platform::Settings::setForTesting(settings);
    source_->setStatusForTesting(c.source, /*connectionRequired=*/true);

    auto internet = Reachability::reachabilityForInternetConnection();
    EXPECT_EQ(internet->currentReachabilityStatus(), c.internet);
    EXPECT_EQ(Reachability::reachabilityForLocalWiFi()->currentReachabilityStatus(), c.localWiFi);
    EXPECT_EQ(internet->connectionRequired(), c.fromSource);
  }
}

TEST_F(ReachabilityTest, ServerOnThisMachine) {
  struct Case {
    const char* url;
    bool local;
  };
  const Case cases[] = {
      {"", true},
      {"http://127.0.0.1:8080/ugw-web/", true},
      {"http://127.1.2.3/ugw-web/", true},
      {"http://localhost/ugw-web/", true},
      {"HTTP://LocalHost:80/ugw-web/", true},
      {"http://[::1]:9000/ugw-web/", true},
      {"http://demo:secret@127.0.0.1/ugw-web/", true},
      {"127.0.0.1:8080/ugw-web/", true},
      {"https://campus.example.edu/ugw-web/", false},
      {"http://127.example.com/ugw-web/", false},
      {"http://localhost.example.com/ugw-web/", false},
      {"http://10.0.0.1/ugw-web/", false},
      {"http://[2001:db8::1]/ugw-web/", false},
      {"http://example.com/ugw-web/?next=127.0.0.1", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Reachability::isServerOnThisMachine(c.url), c.local) << c.url;
  }

  // A host monitor for a loopback host is reachable whatever the network.
  source_->setStatusForTesting(NotReachable);
  EXPECT_EQ(Reachability::reachabilityWithHostName("localhost")->currentReachabilityStatus(),
            ReachableViaWiFi);
  EXPECT_EQ(Reachability::reachabilityWithHostName("www.example.com")->currentReachabilityStatus(),
            NotReachable);
}

// ---------------------------------------------------------------------------
// The routing tables, read from fixture text and a fixture /sys/class/net.

const char* const kIPv4Header =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

std::string ipv4Route(const std::string& iface, const char* destination, const char* flags,
                      int metric, const char* mask) {
  return iface + "\t" + destination + "\t0101A8C0\t" + flags + "\t0\t0\t" + std::to_string(metric) +
         "\t" + mask + "\t0\t0\t0\n";
}

std::string ipv4Default(const std::string& iface, int metric, const char* flags = "0003") {
  return ipv4Route(iface, "00000000", flags, metric, "00000000");
}

std::string ipv6Default(const std::string& iface, const char* metricHex,
                        const char* flags = "00000003") {
  return "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
         "fe800000000000000000000000000001 " +
         std::string(metricHex) + " 00000001 00000000 " + flags + " " + iface + "\n";
}

// The route the kernel always has: unreachable, through lo.
const std::string kIPv6Unreachable =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
    "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";

class RoutesTest : public testing::Test {
 protected:
  void SetUp() override {
    sys_ = platform::AppFolders::tmp() / "sys-class-net";
    fs::remove_all(sys_);
    // The machine the cases run on: a cable, a wireless card, a modem, a
    // dial-up link, and a cable that is unplugged.
    addInterface("eth0", "up");
    addInterface("wlp2s0", "up", "phy80211");
    addInterface("wlan1", "dormant", "wireless");
    addInterface("wwan0", "up");
    addInterface("ppp0", "unknown");
    addInterface("enp3s0", "down");
  }
  void TearDown() override { fs::remove_all(sys_); }

  void addInterface(const std::string& name, const std::string& operstate,
                    const std::string& wirelessMarker = "") {
    fs::create_directories(sys_ / name);
    std::ofstream(sys_ / name / "operstate") << operstate << "\n";
    if (!wirelessMarker.empty()) fs::create_directories(sys_ / name / wirelessMarker);
  }

  fs::path sys_;
};

TEST_F(RoutesTest, TheDefaultRouteOfLowestMetricDecides) {
  struct Case {
    const char* name;
    std::string ipv4;
    std::string ipv6;
    ReachabilityReading expected;
  };
  const std::string lan = ipv4Route("eth0", "0001A8C0", "0001", 100, "00FFFFFF");
  const Case cases[] = {
      {"wired", ipv4Default("eth0", 100) + lan, kIPv6Unreachable, {ReachableViaWiFi, false}},
      {"wireless", ipv4Default("wlp2s0", 600), "", {ReachableViaWiFi, false}},
      {"modem", ipv4Default("wwan0", 700), "", {ReachableViaWWAN, false}},
      {"modem preferred by metric",
       ipv4Default("eth0", 600) + ipv4Default("wwan0", 100),
       "",
       {ReachableViaWWAN, false}},
      {"cable preferred by metric",
       ipv4Default("wwan0", 700) + ipv4Default("eth0", 100),
       "",
       {ReachableViaWiFi, false}},
      {"unplugged cable skipped",
       ipv4Default("enp3s0", 50) + ipv4Default("ppp0", 900),
       "",
       {ReachableViaWWAN, false}},
      {"waiting for authentication", ipv4Default("wlan1", 600), "", {ReachableViaWiFi, true}},
      {"route not up", ipv4Default("eth0", 100, "0002"), "", {NotReachable, false}},
      {"rejecting route", ipv4Default("eth0", 100, "0201"), "", {NotReachable, false}},
      {"only the local network", lan, kIPv6Unreachable, {NotReachable, false}},
      {"IPv6 only",
       "",
       kIPv6Unreachable + ipv6Default("ppp0", "00000400"),
       {ReachableViaWWAN, false}},
      {"IPv4 before IPv6",
       ipv4Default("wwan0", 700),
       ipv6Default("eth0", "00000001"),
       {ReachableViaWWAN, false}},
      {"nothing at all", std::string(kIPv4Header), "", {NotReachable, false}},
      {"garbage", "Iface Destination\nnot a route table\n\t\t\n", "zz 00", {NotReachable, false}},
  };
  for (const auto& c : cases) {
    auto ipv4 = c.ipv4.starts_with("Iface") ? c.ipv4 : kIPv4Header + c.ipv4;
    EXPECT_EQ(routes::evaluateRoutes(ipv4, c.ipv6, sys_), c.expected) << c.name;
  }
}

TEST_F(RoutesTest, InterfacesAreMobileByNameAndWirelessBySys) {
  EXPECT_EQ(routes::interfaceKind("eth0", sys_), routes::InterfaceKind::Wired);
  EXPECT_EQ(routes::interfaceKind("wlp2s0", sys_), routes::InterfaceKind::Wireless);
  EXPECT_EQ(routes::interfaceKind("wlan1", sys_), routes::InterfaceKind::Wireless);
  EXPECT_EQ(routes::interfaceKind("wwan0", sys_), routes::InterfaceKind::Mobile);
  EXPECT_EQ(routes::interfaceKind("ppp0", sys_), routes::InterfaceKind::Mobile);
  EXPECT_EQ(routes::interfaceKind("missing0", sys_), routes::InterfaceKind::Wired);
}

TEST(SystemReachabilitySource, StartsAndStopsWithoutDelivering) {
  // Whatever this machine's network: a reading in range, and a watcher that
  // starts (or declines, where netlink is not allowed) and stops cleanly.
  auto source = routes::makeSystemSource();
  auto reading = source->read();
  EXPECT_GE(reading.status, NotReachable);
  EXPECT_LE(reading.status, ReachableViaWWAN);
  (void)source->start([](ReachabilityReading) {});
  source->stop();
  source->stop();
}

}  // namespace
