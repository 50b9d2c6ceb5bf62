// The goods shop against a fake server: the start-up chain and its layout,
// the cart controls within the caps, the prompt and paging, the search and
// its history, the enlarged picture, and the cart emptied with the shop.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "advice/EAdviceModel.h"
#include "base/TLAppDelegate.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/screens/TLShoppingCartScreen.h"
#include "net/TLNetwork.h"
#include "ordering/LikeCummodityDefaultManager.h"
#include "ordering/ShopListDAOs.h"
#include "ordering/ShopListServerTest.h"
#include "ordering/shop/FruitListViewController.h"
#include "ordering/shop/PreferentialViewController.h"
#include "ordering/shop/ShoppingCartView.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/HTTPClient.h"
#include "platform/net/ReplyCache.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "support/FakeServer.h"
#include "support/StandInScreens.h"
#include "support/UIDriverTestApi.h"

namespace shop_screen_test {

using nlohmann::json;
using platform::RunLoop;

// The default goods are in stock, with prices in hundredths: 1290 is the 12.90 and 990 the 9.90 of
// the totals checked below. `extra` is merged last, so it can add fields or replace the defaults.
json goods(int id, const char* name, json extra = json::object()) {
  json item = {{"id", std::to_string(id)}, {"name", name},    {"origPrice", "1290"},
               {"schprice", "990"},        {"salesNum", "8"}, {"isStockout", 1}};
  item.update(extra);
  return item;
}

json page(std::vector<json> items) {
  // The server's time is fixed at 10:00, so a sale from 09:00 to 23:00 on the same day is open
  // whatever the device's clock says. An empty vector gives a valid reply without goods.
  return {{"code", "0"}, {"currentTime", "2026-12-18 10:00:00"}, {"goodsItems", items}};
}

// Ten goods with ids from firstId on. The list takes that many as a sign that a further page may
// follow, see hasMore in the paging test.
json fullPage(int firstId) {
  std::vector<json> items;
  for (int i = 0; i < 10; ++i) items.push_back(goods(firstId + i, "苹果"));
  return page(items);
}

class ShopScreenTest : public ShopListServerTest {
 protected:
  // The navigation stack holds a pushed shop as well, so both references have to go.
  void dropScreens() override {
    shop.reset();
    navigation.reset();
  }

  // Prepares the first two replies of the start-up; `false` makes that exchange fail instead. Call
  // it before open(), which runs the chain. The second advice and the second category carry null
  // in place of a text: that advice is left out of the rolling notice, while that category keeps
  // its place, so index 2 is still id 14.
  void queueStart(bool advice, bool categories) {
    if (advice) {
      queue("getAdviceList", {{"code", "0"},
                              {"items",
                               {{{"id", "1"}, {"text", "满30元免配送费"}},
                                {{"id", "2"}, {"text", nullptr}},
                                {{"id", "3"}, {"text", "本周特价"}}}}});
    } else {
      queueDropped("getAdviceList");
    }
    if (categories) {
      queue("getOrderTypeList", {{"code", "0"},
                                 {"orderTypeItems",
                                  {{{"id", "12"}, {"name", "全部商品"}},
                                   {{"id", "13"}, {"name", nullptr}},
                                   {{"id", "14"}, {"name", "饮料乳品"}}}}});
    } else {
      queueDropped("getOrderTypeList");
    }
  }

  void open() {
    // A plain root lies under the shop, so that the tests can pop it.
    navigation =
        UINavigationController::initWithRootViewController(std::make_shared<UIViewController>());
    app->window()->setRootViewController(navigation);
    RunLoop::main().advance(0.5);
    shop = std::make_shared<FruitListViewController>();
    navigation->pushViewController(shop, false);
    arrive();
    // Without categories there is no goods list, hence the check. The layout creates the cells
    // that row() looks up.
    if (shop->fruiteLisaTabelView()) shop->fruiteLisaTabelView()->layoutIfNeeded();
  }

  // The requests for goods in the order they were sent; back() is the latest.
  std::vector<json> goodsAsked() const { return asked("getItems"); }

