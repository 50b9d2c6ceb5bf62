// The instant-messaging stand-in: accounts, conversations, sending with its
// delivery states, history pages, offline batches, fetches, the store on
// disk (its log, what a crash leaves, older files) and the scripted peer.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/services/IMService.h"
#include "platform/services/IMStore.h"
#include "platform/services/IMWriteAheadLog.h"
#include "platform/services/InstantMessagingClient.h"
#include "support/FakeServer.h"
#include "support/IMServiceTestApi.h"

namespace {

namespace fs = std::filesystem;
using im::IMBodyData;

// The peer scripts, the SQL and expected events such as "failed kefu1001 1014" spell this name
// out, so a change here has to be made there too.
constexpr const char* kPeer = "kefu1001";

// The journal mode a fresh connection finds the file in.
std::string journalModeOf(const fs::path& file) {
  sqlite3* db = nullptr;
  std::string mode;
  // Opened read-only, so a missing file is not created and the answer is then an empty string.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr);
    if (sqlite3_step(stmt) == SQLITE_ROW) {
      // The text belongs to the statement and is gone once that is finalized, so it is copied
      // first.
      mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
  }
  // Runs after a failed open too, because SQLite can hand back a handle that must be closed even
  // then; closing a null one does nothing.
  sqlite3_close(db);
  return mode;
}

// A body of that kind, filled by `fill`.
im::IMBodyData bodyOf(int kind, const std::function<void(im::IMBodyData&)>& fill = {}) {
  im::IMBodyData d;
  d.kind = kind;
  if (fill) fill(d);
  return d;
}

// Turns each callback into a short text in one list, so a test can compare what happened and in
// which order with a plain vector of strings. The messages themselves are kept beside it, as the
// same live objects the client handed over.
class Recorder : public IMChatDelegate {
 public:
  void didSendMessage(const IMMessagePtr& m, const IMError& e) override {
    // The delivery state comes first and the error code, if there is one, after it: "sent 2" for a
    // delivered message, "sent 3 1014" for one refused with code 1014.
    note("sent " + std::to_string(m->deliveryState()) + (e ? " " + std::to_string(e->code) : ""));
  }
  void didFailToSendMessage(const std::string&, const std::string& chatter,
                            const NSError& e) override {
    // A refused send is told twice, here first and then through didSendMessage, so tests wait for
    // two events after a failure.
    note("failed " + chatter + " " + std::to_string(e.code));
  }
  void didReceiveMessage(const IMMessagePtr& m) override {
    received.push_back(m);
    note("received");
  }
  void didReceiveCmdMessage(const IMMessagePtr& m) override {
    // Commands share the list with ordinary messages; only the event text tells which callback
    // brought them.
    received.push_back(m);
    note("command");
  }
  void didReceiveOfflineMessages(const std::vector<IMMessagePtr>& batch) override {
    offline.push_back(batch);
    note("offline " + std::to_string(batch.size()));
  }
  void didReceiveHasReadResponse(const im::IMReadReceipt& r) override { note("read " + r.chatter); }
  void didMessageAttachmentsStatusChanged(const IMMessagePtr&, const IMError& e) override {
    note(e ? "fetch failed" : "fetched");
  }
  // Every callback that leaves an event passes through here, which makes it the one place for two
  // rules: callbacks come on the main thread, and never while sendText is still inside the
  // client's call.
  void note(std::string event) {
    EXPECT_TRUE(platform::RunLoop::main().isMainThread());
    EXPECT_FALSE(insideCall) << event << " arrived inside the call";
    events.push_back(std::move(event));
  }
  bool insideCall = false;
  std::vector<std::string> events;
  std::vector<IMMessagePtr> received;
  // One entry for each hand-over, so the size of the outer list counts hand-overs and that of an
  // inner one counts messages.
  std::vector<std::vector<IMMessagePtr>> offline;
};

class InstantMessagingTest : public testing::Test {
 protected:
  void SetUp() override {
    std::error_code ec;
    // The accounts' stores and the service's accounts file lie in these two folders. They are
    // removed before the shared objects are asked for, and the error_code form keeps a failed
    // removal from throwing.
    fs::remove_all(platform::AppFolders::library() / "InstantMessaging", ec);
    fs::remove_all(platform::AppFolders::library() / "InstantMessagingService", ec);
    client = InstantMessagingClient::shared();
    service = im::IMService::shared();
    recorder = std::make_shared<Recorder>();
    client->addDelegate(recorder);
  }

  // Moves the clock in small steps until `done`, at most `seconds`.
  static bool advanceUntil(const std::function<bool()>& done, double seconds = 10) {
    // The condition is tested before each step, so one that already holds costs no time. The
    // default of 10 seconds makes about 200 steps of 0.05.
    for (double t = 0; t <= seconds; t += 0.05) {
      if (done()) return true;
      platform::RunLoop::main().advance(0.05);
    }
    // Catches a condition that the last step made true.
    return done();
  }

  // Runs the loop, its clock still, until `done`: a login's check runs on
  // the service's own thread, in real time.
  static bool awaitAnswer(const std::function<bool()>& done) {
    // Stepping the clock would not do here: all the simulated seconds could pass before the other
    // thread has had time to answer.
    return platform::RunLoop::main().runUntil(done, 10);
  }

  // Answers the login's error, empty on success, which is why callers write ASSERT_FALSE around
  // it. The registration's own error is not looked at, so the helper also serves for an account
  // that exists already.
  IMError registerAndLogin(const std::string& name, const std::string& password = "123456") {
    bool registered = false, loggedIn = false;
    IMError error;
    client->registerNewAccount(name, password,
                               [&](auto&, auto&, const IMError&) { registered = true; });
    EXPECT_TRUE(advanceUntil([&] { return registered; }));
    client->asyncLogin(name, password, [&](const nlohmann::json&, const IMError& e) {
      loggedIn = true;
      error = e;
    });
    // Unlike the registration above, the login is answered from another thread's work, so it is
    // waited for in real time.
    EXPECT_TRUE(awaitAnswer([&] { return loggedIn; }));
    return error;
  }

  IMMessagePtr sendText(const std::string& text, const std::string& to = kPeer) {
    // While the flag is up, Recorder::note fails the test for any event, so a callback that came
    // before asyncSendMessage returned would be caught.
    recorder->insideCall = true;
    auto message =
        client->asyncSendMessage(im::IMMessage::make(to, {im::IMMessageBody::text(text)}));
    recorder->insideCall = false;
    // The object the client gave back is the live one; tests watch its delivery state change as
    // the loop moves on.
    return message;
  }

  // Uses the name as it stands, so it fits only names that accountFolderName leaves unchanged,
  // such as plain letters and digits.
  static fs::path accountFolder(const std::string& name) {
    return platform::AppFolders::library() / "InstantMessaging" / name;
  }

  std::shared_ptr<InstantMessagingClient> client;
  std::shared_ptr<im::IMService> service;
  std::shared_ptr<Recorder> recorder;
};

}  // namespace

