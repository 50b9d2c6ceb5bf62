// The stage of the payment page tests: the fake server of PaymentsTest, a
// key window with a navigation stack whose root is a plain base screen, the
// demo user logged in (school 1, student number and name), and helpers to
// push a page and read what the stack and the boxes show.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "PaymentsFixture.h"
#include "account/UserManager.h"
#include "account/UserModel.h"
#include "base/TLViewController.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/SharedObject.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "support/VisibleOverlays.h"

namespace payments_test {

class PaymentPageTest : public PaymentsTest {
 protected:
  void SetUp() override {
    PaymentsTest::SetUp();
    platform::endSharedObjectForTesting<UIApplication>();
    window = UIView::make<UIWindow>(UIScreen::mainScreen()->bounds());
    window->makeKeyAndVisible();
    navigation = UINavigationController::initWithRootViewController(base);
    window->setRootViewController(navigation);
    logIn();
  }
  void TearDown() override {
    platform::RunLoop::main().advance(3);
    PaymentsTest::TearDown();
    platform::endSharedObjectForTesting<UIApplication>();
  }

  static void logIn() {
    auto user = UserModel::model();
    user->setUserName("13800138000");
    user->setSchoolId(1);
    user->setStudentId("2016010203");
    user->setRealName("李明");
    auto manager = UserManager::sharedUserManager();
    manager->setRememberedUserName("13800138000");
    manager->setCurrentLoginUser(user);
  }
  void push(const std::shared_ptr<UIViewController>& page) {
    navigation->pushViewController(page, false);
    platform::RunLoop::main().advance(1);
  }
  std::shared_ptr<UIViewController> top() const { return navigation->topViewController(); }
  std::string lastBox() const {
    const auto texts = test_support::boxTexts(*top()->view());
    return texts.empty() ? std::string() : texts.back();
  }
  static std::shared_ptr<UIAlertView> alert() {
    const auto shown = visibleOverlaysOfType<UIAlertView>();
    return shown.empty() ? nullptr : shown.back();
  }
  // The requests of one function so far.
  std::vector<FakeServer::Request> sent(const std::string& functionId) const {
    std::vector<FakeServer::Request> found;
    for (const auto& request : server.requests()) {
      if (request.functionId == functionId) found.push_back(request);
    }
    return found;
  }

  std::shared_ptr<UIWindow> window;
  std::shared_ptr<TLViewController> base = std::make_shared<TLViewController>();
  std::shared_ptr<UINavigationController> navigation;
  platform::UIDriver driver;
};

}  // namespace payments_test