  // The cast gives null where the table has no cell of this type, and the callers use the result
  // unchecked. Ask for rows that are laid out, and ask again after a reload, since the cell may be
  // another one.
  std::shared_ptr<CustomFruitListCell> row(int n) const {
    return std::dynamic_pointer_cast<CustomFruitListCell>(
        shop->fruiteLisaTabelView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(n, 0)));
  }
  void tapAdd(int n) const {
    // Sends the action directly, without a hit test, so the button's place on the screen plays no
    // part.
    row(n)->addCartButton()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  }
  // A missing view and a hidden one both count as no prompt; otherwise the result is the number of
  // the kind shown.
  std::optional<int> prompt() const {
    const auto& view = shop->fruiteLisaTabelView()->promptView();
    if (!view || view->isHidden()) return std::nullopt;
    return view->viewType();
  }

  std::shared_ptr<UINavigationController> navigation;
  std::shared_ptr<FruitListViewController> shop;
};

TEST_F(ShopScreenTest, TheListsStartUnderTheNoticeOrTheTopBarOrNeverAppear) {
  struct Case {
    const char* name;
    bool advice, categories;
    std::optional<CGFloat> listsTop;
  };
  // The notice takes 30 of height: the lists start at 100 with it and at 70 without. Without
  // categories there is no top to check, since neither list is made.
  for (const auto& c :
       {Case{"with notices", true, true, 100}, Case{"without notices", false, true, 70},
        Case{"without categories", true, false, std::nullopt}}) {
    SCOPED_TRACE(c.name);
    queueStart(c.advice, c.categories);
    queue("getItems", page({goods(1, "红富士苹果")}));
    open();
    EXPECT_EQ(shop->isHaveAdvice(), c.advice);
    EXPECT_EQ(shop->rollTextBac() != nullptr, c.advice);
    if (c.advice) {
      // Three advices were queued and one of them has no text, so two roll by.
      EXPECT_EQ(shop->lab_rollText()->textArray().size(), 2u) << "a textless advice";
    }
    if (c.listsTop) {
      ASSERT_TRUE(shop->fruiteLisaTabelView() && shop->categoryTable());
      EXPECT_EQ(shop->fruiteLisaTabelView()->frame().minY(), *c.listsTop);
      EXPECT_EQ(shop->categoryTable()->frame().minY(), *c.listsTop);
      EXPECT_EQ(goodsAsked().back()["goodsType"], 12) << "the first category";
    } else {
      // The lists and the cart picture are missing, yet the top bar and the cart bar are there, so
      // code that runs later has to cope with null lists.
      EXPECT_FALSE(shop->fruiteLisaTabelView());
      EXPECT_FALSE(shop->cartImageView());
      EXPECT_FALSE(shop->topView()->isHidden());
      EXPECT_FALSE(shop->shoppingCartView()->isHidden());
      // A later activation loads goods that nothing shows, and nothing breaks.
      NSNotificationCenter::defaultCenter().postNotificationName(
          UIApplicationDidBecomeActiveNotification);
      arrive();
      EXPECT_FALSE(goodsAsked().empty());
    }
    // Each case opens its own shop, so the old one is popped and released, and a second passes,
    // before the next start.
    navigation->popToRootViewControllerAnimated(false);
    shop.reset();
    RunLoop::main().advance(1);
  }
}

