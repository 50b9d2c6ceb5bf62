// The timetable ("课程表") opened on a week of 500 courses, the term list
// and the week served by a loopback server: from the push until the week's
// blocks are on the grid and its frame is drawn. Each open is a process of
// its own (this program, started again with --open), the first timetable of
// its launch, once a first screen has been drawn as the app's start draws
// one. The main loop is driven as the desktop window drives it, and what
// counts is its longest pass with its frame drawn (see MainLoopPasses): the
// push, each reply handled, the layout and the frame after each, on the
// processor and the wall clock. The goal: in the slowest open, that pass
// <= 16 ms on both. Usage: PROGRAM [--opens N] (8)
//
// Thread: main; the server answers on its own threads.
#include <httplib.h>
#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "../BenchHome.h"
#include "../MainLoopPasses.h"
#include "../ui/BenchGoals.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/CurlLibrary.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/net/HTTPClient.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "schedule/CurriculumView.h"
#include "schedule/ScheduleListDAO.h"
#include "schedule/ScheduleViewController.h"

namespace {

using nlohmann::json;
using platform::RunLoop;

constexpr int kCourses = 500;
// The grid's slots: seven weekdays of twelve periods.
constexpr std::size_t kSlots = 7 * 12;

// One term, the week the timetable opens on inside it.
std::string termsReply() {
  return json({{"code", "0"},
               {"classScheduleItems",
                {{{"id", 11},
                  {"name", "2026-2027学年第一学期"},
                  {"startTime", "2026-08-31"},
                  {"endTime", "2027-01-17"}}}}})
      .dump();
}

// Courses on every weekday and period of the grid, one or two periods
// long, with names and rooms of varied length, as a busy term has.
std::string weekReply() {
  static const char* const names[] = {"高等数学A",      "大学英语（三）",  "线性代数",
                                      "数据结构与算法", "大学物理实验",    "中国近现代史纲要",
                                      "体育",           "概率论与数理统计"};
  json items = json::array();
  for (int i = 0; i < kCourses; ++i) {
    std::string section(12, '0');
    const int period = (i * 5) % 12;
    section[static_cast<std::size_t>(period)] = '1';
    if (i % 2 == 0 && period + 1 < 12) section[static_cast<std::size_t>(period) + 1] = '1';
    std::string dayWeek(7, '0');
    dayWeek[static_cast<std::size_t>(i % 7)] = '1';
    const std::string name = names[i % 8] + std::string(i % 3 == 0 ? "（实验班）" : "");
    items.push_back({{"id", 1000 + i},
                     {"schoolId", 1},
                     {"name", name},
                     {"teacher", "王老师"},
                     {"addr", "教" + std::to_string(1 + i % 6) + "-" + std::to_string(100 + i)},
                     {"section", section},
                     {"dayWeek", dayWeek},
                     {"weeks", "1111111111111111"},
                     {"gradeId", 11},
                     {"selectNum", 30 + i % 50},
                     {"selectStatus", 1},
                     {"weekDes", "1-16周"},
                     {"color", i % 2 ? "#3a7bd5" : "#e67e22"}});
  }
  return json({{"code", "0"}, {"classScheduleItems", items}, {"count", kCourses}}).dump();
}

class TimetableServer {
 public:
  TimetableServer() : terms_(termsReply()), week_(weekReply()) {
    const auto answer = [this](const httplib::Request& request, httplib::Response& response) {
      const bool terms = request.path.find("getClassSchoolTerm") != std::string::npos;
      response.set_content(terms ? terms_ : week_, "application/json");
    };
    server_.Get(R"(/ugw-web/.*)", answer);
    server_.Post(R"(/ugw-web/.*)", answer);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~TimetableServer() {
    server_.stop();
    thread_.join();
  }
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  const std::string terms_;
  const std::string week_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// In a process of its own (--open): the timetable opened once. Prints its
// longest pass for the program that started it.
int openOnce() {
  RunLoop::main().useManualClockForTesting();
  TimetableServer server;
  platform::Settings::setForTesting(
      {{platform::Settings::kServerBaseURL, server.origin() + "/ugw-web/"}});
  platform::Renderer renderer;
  auto shown = bench::showFirstScreen(renderer, "校园生活 Campus 2026");
  auto& window = shown.window;
  auto& navigation = shown.navigation;

  auto timetable = std::make_shared<ScheduleViewController>();
  bench::PassFigures figures;
  {
    bench::MainLoopPasses passes(window.get(), renderer);
    passes.pass([&] { navigation->pushViewController(timetable, false); });
    const auto weekIn = [&] {
      return timetable->scheduleListDAO() &&
             timetable->scheduleListDAO()->courses().size() >= static_cast<std::size_t>(kCourses);
    };
    passes.until(weekIn);
    passes.untilSettled();
    figures = passes.figures();
    // The week's courses cover every slot of the grid, each topped by one.
    figures.complete = weekIn() && timetable->blocks().size() == kSlots;
  }
  navigation->popViewControllerAnimated(false);
  timetable.reset();
  RunLoop::main().advance(3);
  window.reset();
  platform::endSharedObjects();
  platform::Settings::setForTesting(json::object());
  bench::printForParent("open", figures);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // As the app's main does first: the network library opens beside the
  // main thread, so no measured pass pays for mapping it.
  const std::jthread curlLoading = platform::CurlLibrary::loadInBackground();
  const std::jthread cryptoReady = platform::crypto::prepareInBackground();
  if (argc == 2 && std::strcmp(argv[1], "--open") == 0) return openOnce();
  const auto opens = bench::countOption(argc, argv, "--opens", 8, 1);
  if (!opens) return 2;
  const auto home = bench::privateHome("timetable-bench");
  const auto children = bench::passesInTheirOwnProcesses(
      *opens, "--open", "open", "open of " + std::to_string(kCourses) + " courses");
  std::filesystem::remove_all(home);
  bench::printPassGoal(
      "timetable of " + std::to_string(kCourses) + " courses opened in a fresh process", children);
  return 0;
}
