// The user manager: who counts as logged in, the login and logout calls
// against a fake server, put-off actions, the login screen's presentation,
// the no-network banner and the stored user summary.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "AccountFixture.h"
#include "account/LoginViewController.h"
#include "account/UserLoginDAO.h"
#include "net/CheckNetwork.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSUndoManager.h"
#include "platform/foundation/SharedObject.h"
#include "platform/ui/UIView.h"
#include "support/ExchangeWait.h"
#include "ui/TLPromptView.h"

namespace account_test {
namespace {

using platform::Keychain;
using platform::RunLoop;

// Used as both the typed and the remembered name in most tests. Where a test must tell a name from
// the server's reply from the typed one, the reply carries another number, such as 13800138999.
constexpr const char* kStoredName = "13800138000";
// Handled as opaque text: what a test types here is expected unchanged in the request's "passwd"
// and in the keychain. The log and file scans search for this exact text, so it has to be
// something that would not turn up by chance.
constexpr const char* kHash = "E10ADC3949BA59ABBE56E057F20F883E";

// A function-local static, so the log sink, a lambda that captures nothing, can reach it. It
// outlives a single test, so whoever installs the sink clears it first.
std::vector<std::string>& userLogLines() {
  static std::vector<std::string> lines;
  return lines;
}

// Path=/ makes the cookie apply to every path of the server, so a session set by the login reply
// is also sent with calls to other functions. The logout test relies on that when it looks for
// "s1" in a later request.
FakeServer::Reply withCookie(json body, const std::string& session) {
  auto reply = FakeServer::Reply::json(body.dump());
  reply.headers.push_back({"Set-Cookie", "JSESSIONID=" + session + "; Path=/"});
  return reply;
}

// Each row starts with an emptied keychain and no remembered name, so only its own flags decide
// the outcome. The single row that counts as logged in has a non-empty name, a password stored
// under it and a readable keychain.
TEST_F(AccountTest, CurrentUserIsRebuiltFromRememberedNameAndKeychainOnly) {
  struct Case {
    const char* what;
    std::optional<std::string> remembered;
    bool stored;
    bool keychainFails;
    bool loggedIn;
  };
  const Case cases[] = {
      {"after a restart", kStoredName, true, false, true},
      {"no remembered name", std::nullopt, true, false, false},
      {"empty remembered name", "", true, false, false},
      {"no password", kStoredName, false, false, false},
      {"keychain unreadable", kStoredName, true, true, false},
  };
  // A running total, because the listener keeps counting across rows. The first row leaves it at 0
  // and the four failing rows take it to 4. Each failing row asks twice but adds one, which shows
  // that the first of the two checks posts nothing.
  std::size_t asked = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Keychain::resetForTesting();
    defaults().removeObjectForKey(kRememberedUserNameKey);
    if (c.remembered) defaults().setString(kRememberedUserNameKey, *c.remembered);
    // Stored under the fixed name even when the remembered name is absent or empty, so those rows
    // fail for want of a name and not for want of a password.
    if (c.stored) Keychain::store(kKeychainService, kStoredName, kHash);
    // Switched on after the store, so the entry is written first and only what follows meets the
    // failure.
    Keychain::setFailureForTesting(c.keychainFails);

    EXPECT_EQ(manager->checkUserLoginWithNilNotification(), c.loggedIn);
    EXPECT_EQ(manager->checkUserLogin(), c.loggedIn);
    if (!c.loggedIn) ++asked;
    EXPECT_EQ(listener->count(kShowLoginViewNotification), asked) << "posted only on NO";
    if (c.loggedIn) {
      // The first user is held while the second is made. Were it released, a new object could get
      // the same address and the comparison of pointers would prove nothing.
      auto first = manager->currentLoginUser();
      EXPECT_NE(first, manager->currentLoginUser()) << "made afresh at every ask";
      EXPECT_EQ(first->userName(), kStoredName);
      EXPECT_EQ(first->password(), kHash);
      EXPECT_EQ(first->schoolId(), 0) << "until the automatic login answers";
    }
    // Never left presented for the next case.
    if (root->presentedViewController()) root->dismissViewControllerAnimated(false);
  }
  // The last row leaves the failure switched on, so it is turned off here and cannot reach a later
  // test.
  Keychain::setFailureForTesting(false);
}

// The values are taken in the order name, password, token, and a missing name or password ends the
// list: without a password the stored token "abc" is left out too. A missing device token does not
// count as missing, it is sent as an empty text. The location is there in every row.
TEST_F(AccountTest, LoginParametersStopAtTheFirstMissingValue) {
  struct Case {
    const char* what;
    std::optional<std::string> name, password, token;
    json expected;
  };
  const Case cases[] = {
      {"no device token",
       kStoredName,
       kHash,
       std::nullopt,
       {{"pin", kStoredName}, {"passwd", kHash}, {"token", ""}, {"location", kLoginLocation}}},
      {"device token",
       kStoredName,
       kHash,
       "abc",
       {{"pin", kStoredName}, {"passwd", kHash}, {"token", "abc"}, {"location", kLoginLocation}}},
      {"no password",
       kStoredName,
       std::nullopt,
       "abc",
       {{"pin", kStoredName}, {"location", kLoginLocation}}},
      {"no name", std::nullopt, kHash, "abc", {{"location", kLoginLocation}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removed before each row, so a row without a token cannot pick up one stored earlier.
    defaults().removeObjectForKey(kDeviceTokenKey);
    if (c.token) defaults().setString(kDeviceTokenKey, *c.token);
    auto user = UserModel::model();
    user->setUserName(c.name);
    user->setPassword(c.password);
    EXPECT_EQ(UserLoginDAO::loginParams(*user), c.expected);
  }
}

// Three numbers are in play: 13900000000 is remembered, 13800138000 is typed and 13800138999 is
// answered. Each check can therefore tell which of them the manager used at that moment: the typed
// one until the reply, the answered one after it.
TEST_F(AccountTest, ManualLoginStoresTheRepliedUserAndAnnouncesIt) {
  userLogLines().clear();
  platform::setLogSinkForTesting([](std::string_view line) { userLogLines().emplace_back(line); });
  // No password is stored under this number, so the check below finds nobody logged in and brings
  // up the login screen. It would also show up in the request's client field if the manager were
  // slow to switch to the typed name.
  defaults().setString(kRememberedUserNameKey, "13900000000");
  server.reply("login", withCookie(okReply("13800138999"), "s1"));
  ASSERT_FALSE(manager->checkUserLogin());  // presents the login screen
  auto loginNavigation = root->presentedViewController();
  ASSERT_TRUE(loginNavigation);

  manager->loginWithUser(typedUser(kStoredName, kHash));
  EXPECT_EQ(loadingTexts(*loginNavigation->view()), std::vector<std::string>{"登录中..."});
  EXPECT_EQ(manager->readUserInfo()->userName(), kStoredName) << "the typed name, before any reply";
  EXPECT_FALSE(manager->readUserInfo()->avatarUrl());

  // The finished notification is the last of the three compared below, so once it is heard the
  // success has been announced and the results can be read without further waiting.
  ASSERT_TRUE(waitForHeard(kUserLoginFinishedNotification));
  const auto request = server.requests().at(0);
  EXPECT_EQ(
      request.bodyJSON(),
      json({{"pin", kStoredName}, {"passwd", kHash}, {"token", ""}, {"location", kLoginLocation}}));
  EXPECT_EQ(request.field("pin"), kStoredName) << "the client field already carries the new name";
  EXPECT_TRUE(loadingTexts(*loginNavigation->view()).empty());

  // Everything under the name the server answered.
  EXPECT_EQ(Keychain::read(kKeychainService, "13800138999"), kHash);
  EXPECT_EQ(defaults().stringForKey(kRememberedUserNameKey), "13800138999");
  EXPECT_TRUE(manager->isNeedAutoLogin());
  auto user = manager->currentLoginUser();
  EXPECT_EQ(user->schoolId(), 12);
  EXPECT_EQ(user->password(), kHash);
  EXPECT_EQ(manager->readUserInfo()->userName(), "13800138999");
  EXPECT_EQ(manager->readUserInfo()->avatarUrl(), "http://127.0.0.1/a.png");
  // The first entry comes from the check that presented the login screen, before the login began.
  // That is why the success information is read at index 1.
  EXPECT_EQ(listener->heard, (std::vector<std::string>{kShowLoginViewNotification.data(),
                                                       kUserLoginSuccessNotification.data(),
                                                       kUserLoginFinishedNotification.data()}));
  EXPECT_EQ(listener->infos[1]["user"]["pin"], "13800138999");

  // The password-equivalent hash is in no log line and in no file in the clear.
  platform::setLogSinkForTesting(nullptr);
  for (const auto& line : userLogLines()) {
    EXPECT_EQ(line.find(kHash), std::string::npos) << line;
    EXPECT_EQ(line.find("passwd"), std::string::npos) << line;
  }
  // Writes the defaults out before the scan, so the files on disk hold what the login has just
  // stored.
  defaults().synchronize();
  namespace fs = std::filesystem;
  // Walks everything under the app's home folder, not just the keychain's, so a copy of the
  // password left in the defaults or in any other readable file would be found.
  for (const auto& entry : fs::recursive_directory_iterator(platform::AppFolders::home())) {
    std::string bytes;
    if (!entry.is_regular_file() || !platform::readFile(entry.path(), bytes)) continue;
    EXPECT_EQ(bytes.find(kHash), std::string::npos) << entry.path();
    if (entry.path().parent_path().filename() == "Keychain") {
      // Masks out all but the group and other bits, and none may remain. A file with mode 0600
      // passes; with 0640 the mask leaves 0040 and the check fails.
      EXPECT_EQ(entry.status().permissions() & (fs::perms::group_all | fs::perms::others_all),
                fs::perms::none)
          << entry.path();
    }
  }
}

// Each kind of failure must end in the same state: no password, no automatic login and no current
// user, with the remembered name and the summary kept. Only the information sent along differs:
// the server's whole reply when it refuses, a fixed message for a transfer error, and an empty
// object when the reply cannot be judged.
TEST_F(AccountTest, EveryFailedLoginClearsTheStateButKeepsTheName) {
  FakeServer::Reply dropped = FakeServer::Reply::json("{}");
  dropped.fault = FakeServer::Fault::DisconnectAfterRequest;
  const json refusal = {{"code", "1"}, {"errorCode", "1001"}, {"errorMsg", "用户名或密码错误"}};
  // "code" 0 alone does not make a login good; an "errorCode" of 5 beside it still counts as a
  // failure, and the reply is passed on whole.
  const json badErrorCode = {{"code", "0"}, {"errorCode", "5"}, {"errorMsg", "账号已冻结"}};
  struct Case {
    const char* what;
    FakeServer::Reply reply;
    json info;
  };
  const Case cases[] = {
      {"refused", FakeServer::Reply::json(refusal.dump()), refusal},
      {"error code", FakeServer::Reply::json(badErrorCode.dump()), badErrorCode},
      {"transfer error", dropped, {{"message", kNetworkFailureMessage}}},
      // An unverified user must not stay current.
      {"no code", FakeServer::Reply::json(R"({"errorMsg":"x"})"), json::object()},
      {"not a dictionary", FakeServer::Reply::json("[1,2]"), json::object()},
  };
  std::size_t failures = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Stored again for every row, because the failure before it removed the password. Without this
    // the later rows would find an empty keychain and prove nothing about the clearing.
    remember(kStoredName, kHash);
    server.reply("login", c.reply);
    manager->loginWithUser(typedUser(kStoredName, kHash));
    // The listener's count runs on across rows, so the wait is for one more failure than before: 1
    // for the first row, 5 for the last. Waiting for 1 each time would return at once from the
    // second row on.
    ASSERT_TRUE(waitForHeard(kUserLoginFailedNotification, ++failures));
    EXPECT_EQ(listener->infos.back(), c.info);
    EXPECT_FALSE(Keychain::read(kKeychainService, kStoredName));
    EXPECT_FALSE(manager->isNeedAutoLogin());
    EXPECT_FALSE(manager->currentLoginUser());
    EXPECT_EQ(defaults().stringForKey(kRememberedUserNameKey), kStoredName);
    EXPECT_EQ(manager->readUserInfo()->userName(), kStoredName)
        << "the summary keeps the typed name";
  }
  EXPECT_EQ(listener->count(kUserLoginSuccessNotification), 0u);
}

// A transfer error on an automatic login is treated like a refusal: the password goes and the flag
// is set to false, so a second call has nothing to send.
TEST_F(AccountTest, AutomaticLoginThatMeetsATransferErrorIsNotTriedAgain) {
  remember(kStoredName, kHash);
  FakeServer::Reply dropped = FakeServer::Reply::json("{}");
  dropped.fault = FakeServer::Fault::DisconnectAfterRequest;
  server.reply("login", dropped);

  manager->autoLogin();
  EXPECT_TRUE(loadingTexts(*navigation->view()).empty()) << "no wait view";
  ASSERT_TRUE(waitForHeard(kUserLoginFailedNotification));
  EXPECT_EQ(server.requests().at(0).bodyJSON()["passwd"], kHash);
  EXPECT_FALSE(Keychain::read(kKeychainService, kStoredName));
  EXPECT_FALSE(defaults().boolForKey(kIsNeedAutoLoginKey));
  // Reading a missing key as a boolean could give false as well, so this makes sure that false was
  // really written.
  EXPECT_TRUE(defaults().objectForKey(kIsNeedAutoLoginKey).is_boolean());
  EXPECT_FALSE(manager->isNeedAutoLogin()) << "the next activation makes no attempt";

  // Called directly, past the flag, to show that the missing password alone is enough to stop it.
  // The loop is moved on before counting, so a request started late would be seen.
  manager->autoLogin();
  RunLoop::main().advance(1);
  EXPECT_EQ(server.requestCount(), 1u) << "no password is left to log in with";
}

// Closing the login screen removes nothing, but only the newest group of
// put-off actions is kept: a login runs what the user last asked for, every
// action of that one event, newest first.
TEST_F(AccountTest, OnlyTheNewestResumeGroupRunsAndWhollyAfterALogin) {
  struct Target : NSObject {};
  // Shared and captured by value, so the actions and the observer keep it alive for as long as
  // they exist themselves.
  auto journal = std::make_shared<std::vector<std::string>>();
  auto observer = std::make_shared<Listener>();
  NSNotificationCenter::defaultCenter().addObserver(
      observer, std::string(kUserLoginSuccessNotification),
      [journal](const NSNotification&) { journal->push_back("success"); });
  std::vector<std::shared_ptr<Target>> targets;
  // Registers one action that writes its label to the journal. Every action gets a target of its
  // own, kept alive by the vector, so a single target can be dropped without touching the others.
  auto putOff = [&](const std::string& label) {
    auto target = std::make_shared<Target>();
    targets.push_back(target);
    manager->undoManager()->registerUndo(
        target, [journal, label](NSObject&, const json&) { journal->push_back(label); }, nullptr);
    return target;
  };
  // Three separate events, each a caller that finds nobody logged in; the
  // last one puts off three actions, one of whose targets goes away.
  for (const std::string label : {"first", "second", "third"}) {
    // Each pass runs as an event of its own, which is what puts its actions into a separate group.
    // The third event registers "third", "gone" and "third too", and these share one group.
    RunLoop::main().performAsEvent([&] {
      if (!manager->checkUserLogin()) putOff(label);
      if (label == "third") {
        putOff("gone");
        putOff("third too");
      }
    });
  }
  // The vector holds first, second, third, gone and third too, so size 5 minus 2 gives index 3.
  // This was the last strong reference; the undo manager does not keep targets alive, and the
  // action is skipped.
  targets[targets.size() - 2].reset();  // the "gone" action's target

  // Closing the login screen with back removes nothing.
  auto loginNavigation =
      std::dynamic_pointer_cast<UINavigationController>(root->presentedViewController());
  ASSERT_TRUE(loginNavigation);
  RunLoop::main().advance(1);
  std::static_pointer_cast<LoginViewController>(loginNavigation->viewControllers().front())
      ->goBackByNavigationBar();
  RunLoop::main().advance(1);
  EXPECT_FALSE(root->presentedViewController());
  EXPECT_TRUE(journal->empty());
  EXPECT_TRUE(manager->undoManager()->canUndo());

  server.reply("login", okReply(kStoredName).dump());
  manager->loginWithUser(typedUser(kStoredName));
  ASSERT_TRUE(waitFor([&] { return !journal->empty(); }));
  // The group is undone in reverse order of registration: "third too", then "gone", which is
  // skipped, then "third". "success" comes last because the group has already run when this
  // observer is told.
  const std::vector<std::string> expected = {"third too", "third", "success"};
  EXPECT_EQ(*journal, expected);
  // Goes half a second past the delay of a second resume, so an older group that was still waiting
  // would have run by now and shown up in the journal.
  RunLoop::main().advance(kSecondResumeDelay + 0.5);
  EXPECT_EQ(*journal, expected) << "the older groups were dropped";
  EXPECT_FALSE(manager->undoManager()->canUndo());
}

// A cancelled login reports nothing, even when its reply comes later; an
// action put off through the manager asks for the login screen and runs
// once a login succeeds.
TEST_F(AccountTest, ACancelledLoginIsSilentAndAPutOffActionWaitsForTheNext) {
  auto stalled = FakeServer::Reply::json(okReply(kStoredName).dump());
  // The reply is held back until it is released, which keeps the login in flight while it is
  // cancelled.
  stalled.stall = true;
  server.reply("login", stalled);
  manager->loginWithUser(typedUser(kStoredName, kHash));
  // The cancel must come after the server has the request. Otherwise there might be no late reply
  // at all, and the silence checked below would mean nothing.
  ASSERT_TRUE(waitForRequests(1));
  ASSERT_EQ(loadingTexts(*navigation->view()), std::vector<std::string>{"登录中..."});
  manager->cancelLogin();
  EXPECT_TRUE(loadingTexts(*navigation->view()).empty());
  server.releaseStalled();
  // Lets the released reply run its full course before the silence is checked.
  awaitExchanges();
  EXPECT_TRUE(listener->heard.empty());
  manager->cancelLogin();  // nothing left to cancel

  struct Target : NSObject {};
  auto target = std::make_shared<Target>();
  int ran = 0;
  // Does two things in one call: it puts the action off and posts the request for the login
  // screen. The action has not run at this point; the login below sets it off.
  manager->needLoginWithRegisterUndoWithTarget(
      target, [&ran](NSObject&, const json&) { ++ran; }, nullptr);
  EXPECT_EQ(listener->heard, std::vector<std::string>{kShowLoginViewNotification.data()});
  EXPECT_TRUE(root->presentedViewController()) << "the login screen";
  EXPECT_EQ(ran, 0);

  server.reply("login", okReply(kStoredName).dump());
  manager->loginWithUser(typedUser(kStoredName, kHash));
  ASSERT_TRUE(waitForHeard(kUserLoginSuccessNotification));
  EXPECT_EQ(ran, 1);
}

TEST_F(AccountTest, AskingForTheLoginScreenLeavesExactlyOne) {
  // Gives 1 only if what the root presents is a login navigation, and 0 for no screen or for any
  // other.
  auto presentedLogins = [&] {
    auto presented = root->presentedViewController();
    return presented && isLoginNavigation(*presented) ? 1 : 0;
  };
  // Two replies with "code" 3 in a row, through the request layer's hook.
  server.reply("getNoticeList", R"({"code":"3"})");
  server.reply("getNoticeList", R"({"code":"3"})");
  auto network = TLZNetwork::network();
  int replies = 0;
  for (int i = 0; i < 2; ++i) {
    auto setup = TLRequestSetup::model();
    setup->setFunctionId("getNoticeList");
    setup->setParams({{"pageNum", i + 1}});
    // The block captures the counter by reference, so the test has to wait for both replies before
    // it goes on.
    network->startWithSetup(
        setup, [&](const json&, const std::optional<NSError>&) { ++replies; }, nullptr);
  }
  ASSERT_TRUE(waitFor([&] { return replies == 2; }));
  // Both replies post the notification, yet one screen results: asking again while the login
  // screen is up leaves it in place.
  EXPECT_EQ(listener->count(kShowLoginViewNotification), 2u);
  auto presented =
      std::dynamic_pointer_cast<UINavigationController>(root->presentedViewController());
  ASSERT_EQ(presentedLogins(), 1);
  EXPECT_TRUE(presented->isNavigationBarHidden());
  EXPECT_FALSE(manager->checkUserLogin());
  RunLoop::main().advance(1);
  EXPECT_EQ(root->presentedViewController(), presented) << "still the same one screen";

  // Another screen presented over the root is closed instead.
  root->dismissViewControllerAnimated(false);
  // Asking for the login while some other screen is up ends with no screen at all: the other one
  // is closed and the login screen is not put in its place.
  auto other = std::make_shared<UIViewController>();
  root->presentViewController(other, false);
  manager->checkUserLogin();
  RunLoop::main().advance(1);
  EXPECT_FALSE(root->presentedViewController());

  // Without a root nothing happens.
  app->setRootVC(nullptr);
  manager->checkUserLogin();
  RunLoop::main().advance(1);
  EXPECT_FALSE(root->presentedViewController());
}

// The order matters here: the logout request takes the session with it, then the local state is
// cleared without waiting for the answer. Only the remembered name stays until the server has
// confirmed.
TEST_F(AccountTest, LogoutClearsAtOnceWhileItsRequestCarriesTheSession) {
  server.reply("login", withCookie(okReply(kStoredName), "s1"));
  manager->loginWithUser(typedUser(kStoredName, kHash));
  ASSERT_TRUE(waitForHeard(kUserLoginSuccessNotification));
  ASSERT_FALSE(TLNetwork::sessionCookies().empty());

  auto stalled = FakeServer::Reply::json(R"({"code":"0"})");
  // Holding the reply back lets the checks below see the state between the call and its answer.
  stalled.stall = true;
  server.reply("logout", stalled);
  manager->logout();
  EXPECT_FALSE(Keychain::read(kKeychainService, kStoredName));
  EXPECT_FALSE(manager->isNeedAutoLogin());
  EXPECT_FALSE(manager->currentLoginUser());
  EXPECT_TRUE(TLNetwork::sessionCookies().empty());
  EXPECT_EQ(PushClient::shared()->aliasForTesting(), "");
  EXPECT_EQ(PushClient::shared()->callsForTesting().back(), "setAlias()");
  EXPECT_EQ(defaults().stringForKey(kRememberedUserNameKey), kStoredName) << "until a good reply";

  // A call started after the clearing carries no session.
  server.reply("getNoticeList", R"({"code":"0"})");
  auto network = TLZNetwork::network();
  auto setup = TLRequestSetup::model();
  setup->setFunctionId("getNoticeList");
  bool answered = false;
  network->startWithSetup(
      setup, [&](const json&, const std::optional<NSError>&) { answered = true; }, nullptr);
  // Login, logout and the notice list make three. The third reaches the server while the logout is
  // still unanswered, so it shows what is sent in that interval.
  ASSERT_TRUE(waitForRequests(3));
  server.releaseStalled();
  ASSERT_TRUE(waitForHeard(kUserLogoutSuccessNotification));
  ASSERT_TRUE(waitFor([&] { return answered; }));

  // The logout must still carry "s1" although the cookies are already gone from the app, and the
  // notice list must carry none. The login request passes through unchecked.
  for (const auto& request : server.requests()) {
    SCOPED_TRACE(request.functionId);
    if (request.functionId == "logout") {
      EXPECT_EQ(request.cookie("JSESSIONID"), "s1");
      // No parameters: no "body" field at all, only the client fields.
      EXPECT_FALSE(request.field("body"));
      EXPECT_EQ(request.field("client"), "apple");
    } else if (request.functionId == "getNoticeList") {
      EXPECT_FALSE(request.cookie("JSESSIONID"));
    }
  }
  // The good reply removes the name; with a dropped connection, as in the next test, it stays.
  EXPECT_FALSE(defaults().stringForKey(kRememberedUserNameKey));
  // Cleared in the right order, no rebuilt user overwrote the summary.
  EXPECT_EQ(manager->readUserInfo()->userName(), kStoredName);
  EXPECT_EQ(manager->readUserInfo()->avatarUrl(), "http://127.0.0.1/a.png");
}

TEST_F(AccountTest, LogoutWithTheNetworkDownPostsNothing) {
  remember(kStoredName, kHash);
  FakeServer::Reply dropped = FakeServer::Reply::json("{}");
  dropped.fault = FakeServer::Fault::DisconnectAfterRequest;
  server.reply("logout", dropped);
  const auto heardBefore = listener->heard.size();
  manager->logout();
  EXPECT_FALSE(manager->currentLoginUser());
  ASSERT_TRUE(waitForRequests(1));
  // Waits until the loop is idle, with a limit of 5, and then moves it on once more, so a
  // notification that came late would be counted.
  RunLoop::main().runUntil([] { return RunLoop::main().isIdle(); }, 5);
  RunLoop::main().advance(1);
  EXPECT_EQ(listener->heard.size(), heardBefore);
  EXPECT_EQ(defaults().stringForKey(kRememberedUserNameKey), kStoredName);
  EXPECT_FALSE(manager->isNeedAutoLogin());
}

// The manager's own registration: its notifications, a failure that ends
// whatever login there was, and a cancel that leaves it silent. No path
// of it logs anybody in.
TEST_F(AccountTest, RegistrationThroughTheManagerAnnouncesItsResultOnly) {
  // Copies what is needed from each notification, including whether its sender was the manager: a
  // failure names the manager as its object and a success does not.
  struct Heard {
    std::string name;
    bool fromManager;
    json info;
  };
  std::vector<Heard> heard;
  // A separate observer, because the fixture's listener does not record the registration
  // notifications. Its own list must stay empty, which shows that no login took place.
  auto observer = std::make_shared<Listener>();
  for (auto name : {kUserRegisterSuccessNotification, kUserRegisterFailedNotification}) {
    NSNotificationCenter::defaultCenter().addObserver(
        observer, std::string(name), [&heard, this](const NSNotification& note) {
          heard.push_back({note.name(), note.object() == manager, note.userInfo()});
        });
  }
  const auto waitForRegisterNotes = [&](std::size_t count) {
    return waitFor([&] { return heard.size() >= count; });
  };

  auto user = typedUser("13912345678", kHash);
  user->setSchoolId(2);
  user->setRandomCode("246810");
  server.reply("register", R"({"code":"0","errorCode":"0"})");
  manager->registerWithUser(user);
  // The registering user is current as soon as the call is made, before any reply, and without a
  // remembered name or a stored password.
  EXPECT_EQ(manager->currentLoginUser(), user);
  ASSERT_TRUE(waitForRegisterNotes(1));
  EXPECT_EQ(heard[0].name, kUserRegisterSuccessNotification);
  EXPECT_FALSE(heard[0].fromManager);
  EXPECT_EQ(heard[0].info, json::object());
  EXPECT_EQ(
      server.requests().back().bodyJSON(),
      json({{"pin", "13912345678"}, {"passwd", kHash}, {"schoolId", 2}, {"randomCode", "246810"}}));
  EXPECT_TRUE(listener->heard.empty()) << "no login";
  EXPECT_FALSE(defaults().stringForKey(kRememberedUserNameKey));
  EXPECT_FALSE(Keychain::read(kKeychainService, "13912345678"));
  EXPECT_FALSE(manager->isNeedAutoLogin());

  // A failure, of either call, clears the login state there is.
  struct Case {
    const char* what;
    std::function<void()> send;
    const char* function;
    FakeServer::Reply reply;
    json info;
  };
  const Case cases[] = {
      {"number refused",
       [&] { manager->registerWithPhoneNO("13800138000"); },
       "regMobileNum",
       FakeServer::Reply::json(R"({"message":"该手机号已注册"})"),
       {{"message", "该手机号已注册"}}},
      {"transfer error",
       [&] { manager->registerWithUser(typedUser(kStoredName, kHash)); },
       "register",
       droppedReply(),
       {{"message", kNetworkFailureMessage}}},
  };
  // Both calls are made while another login is stored. The failure must remove that one as well,
  // even though the first call has nothing to do with its password.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The user registered above is still the current one; a stored login
    // stands in its place.
    manager->setCurrentLoginUser(nullptr);
    remember(kStoredName, kHash);
    ASSERT_EQ(manager->currentLoginUser()->userName(), kStoredName);
    server.reply(c.function, c.reply);
    const auto before = heard.size();
    c.send();
    ASSERT_TRUE(waitForRegisterNotes(before + 1));
    EXPECT_EQ(heard.back().name, kUserRegisterFailedNotification);
    EXPECT_TRUE(heard.back().fromManager);
    EXPECT_EQ(heard.back().info, c.info);
    EXPECT_FALSE(manager->currentLoginUser());
    EXPECT_FALSE(Keychain::read(kKeychainService, kStoredName));
    EXPECT_FALSE(manager->isNeedAutoLogin());
  }
  EXPECT_EQ(server.requests().back().bodyJSON()["pin"], kStoredName);

  // Cancelled: the box goes at once and the late reply is never told.
  auto stalled = FakeServer::Reply::json(R"({"success":"已发送"})");
  stalled.stall = true;
  server.reply("regMobileNum", stalled);
  // Requests and notifications have piled up from the parts above, so both are compared with their
  // counts at this point and not with fixed numbers.
  const auto requests = server.requestCount();
  const auto before = heard.size();
  manager->registerWithPhoneNO("13912345678");
  ASSERT_TRUE(waitForRequests(requests + 1));
  EXPECT_EQ(server.requests().back().bodyJSON(), json({{"mobileNum", "13912345678"}}));
  EXPECT_EQ(loadingTexts(*navigation->view()), std::vector<std::string>{"提交中..."});
  manager->cancelRegister();
  EXPECT_TRUE(loadingTexts(*navigation->view()).empty());
  server.releaseStalled();
  // Gives the late reply its chance to arrive before the count is compared.
  settle();
  EXPECT_EQ(heard.size(), before);
  manager->cancelRegister();  // nothing left to cancel
}

TEST_F(AccountTest, SummaryHoldsOnlyNonEmptyTextsAndSurvivesNoUser) {
  auto fresh = manager->readUserInfo();
  ASSERT_TRUE(fresh);
  EXPECT_FALSE(fresh->userName());
  EXPECT_FALSE(fresh->avatarUrl());

  auto user = typedUser(kStoredName);
  // An empty text is left out of the summary altogether, so only the name is stored below. Setting
  // the current user is enough to write it; no separate save is called.
  user->setAvatarUrl("");
  manager->setCurrentLoginUser(user);
  EXPECT_EQ(defaults().objectForKey(kUserModelInfoKey), json({{"userName", kStoredName}}));

  user->setAvatarUrl("http://127.0.0.1/b.png");
  manager->saveUserInfo();
  // Saving with no current user must leave the stored summary as it was. The second save would
  // otherwise wipe the name and address written just before.
  manager->setCurrentLoginUser(nullptr);  // nobody: the summary stays
  manager->saveUserInfo();
  EXPECT_EQ(defaults().objectForKey(kUserModelInfoKey),
            json({{"userName", kStoredName}, {"avatarUrl", "http://127.0.0.1/b.png"}}));
}

class ReachabilityBannerTest : public AccountTest {
 protected:
  // Counts only prompt views placed directly on the window. One nested inside another view would
  // not be found.
  std::size_t bannersOnWindow() {
    std::size_t count = 0;
    for (const auto& view : app->window()->subviews()) {
      if (std::dynamic_pointer_cast<TLPromptView>(view)) ++count;
    }
    return count;
  }
};

TEST_F(ReachabilityBannerTest, BannerFollowsTheReports) {
  // A remote server: the reports follow the source.
  useServer("https://campus.invalid/ugw-web/");
  reachability->setStatusForTesting(NotReachable);
  // Both shared objects are ended after the server and the status are set, so the new manager
  // starts out under these conditions and makes its first report from them.
  platform::endSharedObjectForTesting<UserManager>();
  platform::endSharedObjectForTesting<CheckNetwork>();
  manager = UserManager::sharedUserManager();
  EXPECT_GE(bannersOnWindow(), 1u) << "the first ask reports at once";
  EXPECT_EQ(defaults().integerForKey(kLastNetworkTypeKey), 0);
  // Clears whatever the first report put up, so the steps start from none and the first of them
  // ends with exactly one.
  PromptManager::sharedPromptManager()->removeNoNetworkPrompt();

  struct Step {
    NetworkStatus status;
    std::size_t banners;
    long long stored;
  };
  const Step steps[] = {
      {NotReachable, 1, 0},      // Wi-Fi 0, internet 0
      {NotReachable, 2, 0},      // again: another banner
      {ReachableViaWiFi, 0, 1},  // removed
      {ReachableViaWWAN, 0, 2},  // Wi-Fi 0, internet 2
  };
  // The stored number carries over from step to step: 0 without a network, 1 for Wi-Fi, 2 for
  // WWAN. Being unreachable twice adds a second banner, and a single Wi-Fi report removes both.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.status);
    reachability->setStatusForTesting(step.status);
    manager->checkNetworkStatus("", step.status);
    EXPECT_EQ(bannersOnWindow(), step.banners);
    EXPECT_EQ(defaults().integerForKey(kLastNetworkTypeKey), step.stored);
  }
  // A repeated (0, 2) does nothing, not even to a banner shown meanwhile.
  PromptManager::sharedPromptManager()->showNoNetworkPrompt();
  // Makes the stored type equal to the one reported next. Only a repeat is tested this way: a
  // change to 2, as in the last step, would have removed the banner.
  defaults().setInteger(kLastNetworkTypeKey, 2);
  manager->checkNetworkStatus("", 2);
  EXPECT_EQ(bannersOnWindow(), 1u);
}

// With a loopback server the machine's own network does not matter: although nothing is reachable,
// no banner appears and the stored type is 1, the value that Wi-Fi gives.
TEST_F(ReachabilityBannerTest, AServerOnThisMachineNeverShowsTheBanner) {
  // Loopback server (the fixture's), no network at all on the machine.
  reachability->setStatusForTesting(NotReachable);
  platform::endSharedObjectForTesting<UserManager>();
  platform::endSharedObjectForTesting<CheckNetwork>();
  manager = UserManager::sharedUserManager();
  EXPECT_EQ(bannersOnWindow(), 0u);
  EXPECT_EQ(defaults().integerForKey(kLastNetworkTypeKey), 1);
}

}  // namespace
}  // namespace account_test