TEST_F(InstantMessagingTest, AccountsRegisterLogInAndFailAsTheServiceSays) {
  // The steps run in order on one client, and each builds on what the ones before it left: the
  // second registration needs the first, the log-off needs the login.
  struct Step {
    std::string what;
    std::function<void(InstantMessagingClient::LoginCompletion)> run;
    long code;  // 0: no error
    std::string username;
  };
  auto login = [this](std::string name, std::string password) {
    // Name and password are captured by value because the step runs later, when the call that made
    // it has long returned.
    return [this, name, password](InstantMessagingClient::LoginCompletion done) {
      client->asyncLogin(name, password, std::move(done));
    };
  };
  auto registration = [this](std::string name) {
    return [this, name](InstantMessagingClient::LoginCompletion done) {
      // Registration has a completion of another shape; this one drops its first two arguments and
      // passes an empty object on, so that both kinds of step can be checked by the same loop.
      client->registerNewAccount(name, "123456", [done](auto&, auto&, const IMError& e) {
        done(nlohmann::json::object(), e);
      });
    };
  };
  // An unknown account gets the same code as a wrong password, so the answer does not tell whether
  // an account exists.
  const std::vector<Step> steps = {
      {"register", registration("13800138000"), 0, ""},
      {"second registration", registration("13800138000"), im::kErrorAccountExists, ""},
      {"wrong password", login("13800138000", "654321"), im::kErrorWrongPassword, ""},
      {"unknown account", login("nobody", "123456"), im::kErrorWrongPassword, ""},
      {"login", login("13800138000", "123456"), 0, "13800138000"},
      {"log off", [this](auto done) { client->asyncLogoff(false, std::move(done)); }, 0, ""},
      {"store unavailable",
       [this, login](auto done) {
         // A plain file where the account's folder should be keeps the store from being made
         // there. The log-off comes one step earlier, so no session is using the folder when it is
         // removed.
         fs::remove_all(accountFolder("13800138000"));
         std::ofstream(accountFolder("13800138000")) << "not a folder";
         login("13800138000", "123456")(std::move(done));
       },
       im::kErrorStoreFailed, ""},
      {"network down",
       [this, login](auto done) {
         // Last in the list because the switch stays down: any login after it would fail for this
         // reason alone.
         service->setNetworkDown(true);
         login("13800138000", "123456")(std::move(done));
       },
       im::kErrorNetworkDown, ""},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    bool called = false;
    nlohmann::json info;
    IMError error;
    step.run([&](const nlohmann::json& i, const IMError& e) {
      EXPECT_TRUE(platform::RunLoop::main().isMainThread());
      called = true;
      info = i;
      error = e;
    });
    // Even a failure that is known at once must wait for the loop, so a caller can finish its own
    // work before its completion runs.
    EXPECT_FALSE(called) << "answered inside the call";
    ASSERT_TRUE(awaitAnswer([&] { return called; }));
    // A missing error counts as code 0, which lets one column stand for success and failure.
    EXPECT_EQ(error ? error->code : 0, step.code);
    if (!step.username.empty()) {
      EXPECT_EQ(info.value("username", ""), step.username);
      EXPECT_EQ(client->loginInfo().value("username", ""), step.username);
    }
  }
  // The last two logins failed, so the session ended by the log-off has not come back, and the
  // login info is an empty object, not null.
  EXPECT_FALSE(client->isLoggedIn());
  EXPECT_FALSE(service->isOnline("13800138000"));
  EXPECT_EQ(client->loginInfo(), nlohmann::json::object());
}

// The password's check runs off the main thread: until it answers, the
// account has no session and the client is not logged in. A log-off,
// another account's login, or the end of the client or of the service
// while it is on its way leaves no session behind; what waited offline
// still waits for the next login.
TEST_F(InstantMessagingTest, ALoginOnItsWayBeginsNoSessionBeforeItsAnswerNorOnceCancelled) {
  auto& loop = platform::RunLoop::main();
  struct Case {
    const char* what;
    // Run between the call to asyncLogin and its answer, while the password check is still under
    // way.
    std::function<void()> meanwhile;
    long code;     // what the login answers; -1: it never answers
    bool session;  // the account is logged in afterwards
    // The peer's message still waits (a new service has no offline queue).
    bool waiting = true;
  };
  // The first case changes nothing and shows that the login works when left alone. In the others
  // the login ends with kErrorNotLoggedIn, or its completion is not run at all because the client
  // or the service it belonged to has gone.
  const std::vector<Case> cases = {
      {"nothing", [] {}, 0, true},
      {"log off", [this] { client->asyncLogoff(false, {}); }, im::kErrorNotLoggedIn, false},
      {"another account's login", [this] { client->asyncLogin("other", "123456", {}); },
       im::kErrorNotLoggedIn, false},
      {"the client ends",
       [this] {
         // The test's own reference has to go as well, or the client would live on after the
         // shared one is ended.
         client.reset();
         platform::endSharedObjectForTesting<InstantMessagingClient>();
       },
       -1, false},
      {"the service ends",
       [this] {
         // As with the client, a reference kept here would hold the old service alive.
         service.reset();
         platform::endSharedObjectForTesting<im::IMService>();
       },
       -1, false, false},
  };
  bool registered = false;
  // Registered before the rounds, so the case that logs in as "other" names an account that exists
  // and fails for no reason of its own.
  client->registerNewAccount("other", "123456", [&](auto&, auto&, auto&) { registered = true; });
  ASSERT_TRUE(awaitAnswer([&] { return registered; }));
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "pending" + std::to_string(++round);
    bool off = false;
    // Each round begins logged off, whatever the one before it left behind.
    client->asyncLogoff(false, [&](auto&, auto&) { off = true; });
    ASSERT_TRUE(awaitAnswer([&] { return off; }));
    registered = false;
    client->registerNewAccount(name, "123456", [&](auto&, auto&, auto&) { registered = true; });
    ASSERT_TRUE(awaitAnswer([&] { return registered; }));
    // Past the greeting's delivery: the peer's message waits offline.
    service->peer(kPeer)->sendText(name, "离线");
    loop.advance(1);

    bool answered = false, loggedInAtTheAnswer = false;
    IMError error;
    client->asyncLogin(name, "123456", [&, name](const nlohmann::json&, const IMError& e) {
      answered = true;
      error = e;
      // Read inside the completion, to know the state at the moment of the answer. It asks for the
      // shared objects because the fixture's pointers may have been reset by then.
      loggedInAtTheAnswer =
          InstantMessagingClient::shared()->isLoggedIn() && im::IMService::shared()->isOnline(name);
    });
    // The call has returned but the check has not answered: neither the client nor the service may
    // count the account as logged in yet.
    EXPECT_FALSE(client->isLoggedIn());
    EXPECT_FALSE(service->isOnline(name));
    c.meanwhile();
    if (c.code >= 0) {
      ASSERT_TRUE(awaitAnswer([&] { return answered; }));
      EXPECT_EQ(error ? error->code : 0, c.code);
      EXPECT_EQ(loggedInAtTheAnswer, c.session);
    }
    // A completion that must not run gives nothing to wait for, so the loop runs until it has no
    // work left and then a second more; only after that does "not answered" mean anything.
    ASSERT_TRUE(loop.runUntil([&] { return loop.isQuiescent(); }, 10));
    loop.advance(1);
    if (c.code < 0) {
      EXPECT_FALSE(answered);
    }
    // Taken again because the last two cases ended one of the shared objects and left the
    // fixture's pointer empty.
    client = InstantMessagingClient::shared();
    service = im::IMService::shared();
    client->addDelegate(recorder);
    EXPECT_EQ(service->isOnline(name), c.session);
    // The name is this round's own, so a session of "other" does not count as one here.
    EXPECT_EQ(client->loginInfo().value("username", "") == name, c.session);
    if (c.session) {
      ASSERT_EQ(recorder->offline.size(), 1u);
    } else {
      // Logged in for good this time, the message that waited arrives.
      recorder->offline.clear();
      answered = false;
      // Set only by a login without an error, so a refused one runs into the time limit and fails
      // the assertion below.
      client->asyncLogin(name, "123456", [&](auto&, const IMError& e) { answered = !e; });
      ASSERT_TRUE(awaitAnswer([&] { return answered; }));
      if (!c.waiting) continue;
      ASSERT_TRUE(advanceUntil([&] { return !recorder->offline.empty(); }));
    }
    // Both ways lead here: the message came with the first login or waited for the second, and in
    // either case it came once.
    ASSERT_EQ(recorder->offline.back().size(), 1u);
    EXPECT_EQ(recorder->offline.back()[0]->bodies()[0]->data().text, "离线");
    recorder->offline.clear();
  }
}

// The store's file opens on its writer after the login has answered: a
// file SQLite refuses ends the session again.
TEST_F(InstantMessagingTest, AStoreFileThatDoesNotOpenEndsTheSessionItBegan) {
  // An output stream does not make folders, so the account's folder is made ahead of the login
  // that would otherwise do it.
  fs::create_directories(accountFolder("gus"));
  // 4096 bytes of 'x' do not begin with SQLite's header, so the file is there but is refused as a
  // database.
  std::ofstream(accountFolder("gus") / "messages.sqlite") << std::string(4096, 'x');
  // The login itself succeeds: its answer does not wait for the file.
  ASSERT_FALSE(registerAndLogin("gus"));
  // First the writer has to have tried the file; the end of the session then still needs the main
  // loop, which the next line moves.
  client->storeForTesting()->waitUntilStored();
  EXPECT_TRUE(advanceUntil([&] { return !client->isLoggedIn(); }));
  EXPECT_FALSE(service->isOnline("gus"));
  EXPECT_TRUE(client->storeForTesting()->folder().empty()) << "back to a store in memory";
}

