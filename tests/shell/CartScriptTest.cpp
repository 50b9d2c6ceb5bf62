// The cart walked as a user would, on the demo server through the real
// start-up: logged in, "rez" on the home grid, goods into the cart, the
// cart with a changed quantity, a coupon from the picker, back to the shop,
// whose row and badge show the cart's count, and the shop's messages card
// from its notice. The road on from "我要买单" goes through `toTheCart`.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "DemoScriptFixture.h"
#include "ordering/LikeCummodityDefaultManager.h"
#include "ordering/ShopItemModels.h"
#include "ordering/cart/ShoppingCartViewController.h"
#include "ordering/shop/FruitListViewController.h"
#include "ordering/shop/PreferentialViewController.h"
#include "payments/MineTickets.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/ui/UILabel.h"

namespace cart_script_test {

class CartScriptTest : public DemoScriptTest {
 protected:
  CartScriptTest() : DemoScriptTest("cart") {}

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
  EXPECT_EQ(store->likeCummodityArray().front()->select_num(), 3);
  ASSERT_TRUE(store->coupon());
  const auto cart = shown<ShoppingCartViewController>();
  ASSERT_TRUE(cart);
  const auto total = cart->summationLabel()->attributedText();
  ASSERT_TRUE(total);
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
  EXPECT_FALSE(shop->presentedViewController());
  EXPECT_TRUE(shotExists("messages"));
}

TEST_F(CartScriptTest, AnEmptyCartGoesBackToTheShop) {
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

}  // namespace cart_script_test
