// The application delegate: launch, the window and the tabs, the pending
// payload, the token, activation, and return addresses.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "app/frame/LaunchManager.h"
#include "base/TLNavigationController.h"
#include "base/TLScreenNames.h"
#include "base/TLTabBarController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/SharedObject.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"

namespace {

// Walks the hierarchy from the window down: a navigation stack whose first controller is the root,
// the tab controller's view inside the root's view, and one navigation stack per tab.
TEST_F(FrameTest, LaunchBuildsTheWindowRootAndFourTabs) {
  launch();
  const auto window = delegate->window();
  ASSERT_TRUE(window);
  EXPECT_EQ(UIApplication::sharedApplication()->keyWindow(), window);
  ASSERT_TRUE(std::dynamic_pointer_cast<TLNavigationController>(stack()));
  EXPECT_TRUE(stack()->isNavigationBarHidden());
  ASSERT_TRUE(root());
  EXPECT_EQ(stack()->viewControllers().front(), root());

  const auto tabs = root()->tabBarVC();
  EXPECT_EQ(tabs->view()->superview(), root()->view());
  EXPECT_TRUE(root()->childViewControllers().empty()) << "a plain subview, no child";
  EXPECT_EQ(tabs->view()->frame(), (CGRect{{0, 0}, {375, 698}}));
  // The bar ends at 616 + 51 = 667, which is the screen's height, although the view holding it is
  // 698 high.
  EXPECT_EQ(tabs->tlTabBar()->frame(), (CGRect{{0, 616}, {375, 51}}));
  EXPECT_EQ(root()->selectedTabIndex(), 0);
  ASSERT_EQ(tabs->viewControllers().size(), 4u);
  // The order of kTabRootScreens must match the order of the tabs, since both are read with the
  // same index.
  for (std::size_t i = 0; i < 4; ++i) {
    auto navigation = std::dynamic_pointer_cast<TLNavigationController>(tabs->viewControllers()[i]);
    ASSERT_TRUE(navigation);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_TRUE(talvenor::isScreen(*navigation->viewControllers().front(),
                                   TLRootViewController::kTabRootScreens[i]));
  }
  EXPECT_TRUE(delegate->imageYesOrNo());
}

// The tab controller's view runs 31 points on below the screen; what a tab
// shows, its root or a screen pushed in it, ends at the screen's bottom, so
// a list stretched with its screen's view keeps its last rows in reach.
TEST_F(FrameTest, EveryTabsScreensEndAtTheScreensBottom) {
  launch();
  const CGRect screen = UIScreen::mainScreen()->bounds();
  const auto tabs = root()->tabBarVC();
  // Each tab is measured three times: on its root, on a pushed screen, and on the root again after
  // the pop, so a frame spoiled by pushing would show.
  for (int index : {0, 2, 1, 3}) {
    SCOPED_TRACE(index);
    root()->selectTab(index);
    settle();
    auto navigation = root()->getCurrentNavController();
    ASSERT_TRUE(navigation);
    EXPECT_EQ(navigation->view()->frame(), screen);
    auto pushed = std::make_shared<TLSubViewController>();
    navigation->pushViewController(pushed, false);
    settle();
    EXPECT_EQ(pushed->view()->frame(), screen);
    navigation->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(navigation->viewControllers().front()->view()->frame(), screen);
  }
  // The screens must be fitted without shrinking the tab controller's own view or moving the bar,
  // so both frames are compared again after all the visits.
  EXPECT_EQ(tabs->view()->frame(), (CGRect{{0, 0}, {375, 698}}));
  EXPECT_EQ(tabs->tlTabBar()->frame(), (CGRect{{0, 616}, {375, 51}}));
}

TEST_F(FrameTest, LaunchStartsThePushAndMessagingClients) {
  const nlohmann::json options = {{"source", "test"}};
  // A badge left from before, so that the 0 below proves that launching clears it.
  app()->setApplicationIconBadgeNumber(3);
  launch(options);
  EXPECT_EQ(app()->applicationIconBadgeNumber(), 0);
  // The whole list is compared, so the order counts too: registration comes before the start, and
  // the client gets no other call. The options must arrive unchanged.
  EXPECT_EQ(PushClient::shared()->callsForTesting(),
            (std::vector<std::string>{"registerForRemoteNotificationTypes(7)",
                                      "startWithLaunchOptions(" + options.dump() + ")"}));
  EXPECT_TRUE(app()->hasRequestedRemoteNotifications());
  EXPECT_EQ(InstantMessagingClient::shared()->callsForTesting(),
            (std::vector<std::string>{"didFinishLaunchingWithOptions(" + options.dump() + ")"}));
}

TEST_F(FrameTest, TheLaunchPayloadIsRoutedAtTheFirstActivation) {
  struct Case {
    nlohmann::json payload;  // null: launched without one
    const char* opens;       // nullptr: nothing opens
  };
  // Launched without a payload, with a key that leads to a screen, and with a payload that has no
  // key and so opens nothing.
  const std::vector<Case> cases = {
      {nullptr, nullptr},
      {{{"key", "note"}}, talvenor::screen::kNoticeViewController},
      {{{"aps", {{"alert", "hi"}}}}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payload.dump());
    // The old shared objects must end before the fixture is reset and installed again; otherwise
    // the application and stores of one case would carry over into the next.
    platform::endSharedObjects();  // each case is a fresh launch
    resetAll();
    install();
    // Launching must drop this leftover. If it were kept, the first and third cases would find a
    // stored payload at activation and could open a screen nobody asked for.
    defaults().setObject(kTLPushMessageKey, {{"key", "getBusList"}});  // left by an earlier run
    nlohmann::json options = nlohmann::json::object();
    // The key is left out when there is no payload, so the first case launches with an empty
    // object and not with a null entry.
    if (!c.payload.is_null()) options[UIApplicationLaunchOptionsRemoteNotificationKey] = c.payload;
    launch(options);
    if (c.opens) {
      // Two controllers are the root and the opened screen. The assertion ends the test before the
      // top is examined if nothing was pushed.
      ASSERT_EQ(stack()->viewControllers().size(), 2u);
      EXPECT_TRUE(topIs(c.opens));
    } else {
      EXPECT_EQ(stack()->viewControllers().size(), 1u);
    }
    // The payload is used up by the first activation in every case, so a later activation cannot
    // open the same screen again.
    EXPECT_TRUE(defaults().objectForKey(kTLPushMessageKey).is_null());
  }
}

TEST_F(FrameTest, AReceivedPayloadIsStoredWithoutNullsAndCompletedAtOnce) {
  launch();
  // In the background the payload stays in the store, where it can be inspected; while active it
  // would be routed and removed.
  app()->enterBackground();
  const nlohmann::json payload = {{"key", "note"},
                                  {"gone", nullptr},
                                  {"aps", {{"alert", "新公告"}, {"sound", nullptr}}},
                                  {"list", {1, nullptr, 2}}};
  app()->deliverRemoteNotification(payload);
  EXPECT_EQ(app()->lastFetchResultForTesting(), UIBackgroundFetchResult::NewData);
  // Nulls go at every depth: the top-level "gone", "sound" inside "aps", and the middle of the
  // list, which shrinks from three entries to two.
  EXPECT_EQ(defaults().objectForKey(kTLPushMessageKey),
            (nlohmann::json{{"key", "note"}, {"aps", {{"alert", "新公告"}}}, {"list", {1, 2}}}));
  // The push client gets the payload as it arrived, nulls included, so the stripping must work on
  // a copy.
  EXPECT_EQ(PushClient::shared()->callsForTesting().back(),
            "handleRemoteNotification(" + payload.dump() + ")");
}

TEST_F(FrameTest, ThePushNoticeIsPostedOnlyWhileActiveAndAlsoWithoutKey) {
  launch();
  int posts = 0;
  auto observer = std::make_shared<NSObject>();
  NSNotificationCenter::defaultCenter().addObserver(observer, kTLPushMessageValueNotification,
                                                    [&posts](const NSNotification&) { ++posts; });
  deliver({{"aps", {{"alert", "hi"}}}});
  EXPECT_EQ(posts, 1);
  EXPECT_TRUE(defaults().objectForKey(kTLPushMessageKey).is_null()) << "no key, never stored";
  // From here the application is inactive: the second payload has a key, yet the count of posts
  // stays at 1.
  app()->resignActive();
  deliver({{"key", "note"}});
  EXPECT_EQ(posts, 1);
  // Two calls come from launching, registration and start, and one from each delivery, so 2 + 2 =
  // 4.
  EXPECT_EQ(PushClient::shared()->callsForTesting().size(), 4u) << "the client hears both";
}

TEST_F(FrameTest, TheTokenIsStoredAsLowerCaseHexUnlessEmpty) {
  launch();
  // The hook must be in place before the token arrives, because the alias is taken from the user
  // known at that moment.
  TLAppDelegate::hooks().currentLoginUser = [] {
    return std::optional<TLLoginUser>(TLLoginUser{"alice", "13800000000"});
  };
  app()->deliverDeviceToken({0x0a, 0xff});
  // Each byte takes two digits, so 0x0a keeps its leading zero and the result is "0aff", not
  // "aff".
  EXPECT_EQ(defaults().stringForKey(kTLDeviceTokenKey), "0aff");
  // The alias is the user's second field, the number, not the name "alice".
  EXPECT_EQ(PushClient::shared()->aliasForTesting(), "13800000000");
  app()->deliverDeviceToken({});
  EXPECT_EQ(defaults().stringForKey(kTLDeviceTokenKey), "0aff") << "an empty token stores nothing";
}

TEST_F(FrameTest, ActivationLogsInOnlyWithNetworkWishAndAName) {
  struct Case {
    std::string network;
    bool needed;
    std::optional<TLLoginUser> user;
    bool logsIn;
  };
  // The first row meets every condition. The second lacks a network, the third the wish to log in,
  // the fourth has a user with an empty name, and the last has a network but no user.
  const std::vector<Case> cases = {
      {"wifi", true, TLLoginUser{"alice", ""}, true},
      {"", true, TLLoginUser{"alice", ""}, false},
      {"wifi", false, TLLoginUser{"alice", ""}, false},
      {"wifi", true, TLLoginUser{"", ""}, false},
      {"2g,3g", true, std::nullopt, false},
  };
  launch();
  for (const auto& c : cases) {
    // Counters start anew for each case, and the hooks are replaced in the same turn because they
    // hold references to them.
    int logins = 0;
    int checks = 0;
    auto& hooks = TLAppDelegate::hooks();
    hooks.networkTypeName = [&c] { return c.network; };
    hooks.isNeedAutoLogin = [&c] { return c.needed; };
    hooks.currentLoginUser = [&c] { return c.user; };
    hooks.autoLogin = [&logins] { ++logins; };
    hooks.checkVersion = [&checks] { ++checks; };
    app()->setApplicationIconBadgeNumber(4);
    // Resigning first is what makes becomeActive a new activation, since launching has already
    // left the application active.
    app()->resignActive();
    app()->becomeActive();
    EXPECT_EQ(logins, c.logsIn ? 1 : 0) << "network \"" << c.network << "\" needed " << c.needed;
    // The version check runs in every row, so it does not depend on the login conditions.
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(app()->applicationIconBadgeNumber(), 0);
  }
  // The last hooks still refer to counters that ended with the loop, so they must be dropped
  // before another activation could call them.
  TLAppDelegate::resetHooksForTesting();
  // Calls are kept in order: the activation during launch comes first, then the first
  // resignActive, which the map client hears as entering the background.
  const auto& mapCalls = MapKitClient::shared()->callsForTesting();
  EXPECT_EQ(mapCalls.front(), "applicationWillEnterForeground()");
  EXPECT_EQ(mapCalls[1], "applicationDidEnterBackground()");
}

TEST_F(FrameTest, ReturnAddressesGoToThePaymentClientByHost) {
  launch();
  const std::string pay = "talvenor://safepay/?%7B%22resultStatus%22%3A%229000%22%7D";
  const std::string auth = "talvenor://platformapi/auth?x=1";
  // Every address is answered with true, also one with another host or scheme, but only the first
  // two reach the client. The literals are wrapped in std::string because all entries of the list
  // must have one type.
  for (const std::string& url : {pay, auth, std::string("talvenor://elsewhere/x"),
                                 std::string("https://example.invalid/")}) {
    EXPECT_TRUE(app()->deliverOpenURL(url, "payment", nlohmann::json::object())) << url;
  }
  // The host picks the call: safepay goes to the order result and platformapi to the authorisation
  // result. The address is handed on whole and still percent-encoded.
  EXPECT_EQ(OutsidePaymentClient::shared()->callsForTesting(),
            (std::vector<std::string>{"processOrderWithPaymentResult(" + pay + ")",
                                      "processAuthResult(" + auth + ")"}));
  EXPECT_TRUE(app()->openedURLsForTesting().empty()) << "return addresses are never opened";
}

TEST_F(FrameTest, TheFirstLaunchIsRecordedOnce) {
  std::vector<bool> answers;
  auto manager = LaunchManager::sharedLaunchManager();
  // The first call answers true and stores the flag; the second finds the flag and answers false.
  manager->launchDidFinished([&answers](bool first) { answers.push_back(first); });
  EXPECT_TRUE(defaults().boolForKey(LaunchManager::kFirstLaunchKey));
  manager->launchDidFinished([&answers](bool first) { answers.push_back(first); });
  // Asking again with the flag already stored must leave firstLaunch false.
  manager->checkFirstLaunched();
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
  EXPECT_FALSE(manager->firstLaunch());
}

// The desktop never shows a notification's actions, delivers a local
// notification or answers a settings registration, so the test does: only
// the accept action is logged, every action is completed, and the other two
// leave everything as it was.
TEST_F(FrameTest, NotificationActionsCompleteAndOnlyTheAcceptActionIsLogged) {
  launch();
  // Static so that the log sink, a lambda without captures, can reach it. It keeps its contents if
  // the test is repeated in one process, hence the clear.
  static std::vector<std::string> lines;
  lines.clear();
  platform::setLogSinkForTesting([](std::string_view line) { lines.emplace_back(line); });
  int completions = 0;
  // The empty identifier stands for an action that is neither accept nor decline; its completion
  // must run as well.
  for (const char* identifier : {"ACCEPT_IDENTIFIER", "DECLINE_IDENTIFIER", ""}) {
    delegate->handleActionWithIdentifier(*app(), identifier, {{"key", "note"}},
                                         [&completions] { ++completions; });
  }
  // A copy taken before the two calls below, so the comparison at the end shows that neither of
  // them reached the push client.
  const auto pushCalls = PushClient::shared()->callsForTesting();
  int posts = 0;
  auto observer = std::make_shared<NSObject>();
  NSNotificationCenter::defaultCenter().addObserver(observer, kTLPushMessageValueNotification,
                                                    [&posts](const NSNotification&) { ++posts; });
  delegate->didReceiveLocalNotification(*app(), UILocalNotification{"上课提醒"});
  delegate->didRegisterUserNotificationSettings(*app(), UIUserNotificationSettings{7, {}});
  settle();
  // Removed before the checks, so only lines from the calls above are counted.
  platform::setLogSinkForTesting(nullptr);

  EXPECT_EQ(completions, 3);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) {
                            return line.find("ACCEPT_IDENTIFIER is clicked") != std::string::npos;
                          }),
            1);
  EXPECT_EQ(posts, 0);
  EXPECT_TRUE(defaults().objectForKey(kTLPushMessageKey).is_null());
  EXPECT_EQ(PushClient::shared()->callsForTesting(), pushCalls);
  EXPECT_EQ(stack()->viewControllers().size(), 1u) << "nothing opens";
}

