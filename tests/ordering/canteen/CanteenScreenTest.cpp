// The canteen against a fake server: what loading and each appearance send,
// the tab bar, plus and minus through the cart with the badge and the bar,
// the rows' texts, back emptying the lines, the prompt and the end of
// paging, the enlarged picture and the cart in canteen mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/TLSubViewController.h"
#include "base/TLTabBarControllerManager.h"
#include "base/screens/TLShoppingCartScreen.h"
#include "net/TLNetwork.h"
#include "ordering/LikeCummodityDefaultManager.h"
#include "ordering/ShopListDAOs.h"
#include "ordering/ShopListServerTest.h"
#include "ordering/canteen/DishesListViewController.h"
#include "ordering/shop/ShoppingCartView.h"
#include "payments/MineTickets.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/HTTPClient.h"
#include "platform/net/ReplyCache.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "support/FakeServer.h"
#include "support/RendererTestApi.h"
#include "support/StandInScreens.h"
#include "support/UIDriverTestApi.h"
#include "ui/TLPromptView.h"

namespace canteen_screen_test {

using nlohmann::json;
using platform::RunLoop;

// Builds one dish as the server sends it, with id and prices as strings. Keys in extra replace the
// defaults, so {"isStockout", 0} turns the dish into a sold-out one.
json dish(int id, json extra = json::object()) {
  json item = {{"id", std::to_string(id)}, {"name", "菜" + std::to_string(id)},
               {"origPrice", "1250"},      {"schprice", "990"},
               {"salesNum", "35"},         {"isStockout", 1}};
  item.update(extra);
  return item;
}

// Numbers the dishes upwards: page(21, 5) holds 21 to 25. The reply carries no total and no mark
// for the last page, so the number of dishes is all the screen can judge the end by. A count of 0
// still gives a successful reply with an empty array.
json page(int firstId, int count) {
  json items = json::array();
  for (int i = 0; i < count; ++i) items.push_back(dish(firstId + i));
  return {{"code", "0"}, {"dishesItems", items}};
}

// Runs a real canteen inside a navigation controller and window. A test queues its replies first,
// then calls open(), works the rows through the helpers and looks at the requests the server was
// asked, at the shared cart and at the labels. Replies must be queued before the step that asks
// for them.
class CanteenScreenTest : public ShopListServerTest {
 protected:
  void SetUp() override {
    ShopListServerTest::SetUp();
    for (const char* name : {kTLShowTabBarNotification, kTLHideTabBarNotification}) {
      // The name is captured by value because the loop variable is gone by the time a notification
      // arrives. Both names go into one list, which keeps the order in which they were posted.
      NSNotificationCenter::defaultCenter().addObserver(
          observer, name, [this, name](const NSNotification&) { tabBar.push_back(name); });
    }
  }
  // Letting go of the canteen alone does not free it while the navigation stack still holds it, so
  // both references are dropped.
  void dropScreens() override {
    canteen.reset();
    navigation.reset();
  }

  // Pushes a new canteen; its pull-down asks page 1 under a second later.
  void open() {
    // The window and its plain root controller are made once in a test. A second open() pushes
    // onto the same stack, and the root gives the back button somewhere to return to.
    if (!navigation) {
      navigation =
          UINavigationController::initWithRootViewController(std::make_shared<UIViewController>());
      app->window()->setRootViewController(navigation);
      RunLoop::main().advance(0.5);
    }
    canteen = std::make_shared<DishesListViewController>();
    navigation->pushViewController(canteen, false);
    // The order matters: the first arrive() delivers what loading asked for, the second of run
    // loop time lets the pull-down send its request, and the second arrive() brings page 1.
    arrive();
    RunLoop::main().advance(1);
    arrive();
    // The rows are made during layout. Without this step row(n) could find no cell right after the
    // reply.
    canteen->disheseLisaTabelView()->layoutIfNeeded();
  }

