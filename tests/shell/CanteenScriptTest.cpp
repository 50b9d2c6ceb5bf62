// The canteen walked as a user would: logged in, the push "getDishes"
// opens it, two dishes go into the cart, the cart bar opens the cart in
// canteen mode; back from the canteen the cart is empty.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "DemoScriptFixture.h"
#include "ordering/LikeCummodityDefaultManager.h"
#include "ordering/canteen/DishesListViewController.h"
#include "ordering/shop/ShoppingCartView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"

namespace canteen_script_test {

class CanteenScriptTest : public DemoScriptTest {
 protected:
  CanteenScriptTest() : DemoScriptTest("canteen") {}

  // The push opens the canteen above the tabs.
  std::shared_ptr<DishesListViewController> canteen() const {
    const auto stack = delegate->rootVC()->navigationController();
    if (!stack) return nullptr;
    for (const auto& screen : stack->viewControllers()) {
      if (auto found = std::dynamic_pointer_cast<DishesListViewController>(screen)) return found;
    }
    return nullptr;
  }

  bool shotExists(const char* name) const {
    return std::filesystem::exists(shots / (std::string(name) + ".png"));
  }
};

TEST_F(CanteenScriptTest, ThePushOpensTheDishesTwoGoIntoTheCartAndBackEmptiesIt) {
  ASSERT_EQ(logInFromHome(), "");
  ASSERT_EQ(run(R"(
push {"key": "getDishes"}
wait "红烧肉"
advance 1
shot canteen
tap #dish.add.0
tap #dish.add.1
tap #dish.add.1
advance 1
shot canteen-added
)"),
            "");
  auto screen = canteen();
  ASSERT_TRUE(screen);
  const auto cart = LikeCummodityDefaultManager::defaultManager();
  ASSERT_EQ(cart->likeCummodityArray().size(), 2u);
  EXPECT_EQ(screen->shoppingCartLabel()->text(), "3");
  EXPECT_EQ(screen->shoppingCartView()->shoppingPrice()->text(), "￥" + cart->cartTotalText());
  EXPECT_NE(cart->cartTotalText(), "0.00");

  ASSERT_EQ(run(R"(
tap #canteen.cartBar
wait "购物车"
shot canteen-cart
tap #nav.back
wait "红烧肉"
)"),
            "");
  EXPECT_EQ(cart->cartCount(), 3) << "the cart keeps the dishes while the canteen stays";

  std::weak_ptr<DishesListViewController> weak = screen;
  screen.reset();
  ASSERT_EQ(run(R"(
tap #canteen.back
advance 1
wait "添加更多"
)"),
            "");
  EXPECT_TRUE(weak.expired()) << "nothing holds the canteen once it is popped";
  EXPECT_EQ(cart->cartCount(), 0);
  for (const char* shot : {"canteen", "canteen-added", "canteen-cart"}) {
    EXPECT_TRUE(shotExists(shot)) << shot;
  }
}

}  // namespace canteen_script_test
