// The customer-service hub and the connect flow it shares with the repair
// link: the agents' frames in fractions of the screen, the entrance and
// pops on every appearance (which never connect), the agent stored before
// any answer, registration and login under the HUD up to the pushed chat,
// the login first when logged out and the whole flow after it, and the
// bound of two logins.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "account/UserModel.h"
#include "base/TLAppDelegate.h"
#include "base/TLNavigationBar.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/TLSubViewController.h"
#include "base/screens/TLChatScreen.h"
#include "chat/ServiceChatConnect.h"
#include "chat/service/ServiceScreens.h"
#include "chat/service/ServinceViewController.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUndoManager.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/graphics/UIColor.h"
#include "platform/services/IMService.h"
#include "platform/services/InstantMessagingClient.h"
#include "platform/ui/AlertOverlayView.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewAnimation.h"
#include "platform/ui/UIWindow.h"
#include "support/IMServiceTestApi.h"
#include "support/Snapshot.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIViewControllerHUD.h"

namespace service_hub_test {

using nlohmann::json;

// The service keeps its accounts on disk for the whole program: each test
// signs in a student of its own.
constexpr const char* kTapStudent = "13800138001";
constexpr const char* kLateStudent = "13800138002";
constexpr const char* kLockedStudent = "13800138003";
constexpr const char* kIdleStudent = "13800138004";

// The expected frames are products of screen fractions, so each side is compared to within 1e-9
// instead of exactly: the same product worked out in another order may differ in its last bits.
void expectRectNear(const CGRect& a, const CGRect& b) {
  EXPECT_NEAR(a.origin.x, b.origin.x, 1e-9);
  EXPECT_NEAR(a.origin.y, b.origin.y, 1e-9);
  EXPECT_NEAR(a.width(), b.width(), 1e-9);
  EXPECT_NEAR(a.height(), b.height(), 1e-9);
}

// Registered under the chat's screen name, so the connect flow builds and pushes it like the real
// chat, and the arguments it was opened with can be read back afterwards.
class ChatRecorder : public TLSubViewController, public TLChatScreen {
 public:
  void initWithChatter(const std::string& name, bool group) override {
    chatter = name;
    isGroup = group;
  }
  std::string chatter;
  // Starts as true, so that finding false later proves that initWithChatter() ran and was given
  // false.
  bool isGroup = true;
};

class ServiceHubTest : public testing::Test {
 protected:
  // The order matters. The registry is emptied before the service screens and the recorder go in,
  // and the hub is made by its screen name only after that. The delegate is set before the launch,
  // and the hub gets its navigation controller before it is put into the window. The second of
  // loop time at the end lets the first appearance get under way before a test begins.
  void SetUp() override {
    platform::Settings::setForTesting({{platform::Settings::kChatPassword, "hub-test-pass"}});
    talvenor::resetScreensForTesting();
    talvenor::registerServiceScreens();
    talvenor::registerScreen<ChatRecorder>(talvenor::screen::kChatViewController,
                                           [] { return std::make_shared<ChatRecorder>(); });
    UIApplication::sharedApplication()->setDelegate(app);
    UIApplication::sharedApplication()->launchWithOptions(json::object());
    hub = std::dynamic_pointer_cast<ServinceViewController>(
        talvenor::makeScreen(talvenor::screen::kServinceViewController));
    ASSERT_TRUE(hub);
    navigation = UINavigationController::initWithRootViewController(hub);
    app->window()->setRootViewController(navigation);
    app->setRootVC(navigation);
    platform::RunLoop::main().advance(1);
  }
  // The loop runs on for three seconds while the hub and its navigation still exist, so that work
  // a test left pending ends against live objects. Only then are the references dropped, the
  // shared objects ended, and the registry and settings emptied for the next test.
  void TearDown() override {
    UIViewAnimation::setRecordingForTesting(false);
    platform::RunLoop::main().advance(3);
    platform::AlertOverlayView::resetForTesting();
    navigation.reset();
    hub.reset();
    platform::endSharedObjects();
    talvenor::resetScreensForTesting();
    platform::Settings::setForTesting(json::object());
  }