// The window never rotates; asked, the root turns only to portrait and the
// screens below it, passed on through their stacks and the tabs, not at all.
TEST_F(FrameTest, TheRootTurnsOnlyToPortraitAndTheScreensNotAtAll) {
  launch();
  struct Answers {
    bool autorotate;
    UIInterfaceOrientationMask mask;
    bool portrait;
    bool landscape;
  };
  // Takes a snapshot of all four answers, because a stack's answers change with the screen on top.
  const auto answers = [](const UIViewController& c) {
    return Answers{c.shouldAutorotate(), c.supportedInterfaceOrientations(),
                   c.shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation::Portrait),
                   c.shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation::LandscapeLeft)};
  };
  const auto expect = [](const Answers& got, const Answers& want, const char* who) {
    SCOPED_TRACE(who);
    EXPECT_EQ(got.autorotate, want.autorotate);
    EXPECT_EQ(got.mask, want.mask);
    EXPECT_EQ(got.portrait, want.portrait);
    EXPECT_EQ(got.landscape, want.landscape);
  };
  const Answers rootAnswers{true, UIInterfaceOrientationMaskPortrait, true, false};
  // A mask of 0 allows no orientation, yet the question about one orientation is still answered
  // yes for portrait.
  const Answers screenAnswers{false, 0, true, false};
  expect(answers(*root()), rootAnswers, "root");
  expect(answers(*stack()), rootAnswers, "the window's stack, on the root");
  // The tabs' view lies inside the root's view, but their answers come from the selected page and
  // not from the root.
  expect(answers(*root()->tabBarVC()), screenAnswers, "the tabs, on the home page");
  auto pushed = std::make_shared<TLSubViewController>();
  stack()->pushViewController(pushed, false);
  settle();
  // The same stack gave the root's answers before the push, so it must ask its top screen each
  // time and not remember.
  expect(answers(*stack()), screenAnswers, "the window's stack, on a pushed screen");
  const auto empty = std::make_shared<TLNavigationController>();
  // With no screen to ask, even portrait is refused.
  expect(answers(*empty), {false, 0, false, false}, "an empty stack");
}

}  // namespace