  // Gives null when the list has no such cell at the moment. The tap helpers use the result
  // unchecked, so they are meant for rows that are on screen.
  std::shared_ptr<CustomDishesListCell> row(int n) const {
    return std::dynamic_pointer_cast<CustomDishesListCell>(
        canteen->disheseLisaTabelView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(n, 0)));
  }
  // Fires the button's action directly and not through a touch in the window, so whatever covers
  // the button plays no part. Tests about hit areas use the driver or hitTest instead.
  void tapAdd(int n) const {
    row(n)->addCartButton()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  }
  void tapMinus(int n) const {
    row(n)->deleteCarButton()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  }
  // A prompt never made and a hidden one both give nullopt, which keeps "no prompt" apart from a
  // visible prompt with an empty text.
  std::optional<std::string> prompt() const {
    const auto& view = canteen->disheseLisaTabelView()->promptView();
    if (!view || view->isHidden()) return std::nullopt;
    return view->contentLabel()->text();
  }

  std::shared_ptr<NSObject> observer = std::make_shared<NSObject>();
  // The tab bar notifications in the order they came; back() is therefore the state the bar was
  // last asked for.
  std::vector<std::string> tabBar;
  std::shared_ptr<UINavigationController> navigation;
  std::shared_ptr<DishesListViewController> canteen;
};

TEST_F(CanteenScreenTest, LoadingAsksTheCategoriesTheFirstAppearancePageOneLaterOnesNothing) {
  queue("getDishes", page(1, 3));
  open();
  ASSERT_EQ(asked("getAppCodeList").size(), 1u);
  EXPECT_EQ(asked("getAppCodeList")[0]["code"], "app_st_cylx");
  ASSERT_EQ(asked("getDishes").size(), 1u);
  const json first = asked("getDishes")[0];
  EXPECT_EQ(first["orderByFlag"], "saleQuantity");
  EXPECT_EQ(first["orderByDesc"], "desc");
  // An empty search name is sent as an empty string and not left out of the request.
  EXPECT_EQ(first["goodsName"], "");
  EXPECT_EQ(first["goodsType"], 1);
  EXPECT_EQ(first["pageNum"], 1);
  EXPECT_EQ(first["pageSize"], 20);
  // The whole list is compared: one request to hide, and none to show while the canteen is on top.
  EXPECT_EQ(tabBar, std::vector<std::string>{kTLHideTabBarNotification});

  // Two lines of one dish each, so that the cart can later change one and delete the other.
  tapAdd(0);
  tapAdd(1);
  // The cart opens by class name and learns where it was opened from.
  class RecordingCart : public TLSubViewController, public TLShoppingCartScreen {
   public:
    void setComefromStyle(int style) override { comefromStyle = style; }
    // Stays -1 until the canteen calls setComefromStyle.
    int comefromStyle = -1;
  };
  // The registration has to come before the tap, since the canteen looks the cart up by its name
  // at that moment.
  talvenor::registerScreen<RecordingCart>(talvenor::screen::kShoppingCartViewController,
                                          [] { return std::make_shared<RecordingCart>(); });
  // The cart opens over the canteen, which shows the tab bar as it goes.
  platform::UIDriver driver;
  // A tap through the driver, so the bar must really be reachable in the window.
  ASSERT_TRUE(platform::UIDriverTestApi(driver).tapView(canteen->shoppingCartView()));
  RunLoop::main().advance(1);
  const auto cart = std::dynamic_pointer_cast<RecordingCart>(navigation->topViewController());
  ASSERT_TRUE(cart);
  EXPECT_EQ(cart->comefromStyle, TLShoppingCartScreen::kFromCanteen);
  // Only the show notifications are counted: leaving for the cart must post exactly one.
  EXPECT_EQ(std::count(tabBar.begin(), tabBar.end(), kTLShowTabBarNotification), 1);
  // In the cart: one more of the first dish, the second deleted.
  const auto store = LikeCummodityDefaultManager::defaultManager();
  // The quantity goes from 1 to 4 and the second line is removed, both straight in the shared cart
  // and without a word to the canteen. The canteen has to pick the changes up when it appears
  // again, so its badge reads 4 + 0 = 4.
  store->setQuantity(store->likeCummodityArray()[0], 4);
  store->deleteCommodity(store->likeCummodityArray()[1]);

  navigation->popViewControllerAnimated(false);
  RunLoop::main().advance(1);
  arrive();
  canteen->disheseLisaTabelView()->layoutIfNeeded();
  EXPECT_EQ(asked("getDishes").size(), 1u) << "back from the cart redraws from memory";
  EXPECT_EQ(tabBar.back(), kTLHideTabBarNotification);
  // The first row moves from 1 to 4 and the second loses its count and minus, although no new page
  // was fetched.
  EXPECT_EQ(row(0)->addNumberLabel()->text(), "4");
  EXPECT_TRUE(row(1)->addNumberLabel()->isHidden());
  EXPECT_TRUE(row(1)->deleteCarButton()->isHidden());
  EXPECT_EQ(canteen->shoppingCartLabel()->text(), "4");
}