TEST_F(ShopScreenTest, CapsLimitImageBadgeAndTotal) {
  queueStart(true, true);
  // The second item is a flash sale with a cap of 2, already open at the page's 10:00.
  queue("getItems", page({goods(1, "红富士苹果"), goods(2, "砂糖橘",
                                                        {{"activityType", "lm_sale"},
                                                         {"personGoodsNum", "2"},
                                                         {"startTime", "2026-12-18 09:00:00"},
                                                         {"endTime", "2026-12-18 23:00:00"}})}));
  open();
  // The first tick gives the button its grab title. Without this step the check of the title would
  // fail and the taps would do nothing.
  RunLoop::main().advance(0);
  const auto cart = LikeCummodityDefaultManager::defaultManager();
  const auto grab = [&] {
    // The row is looked up on each tap, because the reload below may put another cell in its
    // place.
    row(1)->robCommodity()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  };
  ASSERT_EQ(row(1)->robCommodity()->currentTitle(), CustomFruitListCell::kGrab);
  grab();
  grab();
  EXPECT_EQ(cart->quantityOf(2), 2);
  EXPECT_EQ(shop->shoppingCartLabel()->text(), "2");
  const std::string total = shop->shoppingCartView()->shoppingPrice()->text();
  // The flash sale is charged at schprice: 2 × 9.90 = 19.80.
  EXPECT_EQ(total, "￥19.80");

  // A reload between the taps changes nothing of the cap.
  queue("getItems", page({goods(1, "红富士苹果"), goods(2, "砂糖橘",
                                                        {{"activityType", "lm_sale"},
                                                         {"personGoodsNum", "2"},
                                                         {"startTime", "2026-12-18 09:00:00"},
                                                         {"endTime", "2026-12-18 23:00:00"}})}));
  // The reload brings new item objects for the same ids. The two already taken must still count
  // against the cap, so the count has to come from the cart and not from the listed item.
  shop->loadData();
  arrive();
  RunLoop::main().advance(0);
  // A third grab goes beyond the cap of 2: the limit picture comes up while quantity, badge and
  // total stay as they were.
  grab();
  EXPECT_FALSE(shop->limitImg()->isHidden());
  // The picture stays for two seconds, still there after one and gone after the second.
  RunLoop::main().advance(1);
  EXPECT_FALSE(shop->limitImg()->isHidden());
  RunLoop::main().advance(1);
  EXPECT_TRUE(shop->limitImg()->isHidden());
  EXPECT_EQ(cart->quantityOf(2), 2);
  EXPECT_EQ(shop->shoppingCartLabel()->text(), "2");
  EXPECT_EQ(shop->shoppingCartView()->shoppingPrice()->text(), total);
  EXPECT_TRUE(row(1)->addNumberLabel()->isHidden()) << "a flash sale's count label stays";

  // Emptied so that the badge and the total below count the ordinary item alone.
  cart->clearAll();
  for (int i = 0; i < 3; ++i) tapAdd(0);
  // Three taps on one item make one cart line with quantity 3, not three lines.
  ASSERT_EQ(cart->likeCummodityArray().size(), 1u);
  EXPECT_EQ(cart->quantityOf(1), 3);
  EXPECT_EQ(row(0)->addNumberLabel()->text(), "3");
  EXPECT_EQ(shop->shoppingCartLabel()->text(), "3");
  EXPECT_EQ(shop->shoppingCartView()->shoppingPrice()->text(), "￥38.70") << "3 × 12.90, no member";
  // The button takes one piece away, 3 to 2, and leaves the line in the cart.
  row(0)->deleteCarButton()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  EXPECT_EQ(cart->quantityOf(1), 2);
  EXPECT_EQ(row(0)->addNumberLabel()->text(), "2");

  // Popped, the shop goes at once and takes the cart with it.
  std::weak_ptr<FruitListViewController> weak = shop;
  navigation->popToRootViewControllerAnimated(false);
  // The pop takes the shop off the stack and this drops the test's own reference. If a timer or a
  // callback still owned the shop, the weak pointer would not expire.
  shop.reset();
  RunLoop::main().advance(1);
  EXPECT_TRUE(weak.expired());
  // Two pieces were still in the cart before the pop, so a count of 0 shows that leaving the shop
  // emptied it.
  EXPECT_EQ(cart->cartCount(), 0);
}

TEST_F(ShopScreenTest, ThePromptShowsOnlyOverAnEmptyListAndPagingStopsAtTheEnd) {
  queueStart(true, true);
  queue("getItems", fullPage(1));
  open();
  // A filled list shows no prompt, and its ten goods leave paging open.
  EXPECT_EQ(prompt(), std::nullopt);
  EXPECT_TRUE(shop->fruiteLisaTabelView()->hasMore());
  // The further page is empty. The ten goods loaded before must stay, and hasMore turns false so
  // that no more pages are asked for.
  queue("getItems", page({}));
  shop->tableViewFetchMoreData(*shop->fruiteLisaTabelView());
  arrive();
  EXPECT_EQ(shop->fruitListDao()->dataArr().size(), 10u);
  EXPECT_EQ(prompt(), std::nullopt) << "an empty further page only ends the loading";
  EXPECT_FALSE(shop->fruiteLisaTabelView()->hasMore());
  EXPECT_FALSE(shop->fruiteLisaTabelView()->isLoading());

  // Each reply is loaded as a first page and gives its own prompt: no goods 0, an errorCode 6, a
  // code other than "0" 2. The middle reply has code "0" as well, so the errorCode decides there.
  for (const auto& [reply, type] : std::vector<std::pair<json, int>>{
           {page({}), 0}, {{{"code", "0"}, {"errorCode", "E1"}}, 6}, {{{"code", "9"}}, 2}}) {
    SCOPED_TRACE(reply.dump());
    queue("getItems", reply);
    shop->loadData();
    arrive();
    EXPECT_EQ(prompt(), type);
  }
  // With nothing stored to serve instead, a failed exchange shows itself.
  platform::ReplyCache::shared()->clear();
  queueDropped("getItems");
  shop->loadData();
  arrive();
  EXPECT_EQ(prompt(), 1);
}

