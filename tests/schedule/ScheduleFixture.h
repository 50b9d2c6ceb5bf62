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
#include "support/DAOTest.h"
#include "support/FakeServer.h"

namespace schedule_test {

using nlohmann::json;

using RecordingScreen = DAOReportScreen;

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

class ScheduleRequestTest : public DAOTest {
 protected:
  static FakeServer::Reply reply(const json& body) { return dao_replies::body(body); }
};

}  // namespace schedule_test