TEST_F(CanteenScreenTest, PlusAndMinusChangeTheCartWithoutALimitAndTheBarFollows) {
  queue("getDishes", page(1, 3));
  open();
  const auto cart = LikeCummodityDefaultManager::defaultManager();
  // Row 1 is dish 2, since rows count from 0 and ids from 1. It is added before dish 1 so that the
  // order of the cart differs from that of the list.
  tapAdd(1);
  EXPECT_EQ(cart->quantityOf(2), 1);
  EXPECT_EQ(row(1)->addNumberLabel()->text(), "1");
  EXPECT_FALSE(row(1)->addNumberLabel()->isHidden());
  EXPECT_FALSE(row(1)->deleteCarButton()->isHidden());
  tapAdd(0);
  tapAdd(1);
  // Three touches give two lines: the second touch on dish 2 raises its quantity and neither adds
  // a line nor moves the old one.
  ASSERT_EQ(cart->likeCummodityArray().size(), 2u);
  EXPECT_EQ(cart->likeCummodityArray()[0]->ID(), 2) << "the line keeps its place";
  EXPECT_EQ(cart->quantityOf(2), 2);
  EXPECT_EQ(row(1)->addNumberLabel()->text(), "2");
  // Lines of 2 and 1: the badge counts 3, the bar totals 3 × 12.50 for a
  // user who is no member.
  EXPECT_EQ(canteen->shoppingCartLabel()->text(), "3");
  EXPECT_EQ(canteen->shoppingCartView()->shoppingPrice()->text(), "￥37.50");

  // Minus on a quantity of 1 removes the line. The count is then emptied and hidden; it does not
  // read "0".
  tapMinus(0);
  EXPECT_EQ(cart->quantityOf(1), 0);
  EXPECT_EQ(row(0)->addNumberLabel()->text(), "");
  EXPECT_TRUE(row(0)->addNumberLabel()->isHidden());
  EXPECT_TRUE(row(0)->deleteCarButton()->isHidden());
  // From 2 to 1 the line stays, so the row keeps its count.
  tapMinus(1);
  EXPECT_EQ(row(1)->addNumberLabel()->text(), "1");

  // Row 2 is dish 3. With the one dish 2 still in the cart, the badge comes to 60 + 1 = 61.
  for (int i = 0; i < 60; ++i) tapAdd(2);
  EXPECT_EQ(cart->quantityOf(3), 60) << "a dish has no cap";
  EXPECT_EQ(canteen->shoppingCartLabel()->text(), "61");
}

TEST_F(CanteenScreenTest, RowsShowPricesSalesAndTheCartsStateOfASoldOutDish) {
  // The second dish is sold out and its picture is null, so the row must also cope with a dish
  // that has no picture address.
  queue("getDishes", {{"code", "0"},
                      {"dishesItems", {dish(1), dish(2, {{"isStockout", 0}, {"pic", nullptr}})}}});
  open();
  // Prices arrive in hundredths: 1250 is shown as 12.50 and 990 as 9.90.
  EXPECT_EQ(row(0)->commodityPriceLabel()->text(), "价格￥12.50/");
  EXPECT_EQ(row(0)->commodityMemberPriceLabel()->text(), "￥9.90");
  EXPECT_EQ(row(0)->commoditySalesLabel()->text(), "销量:35");
  EXPECT_EQ(row(0)->frame().height(), CustomDishesListCell::kHeight);

  // A sold-out dish put into the cart elsewhere (the cart screen).
  const auto soldOut =
      std::dynamic_pointer_cast<DishesCommodityModel>(canteen->dishesListDao()->dataArr()[1]);
  // The dish is added twice for a quantity of 2. It goes straight into the cart because a sold-out
  // row offers no plus to touch.
  LikeCummodityDefaultManager::defaultManager()->addCommodity(soldOut);
  LikeCummodityDefaultManager::defaultManager()->addCommodity(soldOut);
  // The cart changed without the list's knowledge. Reloading and laying out make the rows read it
  // again, and the cell is fetched only afterwards because a reload may hand out another one.
  canteen->disheseLisaTabelView()->reloadData();
  canteen->disheseLisaTabelView()->layoutIfNeeded();
  const auto cell = row(1);
  // Visibility is the draw pass's.
  ASSERT_TRUE(platform::RendererTestApi(platform::Renderer(1)).renderView(*cell));
  EXPECT_TRUE(cell->addCartButton()->isHidden());
  EXPECT_FALSE(cell->deleteCarButton()->isHidden());
  EXPECT_EQ(cell->addNumberLabel()->text(), "2");
  EXPECT_FALSE(row(0)->addCartButton()->isHidden());
}