TEST_F(ShopScreenTest, SearchSetsNameAndCategoryOneAHistoryTapKeepsTheFilterACategoryClearsIt) {
  // The history is stored oldest first, here with a number among the words. The list skips the 7,
  // turns the order round and stops at five: f, e, d, c, b. The oldest word, "a", is not shown.
  NSUserDefaults::standardUserDefaults().setObject(FruitListViewController::kSearchHistoryKey,
                                                   json::array({"a", 7, "b", "c", "d", "e", "f"}));
  queueStart(true, true);
  queue("getItems", fullPage(1));
  open();
  shop->cliceFakeSearchViewDelegateAction();
  EXPECT_TRUE(shop->topView()->isHidden());
  EXPECT_FALSE(shop->searchListTabelView()->isHidden());
  // The layout makes the cells that historyRow reads, since it uses them without a null check.
  shop->searchListTabelView()->layoutIfNeeded();
  ASSERT_EQ(shop->searchListTabelView()->numberOfRowsInSection(0), 5);
  const auto historyRow = [&](int n) {
    return shop->searchListTabelView()
        ->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(n, 0))
        ->textLabel()
        ->text();
  };
  EXPECT_EQ(historyRow(0), "f");
  EXPECT_EQ(historyRow(4), "b");

  auto& field = *shop->searchTopView()->searchView()->searchTextField();
  field.setText("abc");
  // The search asks for type 1, not the open category 12, and starts again at page 1. It also puts
  // the word at the front of the history.
  shop->textFieldTapSearchDelegateOfDelegateAction();
  arrive();
  EXPECT_EQ(shop->topView()->searLabel()->text(), "abc");
  EXPECT_EQ(goodsAsked().back()["goodsName"], "abc");
  EXPECT_EQ(goodsAsked().back()["goodsType"], 1);
  EXPECT_EQ(goodsAsked().back()["pageNum"], 1);
  EXPECT_FALSE(shop->topView()->isHidden());
  EXPECT_EQ(FruitListViewController::searchHistory().front(), "abc");
  // The history list is reused: each row shows its own word again.
  shop->cliceFakeSearchViewDelegateAction();
  shop->searchListTabelView()->reloadData();
  shop->searchListTabelView()->layoutIfNeeded();
  // The new word pushes the others down by one, so "f" moves from row 0 to row 1. A reused cell
  // that kept its old text would show up here.
  EXPECT_EQ(historyRow(0), "abc");
  EXPECT_EQ(historyRow(1), "f");

  field.setText("");
  // Taken before the tap, to show that choosing a history word sends no request.
  const auto asked = goodsAsked().size();
  // Row 1 holds "f", but the tap does not search for it. With the field empty the label goes back
  // to its hint, while the list's filter stays at "abc".
  shop->didSelectRowAtIndexPath(*shop->searchListTabelView(), NSIndexPath::indexPathForRow(1, 0));
  EXPECT_EQ(shop->topView()->searLabel()->text(), "请输入商品名称");
  EXPECT_EQ(shop->fruitListDao()->goodsName(), "abc");
  arrive();
  EXPECT_EQ(goodsAsked().size(), asked);

  // Index 2 is the category with id 14. Choosing it clears the name filter as well, so the next
  // request carries an empty name.
  shop->clickIndex(2, *shop->categoryTable());
  arrive();
  EXPECT_EQ(goodsAsked().back()["goodsName"], "");
  EXPECT_EQ(goodsAsked().back()["goodsType"], 14);
  EXPECT_EQ(shop->topView()->searLabel()->text(), "请输入商品名称");
}

