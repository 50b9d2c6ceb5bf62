// The schedule tests' stage: the fake application server, a screen that is
// the delegate of the requests under test and notes every report, and a
// course record in the reply's form.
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

namespace schedule_test {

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

// A course as the server sends it.
inline json course(long long id, const char* name, const char* section, const char* dayWeek,
                   long long selectStatus = 1) {
  return {{"id", id},
          {"schoolId", 1},
          {"name", name},
          {"teacher", "王老师"},
          {"addr", "教三-201"},
          {"section", section},
          {"dayWeek", dayWeek},
          {"weeks", "1111111111"},
          {"gradeId", 12},
          {"selectNum", 30},
          {"selectStatus", selectStatus},
          {"weekDes", "1-10周"},
          {"color", "#3a7bd5"}};
}

inline json page(const json& courses, long long count) {
  return {{"code", "0"}, {"classScheduleItems", courses}, {"count", count}};
}

class ScheduleRequestTest : public RequestTest {
 protected:
  template <class DAO>
  std::shared_ptr<DAO> make() {
    auto dao = std::make_shared<DAO>();
    dao->setDelegate(screen);
    return dao;
  }
  void waitForReports(std::size_t count) {
    ASSERT_TRUE(
        platform::RunLoop::main().runUntil([&] { return screen->reports.size() >= count; }, 10));
  }
  bool waitForRequests(std::size_t count) {
    return platform::RunLoop::main().runUntil([&] { return server.requestCount() >= count; }, 10);
  }
  static FakeServer::Reply reply(const json& body) { return FakeServer::Reply::json(body.dump()); }

  std::shared_ptr<RecordingScreen> screen = std::make_shared<RecordingScreen>();
};

}  // namespace schedule_test