TEST_F(CanteenScreenTest, APriceThatIsNoMoneyShowsNoAmountAndKeepsTheDishOutOfTheCart) {
  struct Case {
    json origPrice;
    const char* shown;
  };
  // 16777217 is 2 to the power of 24 plus 1. A float would round it to 16777216 and show
  // 167772.16, so the final 17 proves the amount is kept exactly. The others are negative, not a
  // number, infinite, null, a fraction of a hundredth or too large; 100000001 shows that there is
  // an upper bound even for whole amounts.
  const Case cases[] = {
      {"16777217", "价格￥167772.17/"},  // beyond a float's exact integers
      {-1, "价格--/"},
      {"-1", "价格--/"},
      {1e308, "价格--/"},
      {"abc", "价格--/"},
      {"NaN", "价格--/"},
      {"inf", "价格--/"},
      {"0.005", "价格--/"},
      {nullptr, "价格--/"},
      {100000001, "价格--/"},
  };
  json items = json::array();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Ids start at 1, so row n holds dish n + 1. Both prices get the same value, which puts the
    // normal and the member label through the same cases.
    items.push_back(dish(static_cast<int>(i) + 1,
                         {{"origPrice", cases[i].origPrice}, {"schprice", cases[i].origPrice}}));
  }
  queue("getDishes", {{"code", "0"}, {"dishesItems", items}});
  open();
  const auto cart = LikeCummodityDefaultManager::defaultManager();
  auto& table = *canteen->disheseLisaTabelView();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.origPrice.dump());
    const int n = static_cast<int>(i);
    // The row as the list makes it, on screen or not.
    const auto cell = std::dynamic_pointer_cast<CustomDishesListCell>(
        canteen->cellForRowAtIndexPath(table, NSIndexPath::indexPathForRow(n, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->commodityPriceLabel()->text(), c.shown);
    const bool money = i == 0;
    // The member label has no words around its amount, so an unusable price leaves just the two
    // dashes.
    EXPECT_EQ(cell->commodityMemberPriceLabel()->text(), money ? "￥167772.17" : "--");
    // The plus of an unpriced dish can still be touched, but the cart refuses the dish: its
    // quantity stays 0, the count stays hidden and a notice tells the user why.
    cell->addCartButton()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
    EXPECT_EQ(cart->quantityOf(n + 1), money ? 1 : 0);
    EXPECT_EQ(cell->addNumberLabel()->isHidden(), !money);
    if (!money) {
      EXPECT_TRUE(platform::UIDriver().viewWithText(LikeCummodityDefaultManager::kUnpricedText));
    }
  }
  // Nine of the ten touches were refused, so the badge counts one dish and the total is that
  // dish's price alone.
  EXPECT_EQ(canteen->shoppingCartLabel()->text(), "1");
  EXPECT_EQ(canteen->shoppingCartView()->shoppingPrice()->text(), "￥167772.17");
}