TEST_F(InstantMessagingTest, ASendIsPendingThenDeliveredOrFailedOnTheMainLoop) {
  ASSERT_FALSE(registerAndLogin("alice"));
  auto conversation = client->conversationForChatter(kPeer, im::kChatTypeChat);
  EXPECT_EQ(conversation->latestMessage(), nullptr);
  EXPECT_EQ(conversation->loadMessagesBefore(INT64_MAX, 20).size(), 0u);

  // Nothing has run the loop since the send, so the state read on the next line is the one the
  // call itself set.
  auto message = sendText("你好");
  EXPECT_EQ(message->deliveryState(), im::kDeliveryPending);
  EXPECT_EQ(message->from(), "alice");
  ASSERT_TRUE(advanceUntil([&] { return !recorder->events.empty(); }));
  EXPECT_EQ(recorder->events, std::vector<std::string>{"sent 2"});
  EXPECT_EQ(conversation->latestMessage(), message) << "the live object comes back";

  recorder->events.clear();
  // Makes the service refuse the next send with the forbidden-words code, the 1014 that both
  // events below carry.
  im::IMServiceTestApi::failNextSends(*service, im::kErrorForbiddenWords);
  auto refused = sendText("something");
  // Waits for both events of the refusal, so the comparison below also fixes their order.
  ASSERT_TRUE(advanceUntil([&] { return recorder->events.size() == 2; }));
  EXPECT_EQ(refused->deliveryState(), im::kDeliveryFailed);
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"failed kefu1001 1014", "sent 3 1014"}));

  // A resend goes through once the service takes it.
  recorder->events.clear();
  // The same object is sent again and goes from failed to delivered; no second message is made.
  client->asyncResendMessage(refused);
  ASSERT_TRUE(advanceUntil([&] { return !recorder->events.empty(); }));
  EXPECT_EQ(refused->deliveryState(), im::kDeliveryDelivered);
}

TEST_F(InstantMessagingTest, HistoryLoadsInPagesBeforeATimestampOldestFirst) {
  ASSERT_FALSE(registerAndLogin("bob"));
  for (int i = 0; i < 45; ++i) {
    auto message = im::IMMessage::make(kPeer, {im::IMMessageBody::text(std::to_string(i))});
    // Ten apart, from 1,000,000 to 1,000,440: no two messages share a time, so the strict
    // comparison of neighbours below can hold.
    message->setRouting("m" + std::to_string(i), "bob", kPeer, kPeer, 1'000'000 + i * 10);
    client->insertMessage(message);
  }
  auto conversation = client->conversationForChatter(kPeer, im::kChatTypeChat);
  // Later than the newest message, so the first page starts at the end of the history.
  std::int64_t before = 2'000'000;
  std::vector<std::size_t> sizes;
  std::vector<std::string> all;
  for (int page = 0; page < 4; ++page) {
    // The bound itself is left out: the pages are m25 to m44, m5 to m24, m0 to m4, and then
    // nothing. Were it included, the first message of each page would come again at the end of the
    // next.
    auto messages = conversation->loadMessagesBefore(before, 20);
    sizes.push_back(messages.size());
    for (std::size_t i = 1; i < messages.size(); ++i) {
      EXPECT_LT(messages[i - 1]->timestamp(), messages[i]->timestamp());
    }
    // The oldest message of this page bounds the next one. An empty page leaves the bound as it
    // was.
    if (!messages.empty()) before = messages.front()->timestamp();
    // Each page is oldest first, so it is walked backwards; the list then runs from the newest
    // message to the oldest and ends with m0.
    for (auto it = messages.rbegin(); it != messages.rend(); ++it)
      all.push_back((*it)->messageId());
  }
  EXPECT_EQ(sizes, (std::vector<std::size_t>{20, 20, 5, 0}));
  EXPECT_EQ(all.size(), 45u);
  EXPECT_EQ(all.back(), "m0");
}

TEST_F(InstantMessagingTest, PeerMessagesWaitOfflineAndArriveAsOneBatchAtLogin) {
  ASSERT_FALSE(registerAndLogin("carol"));
  bool off = false;
  client->asyncLogoff(false, [&](auto&, auto&) { off = true; });
  ASSERT_TRUE(advanceUntil([&] { return off; }));

  auto peer = service->peer(kPeer);
  peer->sendText("carol", "第一条");
  IMBodyData location;
  location.kind = IMBodyData::Location;
  location.latitude = 39.9;
  location.longitude = 116.3;
  location.address = "北华理工大学图书馆";
  peer->send("carol", location);
  // A second passes and nothing arrives, since the account is logged off.
  platform::RunLoop::main().advance(1);
  EXPECT_TRUE(recorder->events.empty());

  bool in = false;
  client->asyncLogin("carol", "123456", [&](auto&, auto&) { in = true; });
  ASSERT_TRUE(awaitAnswer([&] { return in; }));
  ASSERT_TRUE(advanceUntil([&] { return !recorder->offline.empty(); }));
  EXPECT_TRUE(in);
  // Both messages come in one hand-over and in the order they were sent, the text before the
  // location.
  ASSERT_EQ(recorder->offline[0].size(), 2u);
  EXPECT_EQ(recorder->offline[0][0]->bodies()[0]->data().text, "第一条");
  EXPECT_EQ(recorder->offline[0][1]->bodies()[0]->data().address, "北华理工大学图书馆");
  // Arriving in a batch does not mark them read: both count as unread in the store.
  EXPECT_EQ(client->storeForTesting()->unreadCountForTesting(kPeer), 2);

  // Online, a command arrives on its own callback.
  peer->send("carol", bodyOf(IMBodyData::Command, [&](im::IMBodyData& d) { d.text = "refresh"; }));
  // The event of the offline batch is already in the list, so back() is never asked of an empty
  // one.
  ASSERT_TRUE(advanceUntil([&] { return recorder->events.back() == "command"; }));
}

// A batch of several slices, sent within one millisecond so that only the
// order it came in tells its messages apart: stored whole and in that
// order, handed over once with the store holding it all, and read back so
// by a store opened afresh.
TEST_F(InstantMessagingTest, ALongOfflineBatchIsStoredWholeInOrderAndOutlivesItsStore) {
  ASSERT_FALSE(registerAndLogin("dora"));
  bool off = false;
  client->asyncLogoff(false, [&](auto&, auto&) { off = true; });
  ASSERT_TRUE(advanceUntil([&] { return off; }));
  // Four full slices and 50 messages more, so the batch needs several passes. The value is a
  // constant expression, which is what lets the local class below use it.
  const int count = static_cast<int>(InstantMessagingClient::kOfflineSlice * 4 + 50);
  std::vector<std::string> sent;
  for (int i = 0; i < count; ++i) {
    sent.push_back("离线第" + std::to_string(i) + "条");
    service->peer(kPeer)->sendText("dora", sent.back());
  }
  platform::RunLoop::main().advance(1);

  // Asks the store for the conversation at the moment of the hand-over; reading it after the
  // test's loop has moved on would not show that storing came first.
  struct StoredWhenHandedOver : IMChatDelegate {
    void didReceiveOfflineMessages(const std::vector<IMMessagePtr>&) override {
      stored = InstantMessagingClient::shared()
                   ->conversationForChatter(kPeer, im::kChatTypeChat)
                   ->loadMessagesBefore(INT64_MAX, count)
                   .size();
    }
    std::size_t stored = 0;
  };
  auto watcher = std::make_shared<StoredWhenHandedOver>();
  client->addDelegate(watcher);
  bool in = false;
  client->asyncLogin("dora", "123456", [&](auto&, auto&) { in = true; });
  ASSERT_TRUE(awaitAnswer([&] { return in; }));
  ASSERT_TRUE(advanceUntil([&] { return !recorder->offline.empty(); }));
  EXPECT_TRUE(in);
  // The condition never holds, so this only lets one more second pass, in which a second hand-over
  // would show itself.
  advanceUntil([] { return false; }, 1);
  ASSERT_EQ(recorder->offline.size(), 1u) << "one hand-over";
  EXPECT_EQ(watcher->stored, static_cast<std::size_t>(count));
  const auto textsOf = [](const auto& messages) {
    std::vector<std::string> texts;
    for (const auto& m : messages) {
      texts.push_back(m->bodies().empty() ? "" : m->bodies()[0]->data().text);
    }
    return texts;
  };
  EXPECT_EQ(textsOf(recorder->offline[0]), sent);
  auto conversation = client->conversationForChatter(kPeer, im::kChatTypeChat);
  const auto loaded = conversation->loadMessagesBefore(INT64_MAX, count);
  EXPECT_EQ(textsOf(loaded), sent);
  // Compares pointers, not contents: loading gives back the object already handed to the delegate
  // and does not make a second one for the same message.
  EXPECT_EQ(loaded.front(), recorder->offline[0].front()) << "the live objects come back";
  EXPECT_EQ(client->storeForTesting()->unreadCountForTesting(kPeer), count);
  EXPECT_EQ(client->storeForTesting()->conversationChattersForTesting(),
            std::vector<std::string>{kPeer});

  conversation.reset();
  client->asyncLogoff(false, [&](auto&, auto&) { off = true; });
  ASSERT_TRUE(advanceUntil([&] { return off; }));
  auto reopened = im::IMStore::open(accountFolder("dora"));
  ASSERT_TRUE(reopened);
  std::vector<std::string> texts;
  // The store gives plain JSON, so the texts are read from the stored bodies and no live object
  // can stand in for the file's content.
  for (const auto& stored : reopened->load(kPeer, INT64_MAX, count)) {
    texts.push_back(stored["bodies"][0].value("text", ""));
  }
  EXPECT_EQ(texts, sent);
  EXPECT_EQ(reopened->unreadCountForTesting(kPeer), count);
  EXPECT_EQ(reopened->conversationChattersForTesting(), std::vector<std::string>{kPeer});
}

