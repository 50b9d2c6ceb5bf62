// The chat screen (the real ChatViewController, its rows and its queue) over
// a conversation of 10,000 stored messages, twice: texts with time rows, and
// every kind mixed (text, picture, video, place, voice):
//
// - open: from the push to the first frame drawn with the newest 20, on the
//   wall clock (printed; no goal);
// - pages: each pull-down until its rows are in the table, in the processor
//   time of the two threads that do a page's work (the screen's queue and
//   the main thread), on two more screens on the chat: a page of one that
//   holds at most its first thousand rows (opened again when it gets there)
//   against one of the last fifty pages of the other, grown to the whole
//   history; in rounds of one page of each back to back, and the ratio the
//   median of the rounds' own ratios;
// - scroll: steps of 20 points at the top, the middle and the end of the
//   whole list, each the scroll and its layout with cell reuse, in the main
//   thread's processor time; in rounds of 20 steps at each position back to
//   back, and each ratio the median of the rounds' own ratios;
// - cells: every cell the table made in the run, against the most visible
//   at once (texts: visible + 4; mixed kinds: per identifier, most visible
//   at once + 1).
//
// Every thread of the program runs on one processor (the one it starts on),
// so that both sides of a round meet the same processor.
//
// "--messages=N" sets the history (10,000), "--steps=N" the steps per
// position (300). The last line is the goal's ratio.
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../BenchHome.h"
#include "../ui/BenchGoals.h"
#include "ChatScreenHost.h"
#include "chat/cells/VQChatViewCell.h"
#include "chat/screen/ChatViewController.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedObject.h"
#include "platform/services/InstantMessagingClient.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "support/UITableViewTestApi.h"