TEST_F(CanteenScreenTest, BackEmptiesTheLinesKeepsTheCouponAndTheNextCanteenStartsEmpty) {
  queue("getDishes", page(1, 2));
  open();
  tapAdd(0);
  tapAdd(1);
  const auto cart = LikeCummodityDefaultManager::defaultManager();
  const auto coupon = MineTicketModel::modelWithDic(json{{"id", "7"}, {"money", 500}});
  cart->chooseCoupon(coupon);
  // Watches the canteen without keeping it alive, to see whether leaving really frees it.
  std::weak_ptr<DishesListViewController> weak = canteen;
  platform::UIDriver driver;
  ASSERT_TRUE(platform::UIDriverTestApi(driver).tapView(canteen->topView()->backButton()));
  // The fixture's own reference has to go as well, or the weak pointer could not expire once the
  // pop is over.
  canteen.reset();
  RunLoop::main().advance(1);
  // A strong reference back to the screen, from its own views or the shared cart for example,
  // would keep it alive and fail here.
  EXPECT_TRUE(weak.expired());
  EXPECT_TRUE(cart->likeCummodityArray().empty());
  // Leaving clears the lines but not the whole cart: the chosen coupon is still the same object.
  EXPECT_EQ(cart->coupon(), coupon);
  EXPECT_EQ(tabBar.back(), kTLShowTabBarNotification);

  // A new canteen asks page 1 for itself, so it needs a reply of its own.
  queue("getDishes", page(1, 2));
  open();
  EXPECT_EQ(canteen->shoppingCartLabel()->text(), "0");
  EXPECT_TRUE(row(0)->deleteCarButton()->isHidden());
}

// The bar holds its whole second row and its line: the list starts under
// it, so a touch anywhere on "类别" is the button's and the rows, clipped to
// the list, never cover the buttons however far they scroll.
TEST_F(CanteenScreenTest, TheTopBarHoldsItsSecondRowAndTheListStartsUnderIt) {
  // Ten dishes give the list something to scroll.
  queue("getDishes", page(1, 10));
  open();
  const auto& bar = canteen->topView();
  const auto& category = bar->categoryButton();
  const auto window = canteen->view()->window();
  // The button, the bar and the list have different parents, so their frames compare only after
  // conversion to window coordinates.
  const CGRect button = category->convertRectToView(category->bounds(), window);
  const CGFloat barBottom = bar->convertRectToView(bar->bounds(), window).maxY();
  EXPECT_LE(button.maxY(), barBottom) << "the second row lies within the bar";
  const auto& list = canteen->disheseLisaTabelView();
  EXPECT_GE(list->convertRectToView(list->bounds(), window).minY(), barBottom);
  EXPECT_TRUE(list->clipsToBounds());

  // Moves the rows 200 points up, towards the bar, where an unclipped list would draw them over
  // the buttons.
  list->setContentOffset({0, 200});
  // One point just inside the top edge and one just inside the bottom edge, so a row or list
  // covering only part of the button is noticed too.
  for (const CGFloat y : {button.minY() + 1, button.maxY() - 2}) {
    EXPECT_EQ(window->hitTest(CGPointMake(button.midX(), y), nullptr), category) << y;
  }
  // Five points under the bar the touch must belong to the list or to a view within it, so no dead
  // strip lies between the two.
  const auto below = window->hitTest(CGPointMake(button.midX(), barBottom + 5), nullptr);
  ASSERT_TRUE(below);
  EXPECT_TRUE(below->isDescendantOfView(list));
}

