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
#include "support/DAOTest.h"
#include "support/FakeServer.h"
#include "support/ViewTexts.h"

namespace payments_test {

using nlohmann::json;

using RecordingScreen = DAOReportScreen;

inline std::vector<std::string>& logLines() {
  static std::vector<std::string> lines;
  return lines;
}

using test_support::loadingTexts;

class PaymentsTest : public DAOTest {
 protected:
  void SetUp() override {
    DAOTest::SetUp();
    logLines().clear();
    platform::setLogSinkForTesting([](std::string_view line) { logLines().emplace_back(line); });
  }
  void TearDown() override {
    platform::setLogSinkForTesting(nullptr);
    DAOTest::TearDown();
  }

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
};

}  // namespace payments_test
