// The chat store's syncs on the main thread during a chat road, as the
// customer-service entry walks it: the chat account registers (or is told it
// exists) and logs in, the chat screen (the real ChatViewController) opens,
// the user sends texts that draw the demo peer's replies (a picture and a
// voice among them), a picture and a voice of their own, and the road waits
// for every reply, receipt and fetched attachment, then leaves the screen;
// all against the in-process demo server and its chat script.
//
// The first road makes the account and its files (a new installation); it
// is printed on its own line. The roads of the goal are a returning user's:
// each one a fresh launch (every shared object ended and made again) of the
// same account. The end of each session (log-off or exit: the store closed)
// is counted apart from its road.
//
// The storage syncs are counted by a SQLite VFS of this program, made the
// default before anything opens a file: it hands every call to the
// platform's own VFS and times each xSync (and each xDelete that syncs its
// folder) with the thread that made it. So the figures cover every SQLite
// connection of the process, whichever part opened it.
//
// Each road also gives the longest the main thread waited in one read of
// the chat store: for the writes it had handed to the store's writer, and
// for another connection's lock on the file
// (IMStore::longestMainThreadWaitForTesting). Its writes it hands over
// without waiting.
//
// "--runs=N" sets the returning roads (5). The last line is the goal's
// ratios: the median road's main-thread sync time / 5 ms, and the longest
// main-thread wait of any road, the first included / 5 ms.
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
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
#include "ChatScreenHost.h"
#include "chat/screen/ChatViewController.h"
#include "demo-server/DemoChat.h"
#include "demo-server/DemoServer.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/JSONValue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedObject.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/services/IMService.h"
#include "platform/services/IMStore.h"
#include "platform/services/InstantMessagingClient.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"

namespace {

using platform::RunLoop;
using Clock = std::chrono::steady_clock;

constexpr double kGoalMs = 5;
// The longest the main thread may wait in one read of the store.
constexpr double kGoalWaitMs = 5;

// --- the timing VFS -----------------------------------------------------------

struct SyncTally {
  std::atomic<long> mainCount{0};
  std::atomic<long> mainNanos{0};
  std::atomic<long> otherCount{0};
  std::atomic<long> otherNanos{0};
  void reset() { mainCount = mainNanos = otherCount = otherNanos = 0; }
};

SyncTally tally;
std::thread::id mainThread;
sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs timedVfs;

template <class Work>
int timed(Work work) {
  const auto start = Clock::now();
  const int rc = work();
  const long nanos = static_cast<long>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count());
  if (std::this_thread::get_id() == mainThread) {
    ++tally.mainCount;
    tally.mainNanos += nanos;
  } else {
    ++tally.otherCount;
    tally.otherNanos += nanos;
  }
  return rc;
}

// The platform VFS's file follows this header in the same allocation.
struct TimedFile {
  sqlite3_file base;
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

sqlite3_file* realOf(sqlite3_file* file) {
  return reinterpret_cast<TimedFile*>(file)->real();
}

sqlite3_io_methods timedMethods;

int timedClose(sqlite3_file* f) {
  return realOf(f)->pMethods->xClose(realOf(f));
}
int timedRead(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
  return realOf(f)->pMethods->xRead(realOf(f), data, amount, offset);
}
int timedWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
  return realOf(f)->pMethods->xWrite(realOf(f), data, amount, offset);
}
int timedTruncate(sqlite3_file* f, sqlite3_int64 size) {
  return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int timedSync(sqlite3_file* f, int flags) {
  return timed([&] { return realOf(f)->pMethods->xSync(realOf(f), flags); });
}
int timedFileSize(sqlite3_file* f, sqlite3_int64* size) {
  return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int timedLock(sqlite3_file* f, int level) {
  return realOf(f)->pMethods->xLock(realOf(f), level);
}
int timedUnlock(sqlite3_file* f, int level) {
  return realOf(f)->pMethods->xUnlock(realOf(f), level);
}
int timedCheckReservedLock(sqlite3_file* f, int* out) {
  return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int timedFileControl(sqlite3_file* f, int op, void* arg) {
  return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int timedSectorSize(sqlite3_file* f) {
  return realOf(f)->pMethods->xSectorSize(realOf(f));
}
int timedDeviceCharacteristics(sqlite3_file* f) {
  return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}
int timedShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return realOf(f)->pMethods->xShmMap(realOf(f), region, size, extend, out);
}
int timedShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void timedShmBarrier(sqlite3_file* f) {
  realOf(f)->pMethods->xShmBarrier(realOf(f));
}
int timedShmUnmap(sqlite3_file* f, int deleteFlag) {
  return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag);
}
int timedFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
  return realOf(f)->pMethods->xFetch(realOf(f), offset, amount, out);
}
int timedUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
  return realOf(f)->pMethods->xUnfetch(realOf(f), offset, page);
}

int timedOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  auto* wrapper = reinterpret_cast<TimedFile*>(file);
  wrapper->base.pMethods = nullptr;
  const int rc = realVfs->xOpen(realVfs, name, wrapper->real(), flags, outFlags);
  if (wrapper->real()->pMethods) {
    // One table serves every file: the platform VFS's methods reach the
    // same version for all of them.
    timedMethods.iVersion = std::min(3, wrapper->real()->pMethods->iVersion);
    wrapper->base.pMethods = &timedMethods;
  }
  return rc;
}

int timedDelete(sqlite3_vfs*, const char* name, int syncDir) {
  if (!syncDir) return realVfs->xDelete(realVfs, name, syncDir);
  return timed([&] { return realVfs->xDelete(realVfs, name, syncDir); });
}

void installTimedVfs() {
  mainThread = std::this_thread::get_id();
  realVfs = sqlite3_vfs_find(nullptr);
  timedMethods = {3,
                  timedClose,
                  timedRead,
                  timedWrite,
                  timedTruncate,
                  timedSync,
                  timedFileSize,
                  timedLock,
                  timedUnlock,
                  timedCheckReservedLock,
                  timedFileControl,
                  timedSectorSize,
                  timedDeviceCharacteristics,
                  timedShmMap,
                  timedShmLock,
                  timedShmBarrier,
                  timedShmUnmap,
                  timedFetch,
                  timedUnfetch};
  timedVfs = *realVfs;
  timedVfs.zName = "timed-sync";
  timedVfs.szOsFile = static_cast<int>(sizeof(TimedFile)) + realVfs->szOsFile;
  timedVfs.xOpen = timedOpen;
  timedVfs.xDelete = timedDelete;
  sqlite3_vfs_register(&timedVfs, 1);
}

// --- the road -----------------------------------------------------------------

std::shared_ptr<UIImage> snapshotPicture() {
  UIGraphicsBeginImageContextWithOptions({640, 480}, true, 1);
  auto picture = UIGraphicsGetImageFromCurrentImageContext();
  UIGraphicsEndImageContext();
  return picture;
}

bool attachmentsSettled(const ChatViewController& chat) {
  for (const auto& message : chat.messages()) {
    for (const auto& body : message->bodies()) {
      const auto data = body->data();
      if (data.downloadState == im::kDownloadDownloading ||
          data.thumbnailDownloadState == im::kDownloadDownloading) {
        return false;
      }
    }
  }
  return true;
}

bool sendsSettled(const ChatViewController& chat) {
  for (const auto& message : chat.messages()) {
    const int state = message->deliveryState();
    if (state == im::kDeliveryPending || state == im::kDeliveryDelivering) return false;
  }
  return true;
}

// Moves the manual clock in small steps, letting the screen's queue and the
// attachments' fetches (real time, on the HTTP client's thread) keep up.
void pass(ChatViewController& chat, double seconds) {
  auto& loop = RunLoop::main();
  for (double at = 0; at < seconds; at += 0.05) {
    chat.messageQueue().waitUntilIdle();
    loop.advance(0.05);
    loop.runUntil([&] { return attachmentsSettled(chat); }, 10);
  }
  chat.messageQueue().waitUntilIdle();
  loop.runOnce(0);
}

struct Road {
  double longestWaitMs = 0;
  long mainSyncs = 0;
  double mainMs = 0;
  long otherSyncs = 0;
  double otherMs = 0;
  std::size_t messages = 0;
  double wallMs = 0;
  bool complete = false;
};

Road tallied(Clock::time_point start) {
  Road road;
  road.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  road.mainSyncs = tally.mainCount;
  road.mainMs = static_cast<double>(tally.mainNanos) / 1e6;
  road.otherSyncs = tally.otherCount;
  road.otherMs = static_cast<double>(tally.otherNanos) / 1e6;
  return road;
}

void print(const char* what, const Road& road) {
  std::printf(
      "%s: %zu messages%s, wall %.0f ms; main thread %ld syncs %.2f ms, longest wait on the"
      " store %.3f ms; other threads %ld syncs %.2f ms\n",
      what, road.messages, road.complete ? "" : " (INCOMPLETE)", road.wallMs, road.mainSyncs,
      road.mainMs, road.longestWaitMs, road.otherSyncs, road.otherMs);
}