  // Only makes the student the current user. A flow that is already waiting for a login goes on
  // after undoUserManager(), which the caller has to call separately.
  void logIn(const char* name) {
    auto user = UserModel::model();
    user->setUserName(name);
    UserManager::sharedUserManager()->setCurrentLoginUser(user);
  }
  // Runs the loop pass by pass until nothing is left to do, noting every
  // HUD the hub shows on the way (a login attempt shows a new one).
  void runFlow() {
    auto& loop = platform::RunLoop::main();
    // All 200 passes are made, 200 * 0.05 = 10 seconds of loop time, without stopping at the
    // pushed chat. A login attempt too many would therefore still be noted.
    for (int i = 0; i < 200; ++i) {
      loop.runOnce(0);
      // A login's check, on the service's own thread, answers in real time.
      im::IMServiceTestApi::awaitLoginChecks(*im::IMService::shared());
      loop.advance(0.05);
      auto shown = HUD(*hub);
      // One HUD stays up over many passes, so it is noted only when it differs from the last one.
      // The list keeps each HUD alive, which means a later one cannot get the address of an
      // earlier one and be mistaken for it.
      if (shown && (huds.empty() || huds.back() != shown)) huds.push_back(shown);
    }
  }
  // Gives null while any other screen is on top, so tests assert the result before they read the
  // chat's fields.
  std::shared_ptr<ChatRecorder> pushedChat() const {
    return std::dynamic_pointer_cast<ChatRecorder>(navigation->topViewController());
  }
  // An agent that was never stored reads as an empty string, which matches none of the expected
  // picture names.
  std::string storedAgent() {
    return NSUserDefaults::standardUserDefaults()
        .stringForKey(ServinceViewController::kChatKefuImgKey)
        .value_or("");
  }
  bool shows(const std::string& text) { return driver.viewWithText(text) != nullptr; }

  std::shared_ptr<TLAppDelegate> app = std::make_shared<TLAppDelegate>();
  std::shared_ptr<UINavigationController> navigation;
  std::shared_ptr<ServinceViewController> hub;
  std::vector<std::shared_ptr<ProgressHUD>> huds;
  platform::UIDriver driver;
};

TEST_F(ServiceHubTest, TheAgentsStandAtTheirFractionsOfTheScreenUnderTheYellowStrip) {
  const auto [w, h] = UIScreen::mainScreen()->bounds().size;
  ASSERT_TRUE(hub->realTopView());
  EXPECT_TRUE(hub->realTopView()->backgroundColor()->isEqual(*colorWithHex("#ffd54f")));
  EXPECT_EQ(hub->navBar()->leftView(), nullptr) << "a tab root has no back";
  struct Case {
    const char* name;
    const char* id;
    double x, y, labelX, labelY;
  };
  // Positions are fractions of the screen's width and height. At a width of 320 the first avatar
  // starts at 0.31875 * 320 = 102 and is 0.34375 * 320 = 110 wide, which gives a corner radius of
  // 55.
  const Case cases[] = {
      {"小桐", "service.agent.1", 0.31875, 0.3609, 0.421875, 0.5827},
      {"小岚", "service.agent.2", 0.5875, 0.5897, 0.69375, 0.8115},
      {"小禾", "service.agent.3", 0.078125, 0.5897, 0.18125, 0.8115},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.name);
    auto avatar = hub->headImageView(i);
    expectRectNear(avatar->frame(), CGRectMake(c.x * w, c.y * h, 0.34375 * w, 0.2218 * h));
    EXPECT_EQ(avatar->layer()->cornerRadius(), 0.34375 * w / 2);
    EXPECT_TRUE(avatar->image()) << "the hub's picture of the agent";
    // The tests tap agents by these identifiers, so each must lead to the avatar itself and not to
    // a view around it.
    EXPECT_EQ(driver.viewWithId(c.id), avatar);
    auto label = hub->nameLabel(i);
    EXPECT_EQ(label->text(), c.name);
    expectRectNear(label->frame(), CGRectMake(c.labelX * w, c.labelY * h, 0.1406 * w, 0.044 * h));
    // Ties the two columns of the table together: the name begins exactly at the avatar's lower
    // edge, as in 0.3609 + 0.2218 = 0.5827 for the first agent.
    EXPECT_NEAR(label->frame().origin.y, avatar->frame().origin.y + 0.2218 * h, 1e-9);
  }
}