// The service gives a batch up once it has handed it over: a client that
// ends while the batch is still being made into messages, or while its
// slices are being stored, stores the rest first.
TEST_F(InstantMessagingTest, AnOfflineBatchOnItsWayWhenTheClientEndsIsStored) {
  ASSERT_FALSE(registerAndLogin("emil"));
  const int count = static_cast<int>(InstantMessagingClient::kOfflineSlice) * 4 + 10;
  // The first round ends the client right after the delivery call, the second once part of the
  // batch is in the store. Both write to the same account, so the second finds the first one's
  // rows there.
  for (const bool storing : {false, true}) {
    SCOPED_TRACE(storing ? "being stored" : "being made");
    const std::string prefix = storing ? "s" : "m";
    std::vector<nlohmann::json> batch;
    for (int i = 0; i < count; ++i) {
      auto message =
          im::IMMessage::make(kPeer, {im::IMMessageBody::text("第" + std::to_string(i))});
      // Ids begin with "m" or "s" and the second round's times start a million later, so the
      // rounds share a file without sharing an id or mixing their order.
      message->setRouting(prefix + std::to_string(i), kPeer, "emil", kPeer,
                          (storing ? 2'000'000 : 1'000'000) + i);
      batch.push_back(message->toJSON());
    }
    // The first round starts with the session made above; the second finds the client ended and
    // has to log in again.
    if (!client) {
      client = InstantMessagingClient::shared();
      client->addDelegate(recorder);
      bool in = false;
      client->asyncLogin("emil", "123456", [&](auto&, auto&) { in = true; });
      ASSERT_TRUE(awaitAnswer([&] { return in; }));
    }
    // Handed straight to the client, as the service would do it, so the test decides what has been
    // done when the client ends.
    client->serviceDidDeliverOffline(batch);
    if (storing) {
      // Held only inside this block, so the test's reference to the store is gone before the
      // client ends.
      auto store = client->storeForTesting();
      ASSERT_TRUE(platform::RunLoop::main().runUntil(
          [&] { return store->unreadCountForTesting(kPeer) > count; }, 10));
    }
    client.reset();
    platform::endSharedObjectForTesting<InstantMessagingClient>();
    // The delegate was never given the batch; that the rows are in the file is all that is left of
    // it, and what the rest checks.
    EXPECT_TRUE(recorder->offline.empty());

    auto reopened = im::IMStore::open(accountFolder("emil"));
    ASSERT_TRUE(reopened);
    std::vector<std::string> ids;
    // Room for the rows of both rounds; the prefix then picks out this round's.
    for (const auto& stored : reopened->load(kPeer, INT64_MAX, count * 2)) {
      const std::string id = stored.value("id", "");
      if (id.rfind(prefix, 0) == 0) ids.push_back(id);
    }
    // A fatal check, because the loop below indexes ids up to count.
    ASSERT_EQ(ids.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) EXPECT_EQ(ids[i], prefix + std::to_string(i));
    EXPECT_EQ(reopened->conversationChattersForTesting(), std::vector<std::string>{kPeer});
  }
}

// A read mark made while an offline batch is on its way, after its message
// was made and before its slice was stored, is the message's last word:
// the stored row keeps it once the batch is stored, and after a reopen.
// Marked one by one (a message the screen showed) or as the conversation
// (the screen appearing): then the messages made before the mark are read,
// those that came after it are not.
TEST_F(InstantMessagingTest, AReadMarkMadeWhileAnOfflineBatchIsStoredIsKept) {
  ASSERT_FALSE(registerAndLogin("fei"));
  const int count = static_cast<int>(InstantMessagingClient::kOfflineSlice) * 3;
  struct Case {
    const char* name;
    bool wholeConversation;
    int readAfter;  // of the batch, first come first
  };
  const Case cases[] = {
      // First: the mark of the conversation is the later batch's too.
      {"the conversation", true, static_cast<int>(InstantMessagingClient::kOfflineSlice)},
      {"one message", false, 1},
  };
  std::vector<std::pair<std::string, int>> expected;  // prefix, messages read
  // Runs on through both cases, so every message of the second batch is later than those of the
  // first.
  std::int64_t at = 3'000'000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string prefix = c.wholeConversation ? "all-" : "one-";
    std::vector<nlohmann::json> batch;
    for (int i = 0; i < count; ++i) {
      auto message =
          im::IMMessage::make(kPeer, {im::IMMessageBody::text("第" + std::to_string(i))});
      message->setRouting(prefix + std::to_string(i), kPeer, "fei", kPeer, at++);
      batch.push_back(message->toJSON());
    }
    recorder->offline.clear();
    // The first slice is made in the call; the rest follow pass by pass.
    client->serviceDidDeliverOffline(batch);
    // The loop has not run since the delivery, so just the first slice has been made into
    // messages. A mark made now covers that slice, or its first message alone.
    auto conversation = client->conversationForChatter(kPeer, im::kChatTypeChat);
    if (c.wholeConversation) {
      conversation->markAllMessagesAsRead(true);
    } else {
      conversation->markMessageWithId(prefix + "0", true);
    }
    // The clock moves only now: the remaining slices are made and the batch is stored after the
    // mark, which must not be overwritten by the unread copy that arrived.
    ASSERT_TRUE(advanceUntil([&] { return !recorder->offline.empty(); }));
    ASSERT_EQ(recorder->offline[0].size(), static_cast<std::size_t>(count));
    EXPECT_TRUE(recorder->offline[0][0]->isRead()) << "the live object has the mark";
    // The last message belongs to the third slice, made after the mark, so it stays unread in both
    // cases.
    EXPECT_FALSE(recorder->offline[0].back()->isRead());
    expected.emplace_back(prefix, c.readAfter);
  }
  // Gives the stored read flags of one batch in order. The load covers both batches, since they
  // share a conversation.
  const auto readIn = [&](im::IMStore& store, const std::string& prefix) {
    std::vector<bool> read;
    for (const auto& stored : store.load(kPeer, INT64_MAX, count * 2)) {
      if (stored.value("id", "").rfind(prefix, 0) == 0) read.push_back(stored.value("read", false));
    }
    return read;
  };
  // The expected flags: n read messages, then unread ones up to count. For the single mark that is
  // true followed by false for all the rest.
  const auto firstRead = [&](int n) {
    std::vector<bool> read(static_cast<std::size_t>(count), false);
    std::fill_n(read.begin(), n, true);
    return read;
  };
  // Checked after both batches are in, so the second one must also have left the first one's marks
  // alone.
  for (const auto& [prefix, read] : expected) {
    SCOPED_TRACE(prefix + " stored");
    EXPECT_EQ(readIn(*client->storeForTesting(), prefix), firstRead(read));
  }
  bool off = false;
  client->asyncLogoff(false, [&](auto&, auto&) { off = true; });
  ASSERT_TRUE(advanceUntil([&] { return off; }));
  auto reopened = im::IMStore::open(accountFolder("fei"));
  ASSERT_TRUE(reopened);
  for (const auto& [prefix, read] : expected) {
    SCOPED_TRACE(prefix + " reopened");
    EXPECT_EQ(readIn(*reopened, prefix), firstRead(read));
  }
  // With S messages in a slice there are 6S rows, of which S and 1 were marked read, so 5S - 1 are
  // still unread.
  EXPECT_EQ(reopened->unreadCountForTesting(kPeer),
            2 * count - expected[0].second - expected[1].second);
}

