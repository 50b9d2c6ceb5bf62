// The reachability watch: what it answers, what it reports when started and
// when the network changes, and its status texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/CheckNetwork.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/net/Reachability.h"

namespace {

class CheckNetworkTest : public testing::Test {
 protected:
  void SetUp() override {
    // A remote server, so the monitors follow the source rather than the loopback rule.
    platform::Settings::setForTesting(
        {{platform::Settings::kServerBaseURL, "https://campus.example.edu/ugw-web/"}});
    Reachability::setSourceForTesting(source);
  }
  void TearDown() override {
    Reachability::resetForTesting();
    platform::Settings::setForTesting(nlohmann::json::object());
  }
  // Lets a change of the source reach the monitors on the main loop.
  static void deliver() {
    platform::RunLoop::main().runUntil([] { return platform::RunLoop::main().isIdle(); }, 5);
  }

  std::shared_ptr<FakeReachabilitySource> source =
      std::make_shared<FakeReachabilitySource>(ReachabilityReading{ReachableViaWiFi, false});
};

TEST_F(CheckNetworkTest, StatusTextTable) {
  const std::vector<std::pair<std::pair<int, bool>, std::string>> cases = {
      {{0, false}, "Access Not Available"},
      {{0, true}, "Access Not Available"},
      {{1, false}, "Reachable WiFi"},
      {{1, true}, "Reachable WiFi, Connection Required"},
      {{2, false}, "Reachable WWAN"},
      {{2, true}, "Reachable WWAN, Connection Required"},
      {{7, false}, ""},
  };
  for (const auto& [in, text] : cases) {
    EXPECT_EQ(CheckNetwork::statusText(in.first, in.second), text) << in.first << in.second;
  }
}

TEST_F(CheckNetworkTest, StatusesFollowTheNetwork) {
  auto check = CheckNetwork::sharedCheckNetwork();
  EXPECT_EQ(check, CheckNetwork::sharedCheckNetwork());
  const std::vector<std::pair<NetworkStatus, std::pair<int, int>>> cases = {
      {ReachableViaWiFi, {1, 1}}, {ReachableViaWWAN, {2, 0}}, {NotReachable, {0, 0}}};
  for (const auto& [status, expected] : cases) {
    source->setStatusForTesting(status);
    deliver();
    EXPECT_EQ(check->internetConnectionStatus(), expected.first) << status;
    EXPECT_EQ(check->localWiFiStatus(), expected.second) << status;
  }
}

TEST_F(CheckNetworkTest, StartingReportsEachMonitorAndChangesReachTheTarget) {
  struct Target : NSObject {
    std::vector<std::pair<std::string, int>> reports;
  };
  auto target = std::make_shared<Target>();
  auto check = CheckNetwork::sharedCheckNetwork();
  check->startNotificationWithTarget(target, [](NSObject& t, const std::string& text, int status) {
    static_cast<Target&>(t).reports.emplace_back(text, status);
  });
  ASSERT_EQ(target->reports.size(), 3u);  // host, internet, local Wi-Fi
  for (const auto& report : target->reports) {
    EXPECT_EQ(report, (std::pair<std::string, int>{"Reachable WiFi", 1}));
  }
  target->reports.clear();
  source->setStatusForTesting(NotReachable, true);
  deliver();
  ASSERT_FALSE(target->reports.empty());
  EXPECT_LE(target->reports.size(), 3u);
  for (const auto& report : target->reports) {
    EXPECT_EQ(report, (std::pair<std::string, int>{"Access Not Available", 0}));
  }
}

}  // namespace