TEST_F(CanteenScreenTest, ThePromptShowsOnlyOverAnEmptyListAndPagingStopsAfterTheLastPage) {
  struct Case {
    const char* name;
    std::optional<json> reply;  // none: the exchange fails
    const char* text;
  };
  // Each kind of failure has its own text. The last two show that success takes both a code of "0"
  // and no errorCode: {"code", "0"} with "E1" still counts as a failure.
  const std::vector<Case> cases = {
      {"empty", page(1, 0), "灰常抱歉，暂无数据哦～"},
      {"transport", std::nullopt, "灰常抱歉，您的网络出错啦～"},
      {"refused", json{{"code", "9"}}, "数据加载失败啦，请点击按钮重新重试～"},
      {"error code", json{{"code", "0"}, {"errorCode", "E1"}},
       "^_^灰常抱歉，此功能暂未开通，敬请期待"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // No page stored earlier stands in for a failed exchange.
    platform::ReplyCache::shared()->clear();
    if (c.reply) {
      queue("getDishes", *c.reply);
    } else {
      queueDropped("getDishes");
    }
    open();
    EXPECT_EQ(prompt(), c.text);
    // Returns to the root so that the next round pushes its new canteen onto a clean stack.
    navigation->popToRootViewControllerAnimated(false);
  }
  // The refused page's button asks page 1 again.
  queue("getDishes", json{{"code", "9"}});
  open();
  // The rounds above have already left requests behind, so the retry is measured as a difference
  // from this count.
  const std::size_t before = asked("getDishes").size();
  // 20 dishes fill the page size the canteen asks for, so there may be more and hasMore stays
  // true.
  queue("getDishes", page(1, 20));
  canteen->disheseLisaTabelView()->promptView()->actionBtn()->sendActionsForControlEvents(
      UIControlEvents::TouchUpInside);
  arrive();
  ASSERT_EQ(asked("getDishes").size(), before + 1);
  EXPECT_EQ(asked("getDishes").back()["pageNum"], 1);
  EXPECT_EQ(prompt(), std::nullopt);
  EXPECT_TRUE(canteen->disheseLisaTabelView()->hasMore());

  // A failed further page leaves the dishes shown and ends the loading.
  queue("getDishes", json{{"code", "9"}});
  // Calls the list's delegate method directly in place of scrolling to the end.
  canteen->tableViewFetchMoreData(*canteen->disheseLisaTabelView());
  arrive();
  EXPECT_EQ(prompt(), std::nullopt);
  EXPECT_FALSE(canteen->disheseLisaTabelView()->isLoading());
  EXPECT_EQ(canteen->dishesListDao()->dataArr().size(), 20u);

  queue("getDishes", page(21, 5));
  canteen->tableViewFetchMoreData(*canteen->disheseLisaTabelView());
  arrive();
  // Still page 2, because the failed try must not move the page number on. Otherwise this request
  // would ask for page 3 and dishes 21 to 40 would be skipped.
  EXPECT_EQ(asked("getDishes").back()["pageNum"], 2);
  EXPECT_EQ(canteen->dishesListDao()->dataArr().size(), 25u);
  // 5 dishes are fewer than the 20 asked for, which marks the last page.
  EXPECT_FALSE(canteen->disheseLisaTabelView()->hasMore()) << "the list stops asking";
  EXPECT_FALSE(canteen->disheseLisaTabelView()->isLoading());
  const std::size_t asks = asked("getDishes").size();
  // Even a direct call after the last page must send nothing, so the guard sits in the canteen and
  // not just in the list.
  canteen->tableViewFetchMoreData(*canteen->disheseLisaTabelView());
  arrive();
  EXPECT_EQ(asked("getDishes").size(), asks);
}

TEST_F(CanteenScreenTest, ThePictureEnlargesAndANarrowOneOpensNothing) {
  queue("getDishes", page(1, 1));
  open();
  // Twice as wide as high, so on a screen 320 wide the enlarged picture must be 160 high.
  auto picture = UIView::make<UIImageView>(CGRectMake(0, 0, 100, 50));
  picture->setImage(UIImage::imageNamed(DishesListViewController::kPlaceholderImage));
  auto narrow = UIView::make<UIImageView>(CGRectMake(0, 0, 0, 50));
  // Both views share one image, so the width of the view is the only thing that can make the
  // difference.
  narrow->setImage(picture->image());
  canteen->tapImageViewDelegateAction(*narrow);
  EXPECT_FALSE(canteen->bigView()) << "a picture of width 0 has no height to scale to";

  canteen->tapImageViewDelegateAction(*picture);
  ASSERT_TRUE(canteen->bigView());
  EXPECT_EQ(canteen->bigView()->superview(), canteen->view());
  EXPECT_EQ(canteen->view()->subviews().back(), canteen->bigView()) << "over the bars too";
  // The big view is the dark cover, and its first subview is the enlarged picture.
  const auto enlarged = canteen->bigView()->subviews().front();
  EXPECT_EQ(enlarged->frame().width(), canteen->view()->bounds().width());
  EXPECT_EQ(enlarged->frame().height(), canteen->view()->bounds().width() / 2);

  platform::UIDriver driver;
  // A touch on the cover beside the picture leaves it open; only the touch on the picture below
  // closes it.
  ASSERT_TRUE(driver.tapAt(CGPointMake(10, 10))) << "the black area";
  EXPECT_TRUE(canteen->bigView());
  ASSERT_TRUE(platform::UIDriverTestApi(driver).tapView(enlarged));
  EXPECT_FALSE(canteen->bigView());
}

}  // namespace canteen_screen_test
