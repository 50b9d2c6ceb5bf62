// The goods shop walked as a user would: from the home grid's "rez"
// through the login to the shop, a category, a good into the cart, a flash
// sale that opens while the script waits, a search by name and the cart.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "DemoScriptFixture.h"
#include "ordering/LikeCummodityDefaultManager.h"
#include "ordering/shop/FruitListViewController.h"
#include "ordering/shop/ShoppingCartView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"

namespace shop_script_test {

class ShopScriptTest : public DemoScriptTest {
 protected:
  ShopScriptTest() : DemoScriptTest("shop") {}

  std::shared_ptr<FruitListViewController> shop() const {
    const auto tab = selectedTab();
    if (!tab) return nullptr;
    const auto screens = tab->viewControllers();
    for (const auto& screen : screens) {
      if (auto found = std::dynamic_pointer_cast<FruitListViewController>(screen)) return found;
    }
    return nullptr;
  }

  // The grab button of the first row.
  std::string firstGrabTitle() const {
    const auto list = shop()->fruiteLisaTabelView();
    const auto cell = std::dynamic_pointer_cast<CustomFruitListCell>(
        list->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
    return cell ? cell->robCommodity()->currentTitle() : "";
  }

  bool shotExists(const char* name) const {
    return std::filesystem::exists(shots / (std::string(name) + ".png"));
  }
};

TEST_F(ShopScriptTest, FromTheHomeGridToACategoryTheCartASaleASearchAndTheCart) {
  ASSERT_EQ(run(R"(
wait "rez"
tap "rez"
)" + demo_login::kFormSteps +
                R"(wait "红富士苹果"
advance 1
shot shop
tap "休闲零食"
wait "奥利奥饼干"
tap #goods.add.1
advance 1
shot shop-added
)"),
            "");
  auto screen = shop();
  ASSERT_TRUE(screen);
  EXPECT_TRUE(screen->isHaveAdvice());
  EXPECT_EQ(screen->fruiteLisaTabelView()->frame().minY(), 100);
  EXPECT_EQ(screen->shoppingCartLabel()->text(), "1");
  const auto cart = LikeCummodityDefaultManager::defaultManager();
  ASSERT_EQ(cart->likeCummodityArray().size(), 1u);
  EXPECT_EQ(screen->shoppingCartView()->shoppingPrice()->text(), "￥" + cart->cartTotalText());
  EXPECT_NE(cart->cartTotalText(), "0.00");

  // 智利车厘子 opens a minute after its page was served.
  ASSERT_EQ(run(R"(
tap #shop.search
type "车厘子"
type "\n"
wait "智利车厘子"
wait "马上开抢"
shot shop-search
)"),
            "");
  EXPECT_EQ(screen->topView()->searLabel()->text(), "车厘子");
  EXPECT_EQ(firstGrabTitle(), CustomFruitListCell::kBeforeStart);
  ASSERT_EQ(run(R"(
advance 61
shot shop-sale-open
tap #goods.grab.0
advance 1
)"),
            "");
  EXPECT_EQ(firstGrabTitle(), CustomFruitListCell::kGrab);
  EXPECT_EQ(screen->shoppingCartLabel()->text(), "2");

  // "取消" leads from the search's results back to the category's list.
  ASSERT_EQ(run(R"(
tap #shop.search
tap #shop.search.cancel
wait "奥利奥饼干"
shot shop-search-cancelled
)"),
            "");
  EXPECT_EQ(screen->topView()->searLabel()->text(), FruitListTopView::kPlaceholder);
  EXPECT_EQ(shop(), screen);

  ASSERT_EQ(run(R"(
tap #shop.cartBar
wait "购物车"
shot cart
)"),
            "");
  for (const char* shot :
       {"shop", "shop-added", "shop-search", "shop-sale-open", "shop-search-cancelled", "cart"}) {
    EXPECT_TRUE(shotExists(shot)) << shot;
  }
}

TEST_F(ShopScriptTest, LeavingTheShopEmptiesTheCart) {
  ASSERT_EQ(run(R"(
push {"key": "getOrderTypeList"}
wait "红富士苹果"
tap #goods.add.0
tap #goods.add.0
advance 1
)"),
            "");
  const auto cart = LikeCummodityDefaultManager::defaultManager();
  ASSERT_EQ(cart->cartCount(), 2);
  std::weak_ptr<FruitListViewController> weak = shop();
  ASSERT_EQ(run(R"(
tap #shop.back
advance 1
wait "添加更多"
)"),
            "");
  EXPECT_TRUE(weak.expired()) << "nothing holds the shop once it is popped";
  EXPECT_EQ(cart->cartCount(), 0);
}

}  // namespace shop_script_test