TEST_F(ServiceHubTest, TheHubLooksAsDrawn) {
  const auto result = platform::windowMatchesSnapshot(*app->window(), "service_hub");
  EXPECT_TRUE(result.matched) << result.message;
}

// Covers the hub with another screen and uncovers it again, then counts the recorded animations of
// that second appearance by property, duration and target.
TEST_F(ServiceHubTest, EveryAppearanceRisesAndPopsTheAgentsWithoutConnecting) {
  const CGFloat h = UIScreen::mainScreen()->bounds().height();
  logIn(kIdleStudent);  // a connecting pop would sign this student in
  // Turned on before the hub is covered, so that the whole of the next appearance is recorded.
  UIViewAnimation::setRecordingForTesting(true);
  navigation->pushViewController(std::make_shared<TLSubViewController>(), false);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(hub->headImageView(i)->frame().origin.y, h + 10) << "below the screen";
  }
  navigation->popViewControllerAnimated(false);
  // One step for each stage: 0.5 s for the rise, 0.4 s for the growth and 0.2 s for the return.
  // The last second gives a connection, had a pop started one, time to show before the login state
  // is checked.
  platform::RunLoop::main().advance(0.5);
  platform::RunLoop::main().advance(0.4);
  platform::RunLoop::main().advance(0.2);
  platform::RunLoop::main().advance(1);

  int rises = 0, pops = 0, backs = 0;
  for (const auto& change : UIViewAnimation::recordedForTesting()) {
    if (change.property == "frame" && change.duration == 0.5) ++rises;
    // Must come before the std::get below, which throws when the value held is not a transform, as
    // with the frame changes.
    if (change.property != "transform") continue;
    const auto to = std::get<CGAffineTransform>(change.to);
    if (change.duration == 0.4 && to == CGAffineTransformMakeScale(1.2, 1.2)) ++pops;
    if (change.duration == 0.2 && to == CGAffineTransformIdentity) ++backs;
  }
  EXPECT_EQ(rises, 3);
  EXPECT_EQ(pops, 3);
  EXPECT_EQ(backs, 3);
  EXPECT_NEAR(hub->headImageView(1)->frame().origin.y, 0.5897 * h, 1e-9);
  EXPECT_EQ(navigation->topViewController(), hub);
  EXPECT_FALSE(InstantMessagingClient::shared()->isLoggedIn()) << "the pops never connect";
}

TEST_F(ServiceHubTest, ATapStoresTheAgentAtOnceThenRegistersLogsInUnderTheHudAndPushesTheChat) {
  logIn(kTapStudent);
  UIViewAnimation::setRecordingForTesting(true);
  ASSERT_TRUE(driver.tapId("service.agent.2"));
  // Read before the loop has run at all, so the tap itself must have stored the agent. The picture
  // names count from 0 while the identifiers count from 1: agent 2 stores icon1, agent 3 stores
  // icon2.
  EXPECT_EQ(storedAgent(), "qvn_service_icon1Custom.png") << "before any answer";
  runFlow();
  ASSERT_EQ(huds.size(), 1u) << "one login attempt";
  auto chat = pushedChat();
  ASSERT_TRUE(chat);
  EXPECT_EQ(chat->chatter, "kefu1001");
  EXPECT_FALSE(chat->isGroup);
  EXPECT_EQ(InstantMessagingClient::shared()->loginInfo().value("username", ""), kTapStudent);
  EXPECT_FALSE(shows(ServiceChatConnect::kConnectingText));
  // registerAccount() answers with an error or with nothing on success. An error here means the
  // name is already taken, so the flow must have created the account; the password given does not
  // matter.
  EXPECT_TRUE(im::IMService::shared()->registerAccount(kTapStudent, "x").has_value())
      << "the tap registered the account";
}