// Typing in the search field is logged while the shop has not yet left the
// screen; an emptied field logs nothing, and after the shop has been covered
// once the typing goes unlogged.
TEST_F(ShopScreenTest, TheSearchTypingIsLoggedUntilTheShopFirstLeaves) {
  queueStart(false, true);
  queue("getItems", fullPage(1));
  open();
  // Static, so that the sink below can write to it without a capture. It outlives the test body,
  // hence the clear() before use.
  static std::vector<std::string> lines;
  lines.clear();
  platform::setLogSinkForTesting([](std::string_view line) { lines.emplace_back(line); });
  // Counts the lines that contain the text, not how often it occurs within a line.
  const auto typed = [](const char* text) {
    return std::count_if(lines.begin(), lines.end(), [text](const std::string& line) {
      return line.find(text) != std::string::npos;
    });
  };
  shop->cliceFakeSearchViewDelegateAction();
  auto& field = *shop->searchTopView()->searchView()->searchTextField();
  field.insertText("苹");
  // This empties the field again. If that were logged with the old text, the count would be 2 and
  // not 1.
  field.deleteBackward();
  EXPECT_EQ(typed("苹"), 1);

  // Covering the shop once and coming back is what ends the logging; the same steps as before are
  // then repeated with another character.
  navigation->pushViewController(std::make_shared<UIViewController>(), false);
  navigation->popViewControllerAnimated(false);
  queue("getItems", fullPage(1));
  arrive();
  shop->cliceFakeSearchViewDelegateAction();
  field.insertText("梨");
  // The sink is taken off before the last check; the lines gathered so far stay in the vector.
  platform::setLogSinkForTesting(nullptr);
  EXPECT_EQ(typed("梨"), 0);
}

// However the search was left, "取消" brings back the chosen category's
// list without leaving the shop.
TEST_F(ShopScreenTest, CancelAlwaysLeadsBackToTheChosenCategory) {
  queueStart(true, true);
  queue("getItems", fullPage(1));
  open();
  auto& column = *shop->categoryTable();
  // Row 2 is id 14, not the first category 12, so the return checked below can be told from a
  // plain reset to the start.
  column.didSelectRowAtIndexPath(*column.tableView(), NSIndexPath::indexPathForRow(2, 0));
  arrive();
  auto& field = *shop->searchTopView()->searchView()->searchTextField();
  // An empty word runs a search too: it also asks for type 1, so cancelling has to restore the
  // category in both rounds.
  for (const std::string word : {"abc", ""}) {
    SCOPED_TRACE(word);
    shop->cliceFakeSearchViewDelegateAction();
    field.setText(word);
    shop->textFieldTapSearchDelegateOfDelegateAction();
    arrive();
    EXPECT_EQ(goodsAsked().back()["goodsType"], 1);

    // Back in search mode, the word still in the field: "取消" is there.
    shop->cliceFakeSearchViewDelegateAction();
    ASSERT_FALSE(shop->searchTopView()->isHidden());
    // Cancelling clears the name, the field and the label, and asks again for page 1 of category
    // 14. The shop must remain the top screen, so this does not act as a way back out of it.
    shop->searchTopView()->cancelButton()->sendActionsForControlEvents(
        UIControlEvents::TouchUpInside);
    arrive();
    EXPECT_EQ(goodsAsked().back()["goodsName"], "");
    EXPECT_EQ(goodsAsked().back()["goodsType"], 14);
    EXPECT_EQ(goodsAsked().back()["pageNum"], 1);
    EXPECT_EQ(field.text(), "");
    EXPECT_EQ(shop->topView()->searLabel()->text(), "请输入商品名称");
    EXPECT_FALSE(shop->topView()->isHidden());
    EXPECT_FALSE(shop->fruiteLisaTabelView()->isHidden());
    EXPECT_EQ(navigation->topViewController(), shop);
  }
  // With no search run, "取消" asks for nothing.
  const auto asked = goodsAsked().size();
  shop->cliceFakeSearchViewDelegateAction();
  shop->clickCancelButtonDelegateAction();
  arrive();
  EXPECT_EQ(goodsAsked().size(), asked);
}

