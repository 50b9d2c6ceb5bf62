// The canteen walked as a user would, on the demo server through the real
// start-up: logged in, the push "getDishes" opens it, dishes go into the
// cart, the cart bar opens the cart in canteen mode, "我要买单" the dish
// order form, "提交订单" the payment page, whose back returns to the canteen
// with an empty cart; and the back arrow, the canteen's only way back (a
// right swipe keeps it on screen), empties the cart. The hour
// is pinned before 23:00 in Beijing, so the form sends without asking.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DemoScriptFixture.h"
#include "ordering/LikeCummodityDefaultManager.h"
#include "ordering/ShopItemModels.h"
#include "ordering/canteen/DishesListViewController.h"
#include "ordering/forms/OrderFormViewController.h"
#include "ordering/shop/ShoppingCartView.h"
#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "support/UITableViewTestApi.h"
#include "ui/TLWebImageManager.h"

namespace canteen_script_test {

// 2026-12-18 10:00 in Beijing.
constexpr double kCanteenMorning = 1'797'559'200;

class CanteenScriptTest : public DemoScriptTest {
 protected:
  CanteenScriptTest() : DemoScriptTest("canteen") {}

  void SetUp() override {
    NSTimeZone::setDefaultTimeZoneForTesting("Asia/Shanghai");
    platform::RunLoop::main().useManualClockForTesting(kCanteenMorning);
    DemoScriptTest::SetUp();
  }
  void TearDown() override {
    DemoScriptTest::TearDown();
    NSTimeZone::setDefaultTimeZoneForTesting("");
  }

  // The screen of type `Screen` in the stack the push opened, above the tabs.
  template <class Screen>
  std::shared_ptr<Screen> pushed() const {
    const auto stack = delegate->rootVC()->navigationController();
    if (!stack) return nullptr;
    for (const auto& screen : stack->viewControllers()) {
      if (auto found = std::dynamic_pointer_cast<Screen>(screen)) return found;
    }
    return nullptr;
  }

  // Logged in, the canteen open with 红烧肉 once and 宫保鸡丁 twice in the cart.
  std::string toTheCanteenWithDishes() {
    if (auto failure = logInFromHome(); !failure.empty()) return failure;
    return run(R"(
push {"key": "getDishes"}
wait "红烧肉"
advance 1
shot canteen
tap #dish.add.0
tap #dish.add.1
tap #dish.add.1
advance 1
shot canteen-added
)");
  }

  bool shotExists(const char* name) const {
    return std::filesystem::exists(shots / (std::string(name) + ".png"));
  }
};

TEST_F(CanteenScriptTest, FromThePushThroughTheCartAndTheDishFormToThePaymentAndBack) {
  ASSERT_EQ(toTheCanteenWithDishes(), "");
  auto canteen = pushed<DishesListViewController>();
  ASSERT_TRUE(canteen);
  const auto cart = LikeCummodityDefaultManager::defaultManager();
  ASSERT_EQ(cart->likeCummodityArray().size(), 2u);
  EXPECT_EQ(canteen->shoppingCartLabel()->text(), "3");
  EXPECT_EQ(canteen->shoppingCartView()->shoppingPrice()->text(), "￥" + cart->cartTotalText());
  EXPECT_NE(cart->cartTotalText(), "0.00");

  ASSERT_EQ(run(R"(
tap #canteen.cartBar
wait "我要买单"
advance 1
shot canteen-cart
tap "我要买单"
wait "提交订单"
advance 1
shot dish-form
)"),
            "");
  EXPECT_TRUE(pushed<DishOrderDetailsViewController>()) << "the canteen's cart opens the dish form";

  ASSERT_EQ(run(R"(
tap #orderForm.submit
wait "在线支付"
wait "立即支付"
advance 1
shot dish-payment
tap #nav.back
advance 1
wait "红烧肉"
shot canteen-after-order
)"),
            "");
  EXPECT_EQ(delegate->rootVC()->navigationController()->topViewController(), canteen)
      << "the payment page's back returns to the canteen";
  EXPECT_EQ(cart->cartCount(), 0) << "the order took the cart's lines";
  EXPECT_EQ(canteen->shoppingCartLabel()->text(), "0");
  const auto first = std::dynamic_pointer_cast<CustomDishesListCell>(
      canteen->disheseLisaTabelView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->deleteCarButton()->isHidden());
  for (const char* shot : {"canteen", "canteen-added", "canteen-cart", "dish-form", "dish-payment",
                           "canteen-after-order"}) {
    EXPECT_TRUE(shotExists(shot)) << shot;
  }
}

TEST_F(CanteenScriptTest, OnlyTheBackArrowLeavesTheCanteenAndItEmptiesTheCart) {
  ASSERT_EQ(toTheCanteenWithDishes(), "");
  std::weak_ptr<DishesListViewController> weak = pushed<DishesListViewController>();
  ASSERT_FALSE(weak.expired());
  // Not a screen of the base kind: a right swipe is no way back here.
  ASSERT_EQ(run(R"(
swipe right
advance 1
shot canteen-swiped-right
)"),
            "");
  EXPECT_EQ(delegate->rootVC()->navigationController()->topViewController(), weak.lock());
  EXPECT_EQ(LikeCummodityDefaultManager::defaultManager()->cartCount(), 3);
  ASSERT_EQ(run(R"(
tap #canteen.back
advance 1
wait "添加更多"
)"),
            "");
  EXPECT_TRUE(weak.expired()) << "nothing holds the canteen once it is popped";
  EXPECT_EQ(LikeCummodityDefaultManager::defaultManager()->cartCount(), 0);
}

// A fast scroll reuses rows while their pictures are still on the way. Once
// the loop has settled after each swipe, every row on the screen shows its
// own dish's picture, never the placeholder or another row's dish.
TEST_F(CanteenScriptTest, AfterEachSwipeOfAFastScrollTheShownRowsHaveTheirPictures) {
  ASSERT_EQ(logInFromHome(), "");
  ASSERT_EQ(run(R"(
push {"key": "getDishes"}
wait "红烧肉"
)"),
            "");
  auto canteen = pushed<DishesListViewController>();
  ASSERT_TRUE(canteen);
  const auto table = canteen->disheseLisaTabelView();
  const auto manager = TLWebImageManager::sharedManager();
  // The shown rows whose picture is not their dish's, by name.
  const auto withoutTheirPicture = [&] {
    std::vector<std::string> names;
    for (const auto& row : UITableViewTestApi::visibleCells(*table)) {
      const auto cell = std::dynamic_pointer_cast<CustomDishesListCell>(row);
      if (!cell || !cell->model()) continue;
      // Compared by pixels: a picture read back from the disk is another
      // object of the same dish.
      const auto own = manager->imageWithURL(cell->model()->pic().text().value_or(""));
      const auto& shownPicture = cell->commodityImage()->image();
      if (!own || !shownPicture || shownPicture->pixels() != own->pixels())
        names.push_back(cell->commodityNameLabel()->text());
    }
    return names;
  };
  for (int swipe = 1; swipe <= 6; ++swipe) {
    ASSERT_EQ(run("swipe up\n"), "");
    ASSERT_EQ(driver.settle().failure, "");
    EXPECT_EQ(withoutTheirPicture(), std::vector<std::string>()) << "after swipe " << swipe;
  }
  const auto shown = table->indexPathsForVisibleRows();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().row(), 24) << "the scroll reached the last of the 25 dishes";
}

}  // namespace canteen_script_test
