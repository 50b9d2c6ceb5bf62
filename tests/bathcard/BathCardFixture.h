// The stage of the bath-card screen tests: the payment pages' stage (a fake
// server, a key window with a navigation stack over a plain base screen,
// the demo user logged in) with the bath-card screens registered, recording
// screens under the names the hub opens that are not the bath card's, and
// helpers to read the error and text boxes a screen put up.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/TLSubViewController.h"
#include "bathcard/BathCardScreens.h"
#include "payments/PaymentPageFixture.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIAlertController.h"

namespace bath_card_test {

using payments_test::json;

// A screen the hub opens that is not the bath card's own.
class OpenedScreen : public TLSubViewController {
 public:
  explicit OpenedScreen(std::string made) : name(std::move(made)) {}
  std::string name;
};

class BathCardTest : public payments_test::PaymentPageTest {
 protected:
  void SetUp() override {
    PaymentPageTest::SetUp();
    talvenor::resetScreensForTesting();
    talvenor::registerBathCardScreens();
    const char* loss = talvenor::screen::kCardLossListViewController;
    talvenor::registerScreen<OpenedScreen>(loss,
                                           [loss] { return std::make_shared<OpenedScreen>(loss); });
  }
  void TearDown() override {
    PaymentPageTest::TearDown();
    talvenor::resetScreensForTesting();
  }

  // The text of the newest HUD on `view` (error boxes, text HUDs); empty
  // when there is none.
  static std::string hudText(const std::shared_ptr<UIView>& view) {
    auto hud = ProgressHUD::HUDForView(view);
    return hud ? hud->labelText() : std::string();
  }
  // The alert controller the top screen presents, or none.
  std::shared_ptr<UIAlertController> presentedAlert() const {
    return std::dynamic_pointer_cast<UIAlertController>(top()->presentedViewController());
  }
};

}  // namespace bath_card_test
