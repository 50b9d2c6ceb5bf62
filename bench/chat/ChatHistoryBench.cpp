// Opening the customer-service chat cold over a long stored history against
// a short one: 100,000 stored messages and 10, the newest three of the
// peer's not read yet in both; and the main loop's longest pass in that
// open and while a batch of 1,000 or of 5,000 messages waiting offline
// arrives.
//
// Each open is a fresh launch (every shared object ended and made again):
// the chat account logs in, which opens its store from disk (its call
// starts decoding the chat's pictures ahead, as the service centre's
// connect flow does before its login), and the real
// ChatViewController is made for "kefu1001" and pushed as the service
// centre shows it, until its first frame is drawn with the newest messages.
// On the way the screen marks the conversation read (as it is made, as it
// appears and once its first page is in) and reads its first page on its
// queue. The figure is the main thread's processor time over the login and
// the open, the wall time printed beside it; the histories are opened in
// rounds, one open of each back to back, and the ratio is the median of
// the rounds' own ratios. Between opens the three newest are marked unread
// again, so every open has the same marking to do.
//
// The main loop is driven as the desktop window drives it, and what counts
// is its longest pass with its frame: the input it handles (the login, the
// push), what it runs then and the frame it draws when the window changed,
// on the processor and the wall clock, while the screen's queue runs beside
// it as in the app; see MainLoopPasses. The goal is judged on the slowest
// stretch.
// - The 100,000-message open, cold: the first chat screen of a process,
//   once a first screen of text and pictures has been drawn as the app's
//   start draws one. Each is a process of its own (this program, started
//   again with --cold-open), and the slowest of them counts. The warm opens
//   of the long history above give theirs too.
// - The offline batches: the peer sends 1,000 (or 5,000) messages while the
//   account is logged off; the account logs in and the chat screen is
//   pushed at the login's answer, as the service centre does, so the batch
//   arrives while it shows. From the login until the screen holds every
//   message and the loop has nothing left to run. Each round is a process
//   of its own (--offline-batch=N --round=R), the first chat screen of its
//   launch; the slowest round counts.
//
// "--opens=N" sets the rounds of opens (25), "--messages=N" the long
// history (100,000), "--cold-opens=N" the first opens (8), "--batches=N"
// the offline rounds of each size (8). Each goal has its line; the last
// line gives them all: the median round's open over the long history /
// over the short one <= 1.2, and each longest pass <= 16 ms.
#include <limits.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "../BenchHome.h"
#include "../MainLoopPasses.h"
#include "../ui/BenchGoals.h"
#include "ChatScreenHost.h"
#include "chat/ChatOpeningPictures.h"
#include "chat/screen/ChatViewController.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/CurlLibrary.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedObject.h"
#include "platform/graphics/UIImage.h"
#include "platform/services/IMConversation.h"
#include "platform/services/IMService.h"
#include "platform/services/IMStore.h"
#include "platform/services/InstantMessagingClient.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UIWindow.h"

