// Opening the customer-service chat cold over a long stored history against
// a short one: 100,000 stored messages and 10, the newest three of the
// peer's not read yet in both.
//
// Each open is a fresh launch (every shared object ended and made again):
// the chat account logs in, which opens its store from disk, and the real
// ChatViewController is made for "kefu1001" and pushed as the service
// centre shows it, until its first frame is drawn with the newest messages.
// On the way the screen marks the conversation read (as it is made, as it
// appears and once its first page is in) and reads its first page on its
// queue. The figure is the main thread's processor time over the login and
// the open, min / median / max of the opens per history; the wall time is
// printed beside it. Between opens the three newest are marked unread
// again, so every open has the same marking to do.
//
// "--opens=N" sets the opens per history (25), "--messages=N" the long
// history (100,000). The last line is the goal's ratio: the median open over
// the long history / the median open over the short one.
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../BenchHome.h"
#include "ChatScreenHost.h"
#include "chat/screen/ChatViewController.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedObject.h"
#include "platform/services/IMConversation.h"
#include "platform/services/IMService.h"
#include "platform/services/IMStore.h"
#include "platform/services/InstantMessagingClient.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"

namespace {

using platform::RunLoop;
using Clock = std::chrono::steady_clock;

constexpr double kGoalRatio = 1.2;
constexpr int kUnreadAtTheEnd = 3;
constexpr const char* kPassword = "135790";
const char* const kPeer = im::IMService::kCustomerServicePeer;

double threadMillis() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double millisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool logIn(const std::string& account) {
  auto& loop = RunLoop::main();
  auto client = InstantMessagingClient::shared();
  bool done = false, loggedIn = false;
  client->asyncLogin(account, kPassword, [&](auto&, const IMError& e) {
    done = true;
    loggedIn = !e;
  });
  loop.runUntil([&] { return done; }, 30);
  return loggedIn;
}

std::string idOf(const std::string& account, int i) {
  return account + "-" + std::to_string(i);
}

// `count` messages with the peer, a third of them ours, a few seconds
// apart and ending an hour ago; the newest three of the peer's unread.
std::vector<std::string> storeHistory(const std::string& account, int count) {
  auto client = InstantMessagingClient::shared();
  bool registered = false;
  client->registerNewAccount(account, kPassword, [&](auto&, auto&, auto&) { registered = true; });
  RunLoop::main().runUntil([&] { return registered; }, 30);
  if (!logIn(account)) return {};
  auto store = client->storeForTesting();
  store->ensureConversation(kPeer, im::kChatTypeChat);
  const double newest = NSDate::now().timeIntervalSince1970() - 3600;
  const auto own = [](int i) { return i % 3 == 0; };
  int firstUnread = count;
  for (int left = kUnreadAtTheEnd; left > 0 && firstUnread > 0;) {
    if (!own(--firstUnread)) --left;
  }
  std::vector<std::string> unread;
  std::vector<nlohmann::json> batch;
  for (int i = 0; i < count; ++i) {
    im::IMBodyData body;
    body.text = "第 " + std::to_string(i) + " 条：校园卡充值没到账，请帮忙查一下，谢谢！";
    auto message = im::IMMessage::make(kPeer, {im::IMMessageBody::withData(body)});
    const auto at = static_cast<std::int64_t>((newest - 5.0 * (count - i)) * 1000);
    message->setRouting(idOf(account, i), own(i) ? account : kPeer, own(i) ? kPeer : account, kPeer,
                        at);
    message->setDeliveryState(im::kDeliveryDelivered);
    message->setIsReadAcked(true);
    const bool isUnread = !own(i) && i >= firstUnread;
    message->setIsRead(!isUnread);
    if (isUnread) unread.push_back(message->messageId());
    batch.push_back(message->toJSON());
    if (batch.size() == 10'000 || i == count - 1) {
      if (!store->saveAll(batch)) return {};
      batch.clear();
    }
  }
  platform::endSharedObjects();
  return unread;
}

struct Open {
  double cpuMs = 0;
  double wallMs = 0;
  bool complete = false;
};

Open openChat(const std::string& account, const std::vector<std::string>& unread,
              std::size_t firstPage) {
  auto [window, navigation] = bench::ChatScreenHost::make();
  platform::UIDriver driver(window);

  Open open;
  const auto wallStart = Clock::now();
  const double cpuStart = threadMillis();
  if (!logIn(account)) return open;
  auto chat = std::make_shared<ChatViewController>();
  chat->initWithChatter(kPeer, false);
  navigation->pushViewController(chat, false);
  bench::runChatUntil(*chat, [&] { return chat->messages().size() >= firstPage; });
  window->layoutIfNeeded();
  driver.shot();
  open.cpuMs = threadMillis() - cpuStart;
  open.wallMs = millisSince(wallStart);

  auto client = InstantMessagingClient::shared();
  auto conversation = client->conversationForChatter(kPeer, im::kChatTypeChat);
  open.complete = chat->messages().size() == firstPage && conversation->unreadMessagesCount() == 0;
  navigation->popViewControllerAnimated(false);
  chat->messageQueue().waitUntilIdle();
  RunLoop::main().runOnce(0);
  chat.reset();
  navigation.reset();
  window.reset();
  // The next open finds the same three unread.
  for (const auto& id : unread) conversation->markMessageWithId(id, false);
  open.complete =
      open.complete && conversation->unreadMessagesCount() == static_cast<int>(unread.size());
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
  std::sort(values.begin(), values.end());
  return {values.front(), values[values.size() / 2], values.back()};
}

}  // namespace

