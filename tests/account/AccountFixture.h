// The account tests' stage: a launched application whose root controller
// sits in the window's navigation controller, a fake application server on
// 127.0.0.1 (or the demo server), a reachability source the test sets, a
// fresh user manager, and a journal of the login notifications.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "account/UserModel.h"
#include "base/TLAppDelegate.h"
#include "base/TLViewController.h"
#include "net/TLNetwork.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/net/Reachability.h"
#include "platform/services/PushClient.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "support/FakeServer.h"
#include "support/RequestFixture.h"
#include "support/ViewTexts.h"
#include "ui/PromptManager.h"
#include "ui/TLLoadedView.h"
#include "ui/TLLoadingView.h"

namespace account_test {

using nlohmann::json;

// Notes every notification of the login state it hears, by name.
struct Listener : NSObject {
  // Grows in step with infos: infos[i] is the user info of the notification named in heard[i].
  std::vector<std::string> heard;
  std::vector<json> infos;
  void listen(std::string_view name) {
    // The block captures a weak reference, so the notification centre does not keep the listener
    // alive, and a notification that comes after its end is ignored. The listener has to be held
    // by a shared_ptr for this to work.
    std::weak_ptr<Listener> weak = weakSelf<Listener>();
    NSNotificationCenter::defaultCenter().addObserver(weak, std::string(name),
                                                      [weak](const NSNotification& note) {
                                                        if (auto self = weak.lock()) {
                                                          self->heard.push_back(note.name());
                                                          self->infos.push_back(note.userInfo());
                                                        }
                                                      });
  }
  std::size_t count(std::string_view name) const {
    return static_cast<std::size_t>(std::count(heard.begin(), heard.end(), name));
  }
};

using test_support::boxTexts;
using test_support::loadingTexts;

// A reply the server never sends: the connection drops after the request.
inline FakeServer::Reply droppedReply() {
  // The body only gives the fault a reply to sit on; the client does not receive it.
  FakeServer::Reply reply = FakeServer::Reply::json("{}");
  reply.fault = FakeServer::Fault::DisconnectAfterRequest;
  return reply;
}

// One reply and the box a screen shows for it.
struct ReplyBoxCase {
  const char* what;
  FakeServer::Reply reply;
  std::string box;
};

// Adds the launched app and the login journal to RequestTest, whose server, settings and waiting
// helpers it uses. The application delegate, root controller, reachability source and listener are
// made with the fixture, so SetUp can wire them together; navigation and manager are null until
// SetUp fills them.
class AccountTest : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    // Set before the launch, so whatever asks for the network state while launching already gets
    // the test's Wi-Fi reading.
    Reachability::setSourceForTesting(reachability);

    UIApplication::sharedApplication()->setDelegate(app);
    UIApplication::sharedApplication()->launchWithOptions(json::object());
    navigation = UINavigationController::initWithRootViewController(root);
    // The window is used without a null check, so this has to follow the launch. The delegate is
    // told of the inner root controller separately, because the window's own root is the
    // navigation controller around it.
    app->window()->setRootViewController(navigation);
    app->setRootVC(root);

    manager = UserManager::sharedUserManager();
    // Listening starts last, so notifications delivered during the launch are not in the journal
    // and a test counts from zero.
    for (auto name :
         {kShowLoginViewNotification, kUserLoginSuccessNotification, kUserLoginFinishedNotification,
          kUserLoginFailedNotification, kUserLogoutSuccessNotification}) {
      listener->listen(name);
    }
  }

  void TearDown() override {
    // Let the close animations end before the stage goes.
    platform::RunLoop::main().advance(1);
    // The test's source is taken out before the base class clears its own part, the reverse of
    // SetUp.
    Reachability::resetForTesting();
    RequestTest::TearDown();
  }

  void useServer(const std::string& baseURL) {
    useSettings({{platform::Settings::kServerBaseURL, baseURL}});
  }
  // Takes the total the server has counted, not the number of new requests: after two requests,
  // wait for 3 to see the next one.
  bool waitForRequests(std::size_t count) {
    return waitFor([&] { return server.requestCount() >= count; });
  }
  // Also a running total, since the journal is not emptied between waits; a second login success
  // needs a count of 2.
  bool waitForHeard(std::string_view name, std::size_t count = 1) {
    return waitFor([&] { return listener->count(name) >= count; });
  }

  static NSUserDefaults& defaults() { return NSUserDefaults::standardUserDefaults(); }

  // The state a restart leaves after a successful login.
  static void remember(const std::string& name, const std::string& password) {
    // The password is filed in the keychain under the user name, so the remembered name and the
    // keychain account have to be the same string for the pair to be found again.
    defaults().setString(kRememberedUserNameKey, name);
    defaults().setBool(kIsNeedAutoLoginKey, true);
    platform::Keychain::store(kKeychainService, name, password);
  }

  // Sets the name and password only; the password is handed over exactly as given, with no hashing
  // here.
  static std::shared_ptr<UserModel> typedUser(const std::string& name,
                                              const std::string& password = "HASH") {
    auto user = UserModel::model();
    user->setUserName(name);
    user->setPassword(password);
    return user;
  }

  // A successful login reply. Both codes are the string "0", and the pin doubles as the phone
  // number, so a test that checks either can pass one value.
  static json okReply(const std::string& pin) {
    return {{"code", "0"},    {"errorCode", "0"},
            {"errorMsg", ""}, {"pin", pin},
            {"phone", pin},   {"uid", 7},
            {"schoolId", 12}, {"avatarUrl", "http://127.0.0.1/a.png"}};
  }

  // Held by the fixture as well, so a test can change the reading after SetUp has installed it.
  std::shared_ptr<FakeReachabilitySource> reachability =
      std::make_shared<FakeReachabilitySource>(ReachabilityReading{ReachableViaWiFi, false});
  std::shared_ptr<TLAppDelegate> app = std::make_shared<TLAppDelegate>();
  std::shared_ptr<UIViewController> root = std::make_shared<TLViewController>();
  std::shared_ptr<UINavigationController> navigation;
  std::shared_ptr<UserManager> manager;
  // The observers hold it weakly, so this reference is what keeps the journal alive through the
  // test.
  std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

}  // namespace account_test