TEST_F(ServiceHubTest, LoggedOutATapAsksForTheLoginAndTheLoginResumesTheWholeFlow) {
  int loginScreens = 0;
  auto listener = std::make_shared<NSObject>();
  NSNotificationCenter::defaultCenter().addObserver(listener,
                                                    std::string(kShowLoginViewNotification),
                                                    [&](const NSNotification&) { ++loginScreens; });
  ASSERT_TRUE(driver.tapId("service.agent.3"));
  EXPECT_EQ(storedAgent(), "qvn_service_icon2Custom.png");
  runFlow();
  // Exactly one request: the waiting flow must not ask again during the ten seconds of runFlow().
  EXPECT_EQ(loginScreens, 1);
  EXPECT_TRUE(huds.empty()) << "no chat login without a student";
  EXPECT_EQ(navigation->topViewController(), hub);
  EXPECT_FALSE(InstantMessagingClient::shared()->isLoggedIn());

  // The student has to be in place before undoUserManager(), because the resumed flow signs in
  // whoever is the current user. There is no second tap: the flow must carry on by itself up to
  // the chat.
  logIn(kLateStudent);
  UserManager::sharedUserManager()->undoUserManager();
  runFlow();
  // The list still holds what the first runFlow() noted, which was nothing, so this one HUD
  // belongs to the resumed flow.
  EXPECT_EQ(huds.size(), 1u);
  ASSERT_TRUE(pushedChat());
  EXPECT_EQ(InstantMessagingClient::shared()->loginInfo().value("username", ""), kLateStudent)
      << "the chat opens signed in as the student who logged in";
}

TEST_F(ServiceHubTest, LoginsThatKeepFailingStopAfterTwoWithTheHudGoneAndAFailureBox) {
  logIn(kLockedStudent);
  // The account exists with another password: every login fails.
  ASSERT_EQ(im::IMService::shared()->registerAccount(kLockedStudent, "another"), std::nullopt);
  // Starts the flow directly on the hub, without a tap. Registration cannot succeed for a name
  // that is taken, yet the flow still has to go on to the logins and give up after the second.
  ServiceChatConnect::start(*hub, ServiceChatConnect::Start::Registration);
  bool boxSeen = false;
  auto& loop = platform::RunLoop::main();
  // Written out in place of runFlow() because the failure box has to be looked for in every pass.
  for (int i = 0; i < 200; ++i) {
    loop.runOnce(0);
    auto shown = HUD(*hub);
    if (shown && (huds.empty() || huds.back() != shown)) huds.push_back(shown);
    // Once seen, it stays noted: the box may be gone again by the time the loop ends.
    boxSeen = boxSeen || shows(ServiceChatConnect::kConnectFailedText);
    im::IMServiceTestApi::awaitLoginChecks(*im::IMService::shared());
    loop.advance(0.05);
  }
  EXPECT_EQ(huds.size(), 2u) << "two login attempts, the HUD shown at each";
  EXPECT_TRUE(boxSeen);
  EXPECT_FALSE(shows(ServiceChatConnect::kConnectingText));
  EXPECT_EQ(navigation->topViewController(), hub);
  EXPECT_FALSE(InstantMessagingClient::shared()->isLoggedIn());
}

}  // namespace service_hub_test