int main(int argc, char** argv) {
  int opens = 25;
  int longHistory = 100'000;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--opens=", 8) == 0) opens = std::max(1, std::atoi(argv[i] + 8));
    if (std::strncmp(argv[i], "--messages=", 11) == 0)
      longHistory = std::max(100, std::atoi(argv[i] + 11));
  }
  const auto home = bench::privateHome("chat-history-bench");
  RunLoop::main().useManualClockForTesting();

  struct History {
    std::string account;
    int messages;
    std::vector<std::string> unread;
    std::vector<double> cpu;
    std::vector<double> wall;
    bool complete = true;
  };
  History histories[] = {{"history-short", 10, {}, {}, {}},
                         {"history-long", longHistory, {}, {}, {}}};
  for (auto& history : histories) {
    const auto start = Clock::now();
    history.unread = storeHistory(history.account, history.messages);
    if (history.unread.size() != static_cast<std::size_t>(kUnreadAtTheEnd)) {
      std::fprintf(stderr, "the history of %d messages could not be stored\n", history.messages);
      return 1;
    }
    std::printf("stored %d messages in %.0f ms\n", history.messages, millisSince(start));
  }
  // A first open, not counted, warms what any first screen pays for once
  // (fonts, the first drawing); then the histories take turns, so a change
  // in the machine's load falls on both.
  openChat(histories[0].account, histories[0].unread,
           static_cast<std::size_t>(histories[0].messages));
  for (int round = 0; round < opens; ++round) {
    for (auto& history : histories) {
      const auto firstPage =
          static_cast<std::size_t>(std::min(history.messages, ChatViewController::kPageSize));
      const auto open = openChat(history.account, history.unread, firstPage);
      history.cpu.push_back(open.cpuMs);
      history.wall.push_back(open.wallMs);
      history.complete = history.complete && open.complete;
    }
  }
  std::filesystem::remove_all(home);

  double medians[2] = {0, 0};
  bool complete = true;
  for (int h = 0; h < 2; ++h) {
    const auto& history = histories[h];
    const auto cpu = figuresOf(history.cpu);
    const auto wall = figuresOf(history.wall);
    medians[h] = cpu.median;
    complete = complete && history.complete;
    std::printf(
        "%d stored messages: main-thread CPU per open min %.2f, median %.2f, max %.2f ms;"
        " wall min %.1f, median %.1f, max %.1f ms%s\n",
        history.messages, cpu.min, cpu.median, cpu.max, wall.min, wall.median, wall.max,
        history.complete ? "" : " (INCOMPLETE)");
  }
  const double ratio = medians[1] / std::max(1e-9, medians[0]);
  std::printf(
      "goal chat history (open over %d stored messages / over 10, main-thread CPU <= %.1fx):"
      " %.2f ms / %.2f ms = %.2fx: %s\n",
      histories[1].messages, kGoalRatio, medians[1], medians[0], ratio,
      ratio <= kGoalRatio && complete ? "met" : "not met");
  return 0;
}