TEST_F(InstantMessagingTest, FetchesMoveThroughTheDownloadStates) {
  FakeServer server;
  server.setDispatcher([](const FakeServer::Request& r) {
    // Serves one path only, so the second case's address fails with a 404.
    if (r.path != "/voice.amr") return FakeServer::Reply::withStatus(404);
    FakeServer::Reply reply;
    reply.body = "#!AMR\nbytes";
    reply.contentType = "audio/amr";
    return reply;
  });
  ASSERT_FALSE(registerAndLogin("dave"));
  auto peer = service->peer(kPeer);
  struct Case {
    std::string path;
    std::string displayName;
    int state;
  };
  // The first name tries to climb out of its folder, which the check of the saved file's folder
  // below must show to be without effect.
  for (const Case& c : {Case{"/voice.amr", "../x", im::kDownloadSucceeded},
                        Case{"/missing.amr", "audio", im::kDownloadFailed}}) {
    SCOPED_TRACE(c.path);
    recorder->received.clear();
    peer->send("dave", bodyOf(IMBodyData::Voice, [&](im::IMBodyData& d) {
                 d.displayName = c.displayName;
                 d.remotePath = server.url(c.path);
                 d.duration = 2;
               }));
    ASSERT_TRUE(advanceUntil([&] { return !recorder->received.empty(); }));
    auto message = recorder->received[0];
    auto body = message->bodies()[0];
    EXPECT_EQ(body->data().downloadState, im::kDownloadNotStarted);
    bool done = false;
    IMError error;
    client->asyncFetchMessage(message, [&](const IMMessagePtr&, const IMError& e) {
      done = true;
      error = e;
    });
    // The state changes within the call, before any byte has come, so a screen can show the
    // download at once.
    EXPECT_EQ(body->data().downloadState, im::kDownloadDownloading);
    // The bytes come from a real local server, so the wait is in real time and the clock is not
    // stepped.
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return done; }, 10));
    EXPECT_EQ(body->data().downloadState, c.state);
    EXPECT_EQ(static_cast<bool>(error), c.state == im::kDownloadFailed);
    if (c.state == im::kDownloadSucceeded) {
      const fs::path file = body->data().localPath;
      const auto account = platform::AppFolders::library() / "InstantMessaging" / "dave";
      EXPECT_TRUE(fs::exists(file));
      // Both sides are made canonical, which resolves links and ".." before the folders are
      // compared; a plain comparison could call two spellings of one folder different.
      EXPECT_EQ(fs::weakly_canonical(file).parent_path(), fs::weakly_canonical(account / "files"));
      std::string bytes;
      ASSERT_TRUE(platform::readFile(file, bytes));
      EXPECT_EQ(bytes, "#!AMR\nbytes");
    }
  }
  // The network switch fails a fetch at once.
  service->setNetworkDown(true);
  bool done = false;
  client->asyncFetchMessage(recorder->received[0], [&](auto&, auto&) { done = true; });
  ASSERT_TRUE(advanceUntil([&] { return done; }));
  EXPECT_EQ(recorder->received[0]->bodies()[0]->data().downloadState, im::kDownloadFailed);
}

TEST_F(InstantMessagingTest, TheStoreOutlivesItsClient) {
  ASSERT_FALSE(registerAndLogin("erin"));
  auto message = sendText("请问校园卡怎么充值");
  ASSERT_TRUE(advanceUntil([&] { return message->deliveryState() == im::kDeliveryDelivered; }));
  // Changed after the delivery, so the row stored for the send does not have it; it is
  // updateMessageExtToDB that has to write it.
  message->setExt(nlohmann::json{{"isPlayed", true}});
  client->updateMessageExtToDB(message);
  const auto id = message->messageId();
  // Lets go of the live object, so the message found later has to come from the file.
  message.reset();

  platform::endSharedObjectForTesting<InstantMessagingClient>();
  // The assignment also drops the fixture's reference to the old client.
  client = InstantMessagingClient::shared();
  bool in = false;
  client->asyncLogin("erin", "123456", [&](auto&, auto&) { in = true; });
  ASSERT_TRUE(awaitAnswer([&] { return in; }));
  EXPECT_EQ(client->storeForTesting()->conversationChattersForTesting(),
            std::vector<std::string>{kPeer});
  auto latest = client->conversationForChatter(kPeer, 0)->latestMessage();
  ASSERT_TRUE(latest);
  EXPECT_EQ(latest->messageId(), id);
  EXPECT_EQ(latest->deliveryState(), im::kDeliveryDelivered);
  ASSERT_TRUE(latest->ext());
  EXPECT_EQ(*latest->ext(), (nlohmann::json{{"isPlayed", true}}));
}

TEST_F(InstantMessagingTest, TheScriptedPeerGreetsAcknowledgesAnswersAndRefusesForbiddenWords) {
  // The peer acknowledges after 0.5 seconds and replies after 1.5. A keyword found in the text
  // picks the reply, and a text that matches none gets the fallback.
  service->installPeerScript(nlohmann::json::parse(R"({
    "peer": "kefu1001", "nickname": "小薇", "robot": true,
    "ackDelay": 0.5, "replyDelay": 1.5, "forbiddenWords": ["代考"],
    "greeting": [{"body": {"kind": 1, "text": "您好"},
                  "ext": {"vq_robot_message": true, "msgtype": {"choice": {"title": "请选择", "list": ["充值"]}}}}],
    "replies": [{"keywords": ["充值"], "messages": [{"text": "请到一卡通页面充值[):]"}]}],
    "fallback": [{"text": "客服稍后回复您"}]
  })"));
  ASSERT_FALSE(registerAndLogin("frank"));
  // The greeting is waiting when a new account first logs in, so it comes as an offline batch and
  // not as a received message.
  ASSERT_TRUE(advanceUntil([&] { return !recorder->offline.empty(); }));
  ASSERT_EQ(recorder->offline[0].size(), 1u);
  EXPECT_TRUE(recorder->offline[0][0]->ext()->contains("vq_robot_message"));

  recorder->events.clear();
  auto question = sendText("怎么充值？");
  // Taken right after the send on the loop's own clock, so the difference below has to cover the
  // whole reply delay.
  const double sentAt = platform::RunLoop::main().now();
  ASSERT_TRUE(advanceUntil([&] { return !recorder->received.empty(); }));
  EXPECT_GE(platform::RunLoop::main().now() - sentAt, 1.5);
  EXPECT_EQ(recorder->received[0]->bodies()[0]->data().text, "请到一卡通页面充值[):]");
  // Delivery first, then the peer's acknowledgement after 0.5 seconds, then its reply after 1.5:
  // the delays of the script fix this order.
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"sent 2", "read kefu1001", "received"}));
  EXPECT_TRUE(question->isReadAcked());
  auto peer = service->peer(kPeer);
  ASSERT_EQ(peer->receivedMessages().size(), 1u);
  EXPECT_EQ(peer->receivedMessages()[0].value("id", ""), question->messageId());

  // Read receipts the other way.
  client->sendReadAckForMessage(recorder->received[0]);
  ASSERT_TRUE(advanceUntil([&] { return !peer->readReceipts().empty(); }));
  EXPECT_EQ(peer->readReceipts()[0], recorder->received[0]->messageId());

  recorder->events.clear();
  // The text only contains the forbidden word and is refused all the same, with the same code 1014
  // as any forbidden text.
  auto refused = sendText("找人代考");
  ASSERT_TRUE(advanceUntil([&] { return recorder->events.size() >= 2; }));
  EXPECT_EQ(refused->deliveryState(), im::kDeliveryFailed);
  EXPECT_EQ(recorder->events[0], "failed kefu1001 1014");

  // An offline peer answers once it is back.
  im::IMServiceTestApi::setOnline(*peer, false);
  recorder->received.clear();
  sendText("你好");
  // Well past the reply delay of 1.5 seconds, so the silence comes from the peer being away and
  // not from its reply still being due.
  platform::RunLoop::main().advance(5);
  EXPECT_TRUE(recorder->received.empty());
  im::IMServiceTestApi::setOnline(*peer, true);
  ASSERT_TRUE(advanceUntil([&] { return !recorder->received.empty(); }));
  // The text holds no keyword, so the reply is the script's fallback.
  EXPECT_EQ(recorder->received[0]->bodies()[0]->data().text, "客服稍后回复您");

  ASSERT_EQ(client->robotList().size(), 1u);
  EXPECT_EQ(client->robotList()[0].nickname, "小薇");
}

