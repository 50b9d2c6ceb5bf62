// The forum tests' stage: a fake application server, a screen that is the
// delegate of the requests under test and notes every report in order, and
// a wait for replies through the run loop (never by sleeping).
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/TLBaseDAO.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIViewController.h"
#include "support/FakeServer.h"
#include "support/RequestFixture.h"

namespace forum_test {

using nlohmann::json;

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

inline FakeServer::Reply body(const json& reply) {
  return FakeServer::Reply::json(reply.dump());
}
inline FakeServer::Reply dropped() {
  FakeServer::Reply reply;
  reply.fault = FakeServer::Fault::DisconnectAfterRequest;
  return reply;
}

class ForumRequestTest : public RequestTest {
 protected:
  template <class DAO>
  std::shared_ptr<DAO> make() {
    auto dao = std::make_shared<DAO>();
    dao->setDelegate(screen);
    return dao;
  }
  void waitForReports(std::size_t count) {
    ASSERT_TRUE(waitFor([&] { return screen->reports.size() >= count; }));
  }
  const RecordingScreen::Report& lastReport() const { return screen->reports.back(); }
  json lastBody() const { return server.requests().back().bodyJSON(); }

  std::shared_ptr<RecordingScreen> screen = std::make_shared<RecordingScreen>();
};

}  // namespace forum_test
