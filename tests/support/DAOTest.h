// DAOTest: RequestTest for the app's data-access objects. Its screen is the
// delegate of every object the test makes, so a request's progress views go
// into the screen's view, and it notes every report in order.
//
//   class SchoolTest : public DAOTest {};
//   TEST_F(SchoolTest, X) {
//     server.reply("getSchoolList", dao_replies::body({{"code", "0"}}));
//     make<SchoolDAO>()->loadData();
//     waitForReports(1);
//     EXPECT_EQ(lastReport().kind, "finish");
//   }
//
// `walk` answers one function with each reply of a table in turn and checks
// the report each one gives:
//
//   walk("getSchoolList", {{"refused", dao_replies::body({{"code", "1"}}), {"fail", nullptr}}},
//        [&] { dao->loadData(); });
//
// Ownership: gtest makes one per test; the screen is shared with the objects'
// weak delegate slots. Thread: main.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/TLBaseDAO.h"
#include "platform/foundation/NSObject.h"
#include "platform/ui/UIViewController.h"
#include "support/FakeServer.h"
#include "support/RequestFixture.h"

// Replies the tests of data-access objects give.
namespace dao_replies {
// A reply with `reply` as its JSON body.
inline FakeServer::Reply body(const nlohmann::json& reply) {
  return FakeServer::Reply::json(reply.dump());
}
// The connection closes after the request, with no reply.
inline FakeServer::Reply dropped() {
  FakeServer::Reply reply;
  reply.fault = FakeServer::Fault::DisconnectAfterRequest;
  return reply;
}
}  // namespace dao_replies

// Notes every report of the data-access objects it is the delegate of, in
// order: as a plain object (DAORecorder) or as a screen (DAOReportScreen), in
// whose view the requests' progress views go.
template <class Base>
class DAOReports : public Base, public DAODelegate {
 public:
  using Base::Base;
  struct Report {
    std::string kind;  // "finish" or "fail"
    nlohmann::json userInfo;
    bool operator==(const Report&) const = default;
  };
  void didFinishDAO(TLBaseDAO&, const nlohmann::json& userInfo) override {
    reports.push_back({"finish", userInfo});
  }
  void didFailDAO(TLBaseDAO&, const nlohmann::json& userInfo) override {
    reports.push_back({"fail", userInfo});
  }
  std::vector<Report> reports;
};
using DAORecorder = DAOReports<NSObject>;
using DAOReportScreen = DAOReports<UIViewController>;

class DAOTest : public RequestTest {
 protected:
  // One row of a walk: the server's answer and the report it must give.
  struct ReplyCase {
    const char* name;
    FakeServer::Reply reply;
    DAOReportScreen::Report expected;
  };

  template <class DAO>
  std::shared_ptr<DAO> make() {
    auto dao = std::make_shared<DAO>();
    dao->setDelegate(screen);
    return dao;
  }
  // Runs the loop until the screen holds `count` reports.
  void waitForReports(std::size_t count) {
    ASSERT_TRUE(waitFor([&] { return screen->reports.size() >= count; }));
  }
  bool waitForRequests(std::size_t count) {
    return waitFor([&] { return server.requestCount() >= count; });
  }
  // Answers `functionId` with each case's reply in turn, sends once per case
  // through `send` and checks the report it gives.
  template <class Send>
  void walk(const char* functionId, const std::vector<ReplyCase>& cases, Send send) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      server.reply(functionId, c.reply);
      const auto before = screen->reports.size();
      send();
      waitForReports(before + 1);
      EXPECT_EQ(lastReport(), c.expected);
    }
  }
  const DAOReportScreen::Report& lastReport() const { return screen->reports.back(); }
  nlohmann::json lastBody() const { return server.requests().back().bodyJSON(); }

  std::shared_ptr<DAOReportScreen> screen = std::make_shared<DAOReportScreen>();
};