TEST_F(InstantMessagingTest, AFailOnceWordFailsEachMessageOnceAndItsResendGoesThrough) {
  service->installPeerScript(nlohmann::json::parse(R"({
    "peer": "kefu1001", "failOnceWords": ["测试失败"], "fallback": [{"text": "收到"}]
  })"));
  ASSERT_FALSE(registerAndLogin("gina"));
  auto peer = service->peer(kPeer);
  // The second text contains the same word and must fail as well: what is remembered is the
  // message that failed, not the word.
  for (const char* text : {"测试失败", "再来一次测试失败"}) {
    SCOPED_TRACE(text);
    recorder->events.clear();
    auto message = sendText(text);
    ASSERT_TRUE(advanceUntil([&] { return message->deliveryState() == im::kDeliveryFailed; }));
    EXPECT_EQ(recorder->events[0], "failed kefu1001 " + std::to_string(im::kErrorSendFailed))
        << "not the forbidden-words code";
    client->asyncResendMessage(message);
    // Waits until the peer itself has the message, since a changed state on this side would not
    // show that it arrived. The test for an empty list comes first because back() needs an
    // element.
    ASSERT_TRUE(advanceUntil([&] {
      return !peer->receivedMessages().empty() &&
             peer->receivedMessages().back().value("id", "") == message->messageId();
    }));
    EXPECT_EQ(message->deliveryState(), im::kDeliveryDelivered);
  }
  // Without the word a message goes through the first time.
  auto plain = sendText("普通消息");
  ASSERT_TRUE(advanceUntil([&] { return plain->deliveryState() == im::kDeliveryDelivered; }));
}

TEST_F(InstantMessagingTest, PicturesAreSentAsAJpegWithAThumbnail) {
  ASSERT_FALSE(registerAndLogin("grace"));
  // Scale 1 makes points and pixels the same, so the sizes below can be compared as they are.
  UIGraphicsBeginImageContextWithOptions({600, 400}, true, 1);
  auto picture = UIGraphicsGetImageFromCurrentImageContext();
  UIGraphicsEndImageContext();
  auto message = client->asyncSendMessage(
      im::IMMessage::make(kPeer, {im::IMMessageBody::image(picture, "image", 0.6)}));
  // Read right after the call, without running the loop: both files are written before
  // asyncSendMessage returns.
  const auto data = message->bodies()[0]->data();
  EXPECT_TRUE(fs::exists(data.localPath));
  EXPECT_TRUE(fs::exists(data.thumbnailLocalPath));
  EXPECT_EQ(data.size.width, 600);
  // The picture is made five times smaller on both sides, 600 by 400 to 120 by 80, so its shape is
  // kept.
  EXPECT_EQ(data.thumbnailSize.width, 120);
  EXPECT_EQ(data.thumbnailSize.height, 80);
  EXPECT_EQ(data.compressionQuality, 0.6);
  std::string bytes;
  ASSERT_TRUE(platform::readFile(data.localPath, bytes));
  // FF D8 is the marker that starts a JPEG.
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8");
}

TEST_F(InstantMessagingTest, AccountAndFileNamesNeverLeaveTheirFolders) {
  struct Case {
    std::string name;
    bool kept;
  };
  for (const Case& c : {Case{"13800138000", true}, Case{"alice_b-1", true}, Case{"../evil", false},
                        Case{"a/b", false}, Case{"..", false}, Case{"张三", false}}) {
    const auto folder = InstantMessagingClient::accountFolderName(c.name);
    // A plain name is its own folder; any other has to become a different one, and in each case
    // without a slash and without a leading dot.
    EXPECT_EQ(folder == c.name, c.kept) << c.name;
    EXPECT_EQ(folder.find('/'), std::string::npos);
    EXPECT_NE(folder.front(), '.');
  }
  // The empty name is among them because it would name the folder itself; it too must come out as
  // something that can be a file.
  for (const std::string name : {"../x", "..", "/etc/passwd", "", "a\\b"}) {
    const auto file = InstantMessagingClient::safeFileName(name);
    EXPECT_EQ(file.find('/'), std::string::npos) << name;
    // empty() is asked first, as front() on an empty string is undefined.
    EXPECT_FALSE(file.empty() || file.front() == '.') << name;
  }
}

TEST_F(InstantMessagingTest, RoomsAndCallsAreNotOffered) {
  std::vector<long> codes;
  client->joinChatroom("room1", [&](const IMError& e) { codes.push_back(e ? e->code : 0); });
  client->leaveChatroom("room1", [&](const IMError& e) { codes.push_back(e ? e->code : 0); });
  auto calls = std::make_shared<IMCallDelegate>();
  client->addCallDelegate(calls);
  client->removeCallDelegate(calls.get());
  // Even an answer that is always the same waits for the loop.
  EXPECT_TRUE(codes.empty());
  platform::RunLoop::main().advance(0.1);
  // Two answers, one for joining and one for leaving, both saying that this is not supported.
  EXPECT_EQ(codes, std::vector<long>(2, im::kErrorUnsupported));
}

TEST_F(InstantMessagingTest, ASentMessageIsStoredOncePerStateAndACrashKeepsItsOutcome) {
  ASSERT_FALSE(registerAndLogin("hana"));
  // Opened before the count is taken, so that the row of the conversation itself is not among the
  // changes counted for a message.
  client->conversationForChatter(kPeer, im::kChatTypeChat);
  auto store = client->storeForTesting();
  ASSERT_TRUE(store->writeAheadLogForTesting());
  struct Case {
    const char* what;
    bool refused;
    int state;
  };
  for (const Case& c : {Case{"delivered", false, im::kDeliveryDelivered},
                        Case{"failed", true, im::kDeliveryFailed}}) {
    SCOPED_TRACE(c.what);
    if (c.refused) im::IMServiceTestApi::failNextSends(*service, im::kErrorSendFailed);
    const auto before = store->changesForTesting();
    recorder->events.clear();
    auto message = sendText("你好");
    // The message is in the store as pending as soon as the send returns, so a crash before the
    // answer would still leave it there.
    EXPECT_EQ(store->find(message->messageId())->value("delivery", -1), im::kDeliveryPending);
    ASSERT_TRUE(advanceUntil([&] {
      // A failed send gives its "failed" event first, so the wait is for the event that starts
      // with "sent", the last one in both cases.
      return !recorder->events.empty() && recorder->events.back().rfind("sent", 0) == 0;
    }));
    EXPECT_EQ(message->deliveryState(), c.state);
    EXPECT_EQ(store->changesForTesting() - before, 2) << "pending, then the outcome";

    // What a process that dies now leaves: the file and its log, never
    // closed; the next open reads the outcome back from the log.
    store->writeAheadLogForTesting()->waitUntilIdleForTesting();
    const auto crashed = platform::AppFolders::library() / (std::string("crashed-") + c.what);
    fs::remove_all(crashed);  // a repeated run finds the last run's copy
    fs::create_directories(crashed);
    // The two belong together: rows that have not been folded back are only in the -wal file.
    // SQLite's third file, the shared index, is left out because it is built anew from the log.
    for (const char* name : {"messages.sqlite", "messages.sqlite-wal"}) {
      fs::copy_file(accountFolder("hana") / name, crashed / name);
    }
    auto reopened = im::IMStore::open(crashed);
    ASSERT_TRUE(reopened);
    auto stored = reopened->find(message->messageId());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value("delivery", -1), c.state);
  }
  EXPECT_EQ(journalModeOf(accountFolder("hana") / "messages.sqlite"), "wal");
  EXPECT_EQ(journalModeOf(platform::AppFolders::library() / "InstantMessagingService" /
                          "accounts.sqlite"),
            "wal");
}

