// The cart walked as a user would, on the demo server through the real
// start-up: logged in, "rez" on the home grid, goods into the cart, the
// cart with a changed quantity, a coupon from the picker, back to the shop,
// whose row and badge show the cart's count, and the shop's messages card
// from its notice; and on from "我要买单" through the order form, with the
// clock and zone pinned before 23:00, to the order's payment page.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "DemoScriptFixture.h"
#include "ordering/LikeCummodityDefaultManager.h"
#include "ordering/ShopItemModels.h"
#include "ordering/cart/ShoppingCartViewController.h"
#include "ordering/forms/OrderFormViewController.h"
#include "ordering/shop/FruitListViewController.h"
#include "ordering/shop/PreferentialViewController.h"
#include "payments/MineTickets.h"
#include "payments/RechargeResultModel.h"
#include "payments/RechargeResultViewController.h"
#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/ui/UILabel.h"

namespace cart_script_test {

// Drives the shop and cart by tap scripts, then checks the live screens and the shared cart store
// against what the taps should have left. Each test logs in first, directly or through
// toTheCart(), and a script that returns any text stops it, since later checks rely on the state
// it leaves. Screens are looked up with shown() in the selected tab's stack, while quantities,
// totals and the coupon come from LikeCummodityDefaultManager, which all screens share.
// OrderRoadScriptTest adds a fixed clock and zone for the tests that submit an order.
class CartScriptTest : public DemoScriptTest {
 protected:
  CartScriptTest() : DemoScriptTest("cart") {}

  // Searches the selected tab's stack from the bottom up, so a hit proves the screen is in the
  // stack, not that it is on top. Null means no tab or no such screen, which lets a test also
  // check that a screen is gone.
  template <class Screen>
  std::shared_ptr<Screen> shown() const {
    const auto tab = selectedTab();
    if (!tab) return nullptr;
    for (const auto& screen : tab->viewControllers()) {
      if (auto found = std::dynamic_pointer_cast<Screen>(screen)) return found;
    }
    return nullptr;
  }

  // Logged in, two of the first goods and one of the second in the cart,
  // the cart open.
  std::string toTheCart() {
    // An empty string means success, here as in run(), so a login failure is passed on as it is
    // and the shop steps are skipped.
    if (auto failure = logInFromHome(); !failure.empty()) return failure;
    return run(R"(
tap "rez"
wait "红富士苹果"
tap #goods.add.0
tap #goods.add.0
tap #goods.add.1
advance 1
tap #shop.cartBar
wait "我要买单"
)");
  }

  bool shotExists(const char* name) const {
    return std::filesystem::exists(shots / (std::string(name) + ".png"));
  }
};

TEST_F(CartScriptTest, FromTheShopIntoTheCartACouponAndBackWithTheNewCount) {
  ASSERT_EQ(toTheCart(), "");
  ASSERT_EQ(run(R"(
advance 1
shot cart
tap #cart.plus.0
tap #cart.coupon
wait "选择优惠劵"
wait "新用户专享券"
shot cart-coupons
tap #picker.row.0
wait "我要买单"
advance 1
shot cart-coupon
)"),
            "");
  const auto store = LikeCummodityDefaultManager::defaultManager();
  ASSERT_EQ(store->likeCummodityArray().size(), 2u);
  // Two taps in the shop and one plus in the cart make 3. The array holds one entry per kind of
  // goods, so its size stays 2.
  EXPECT_EQ(store->likeCummodityArray().front()->select_num(), 3);
  ASSERT_TRUE(store->coupon());
  const auto cart = shown<ShoppingCartViewController>();
  ASSERT_TRUE(cart);
  const auto total = cart->summationLabel()->attributedText();
  ASSERT_TRUE(total);
  // The label holds both amounts in one string, the total after the coupon and then the full
  // total, so the two spaces between them are part of the match.
  EXPECT_EQ(total->string(),
            "合计:￥" + *store->totalAfterCoupon() + "  ￥" + store->cartTotalText());

  ASSERT_EQ(run(R"(
tap #nav.back
wait "红富士苹果"
advance 1
shot shop-after-cart
)"),
            "");
  const auto shop = shown<FruitListViewController>();
  ASSERT_TRUE(shop);
  // The badge counts pieces, not kinds: 3 of the first goods and 1 of the second give 4.
  EXPECT_EQ(shop->shoppingCartLabel()->text(), "4");
  const auto row = std::dynamic_pointer_cast<CustomFruitListCell>(
      shop->fruiteLisaTabelView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->addNumberLabel()->text(), "3") << "the row shows the count set in the cart";
  EXPECT_FALSE(store->coupon()) << "the shop drops the coupon when it comes back";
  for (const char* shot : {"cart", "cart-coupons", "cart-coupon", "shop-after-cart"}) {
    EXPECT_TRUE(shotExists(shot)) << shot;
  }
}

TEST_F(CartScriptTest, TheNoticeOpensTheMessagesCardAndATouchOutsideClosesIt) {
  ASSERT_EQ(logInFromHome(), "");
  // The last tap goes to a bare point instead of an id, because it has to land outside the card.
  ASSERT_EQ(run(R"(
tap "rez"
wait "红富士苹果"
tap #shop.notice
wait "rez消息"
wait "满30元免配送费，晚上10点前下单当天送达"
shot messages
tap @187,620
advance 1
)"),
            "");
  const auto shop = shown<FruitListViewController>();
  ASSERT_TRUE(shop);
  // The shop is the presenter of the card, so having nothing presented shows that the touch closed
  // it.
  EXPECT_FALSE(shop->presentedViewController());
  EXPECT_TRUE(shotExists("messages"));
}

TEST_F(CartScriptTest, AnEmptyCartGoesBackToTheShop) {
  // Logs in directly instead of calling toTheCart(), which would put goods in the cart.
  ASSERT_EQ(logInFromHome(), "");
  ASSERT_EQ(run(R"(
tap "rez"
wait "红富士苹果"
tap #shop.cartBar
wait "购物车快饿扁了  T T"
shot cart-empty
tap "去逛逛"
wait "红富士苹果"
)"),
            "");
  EXPECT_TRUE(shotExists("cart-empty"));
}

// The road's clock stands at 21:00 in Beijing, so the order goes without
// the late-hour question.
class OrderRoadScriptTest : public CartScriptTest {
 protected:
  static constexpr double k2100InBeijing = 1797598800;  // 2026-12-18 21:00:00 +08:00