namespace {

using platform::RunLoop;
using Clock = std::chrono::steady_clock;

constexpr CGFloat kStep = 20;
constexpr int kStepsPerRound = 20;
constexpr int kSpareCells = 4;
constexpr double kGrowthAllowed = 1.5;
constexpr std::size_t kFirstRows = 1000;
constexpr std::size_t kLastPages = 50;

double since(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// The main thread's processor time, in microseconds.
double threadMicros() {
  return bench::threadSeconds() * 1e6;
}

// Message i of `chatter`: every third one more than a minute after the one
// before, so about a third of the rows are time rows.
void storeHistory(const std::string& chatter, int count, bool mixed) {
  auto client = InstantMessagingClient::shared();
  const double newest = NSDate::now().timeIntervalSince1970() - 3600;
  double at = newest - 40.0 * count;
  for (int i = 0; i < count; ++i) {
    at += i % 3 == 0 ? 90 : 5;
    im::IMBodyData body;
    body.kind = mixed ? 1 + i % 5 : im::IMBodyData::Text;
    std::string text = "第 " + std::to_string(i) + " 条：宿舍热水器坏了，";
    for (int k = 0; k <= i % 4; ++k) text += "请尽快安排师傅上门维修，谢谢！";
    body.text = text;
    body.size = body.thumbnailSize = {120, 90};
    body.duration = 1 + i % 30;
    body.latitude = 39.99;
    body.longitude = 116.31;
    body.address = "北华理工大学图书馆";
    body.downloadState = body.thumbnailDownloadState = im::kDownloadSucceeded;
    const bool own = i % 2 == 1;
    auto message = im::IMMessage::make(chatter, {im::IMMessageBody::withData(body)});
    message->setRouting("bench-" + chatter + "-" + std::to_string(i), own ? "bench" : chatter,
                        own ? chatter : "bench", chatter, static_cast<std::int64_t>(at * 1000));
    message->setDeliveryState(im::kDeliveryDelivered);
    message->setIsReadAcked(true);
    message->setIsRead(true);
    client->insertMessage(message);
  }
}

struct Run {
  std::string name;
  double openMicros = 0;
  std::vector<double> firstPages;  // while the list holds its first thousand rows
  std::vector<double> lastPages;
  std::vector<double> pageRatios;  // each round's last / first
  int shortOpenings = 0;
  double scrollMicros[3] = {0, 0, 0};  // the median round's mean step
  // Each round's end/top and middle/top.
  std::vector<double> endRatios;
  std::vector<double> middleRatios;
  std::size_t rows = 0;
  std::size_t messages = 0;
  std::size_t cellsMade = 0;
  std::size_t visibleMost = 0;
  // Per identifier: cells made, most visible at once.
  std::map<std::string, std::pair<std::size_t, std::size_t>> byIdentifier;
  int offStep = 0;
};

// One pull-down on `chat` until its rows are in the table. The page's work
// is the screen's queue's and the main thread's: each thread's own
// processor time, the queue's read by jobs around it.
double pageMicros(ChatViewController& chat) {
  const auto before = chat.messages().size();
  double queueStart = 0, queueEnd = 0;
  chat.messageQueue().async([&queueStart] { queueStart = threadMicros(); });
  chat.messageQueue().waitUntilIdle();
  const double mainStart = threadMicros();
  chat.pullDownToRefresh();
  bench::runChatUntil(chat, [&] { return chat.messages().size() > before; });
  chat.tableView()->layoutIfNeeded();
  const double mainMicros = threadMicros() - mainStart;
  chat.messageQueue().async([&queueEnd] { queueEnd = threadMicros(); });
  chat.messageQueue().waitUntilIdle();
  return mainMicros + queueEnd - queueStart;
}

// The chat screen on `chatter` in a window of its own, its first page in.
struct OpenChat {
  bench::ChatScreenHost host;
  std::shared_ptr<ChatViewController> chat;

  static OpenChat open(const std::string& chatter) {
    OpenChat opened{bench::ChatScreenHost::make(), std::make_shared<ChatViewController>()};
    opened.chat->initWithChatter(chatter, false);
    opened.host.navigation->pushViewController(opened.chat, false);
    bench::runChatUntil(*opened.chat, [&] { return !opened.chat->messages().empty(); });
    opened.host.window->layoutIfNeeded();
    return opened;
  }
};

// Pages on two more screens on the chat: one grows untimed to fifty pages
// short of the whole history, and its last pages alternate with pages of
// another that holds at most its first thousand rows (opened again when it
// gets there), so that a burst of load on a shared machine reaches both
// sides of a round alike. Both are opened after the screen measured above:
// the first chat screen of a process costs the main thread some 0.7 ms more
// a page all its life, at any length of list, and would tip the ratio.
void measurePages(const std::string& chatter, std::size_t whole, Run& run) {
  auto longer = OpenChat::open(chatter);
  auto& chat = *longer.chat;
  const auto pagesLeft = [&] {
    const auto loaded = chat.messages().size();
    return loaded >= whole ? 0
                           : (whole - loaded + ChatViewController::kPageSize - 1) /
                                 ChatViewController::kPageSize;
  };
  while (pagesLeft() > kLastPages) {
    const auto before = chat.messages().size();
    chat.pullDownToRefresh();
    bench::runChatUntil(chat, [&] { return chat.messages().size() > before; });
    chat.tableView()->layoutIfNeeded();
    if (chat.messages().size() == before) return;
  }
  std::optional<OpenChat> recent;
  std::size_t added = 0;  // rows the recent side's last page added
  const auto times =
      bench::inRounds(static_cast<int>(pagesLeft()), 2, [&](std::size_t side) -> double {
        auto& screen = side == 1 ? chat : [&]() -> ChatViewController& {
          if (!recent || recent->chat->dataSource().size() + added > kFirstRows ||
              recent->chat->messages().size() >= whole) {
            recent.reset();
            recent = OpenChat::open(chatter);
            ++run.shortOpenings;
          }
          return *recent->chat;
        }();
        const auto rows = screen.dataSource().size();
        const auto before = screen.messages().size();
        const double micros = pageMicros(screen);
        if (screen.messages().size() == before) return -1;
        if (side == 0) added = screen.dataSource().size() - rows;
        return micros;
      });
  run.firstPages = times[0];
  run.lastPages = times[1];
  run.pageRatios = bench::roundRatios(times[1], times[0]);
}

Run measure(const std::string& chatter, int count, int steps, bool mixed) {
  Run run;
  run.name = mixed ? "every kind" : "texts";
  storeHistory(chatter, count, mixed);
  auto [window, navigation] = bench::ChatScreenHost::make();
  platform::UIDriver driver(window);

  auto chat = std::make_shared<ChatViewController>();
  chat->initWithChatter(chatter, false);
  auto start = Clock::now();
  navigation->pushViewController(chat, false);
  bench::runChatUntil(*chat, [&] { return chat->messages().size() >= 20; });
  window->layoutIfNeeded();
  driver.shot();
  run.openMicros = since(start);

  auto& table = *chat->tableView();
  std::set<std::shared_ptr<UIView>> cells;
  std::map<std::string, std::set<std::shared_ptr<UIView>>> cellsById;
  const auto countCells = [&] {
    std::map<std::string, std::size_t> visibleById;
    const auto visible = UITableViewTestApi::visibleCells(table);
    for (const auto& cell : visible) {
      cells.insert(cell);
      cellsById[cell->reuseIdentifier()].insert(cell);
      ++visibleById[cell->reuseIdentifier()];
    }
    run.visibleMost = std::max(run.visibleMost, visible.size());
    for (const auto& [id, n] : visibleById) {
      auto& entry = run.byIdentifier[id];
      entry.second = std::max(entry.second, n);
    }
  };
  countCells();

  while (chat->messages().size() < static_cast<std::size_t>(count)) {
    const auto before = chat->messages().size();
    chat->pullDownToRefresh();
    bench::runChatUntil(*chat, [&] { return chat->messages().size() > before; });
    table.layoutIfNeeded();
    if (chat->messages().size() == before) break;
    countCells();
  }

  table.layoutIfNeeded();
  const CGFloat bottom = std::max<CGFloat>(0, table.contentSize().height - table.bounds().height());
  const CGFloat sweep = kStep * steps;
  const CGFloat starts[] = {0, std::max<CGFloat>(0, bottom / 2 - sweep / 2),
                            std::max<CGFloat>(0, bottom - sweep)};
  // Rounds of kStepsPerRound steps at each position, back to back, each
  // position going on from where its last round ended.
  int done[3] = {0, 0, 0};
  const int rounds = std::max(1, steps / kStepsPerRound);
  const auto times = bench::inRounds(rounds, 3, [&](std::size_t position) {
    table.setContentOffset({0, std::min(bottom, starts[position] + kStep * done[position])});
    table.layoutIfNeeded();
    countCells();
    double micros = 0;
    for (int s = 0; s < kStepsPerRound; ++s) {
      const CGFloat y = std::min(bottom, starts[position] + kStep * ++done[position]);
      const double t0 = threadMicros();
      table.setContentOffset({0, y});
      table.layoutIfNeeded();
      micros += threadMicros() - t0;
      if (table.contentOffset().y != y) ++run.offStep;
      countCells();
    }
    return micros / kStepsPerRound;
  });
  for (int position = 0; position < 3; ++position) {
    run.scrollMicros[position] = bench::median(times[position]);
  }
  run.endRatios = bench::roundRatios(times[2], times[0]);
  run.middleRatios = bench::roundRatios(times[1], times[0]);
  run.rows = chat->dataSource().size();
  run.messages = chat->messages().size();
  run.cellsMade = cells.size();
  for (const auto& [id, made] : cellsById) run.byIdentifier[id].first = made.size();
  cells.clear();
  cellsById.clear();
  navigation.reset();
  window.reset();
  chat.reset();
  measurePages(chatter, static_cast<std::size_t>(count), run);
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  int count = 10'000;
  int steps = 300;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--messages=", 11) == 0)
      count = std::max(100, std::atoi(argv[i] + 11));
    if (std::strncmp(argv[i], "--steps=", 8) == 0) steps = std::max(5, std::atoi(argv[i] + 8));
  }
  // Before the chat client, the screens and their queues start their threads.
  bench::keepOnOneProcessor();
  const auto home = bench::privateHome("chat-bench");
  auto& loop = RunLoop::main();
  loop.useManualClockForTesting();
  std::vector<Run> runs;
  {
    auto client = InstantMessagingClient::shared();
    bool registered = false, loggedIn = false;
    client->registerNewAccount("bench", "135790", [&](auto&, auto&, auto&) { registered = true; });
    loop.runUntil([&] { return registered; }, 10);
    client->asyncLogin("bench", "135790", [&](auto&, const IMError& e) { loggedIn = !e; });
    loop.runUntil([&] { return loggedIn; }, 10);
    loop.advance(1);
    if (!loggedIn) {
      std::fprintf(stderr, "the bench account could not log in\n");
      return 1;
    }
    runs.push_back(measure("kefu1001", count, steps, false));
    runs.push_back(measure("kefu2002", count, steps, true));
    platform::endSharedObjects();
  }
  std::filesystem::remove_all(home);

  bool met = true;
  std::string summary;
  const char* positions[] = {"top", "middle", "end"};
  for (const auto& run : runs) {
    std::printf("%s: %zu messages in %zu rows; open %.1f ms\n", run.name.c_str(), run.messages,
                run.rows, run.openMicros / 1000);
    const double pageRatio = bench::median(run.pageRatios);
    std::printf(
        "  pages (processor time): first thousand rows median %.0f µs (%zu pages, %d openings),"
        " last %zu pages median %.0f µs, in %zu rounds, ratio %.2f (median round)\n",
        bench::median(run.firstPages), run.firstPages.size(), run.shortOpenings,
        run.lastPages.size(), bench::median(run.lastPages), run.pageRatios.size(), pageRatio);
    for (int p = 0; p < 3; ++p) {
      std::printf("  scroll %s: median round %.1f µs per %.0f-point step (main-thread processor)\n",
                  positions[p], run.scrollMicros[p], kStep);
    }
    const double endRatio = bench::median(run.endRatios);
    const double middleRatio = bench::median(run.middleRatios);
    bool cellsMet = true;
    if (run.name == "texts") {
      cellsMet = run.cellsMade <= run.visibleMost + kSpareCells;
      std::printf("  cells made %zu, visible at most %zu (goal <= visible + %d)\n", run.cellsMade,
                  run.visibleMost, kSpareCells);
    } else {
      for (const auto& [id, entry] : run.byIdentifier) {
        std::printf("  %s: made %zu, visible at most %zu\n", id.c_str(), entry.first, entry.second);
        cellsMet = cellsMet && entry.first <= entry.second + 1;
      }
    }
    const bool ok = pageRatio <= kGrowthAllowed && endRatio <= kGrowthAllowed &&
                    middleRatio <= kGrowthAllowed && cellsMet && run.offStep == 0 &&
                    run.messages == static_cast<std::size_t>(count);
    met = met && ok;
    char line[256];
    std::snprintf(line, sizeof line,
                  "%s open %.1f ms, pages last/first %.2f, scroll end/top %.2f"
                  " middle/top %.2f, cells %s; ",
                  run.name.c_str(), run.openMicros / 1000, pageRatio, endRatio, middleRatio,
                  cellsMet ? "within" : "over");
    summary += line;
  }
  std::printf("goal chat (ratios <= %.1f): %s%s\n", kGrowthAllowed, summary.c_str(),
              met ? "met" : "not met");
  return 0;
}