TEST_F(InstantMessagingTest, AStoreInRollbackJournalModeOpensWithItsMessagesAndMovesToTheLog) {
  ASSERT_FALSE(registerAndLogin("ivan"));
  bool off = false;
  client->asyncLogoff(false, [&](auto&, auto&) { off = true; });
  ASSERT_TRUE(advanceUntil([&] { return off; }));
  // A file as the store wrote it before it kept a log.
  const auto folder = accountFolder("ivan");
  // The registration was only needed for an account to log in to; its store is replaced by the one
  // made by hand below.
  fs::remove_all(folder);
  fs::create_directories(folder);
  // The row's body is made by the message class itself, so it has the form the store expects to
  // read.
  auto old = im::IMMessage::make(kPeer, {im::IMMessageBody::text("旧消息")});
  old->setRouting("old-1", kPeer, "ivan", kPeer, 1'000'000);
  old->setDeliveryState(im::kDeliveryDelivered);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((folder / "messages.sqlite").c_str(), &db), SQLITE_OK);
  // The old tables with one conversation and one unread message. The JSON is put between single
  // quotes as it is, which holds only while it contains none.
  const std::string sql =
      "CREATE TABLE messages(id TEXT PRIMARY KEY NOT NULL, chatter TEXT NOT NULL,"
      " ts INTEGER NOT NULL, unread INTEGER NOT NULL, body TEXT NOT NULL);"
      "CREATE INDEX messages_by_chatter ON messages(chatter, ts);"
      "CREATE TABLE conversations(chatter TEXT PRIMARY KEY NOT NULL, chat_type INTEGER NOT NULL);"
      "INSERT INTO conversations VALUES('kefu1001', 0);"
      "INSERT INTO messages VALUES('old-1', 'kefu1001', 1000000, 1, '" +
      old->toJSON().dump() + "');";
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  // Makes sure of the starting point: "delete" is the rollback journal, so the "wal" at the end is
  // a change made by the login.
  ASSERT_EQ(journalModeOf(folder / "messages.sqlite"), "delete");

  bool in = false;
  client->asyncLogin("ivan", "123456", [&](auto&, auto&) { in = true; });
  ASSERT_TRUE(awaitAnswer([&] { return in; }));
  auto conversation = client->conversationForChatter(kPeer, im::kChatTypeChat);
  auto latest = conversation->latestMessage();
  ASSERT_TRUE(latest);
  EXPECT_EQ(latest->messageId(), "old-1");
  EXPECT_EQ(latest->bodies()[0]->data().text, "旧消息");
  // Comes from the 1 put in the unread column by hand, so the old rows keep their meaning.
  EXPECT_EQ(client->storeForTesting()->unreadCountForTesting(kPeer), 1);
  EXPECT_EQ(journalModeOf(folder / "messages.sqlite"), "wal");
}

TEST(IMWriteAheadLog, TheWorkerFoldsALongLogBackAndEverySaveStaysReadable) {
  const auto folder = platform::AppFolders::library() / "log-folding";
  fs::remove_all(folder);
  constexpr int kSaves = 500;
  const std::string text(3000, 'x');
  {
    auto store = im::IMStore::open(folder);
    ASSERT_TRUE(store);
    auto* log = store->writeAheadLogForTesting();
    ASSERT_TRUE(log);
    // 500 messages of 3000 characters are 1.5 million bytes of text, enough to make the log fold
    // at least once while the store is open.
    for (int i = 0; i < kSaves; ++i) {
      store->save({{"id", "m" + std::to_string(i)},
                   {"chatter", kPeer},
                   {"from", "me"},
                   {"timestamp", i},
                   {"bodies", nlohmann::json::array({{{"kind", 1}, {"text", text}}})}});
    }
    // Once the writer has stored them all, the log has grown past a fold.
    store->waitUntilStored();
    // Comes after the writer is done: asked earlier, the worker might be idle only because the
    // saves had not reached the log yet.
    log->waitUntilIdleForTesting();
    EXPECT_GE(log->checkpointsForTesting(), 1);
  }
  // The close folds every save back into the file: the file alone, without
  // the log it leaves for the next session, holds them all.
  const auto fileAlone = platform::AppFolders::library() / "log-folding-file-alone";
  fs::remove_all(fileAlone);
  fs::create_directories(fileAlone);
  // Copied without its -wal file, so any row that was still only in the log would be missing from
  // this copy.
  fs::copy_file(folder / "messages.sqlite", fileAlone / "messages.sqlite");
  for (const auto& from : {folder, fileAlone}) {
    SCOPED_TRACE(from.filename().string());
    auto store = im::IMStore::open(from);
    ASSERT_TRUE(store);
    // The times run from 0 to 499, so a bound of 500 takes in every message.
    EXPECT_EQ(store->load(kPeer, kSaves, kSaves).size(), static_cast<std::size_t>(kSaves));
  }
}

// The one service account speaks as the agent the app keeps chosen, in its
// texts and in the strings of their extension, else as the default; each
// message's extension names the choice it spoke for, the face to draw.
TEST_F(InstantMessagingTest, ThePeerSpeaksAsTheChosenAgent) {
  // agentChoice names the user default that holds the chosen id, agents turns an id into a name,
  // and each {{agent}} in a text or in a string of the extension gives way to that name.
  service->installPeerScript(nlohmann::json::parse(R"({
    "peer": "kefu1001", "agentChoice": "chosenAgent", "defaultAgent": "小桐",
    "agents": {"a1": "小桐", "a2": "小岚", "a3": "小禾"},
    "greeting": [{"body": {"kind": 1, "text": "我是{{agent}}，{{agent}}为您服务"},
                  "ext": {"msgtype": {"choice": {"title": "{{agent}}问您", "list": ["找{{agent}}"]}}}}],
    "fallback": [{"text": "{{agent}}收到"}]
  })"));
  struct Case {
    const char* account;
    std::optional<std::string> choice;
    std::string name;
    std::string face;  // the choice the message carries
  };
  // "a3" gives its own name. An unknown id and no choice at all both fall back to the default
  // agent, and the message then carries that agent's id, "a1", and not the unknown one.
  for (const Case& c : {Case{"agent-a", std::string("a3"), "小禾", "a3"},
                        Case{"agent-b", std::string("unknown"), "小桐", "a1"},
                        Case{"agent-c", std::nullopt, "小桐", "a1"}}) {
    SCOPED_TRACE(c.account);
    auto& defaults = NSUserDefaults::standardUserDefaults();
    if (c.choice) {
      defaults.setString("chosenAgent", *c.choice);
    } else {
      // Removed outright, or the value set by the round before would still count as a choice.
      defaults.removeObjectForKey("chosenAgent");
    }
    recorder->offline.clear();
    // A new account each time, since it is the first login that brings a greeting.
    ASSERT_FALSE(registerAndLogin(c.account));
    ASSERT_TRUE(advanceUntil([&] { return !recorder->offline.empty(); }));
    const auto& greeting = recorder->offline[0].at(0);
    EXPECT_EQ(greeting->bodies()[0]->data().text, "我是" + c.name + "，" + c.name + "为您服务");
    // The name is put in at any depth: the title and the list entry lie two objects down in the
    // extension.
    const auto& choice = (*greeting->ext())["msgtype"]["choice"];
    EXPECT_EQ(choice["title"], c.name + "问您");
    EXPECT_EQ(choice["list"][0], "找" + c.name);
    EXPECT_EQ((*greeting->ext())["chosenAgent"], c.face);
  }
  // The choice is read as the peer speaks: a new agent answers the next text.
  NSUserDefaults::standardUserDefaults().setString("chosenAgent", "a2");
  recorder->received.clear();
  sendText("在吗");
  ASSERT_TRUE(advanceUntil([&] { return !recorder->received.empty(); }));
  EXPECT_EQ(recorder->received[0]->bodies()[0]->data().text, "小岚收到");
  ASSERT_TRUE(recorder->received[0]->ext()) << "a text without an extension gets one for its face";
  EXPECT_EQ(*recorder->received[0]->ext(), (nlohmann::json{{"chosenAgent", "a2"}}));
}