  void SetUp() override {
    // Zone and clock are set before the base set-up, so the start-up already runs at 21:00. The
    // zone matters as much as the clock, since the hour is read in local time.
    NSTimeZone::setDefaultTimeZoneForTesting("Asia/Shanghai");
    platform::RunLoop::main().useManualClockForTesting(k2100InBeijing);
    CartScriptTest::SetUp();
  }
  void TearDown() override {
    // The base tears down first, while the zone is still pinned, and only then is the zone
    // override cleared.
    CartScriptTest::TearDown();
    NSTimeZone::setDefaultTimeZoneForTesting("");
  }
};

TEST_F(OrderRoadScriptTest, FromTheCartThroughTheOrderFormToThePaymentPageAndBackToTheShop) {
  ASSERT_EQ(toTheCart(), "");
  ASSERT_EQ(run(R"(
tap #cart.coupon
wait "新用户专享券"
tap #picker.row.0
wait "我要买单"
tap #cart.checkout
wait "订单详情"
wait "梅园6号楼"
advance 1
shot order-form
)"),
            "");
  const auto store = LikeCummodityDefaultManager::defaultManager();
  // Copied before the submit, because the order empties the cart and the store could no longer
  // give this total afterwards.
  const std::string fullTotal = store->cartTotalText();
  const auto form = shown<CommodityOrderDetailsViewController>();
  ASSERT_TRUE(form);
  ASSERT_TRUE(form->summationLabel()->attributedText());
  EXPECT_EQ(form->summationLabel()->attributedText()->string(),
            "合计:￥" + *store->totalAfterCoupon() + "  ￥" + fullTotal);
  // Guards the next script: from 23 on, the form would ask a question that the script doesn't
  // answer. With the clock pinned the hour is 21.
  ASSERT_LT(OrderFormViewController::returnNewsTime(), 23);

  ASSERT_EQ(run(R"(
tap #orderForm.submit
wait "立即支付"
advance 2
shot payment
)"),
            "");
  const auto page = shown<RechargeResultViewController>();
  ASSERT_TRUE(page);
  // The page carries the full total, not the one after the coupon.
  EXPECT_EQ(page->model()->money(), fullTotal);
  EXPECT_EQ(page->model()->tradeType(), "1");
  EXPECT_TRUE(store->likeCummodityArray().empty());

  ASSERT_EQ(run(R"(
tap #nav.back
wait "红富士苹果"
)"),
            "");
  EXPECT_TRUE(shown<FruitListViewController>());
  // Back skips the order form: it has left the stack, while the shop is still there.
  EXPECT_FALSE(shown<CommodityOrderDetailsViewController>());
  for (const char* shot : {"order-form", "payment"}) EXPECT_TRUE(shotExists(shot)) << shot;
}

TEST_F(OrderRoadScriptTest, TheCanteensOrderFormPlacesADishOrderForThePaymentPage) {
  ASSERT_EQ(logInFromHome(), "");
  ASSERT_EQ(run(R"(
push {"key": "getDishes"}
wait "红烧肉"
tap #dish.add.0
tap #dish.add.1
tap #dish.add.1
advance 1
tap #canteen.cartBar
wait "我要买单"
tap #cart.checkout
wait "商品订单列表"
advance 1
shot dish-form
)"),
            "");
  const auto store = LikeCummodityDefaultManager::defaultManager();
  const std::string total = store->cartTotalText();
  ASSERT_EQ(run(R"(
tap #orderForm.submit
wait "立即支付"
advance 2
shot dish-payment
)"),
            "");
  // The push opens the canteen in the root controller's own navigation stack, above the tabs, so
  // shown(), which searches the selected tab, would not find this page.
  const auto stack = delegate->rootVC()->navigationController();
  ASSERT_TRUE(stack);
  const auto page =
      std::dynamic_pointer_cast<RechargeResultViewController>(stack->topViewController());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->model()->money(), total);
  // A dish order carries trade type 3, where the shop's order in the test above carries 1.
  EXPECT_EQ(page->model()->tradeType(), "3");
  EXPECT_TRUE(store->likeCummodityArray().empty());
  ASSERT_EQ(run(R"(
tap #nav.back
wait "红烧肉"
)"),
            "");
  for (const char* shot : {"dish-form", "dish-payment"}) EXPECT_TRUE(shotExists(shot)) << shot;
}

}  // namespace cart_script_test