TEST_F(ShopScreenTest, ThePictureEnlargesAndANarrowOneIsIgnoredTheCartBarOpensTheCart) {
  queueStart(false, true);
  queue("getItems", page({goods(1, "红富士苹果")}));
  open();
  // The frame is twice as wide as high, so the picture enlarged to the full width must be half as
  // high, for example 320 by 160.
  auto picture = UIView::make<UIImageView>(CGRectMake(0, 0, 110, 55));
  picture->setImage(UIImage::imageNamed(FruitListViewController::kPlaceholderImage));
  shop->tapImageViewDelegateAction(*picture);
  ASSERT_TRUE(shop->bigView());
  const auto enlarged = shop->bigView()->subviews().front();
  EXPECT_EQ(enlarged->frame().width(), shop->view()->bounds().width());
  EXPECT_EQ(enlarged->frame().height(), shop->view()->bounds().width() / 2);

  // The height follows from the ratio of the sides, which a width of 0 does not have. The view
  // opened before must stay as it is.
  auto narrow = UIView::make<UIImageView>(CGRectMake(0, 0, 0, 55));
  narrow->setImage(picture->image());
  const auto before = shop->bigView();
  shop->tapImageViewDelegateAction(*narrow);
  EXPECT_EQ(shop->bigView(), before) << "a picture of width 0 opens nothing";

  // The cart opens by class name and learns where it was opened from.
  class RecordingCart : public TLSubViewController, public TLShoppingCartScreen {
   public:
    void setComefromStyle(int style) override { comefromStyle = style; }
    // Stays at -1 until setComefromStyle is called on this cart.
    int comefromStyle = -1;
  };
  // Puts the recording cart under the name by which the shop opens its cart, so the screen pushed
  // below can be cast to this local class and read. This has to happen before the cart bar is
  // tapped.
  talvenor::registerScreen<RecordingCart>(talvenor::screen::kShoppingCartViewController,
                                          [] { return std::make_shared<RecordingCart>(); });

  platform::UIDriver driver;
  // A tap on the picture closes it.
  ASSERT_TRUE(platform::UIDriverTestApi(driver).tapView(enlarged));
  EXPECT_FALSE(shop->bigView());
  const auto tapped = platform::UIDriverTestApi(driver).tapView(shop->shoppingCartView());
  ASSERT_TRUE(tapped) << tapped.failure;
  // Gives the push time to finish before the top screen is read.
  RunLoop::main().advance(1);
  const auto cart = std::dynamic_pointer_cast<RecordingCart>(navigation->topViewController());
  ASSERT_TRUE(cart);
  EXPECT_EQ(cart->comefromStyle, TLShoppingCartScreen::kFromGoodsShop);
}

}  // namespace shop_screen_test

namespace shop_screen_test {

TEST_F(ShopScreenTest, TheNoticeOpensTheMessagesCardOverTheShopWithItsAdviceInReplyOrder) {
  queueStart(true, true);
  queue("getItems", page({goods(1, "红富士苹果")}));
  open();
  platform::UIDriver driver;
  // The tap goes to the notice by its id, so the strip must be on the screen; it is there because
  // queueStart delivered the advices.
  ASSERT_TRUE(driver.tapId("shop.notice"));
  RunLoop::main().advance(1);
  const auto card =
      std::dynamic_pointer_cast<PreferentialViewController>(shop->presentedViewController());
  ASSERT_TRUE(card);
  EXPECT_EQ(card->modalPresentationStyle(), UIModalPresentationStyle::OverCurrentContext);
  // The card gets all three advices, the one without text among them, while the rolling notice
  // shows two.
  ASSERT_EQ(card->textArray().size(), 3u);
  EXPECT_EQ(card->textArray().front()->adviceText(), "满30元免配送费");
  EXPECT_EQ(card->textArray().back()->adviceText(), "本周特价");
  // The OverCurrentContext style keeps the shop's view in place under the card; a style that took
  // it away would fail here.
  EXPECT_TRUE(driver.isVisible(*shop->view())) << "the shop stays behind the card";
}

}  // namespace shop_screen_test