namespace {

using platform::RunLoop;
using Clock = std::chrono::steady_clock;

constexpr double kGoalRatio = 1.2;
constexpr int kUnreadAtTheEnd = 3;
// The offline batches: a thousand, and five thousand.
constexpr int kOfflineBatches[] = {1'000, 5'000};
constexpr const char* kLongAccount = "history-long";
constexpr const char* kBatchAccount = "offline-batch";
constexpr const char* kPassword = "135790";
const char* const kPeer = im::IMService::kCustomerServicePeer;
// The manual clock's time at the program's start.
constexpr double kFirstLaunch = 1'700'000'000.0;

double threadMillis() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double millisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The login's call is the input of a pass of `passes`, when given, as a
// tap's would be; `answered` runs in the login's answer. As the service
// centre's connect flow does before its login, the call starts decoding
// the chat's pictures ahead.
bool logIn(const std::string& account, bench::MainLoopPasses* passes = nullptr,
           const std::function<void()>& answered = {}) {
  auto& loop = RunLoop::main();
  auto client = InstantMessagingClient::shared();
  bool done = false, loggedIn = false;
  const auto call = [&] {
    chat::decodeOpeningPicturesAhead();
    client->asyncLogin(account, kPassword, [&](auto&, const IMError& e) {
      done = true;
      loggedIn = !e;
      if (loggedIn && answered) answered();
    });
  };
  if (passes) {
    passes->pass(call);
    passes->until([&] { return done; });
  } else {
    call();
    loop.runUntil([&] { return done; }, 30);
  }
  return loggedIn;
}

bool registerAccount(const std::string& account) {
  bool registered = false;
  InstantMessagingClient::shared()->registerNewAccount(
      account, kPassword, [&](auto&, auto&, auto&) { registered = true; });
  RunLoop::main().runUntil([&] { return registered; }, 30);
  return registered;
}

std::string idOf(const std::string& account, int i) {
  return account + "-" + std::to_string(i);
}

// A third of a history's messages are ours.
bool isOwn(int i) {
  return i % 3 == 0;
}

// The ids of the peer's newest three in a history of `count`.
std::vector<std::string> unreadOf(const std::string& account, int count) {
  int firstUnread = count;
  for (int left = kUnreadAtTheEnd; left > 0 && firstUnread > 0;) {
    if (!isOwn(--firstUnread)) --left;
  }
  std::vector<std::string> unread;
  for (int i = firstUnread; i < count; ++i) {
    if (!isOwn(i)) unread.push_back(idOf(account, i));
  }
  return unread;
}

// `count` messages with the peer, a third of them ours, a few seconds
// apart and ending an hour ago; the newest three of the peer's unread.
std::vector<std::string> storeHistory(const std::string& account, int count) {
  auto client = InstantMessagingClient::shared();
  if (!registerAccount(account) || !logIn(account)) return {};
  auto store = client->storeForTesting();
  store->ensureConversation(kPeer, im::kChatTypeChat);
  const double newest = NSDate::now().timeIntervalSince1970() - 3600;
  const auto own = isOwn;
  const auto unreadIds = unreadOf(account, count);
  std::vector<std::string> unread;
  std::vector<im::IMStore::Row> batch;
  for (int i = 0; i < count; ++i) {
    im::IMBodyData body;
    body.text = "第 " + std::to_string(i) + " 条：校园卡充值没到账，请帮忙查一下，谢谢！";
    auto message = im::IMMessage::make(kPeer, {im::IMMessageBody::withData(body)});
    const auto at = static_cast<std::int64_t>((newest - 5.0 * (count - i)) * 1000);
    message->setRouting(idOf(account, i), own(i) ? account : kPeer, own(i) ? kPeer : account, kPeer,
                        at);
    message->setDeliveryState(im::kDeliveryDelivered);
    message->setIsReadAcked(true);
    const bool isUnread =
        std::find(unreadIds.begin(), unreadIds.end(), message->messageId()) != unreadIds.end();
    message->setIsRead(!isUnread);
    if (isUnread) unread.push_back(message->messageId());
    batch.emplace_back(message->toJSON());
    if (batch.size() == 10'000 || i == count - 1) {
      if (!store->saveArrivals(batch)) return {};
      batch.clear();
    }
  }
  platform::endSharedObjects();
  return unread;
}

struct Open {
  double cpuMs = 0;
  double wallMs = 0;
  // The longest pass of the main loop, with its frame; complete when the
  // screen held what it should.
  bench::PassFigures passes;
};

// The chat screen as the service centre makes and pushes it, in the pass
// `passes` is in (none: a pass of its own, as a tap's).
std::shared_ptr<ChatViewController> pushChat(UINavigationController& navigation,
                                             bench::MainLoopPasses* passes = nullptr) {
  auto chat = std::make_shared<ChatViewController>();
  const auto push = [&] {
    chat->initWithChatter(kPeer, false);
    navigation.pushViewController(chat, false);
  };
  if (passes) {
    passes->pass(push);
  } else {
    push();
  }
  return chat;
}

// What draws the window, kept for the process's life as the app's window
// keeps its renderer.
platform::Renderer& windowRenderer() {
  static platform::Renderer renderer;
  return renderer;
}

// Passes until `done` and then until the loop has nothing left to run now:
// the screen's queue done, every posted block handed over, the last frame
// drawn.
template <class Done>
bool passesUntilSettled(bench::MainLoopPasses& passes, Done done) {
  return passes.until(done) && passes.untilSettled();
}

Open openChat(const std::string& account, const std::vector<std::string>& unread,
              std::size_t firstPage) {
  auto [window, navigation] = bench::ChatScreenHost::make();
  Open open;
  const auto wallStart = Clock::now();
  const double cpuStart = threadMillis();
  std::shared_ptr<ChatViewController> chat;
  {
    bench::MainLoopPasses passes(window.get(), windowRenderer());
    if (!logIn(account, &passes)) return open;
    chat = pushChat(*navigation, &passes);
    passesUntilSettled(passes, [&] { return chat->messages().size() >= firstPage; });
    open.passes = passes.figures();
  }
  open.cpuMs = threadMillis() - cpuStart;
  open.wallMs = millisSince(wallStart);

  auto client = InstantMessagingClient::shared();
  auto conversation = client->conversationForChatter(kPeer, im::kChatTypeChat);
  open.passes.complete = chat->messages().size() == firstPage &&
                         client->storeForTesting()->unreadCountForTesting(kPeer) == 0;
  navigation->popViewControllerAnimated(false);
  chat->messageQueue().waitUntilIdle();
  RunLoop::main().runOnce(0);
  chat.reset();
  navigation.reset();
  window.reset();
  // The next open finds the same three unread.
  for (const auto& id : unread) conversation->markMessageWithId(id, false);
  open.passes.complete = open.passes.complete && client->storeForTesting()->unreadCountForTesting(
                                                     kPeer) == static_cast<int>(unread.size());
  conversation.reset();
  platform::endSharedObjects();
  return open;
}

struct Figures {
  double min = 0;
  double median = 0;
  double max = 0;
};

Figures figuresOf(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  return {values.front(), values[values.size() / 2], values.back()};
}

// What the app's start has drawn before any chat opens: a screen of text
// (its fonts), a text view measured, a picture decoded; and the screens'
// font sizes looked up, as the app does a moment after it starts.
void drawFirstScreen() {
  auto [window, navigation] = bench::ChatScreenHost::make();
  auto screen = std::make_shared<UIViewController>();
  auto label = UIView::make<UILabel>(CGRectMake(10, 80, 300, 30));
  label->setText("校园生活 Campus 2026");
  screen->view()->addSubview(label);
  auto text = UIView::make<UITextView>(CGRectMake(10, 120, 300, 60));
  text->setText("欢迎使用 welcome");
  text->sizeThatFits({300, 1000});
  screen->view()->addSubview(text);
  // The tab bar's first icon.
  auto icon = UIView::make<UIImageView>(CGRectMake(10, 200, 30, 30));
  icon->setImage(UIImage::imageNamed("actionbar_home_nor.png"));
  screen->view()->addSubview(icon);
  navigation->pushViewController(screen, false);
  // More than one frame, as a start draws: the renderer's canvas is then
  // its own, as the window's is when a chat opens.
  for (int frame = 0; frame < 2; ++frame) windowRenderer().renderWindow(*window);
  bench::lookUpScreenFontsAsTheAppDoes();
}

// In a process of its own (--cold-open): the first chat screen over the
// long history. Prints its longest stall for the program that started it.
int coldOpen(int longHistory) {
  RunLoop::main().useManualClockForTesting();
  drawFirstScreen();
  const auto open =
      openChat(kLongAccount, unreadOf(kLongAccount, longHistory), ChatViewController::kPageSize);
  bench::printForParent("cold open", open.passes);
  return 0;
}

// The account that takes batches of `size` offline messages.
std::string batchAccountOf(int size) {
  return std::string(kBatchAccount) + "-" + std::to_string(size);
}

// In a process of its own (--offline-batch=N --round=R): one round of the
// offline batch, a fresh launch. The peer's N messages wait while the
// account is logged off (R rounds' batches are stored already), then the
// login and the chat screen pushed at its answer, until the screen holds
// its first page of what was stored and the whole batch. Prints its
// longest pass for the program that started it.
int offlineBatchInItsProcess(int size, int round) {
  auto& loop = RunLoop::main();
  // Each launch a day after the one before, as the clock moves between
  // them: a batch is newer than what earlier rounds stored.
  loop.useManualClockForTesting(kFirstLaunch + 86'400.0 * (round + 1));
  drawFirstScreen();
  const auto account = batchAccountOf(size);
  auto peer = im::IMService::shared()->peer(kPeer);
  for (int i = 0; i < size; ++i) {
    peer->sendText(account, "离线第 " + std::to_string(round) + "-" + std::to_string(i) +
                                " 条：您好，您反映的校园卡充值问题已经处理，请查收。");
    loop.advance(0.002);
  }
  loop.advance(1);

  auto [window, navigation] = bench::ChatScreenHost::make();
  Open open;
  std::shared_ptr<ChatViewController> chat;
  // The first page of what was stored, then the batch on top of it.
  const std::size_t stored = static_cast<std::size_t>(round) * static_cast<std::size_t>(size);
  const std::size_t all =
      std::min(stored, static_cast<std::size_t>(ChatViewController::kPageSize)) +
      static_cast<std::size_t>(size);
  {
    bench::MainLoopPasses passes(window.get(), windowRenderer());
    const auto wallStart = Clock::now();
    const double cpuStart = threadMillis();
    if (logIn(account, &passes, [&] { chat = pushChat(*navigation); }) && chat) {
      passesUntilSettled(passes, [&] { return chat->messages().size() >= all; });
    }
    open.cpuMs = threadMillis() - cpuStart;
    open.wallMs = millisSince(wallStart);
    open.passes = passes.figures();
  }
  if (chat) {
    auto client = InstantMessagingClient::shared();
    open.passes.complete = chat->messages().size() == all &&
                           client->storeForTesting()->unreadCountForTesting(kPeer) == 0;
    navigation->popViewControllerAnimated(false);
    chat->messageQueue().waitUntilIdle();
    loop.runOnce(0);
  }
  chat.reset();
  navigation.reset();
  window.reset();
  bool off = false;
  InstantMessagingClient::shared()->asyncLogoff(false, [&](auto&, auto&) { off = true; });
  loop.runUntil([&] { return off; }, 30);
  platform::endSharedObjects();
  bench::printForParent("offline batch", open.passes);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // As the app's main does first: the network library opens beside the
  // main thread, so no measured pass pays for mapping it (each child is a
  // launch of its own).
  const std::jthread curlLoading = platform::CurlLibrary::loadInBackground();
  const std::jthread cryptoReady = platform::crypto::prepareInBackground();
  int opens = 25;
  int longHistory = 100'000;
  int coldOpens = 8;
  int batches = 8;
  bool cold = false;
  int batchSize = 0;
  int batchRound = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--opens=", 8) == 0) opens = std::max(1, std::atoi(argv[i] + 8));
    if (std::strncmp(argv[i], "--messages=", 11) == 0)
      longHistory = std::max(100, std::atoi(argv[i] + 11));
    if (std::strncmp(argv[i], "--cold-opens=", 13) == 0)
      coldOpens = std::max(1, std::atoi(argv[i] + 13));
    if (std::strncmp(argv[i], "--batches=", 10) == 0)
      batches = std::max(1, std::atoi(argv[i] + 10));
    if (std::strcmp(argv[i], "--cold-open") == 0) cold = true;
    if (std::strncmp(argv[i], "--offline-batch=", 16) == 0)
      batchSize = std::max(1, std::atoi(argv[i] + 16));
    if (std::strncmp(argv[i], "--round=", 8) == 0) batchRound = std::max(0, std::atoi(argv[i] + 8));
  }
  // The home and its stores are the starting program's.
  if (cold) return coldOpen(longHistory);
  if (batchSize > 0) return offlineBatchInItsProcess(batchSize, batchRound);
  const auto home = bench::privateHome("chat-history-bench");
  RunLoop::main().useManualClockForTesting(kFirstLaunch);

  struct History {
    std::string account;
    int messages;
    std::vector<std::string> unread;
    std::vector<double> cpu;
    std::vector<double> wall;
    std::vector<bench::PassFigures> opens;
    bool complete = true;
  };
  History histories[] = {{"history-short", 10, {}, {}, {}, {}},
                         {kLongAccount, longHistory, {}, {}, {}, {}}};
  for (auto& history : histories) {
    const auto start = Clock::now();
    history.unread = storeHistory(history.account, history.messages);
    if (history.unread.size() != static_cast<std::size_t>(kUnreadAtTheEnd)) {
      std::fprintf(stderr, "the history of %d messages could not be stored\n", history.messages);
      return 1;
    }
    std::printf("stored %d messages in %.0f ms\n", history.messages, millisSince(start));
  }
  // The first opens of processes of their own, before this one has opened
  // any chat screen.
  const auto firstOpens = bench::passesInTheirOwnProcesses(
      coldOpens, "--cold-open --messages=" + std::to_string(longHistory), "cold open",
      "first open of " + std::to_string(longHistory) + " messages");
  // A first open, not counted, warms what any first screen pays for once
  // (fonts, the first drawing); then rounds of one open of each history,
  // back to back, so a change in the machine's load falls on both.
  openChat(histories[0].account, histories[0].unread,
           static_cast<std::size_t>(histories[0].messages));
  bench::inRounds(opens, 2, [&](std::size_t side) {
    auto& history = histories[side];
    const auto firstPage =
        static_cast<std::size_t>(std::min(history.messages, ChatViewController::kPageSize));
    const auto open = openChat(history.account, history.unread, firstPage);
    history.cpu.push_back(open.cpuMs);
    history.wall.push_back(open.wallMs);
    history.opens.push_back(open.passes);
    history.complete = history.complete && open.passes.complete;
    return open.cpuMs;
  });
  // The offline rounds, each a process of its own; each adds its batch to
  // the account's history.
  std::vector<bench::PassFigures> batchRounds[std::size(kOfflineBatches)];
  for (std::size_t b = 0; b < std::size(kOfflineBatches); ++b) {
    const int size = kOfflineBatches[b];
    if (!registerAccount(batchAccountOf(size))) {
      std::fprintf(stderr, "the offline account could not be made\n");
      return 1;
    }
    platform::endSharedObjects();
    for (int round = 0; round < batches; ++round) {
      batchRounds[b].push_back(bench::passInItsOwnProcess(
          "--offline-batch=" + std::to_string(size) + " --round=" + std::to_string(round),
          "offline batch"));
      bench::printStretch(
          "offline batch of " + std::to_string(size) + ", round " + std::to_string(round + 1),
          batchRounds[b].back());
    }
  }
  std::filesystem::remove_all(home);

  bool complete = true;
  for (int h = 0; h < 2; ++h) {
    const auto& history = histories[h];
    const auto cpu = figuresOf(history.cpu);
    const auto wall = figuresOf(history.wall);
    complete = complete && history.complete;
    std::printf(
        "%d stored messages: main-thread CPU per open min %.2f, median %.2f, max %.2f ms;"
        " wall min %.1f, median %.1f, max %.1f ms%s\n",
        history.messages, cpu.min, cpu.median, cpu.max, wall.min, wall.median, wall.max,
        history.complete ? "" : " (INCOMPLETE)");
  }
  const auto ratios = figuresOf(bench::roundRatios(histories[1].cpu, histories[0].cpu));
  const double ratio = ratios.median;
  const bool ratioMet = ratio <= kGoalRatio && complete;
  std::printf(
      "goal chat history (open over %d stored messages / over 10, main-thread CPU, median of"
      " %zu rounds' ratios <= %.1fx): min %.2fx, median %.2fx, max %.2fx: %s\n",
      histories[1].messages, histories[1].cpu.size(), kGoalRatio, ratios.min, ratio, ratios.max,
      ratioMet ? "met" : "not met");
  const std::string longOpen = std::to_string(histories[1].messages) + "-message open";
  struct PassGoal {
    std::string what;
    const std::vector<bench::PassFigures>& stretches;
    const char* ofWhat;
  };
  const PassGoal passGoals[] = {
      {longOpen + ", first of a process", firstOpens, "processes"},
      {longOpen + ", warm", histories[1].opens, "opens"},
      {std::to_string(kOfflineBatches[0]) + "-message offline batch", batchRounds[0], "processes"},
      {std::to_string(kOfflineBatches[1]) + "-message offline batch", batchRounds[1], "processes"}};
  bool met = ratioMet;
  std::string verdicts;
  for (const auto& goal : passGoals) {
    met = bench::printPassGoal(goal.what, goal.stretches, goal.ofWhat) && met;
    char verdict[160];
    std::snprintf(verdict, sizeof verdict, "; %s pass %.2f ms", goal.what.c_str(),
                  bench::slowestOf(goal.stretches));
    verdicts += verdict;
  }
  std::printf(
      "goal chat history and passes (open ratio <= %.1fx, each longest pass with its frame <= %.0f"
      " ms): %.2fx%s: %s\n",
      kGoalRatio, bench::kGoalPassMs, ratio, verdicts.c_str(), met ? "met" : "not met");
  return 0;
}
