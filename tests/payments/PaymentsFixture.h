// The payment tests' stage: a fake application server, a screen that is the
// delegate of the requests under test and notes every report, the log
// lines written meanwhile, and helpers to wait for replies through the run
// loop (never by sleeping).
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/TLBaseDAO.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/net/CookieJar.h"
#include "platform/net/HTTPClient.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"
#include "support/FakeServer.h"
#include "support/RequestFixture.h"
#include "support/ViewTexts.h"

namespace payments_test {

using nlohmann::json;

// A screen that is a request's delegate, so the request's progress views
// go into its view; it notes every report in order.
class RecordingScreen : public UIViewController, public DAODelegate {
 public:
  using UIViewController::UIViewController;
  struct Report {
    std::string kind;  // "finish" or "fail"
    json userInfo;
    bool operator==(const Report&) const = default;
  };
  void didFinishDAO(TLBaseDAO&, const json& userInfo) override {
    reports.push_back({"finish", userInfo});
  }
  void didFailDAO(TLBaseDAO&, const json& userInfo) override {
    reports.push_back({"fail", userInfo});
  }
  std::vector<Report> reports;
};

inline std::vector<std::string>& logLines() {
  static std::vector<std::string> lines;
  return lines;
}

using test_support::loadingTexts;

class PaymentsTest : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    logLines().clear();
    platform::setLogSinkForTesting([](std::string_view line) { logLines().emplace_back(line); });
  }
  void TearDown() override {
    platform::setLogSinkForTesting(nullptr);
    RequestTest::TearDown();
  }

  template <class DAO>
  std::shared_ptr<DAO> make() {
    auto dao = std::make_shared<DAO>();
    dao->setDelegate(screen);
    return dao;
  }
  // Runs the loop until the screen holds `count` reports.
  void waitForReports(std::size_t count) {
    ASSERT_TRUE(
        platform::RunLoop::main().runUntil([&] { return screen->reports.size() >= count; }, 10));
  }
  bool waitForRequests(std::size_t count) {
    return platform::RunLoop::main().runUntil([&] { return server.requestCount() >= count; }, 10);
  }
  const RecordingScreen::Report& lastReport() const { return screen->reports.back(); }
  // Whether any log line or any request body so far holds `text`.
  bool anywhere(std::string_view text) const {
    for (const auto& line : logLines()) {
      if (line.find(text) != std::string::npos) return true;
    }
    for (const auto& request : server.requests()) {
      if (request.body.find(text) != std::string::npos ||
          request.target.find(text) != std::string::npos) {
        return true;
      }
    }
    return false;
  }

  std::shared_ptr<RecordingScreen> screen = std::make_shared<RecordingScreen>();
};

}  // namespace payments_test