Road walk(const std::filesystem::path& voiceFile) {
  auto& loop = RunLoop::main();
  auto [window, navigation] = bench::ChatScreenHost::make();

  tally.reset();
  const auto start = Clock::now();
  const std::string account = "store-bench";
  auto client = InstantMessagingClient::shared();
  bool registered = false, loggedIn = false;
  client->registerNewAccount(account, "135790", [&](auto&, auto&, auto&) { registered = true; });
  loop.runUntil([&] { return registered; }, 10);
  client->asyncLogin(account, "135790", [&](auto&, const IMError& e) { loggedIn = !e; });
  loop.runUntil([&] { return loggedIn; }, 10);
  if (!loggedIn) return {};

  auto chat = std::make_shared<ChatViewController>();
  chat->initWithChatter(im::IMService::kCustomerServicePeer, false);
  navigation->pushViewController(chat, false);
  pass(*chat, 1);
  const char* texts[] = {
      "你好",         "校园卡充值没到账", "宿舍热水器坏了，要报修", "发一张校园风景图片看看",
      "请发一段语音", "学生服务中心在哪"};
  for (const char* text : texts) {
    chat->sendTextMessage(text);
    pass(*chat, 0.5);
  }
  chat->sendImageMessage(snapshotPicture());
  pass(*chat, 0.5);
  chat->sendAudioMessage({voiceFile.string(), "audio", 2});
  pass(*chat, 4);
  const bool complete = sendsSettled(*chat) && attachmentsSettled(*chat);
  const auto messages = chat->messages().size();
  navigation->popViewControllerAnimated(false);
  pass(*chat, 0.5);

  auto road = tallied(start);
  road.complete = complete;
  road.messages = messages;
  if (auto store = client->storeForTesting()) {
    road.longestWaitMs =
        std::chrono::duration<double, std::milli>(store->longestMainThreadWaitForTesting()).count();
  }
  chat.reset();
  navigation.reset();
  window.reset();
  return road;
}

// A launch: the demo peer gets its script, as the app's start-up gives it.
void launch(const demo::DemoServer& server) {
  const auto script = platform::json::parse(demo::chatPeerScript(
      demo::DemoServer::defaultDataDir(), "http://127.0.0.1:" + std::to_string(server.port())));
  im::IMService::shared()->installPeerScript(script);
}

Road endSession() {
  tally.reset();
  const auto start = Clock::now();
  platform::endSharedObjects();
  auto road = tallied(start);
  road.complete = true;
  return road;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::max(1, std::atoi(argv[i] + 7));
  }
  installTimedVfs();
  const auto home = bench::privateHome("chat-store-bench");
  const auto voiceFile = home / "voice.amr";
  std::filesystem::copy_file(demo::DemoServer::defaultDataDir() / "chat" / "kefu1001_voice.amr",
                             voiceFile);
  demo::DemoServer server;
  if (server.start().empty()) {
    std::fprintf(stderr, "the demo server could not start\n");
    return 1;
  }
  RunLoop::main().useManualClockForTesting();
  launch(server);
  const auto first = walk(voiceFile);
  print("first road (new account and files)", first);
  print("  its session's end", endSession());
  std::vector<Road> roads;
  for (int i = 0; i < runs; ++i) {
    launch(server);
    roads.push_back(walk(voiceFile));
    print(("road " + std::to_string(i + 1)).c_str(), roads.back());
    print("  its session's end", endSession());
  }
  server.stop();
  std::filesystem::remove_all(home);

  std::vector<double> ms;
  std::vector<long> counts;
  std::vector<double> waits{first.longestWaitMs};
  bool complete = true;
  for (const auto& road : roads) {
    ms.push_back(road.mainMs);
    counts.push_back(road.mainSyncs);
    waits.push_back(road.longestWaitMs);
    complete = complete && road.complete;
  }
  std::sort(ms.begin(), ms.end());
  std::sort(counts.begin(), counts.end());
  std::sort(waits.begin(), waits.end());
  const double median = ms[ms.size() / 2];
  const double longestWait = waits.back();
  std::printf("main-thread syncs per road: min %ld, median %ld, max %ld\n", counts.front(),
              counts[counts.size() / 2], counts.back());
  std::printf("main-thread sync ms per road: min %.2f, median %.2f, max %.2f\n", ms.front(), median,
              ms.back());
  std::printf(
      "main-thread longest wait on the store per road (the first road included): min %.3f,"
      " median %.3f, max %.3f ms\n",
      waits.front(), waits[waits.size() / 2], longestWait);
  const bool met = median <= kGoalMs && longestWait <= kGoalWaitMs && complete;
  std::printf(
      "goal chat store (main-thread sync time per road <= %.0f ms, longest main-thread wait on"
      " the store <= %.0f ms): syncs %.2f ms / %.0f ms = %.3f, wait %.3f ms / %.0f ms = %.3f%s:"
      " %s\n",
      kGoalMs, kGoalWaitMs, median, kGoalMs, median / kGoalMs, longestWait, kGoalWaitMs,
      longestWait / kGoalWaitMs, complete ? "" : " (a road was incomplete)",
      met ? "met" : "not met");
  return 0;
}
