// The stand-in screens: registered by name, made the way their owners make
// them, showing their titles; and the coupon overlay's buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/TLAppDelegate.h"
#include "base/TLNavigationBar.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/screens/CouponView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "support/StandInScreens.h"

using namespace standin;

namespace {

class StandInScreensTest : public testing::Test {
 protected:
  void SetUp() override {
    talvenor::resetScreensForTesting();
    talvenor::registerStandInScreens();
  }
  void TearDown() override { talvenor::resetScreensForTesting(); }
};

TEST_F(StandInScreensTest, EachNameMakesItsScreenWithItsTitle) {
  struct Case {
    const char* name;
    const char* title;
    bool pushed;
  };
  const std::vector<Case> cases = {
      {talvenor::screen::kHomePageViewController, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = talvenor::makeScreen(c.name);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(talvenor::isScreen(*screen, c.name));
    // The pushed flag is checked twice: by the base class here, and by the left view of the bar
    // below.
    EXPECT_EQ(dynamic_cast<TLSubViewController*>(screen.get()) != nullptr, c.pushed);
    auto* base = dynamic_cast<TLViewController*>(screen.get());
    ASSERT_NE(base, nullptr);
    // Asking for the view loads it, and the navigation bar is looked at only after that.
    screen->view();
    ASSERT_TRUE(base->navBar());
    EXPECT_EQ(base->navBar()->titleText(), c.title);
    EXPECT_EQ(base->navBar()->leftView() != nullptr, c.pushed) << "tab roots have no back button";
  }
  // Names are told apart: the home page is not a bath-card bill list.
  EXPECT_FALSE(talvenor::isScreen(*talvenor::makeScreen(talvenor::screen::kHomePageViewController),
                                  talvenor::screen::kBillViewController));
}

TEST_F(StandInScreensTest, ScreensRememberHowTheyWereMade) {
  auto home = std::dynamic_pointer_cast<TLStandInScreen>(
      talvenor::makeScreen(talvenor::screen::kHomePageViewController));
  ASSERT_TRUE(home);
  EXPECT_EQ(home->initialiser(), "init");
}

TEST(CouponView, ButtonsRunTheirCallbacksWithTheOverlay) {
  auto overlay = CouponView::viewFromNIB();
  ASSERT_TRUE(overlay->couponMoney());
  std::vector<std::string> clicks;
  // Captures the local pointer by reference, so the overlay does not come to own itself through
  // its own callback.
  overlay->setRemoveCouponClick([&](CouponView& view) {
    EXPECT_EQ(&view, overlay.get());
    clicks.push_back("remove");
  });
  overlay->setLookCouponClick([&](CouponView& view) {
    EXPECT_EQ(&view, overlay.get());
    clicks.push_back("look");
  });
  overlay->lookButton()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  overlay->removeButton()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  // The look button is clicked first although its callback was set second, so the order shows that
  // each button runs its own callback.
  EXPECT_EQ(clicks, (std::vector<std::string>{"look", "remove"}));
}

}  // namespace