// A bare path names a file of the service's own server as it answers now;
// other addresses are fetched as they stand, or not at all.
TEST_F(InstantMessagingTest, BarePathsAreFetchedFromTheFileServerAsItIsNow) {
  FakeServer files;
  files.setDispatcher([](const FakeServer::Request& r) {
    if (r.path != "/demo/chat/v.amr") return FakeServer::Reply::withStatus(404);
    FakeServer::Reply reply;
    reply.body = "#!AMR\nvoice";
    return reply;
  });
  // The server's address without a path, which the table joins with paths of its own.
  const std::string origin = files.url("");
  struct Address {
    std::string remote;
    std::string fileServer;
    std::optional<std::string> fetched;
  };
  // A bare path needs a file server, and a slash at the end of the server's address is not
  // doubled. Two leading slashes mean another host and not a path, so that address is refused, as
  // are ftp and a path without its leading slash. A full http address is kept and the file server
  // plays no part in it.
  for (const Address& a : {
           Address{"/demo/chat/v.amr", "", std::nullopt},
           Address{"/demo/chat/v.amr", origin, origin + "/demo/chat/v.amr"},
           Address{"/demo/chat/v.amr", origin + "/", origin + "/demo/chat/v.amr"},
           Address{"http://example.org/v.amr", origin, "http://example.org/v.amr"},
           Address{"//example.org/v.amr", origin, std::nullopt},
           Address{"ftp://example.org/v.amr", origin, std::nullopt},
           Address{"demo/chat/v.amr", origin, std::nullopt},
       }) {
    SCOPED_TRACE(a.remote + " on " + a.fileServer);
    service->setFileServer(a.fileServer);
    const auto url = client->attachmentURL(a.remote);
    // No URL becomes an empty optional, so refused and accepted addresses are compared in the same
    // way.
    EXPECT_EQ(url ? std::optional(url->absoluteString()) : std::nullopt, a.fetched);
  }

  ASSERT_FALSE(registerAndLogin("olga"));
  // No file server is set when the message arrives, so the path can only be stored bare.
  service->setFileServer({});
  service->peer(kPeer)->send("olga", bodyOf(IMBodyData::Voice, [](im::IMBodyData& d) {
                               d.displayName = "audio";
                               d.remotePath = "/demo/chat/v.amr";
                             }));
  ASSERT_TRUE(advanceUntil([&] { return !recorder->received.empty(); }));
  auto voice = recorder->received[0];
  // One fetch run to its end, answering its error; the flag is new for each call, so the helper
  // can be used again after a failure.
  const auto fetch = [&] {
    bool done = false;
    IMError error;
    client->asyncFetchMessage(voice, [&](const IMMessagePtr&, const IMError& e) {
      done = true;
      error = e;
    });
    EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return done; }, 10));
    return error;
  };
  EXPECT_TRUE(fetch()) << "no file server: nothing to fetch from";
  // The server answers again, wherever it now is: the stored path still leads there.
  service->setFileServer(origin);
  // The same message is fetched again after its failure: its path is joined with the server set
  // just before.
  EXPECT_FALSE(fetch());
  std::string bytes;
  ASSERT_TRUE(platform::readFile(voice->bodies()[0]->data().localPath, bytes));
  EXPECT_EQ(bytes, "#!AMR\nvoice");
  // Looked for in the whole stored row after a fetch that worked: the address it was fetched from
  // must not have been written back, since the server may answer elsewhere next time.
  EXPECT_EQ(client->storeForTesting()->find(voice->messageId())->dump().find("127.0.0.1"),
            std::string::npos)
      << "the stored message names no server address";
}

// A fetch asked for while one of the same attachment runs waits for it:
// one request, every completion told.
TEST_F(InstantMessagingTest, OneDownloadRunsPerAttachment) {
  FakeServer files;
  files.setDispatcher([](const FakeServer::Request&) {
    FakeServer::Reply reply;
    reply.body = "#!AMR\nonce";
    return reply;
  });
  ASSERT_FALSE(registerAndLogin("pia"));
  service->peer(kPeer)->send("pia", bodyOf(IMBodyData::Voice, [&](im::IMBodyData& d) {
                               d.remotePath = files.url("/once.amr");
                             }));
  ASSERT_TRUE(advanceUntil([&] { return !recorder->received.empty(); }));
  auto voice = recorder->received[0];
  recorder->events.clear();
  int completions = 0;
  // The loop does not run between the three calls, so the second and third find the first one
  // still under way.
  for (int i = 0; i < 3; ++i) {
    client->asyncFetchMessage(voice, [&](const IMMessagePtr&, const IMError& e) {
      EXPECT_FALSE(e);
      ++completions;
    });
  }
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return completions == 3; }, 10));
  EXPECT_EQ(files.requests().size(), 1u);
  // Each caller has its completion, but the delegates hear of the download once, since there was
  // only one.
  EXPECT_EQ(recorder->events, std::vector<std::string>{"fetched"});
  // Once it has ended, a new fetch runs again.
  client->asyncFetchMessage(voice, [&](const IMMessagePtr&, const IMError&) { ++completions; });
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return completions == 4; }, 10));
  // A finished download is not taken as an answer for later calls: the fourth fetch sends a second
  // request.
  EXPECT_EQ(files.requests().size(), 2u);
}

// A record kept while a download ran (a read mark saves the whole message)
// says "downloading"; read back, no download is coming, so it reads as failed.
TEST_F(InstantMessagingTest, ADownloadingStateReadBackIsAFailedOne) {
  struct Case {
    int stored;
    int read;
  };
  // Only the running state changes on the way back; the other three are settled and come back as
  // they were written.
  for (const Case c : {Case{im::kDownloadDownloading, im::kDownloadFailed},
                       Case{im::kDownloadSucceeded, im::kDownloadSucceeded},
                       Case{im::kDownloadFailed, im::kDownloadFailed},
                       Case{im::kDownloadNotStarted, im::kDownloadNotStarted}}) {
    SCOPED_TRACE(c.stored);
    // The picture and its thumbnail have a state each, and the rule has to hold for both.
    auto body = bodyOf(IMBodyData::Image, [&](im::IMBodyData& d) {
      d.downloadState = c.stored;
      d.thumbnailDownloadState = c.stored;
    });
    const auto read = im::IMBodyData::fromJSON(body.toJSON());
    EXPECT_EQ(read.downloadState, c.read);
    EXPECT_EQ(read.thumbnailDownloadState, c.read);
  }
}

// The app gives every student's chat account the deployment's one password:
// those accounts follow it when the setting changes, so a new password (a
// lost keychain, another deployment setting) locks nobody out; an account
// made with a password of its own keeps it.
TEST_F(InstantMessagingTest, TheDeploymentsAccountsFollowItsChatPassword) {
  // quinn registers with the password that is set for the deployment at that moment and so belongs
  // to it; rosa's differs, so that account stands on its own.
  platform::Settings::setForTesting({{platform::Settings::kChatPassword, "111111"}});
  ASSERT_FALSE(registerAndLogin("quinn", "111111"));
  ASSERT_FALSE(registerAndLogin("rosa", "own-password"));
  // Only the setting changes; no call touches the accounts themselves.
  platform::Settings::setForTesting({{platform::Settings::kChatPassword, "222222"}});
  struct Case {
    const char* account;
    const char* password;
    long code;
  };
  // For quinn the new password works and the old one no longer does. For rosa it is the other way
  // round: the deployment's password does not open an account that has its own.
  for (const Case& c :
       {Case{"quinn", "222222", 0}, Case{"quinn", "111111", im::kErrorWrongPassword},
        Case{"rosa", "own-password", 0}, Case{"rosa", "222222", im::kErrorWrongPassword}}) {
    SCOPED_TRACE(std::string(c.account) + " " + c.password);
    bool done = false;
    IMError error;
    client->asyncLogin(c.account, c.password, [&](const nlohmann::json&, const IMError& e) {
      done = true;
      error = e;
    });
    ASSERT_TRUE(awaitAnswer([&] { return done; }));
    EXPECT_EQ(error ? error->code : 0, c.code);
  }
  // An account made before accounts could belong to the deployment joins
  // it at its first login with the deployment's password.
  platform::Settings::setForTesting(nlohmann::json::object());
  ASSERT_FALSE(registerAndLogin("sven", "333333"));
  platform::Settings::setForTesting({{platform::Settings::kChatPassword, "333333"}});
  // The account exists, so the registration inside the helper is refused and ignored; the login
  // with what is now the deployment's password is what counts, and it makes the account the
  // deployment's.
  ASSERT_FALSE(registerAndLogin("sven", "333333"));
  platform::Settings::setForTesting({{platform::Settings::kChatPassword, "444444"}});
  bool done = false;
  IMError error;
  // This password was never given to the account. It is accepted because the account now follows
  // the setting.
  client->asyncLogin("sven", "444444", [&](const nlohmann::json&, const IMError& e) {
    done = true;
    error = e;
  });
  ASSERT_TRUE(awaitAnswer([&] { return done; }));
  EXPECT_FALSE(error);
  // Clears the setting, which would otherwise stay for the tests that follow.
  platform::Settings::setForTesting(nlohmann::json::object());
}
