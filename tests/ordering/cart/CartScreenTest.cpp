// The cart screen in a window under a stand-in shop: lines or the empty
// view fixed at opening, the steppers within the sale caps writing into the
// shop's own records, the confirmed delete, the coupon choice with its
// styled total, the exact prices by member flag and the checkout by shop.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "account/UserModel.h"
#include "base/TLAppDelegate.h"
#include "base/TLNavigationBar.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/TLSubViewController.h"
#include "base/screens/TLCouponPickerScreen.h"
#include "ordering/LikeCummodityDefaultManager.h"
#include "ordering/ShopItemModels.h"
#include "ordering/cart/SelectView.h"
#include "ordering/cart/ShoppingCartTableViewCell.h"
#include "ordering/cart/ShoppingCartViewController.h"
#include "ordering/forms/OrderFormViewController.h"
#include "payments/MineTickets.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedObject.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "support/NSAttributedStringTestApi.h"
#include "support/VisibleOverlays.h"

namespace cart_screen_test {

using nlohmann::json;
using platform::RunLoop;
using Cart = LikeCummodityDefaultManager;

// Entries in extra replace the defaults of the same key, because update() runs after them: passing
// schprice "500" turns the sale price from 990 to 500. Prices are whole fen as text, so 990 shows
// as ￥9.90 and 1200 as ￥12.00.
std::shared_ptr<CommodityModel> cartGoods(int id, const char* name, json extra = json::object()) {
  json element = {{"id", id}, {"name", name}, {"origPrice", "1200"}, {"schprice", "990"}};
  element.update(extra);
  return CommodityModel::modelWithDic(element);
}

// The coupon picker as the cart sees it: it keeps the callback.
class RecordingPicker : public TLSubViewController, public TLCouponPickerScreen {
 public:
  // Only stores the callback and never calls it, so each test decides when the choice arrives,
  // even after the cart screen is gone.
  void setSelectedCoupon(std::function<void(const TLChosenCoupon&)> callback) override {
    selected = std::move(callback);
  }
  // Stays empty until a screen hands over a callback; calling an empty std::function throws, so
  // check it first where that is in doubt.
  std::function<void(const TLChosenCoupon&)> selected;
};

// Tests call fill() before open(), because the cart screen settles on a list or the empty view as
// it opens. A test that opens several carts in a loop must clear the shared cart itself, since
// open() replaces only the screen.
class CartScreenTest : public testing::Test {
 protected:
  void SetUp() override {
    // Registrations are shared by the whole process, so leftovers go before the recording picker
    // takes the coupon screen's name. The cart then pushes this picker, and the tests find it on
    // top of the navigation stack.
    talvenor::resetScreensForTesting();
    talvenor::registerScreen<RecordingPicker>(talvenor::screen::kSelectTicketViewController,
                                              [] { return std::make_shared<RecordingPicker>(); });
    // The delegate is set before the launch so that the launch runs with it in place; open() later
    // uses its window.
    UIApplication::sharedApplication()->setDelegate(app);
    UIApplication::sharedApplication()->launchWithOptions(json::object());
    // A member is the default user, so tests that say nothing about the flag price a plain line at
    // schprice, 9.90 a piece.
    logIn(1);
  }

  void TearDown() override {
    // Delayed work gets three seconds to finish while the screens still exist. Only then are the
    // cart and its navigation released, and the shared objects end after them.
    RunLoop::main().advance(3);
    cart.reset();
    navigation.reset();
    platform::endSharedObjects();
    talvenor::resetScreensForTesting();
  }

  static void logIn(std::int64_t memberFlag) {
    // Each call makes a new user, so nothing set on an earlier one carries over.
    auto user = UserModel::model();
    user->setUserName("13800138000");
    user->setMemberFlag(memberFlag);
    UserManager::sharedUserManager()->setCurrentLoginUser(user);
  }

  // Puts each item into the cart `quantity` times, as the shop's plus does.
  static void fill(const std::vector<std::pair<std::shared_ptr<CommodityModel>, int>>& lines) {
    for (const auto& [item, quantity] : lines) {
      // Adding the same record again raises the quantity of its line instead of making a second
      // one: a pair with quantity 2 gives one row whose stepper shows 2.
      for (int i = 0; i < quantity; ++i) Cart::defaultManager()->addCommodity(item);
    }
  }

  // Every call builds a new stack with a plain screen at the bottom, so the cart has something to
  // go back to. The style is set before the push, so that it is known when the screen loads.
  void open(int comefromStyle = TLShoppingCartScreen::kFromGoodsShop) {
    navigation =
        UINavigationController::initWithRootViewController(std::make_shared<TLSubViewController>());
    app->window()->setRootViewController(navigation);
    RunLoop::main().advance(0.5);
    cart = std::make_shared<ShoppingCartViewController>();
    cart->setComefromStyle(comefromStyle);
    navigation->pushViewController(cart, false);
    RunLoop::main().advance(0.5);
    // An empty cart has no list, hence the check. The layout pass makes the cells exist, since
    // cellForRowAtIndexPath gives nothing for a row that is not laid out.
    if (cart->cartListView()) cart->cartListView()->layoutIfNeeded();
  }

  // The row's cell; an empty cell (and a failure) when the list has none.
  std::shared_ptr<ShoppingCartTableViewCell> line(int row) const {
    auto cell = std::dynamic_pointer_cast<ShoppingCartTableViewCell>(
        cart->cartListView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)));
    if (cell) return cell;
    ADD_FAILURE() << "no cart line " << row;
    // Callers chain straight into the result, as in line(0)->priceLabel(). A blank cell lets the
    // reported failure stand alone, where a null pointer would crash the whole run.
    return UIView::make<ShoppingCartTableViewCell>(UITableViewCellStyle::Default, "");
  }
  // With a coupon the label carries attributed text, otherwise plain text, so the attributed form
  // is tried first and tests can compare one string in both cases.
  std::string total() const {
    const auto& label = cart->summationLabel();
    return label->attributedText() ? label->attributedText()->string() : label->text();
  }
  // A failed ASSERT here leaves only this helper and the calling test goes on. The expected
  // message is built from the row before the button is tapped, because a confirmed delete takes
  // that row away.
  void answerDelete(int row, const char* button) {
    ASSERT_TRUE(driver.tapId("cart.delete." + std::to_string(row)));
    const auto alerts = visibleOverlaysOfType<UIAlertView>();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts.front()->message(),
              "确定要删除" + line(row)->model()->name().text().value_or("") + "?");
    ASSERT_TRUE(driver.tap(button));
    // The alert's closing and the list's change get a second to finish before the caller counts
    // rows or reads the total.
    RunLoop::main().advance(1);
  }

  std::shared_ptr<TLAppDelegate> app = std::make_shared<TLAppDelegate>();
  std::shared_ptr<UINavigationController> navigation;
  // A strong reference besides the navigation's own: a test that wants the screen destroyed has to
  // pop it and reset this as well.
  std::shared_ptr<ShoppingCartViewController> cart;
  platform::UIDriver driver;
};

TEST_F(CartScreenTest, AnEmptyCartShowsOnlyTheEmptyViewWhoseButtonGoesBack) {
  open();
  EXPECT_EQ(cart->navBar()->titleText(), "购物车");
  EXPECT_FALSE(cart->cartListView());
  EXPECT_FALSE(cart->footView());
  EXPECT_FALSE(cart->selectView());
  ASSERT_TRUE(cart->emptyCartView());
  EXPECT_TRUE(driver.viewWithText("购物车快饿扁了  T T"));
  ASSERT_TRUE(driver.tap("去逛逛"));
  RunLoop::main().advance(1);
  // Only the root from open() is left, so the button popped the cart and pushed nothing.
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(CartScreenTest, LinesShowUnitPricesAndTheTotalExactlyByMemberFlag) {
  // A flash sale costs schprice for everyone; any other line schprice for
  // a member only. A flag other than 0 or 1 is priced as a non-member.
  struct Case {
    const char* name;
    std::optional<std::int64_t> memberFlag;
    const char* plainPrice;
    const char* total;
  };
  // The flash line costs 5.00 for everyone. Two apples add 2 × 9.90 for the member, making 24.80,
  // and 2 × 12.00 for the others, making 29.00.
  for (const auto& c : {Case{"member", 1, "￥9.90", "合计:￥24.80"},
                        Case{"non-member", 0, "￥12.00", "合计:￥29.00"},
                        Case{"flag 2", 2, "￥12.00", "合计:￥29.00"},
                        Case{"nobody", std::nullopt, "￥12.00", "合计:￥29.00"}}) {
    SCOPED_TRACE(c.name);
    // The user from SetUp() or the previous round is logged out first; otherwise the "nobody"
    // round would still be priced for whoever was there before.
    UserManager::sharedUserManager()->setCurrentLoginUser(nullptr);
    if (c.memberFlag) logIn(*c.memberFlag);
    fill({{cartGoods(1, "智利车厘子",
                     {{"activityType", "lm_sale"}, {"personGoodsNum", "2"}, {"schprice", "500"}}),
           1},
          {cartGoods(2, "红富士苹果"), 2}});
    open();
    ASSERT_TRUE(cart->cartListView());
    EXPECT_EQ(cart->cartListView()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(line(0)->priceLabel()->text(), "￥5.00");
    EXPECT_EQ(line(1)->priceLabel()->text(), c.plainPrice) << "the unit price, not the line's";
    EXPECT_EQ(line(1)->adjustableButton()->contentBtn()->currentTitle(), "2");
    EXPECT_EQ(total(), c.total);
    EXPECT_EQ(cart->selectView()->selectTicketLabel()->text(), "选择优惠券");
    // The cart manager outlives the screen. Without this, the next round would add its apples to
    // the ones already there and every total would be off.
    Cart::defaultManager()->clearAll();
  }
}

TEST_F(CartScreenTest, StepperChangesStayWithinTheSaleCapsAndWriteIntoTheShopsRecord) {
  struct Case {
    const char* name;
    json sale;
    int quantity;
    const char* button;
    const char* shown;
    std::int64_t inCart;
  };
  // A step is refused at either end: minus at 1 leaves 1, so a line goes only through its delete
  // button, and plus at a cap of 2 leaves 2. The last case has a cap of 3 and shows that a sale
  // line below its cap still steps up.
  const std::vector<Case> cases = {
      {"plain plus", json::object(), 1, "cart.plus.0", "2", 2},
      {"plain minus at 1", json::object(), 1, "cart.minus.0", "1", 1},
      {"plain minus", json::object(), 3, "cart.minus.0", "2", 2},
      {"flash sale at its cap",
       {{"activityType", "lm_sale"}, {"personGoodsNum", "2"}},
       2,
       "cart.plus.0",
       "2",
       2},
      {"member sale at its cap",
       {{"activityType", "hy_sale"}, {"personGoodsNum", "2"}},
       2,
       "cart.plus.0",
       "2",
       2},
      {"flash sale under its cap",
       {{"activityType", "lm_sale"}, {"personGoodsNum", "3"}},
       2,
       "cart.plus.0",
       "3",
       3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The test keeps this pointer to the record it put in, so the later check on select_num proves
    // that the stepper changed that very object and not a copy.
    const auto record = cartGoods(7, "奥利奥饼干", c.sale);
    fill({{record, c.quantity}});
    open();
    ASSERT_TRUE(driver.tapId(c.button));
    EXPECT_EQ(line(0)->adjustableButton()->contentBtn()->currentTitle(), c.shown);
    EXPECT_EQ(record->select_num(), c.inCart) << "the shop row's own record";
    EXPECT_EQ(Cart::defaultManager()->quantityOf(7), c.inCart);
    // The expected text comes from the cart manager, so this proves that label and manager agree
    // after the tap; the amounts themselves are checked in the price test.
    EXPECT_EQ(total(), "合计:￥" + Cart::defaultManager()->cartTotalText());
    Cart::defaultManager()->clearAll();
  }
}

TEST_F(CartScreenTest, ADeleteAsksAndOnlyTheConfirmationRemovesTheLastLineLeavesTheEmptyView) {
  fill({{cartGoods(1, "红富士苹果"), 1}, {cartGoods(2, "奥利奥饼干"), 2}});
  open();
  answerDelete(0, "取消");
  EXPECT_EQ(Cart::defaultManager()->likeCummodityArray().size(), 2u);
  // Cancelling left both lines: 9.90 + 2 × 9.90 = 29.70.
  EXPECT_EQ(total(), "合计:￥29.70");

  // This shared pointer keeps the record alive after the cart drops it. Its count must fall to 0,
  // because a shop row holding the same record would otherwise go on showing the old quantity.
  const auto removed = Cart::defaultManager()->likeCummodityArray().front();
  answerDelete(0, "确定");
  EXPECT_EQ(removed->select_num(), 0);
  ASSERT_EQ(Cart::defaultManager()->likeCummodityArray().size(), 1u);
  EXPECT_EQ(cart->cartListView()->numberOfRowsInSection(0), 1);
  EXPECT_EQ(line(0)->nameLabel()->text(), "奥利奥饼干");
  EXPECT_EQ(total(), "合计:￥19.80");
  EXPECT_FALSE(cart->emptyCartView());

  // The remaining line has moved up, so row 0 now means the item that was in row 1.
  answerDelete(0, "确定");
  EXPECT_TRUE(Cart::defaultManager()->likeCummodityArray().empty());
  ASSERT_TRUE(cart->emptyCartView());
  // Over everything under the bar: the coupon row and the foot bar too.
  EXPECT_EQ(cart->view()->subviews().back(), cart->emptyCartView());
  // The empty view starts below the 65 points of the bar and takes the rest of the height, so the
  // bar stays reachable.
  const CGRect screen = UIScreen::mainScreen()->bounds();
  EXPECT_EQ(cart->emptyCartView()->frame(),
            CGRectMake(0, 65, screen.width(), screen.height() - 65));
  // The list object still exists and is only taken out of the view, so cartListView() alone does
  // not tell whether lines are showing.
  EXPECT_FALSE(cart->cartListView()->superview());
  EXPECT_TRUE(driver.viewWithText("去逛逛"));
  EXPECT_FALSE(driver.tap("我要买单")) << "the empty view lies over the foot bar";
}

TEST_F(CartScreenTest, AChosenCouponShowsTheAmountAfterItInRedAndTheTotalStruckThrough) {
  struct Case {
    const char* name;
    const char* couponMoney;
    const char* total;
    const char* after;
  };
  // Two apples cost 19.80. A coupon of 5.00 leaves 14.80; one of 25.00 stops at 0.00 instead of
  // going to -5.20. The full total follows in both.
  for (const auto& c : {Case{"five yuan", "5.00", "合计:￥14.80  ￥19.80", "￥14.80"},
                        Case{"above the total", "25.00", "合计:￥0.00  ￥19.80", "￥0.00"}}) {
    SCOPED_TRACE(c.name);
    fill({{cartGoods(1, "红富士苹果"), 2}});
    open();
    ASSERT_TRUE(driver.tapId("cart.coupon"));
    RunLoop::main().advance(1);
    const auto picker = std::dynamic_pointer_cast<RecordingPicker>(navigation->topViewController());
    ASSERT_TRUE(picker && picker->selected);
    // The amount travels as text in yuan, "5.00", unlike the fen of the prices. The recording
    // picker does not close itself, so the test pops it on the next line.
    picker->selected({"Q1", "满20减5", c.couponMoney});
    navigation->popViewControllerAnimated(false);
    RunLoop::main().advance(1);

    ASSERT_TRUE(Cart::defaultManager()->coupon());
    EXPECT_EQ(Cart::defaultManager()->coupon()->ticketID(), "Q1");
    EXPECT_EQ(Cart::defaultManager()->coupon()->couponMoney(), c.couponMoney);
    EXPECT_EQ(cart->selectView()->selectTicketLabel()->text(), "满20减5");
    EXPECT_TRUE(
        cart->selectView()->selectTicketLabel()->textColor()->isEqual(*UIColor::redColor()));
    const auto text = cart->summationLabel()->attributedText();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), c.total);
    // The attributed string's own length serves as the index of the first character after the
    // lead. A byte count of the UTF-8 text could point somewhere else, as each Chinese character
    // takes three bytes.
    const NSAttributedString lead(std::string("合计:"));
    const auto& red = NSAttributedStringTestApi::attributesAtIndex(*text, lead.length());
    ASSERT_TRUE(red.font && red.foregroundColor);
    EXPECT_EQ(red.font->pointSize(), 18);
    EXPECT_TRUE(red.foregroundColor->isEqual(*UIColor::redColor()));
    EXPECT_FALSE(red.strikethroughStyle);
    // The last character belongs to the full total, the part that is struck through.
    const auto& struck = NSAttributedStringTestApi::attributesAtIndex(*text, text->length() - 1);
    ASSERT_TRUE(struck.font);
    EXPECT_EQ(struck.font->pointSize(), 14);
    EXPECT_EQ(struck.strikethroughStyle, NSUnderlineStyle::Single);
    EXPECT_EQ(NSAttributedStringTestApi::attributesAtIndex(*text, 0).font, nullptr)
        << "the rest keeps the label's style";

    // A quantity change shows the coupon form again, recomputed.
    ASSERT_TRUE(driver.tapId("cart.plus.0"));
    // Three apples make 3 × 9.90 = 29.70. The search is for the full amount only, since the amount
    // before it differs between the two coupons.
    EXPECT_NE(total().find("￥29.70"), std::string::npos);
    Cart::defaultManager()->clearAll();
  }
}

TEST_F(CartScreenTest, ACouponChosenAfterTheCartWentChangesNothing) {
  fill({{cartGoods(1, "红富士苹果"), 1}});
  open();
  ASSERT_TRUE(driver.tapId("cart.coupon"));
  RunLoop::main().advance(1);
  const auto picker = std::dynamic_pointer_cast<RecordingPicker>(navigation->topViewController());
  ASSERT_TRUE(picker);
  // Watches the screen without keeping it alive. The navigation lets go at the pop and the fixture
  // at the reset, so anything still holding it after that would have to be the picker's callback.
  std::weak_ptr<ShoppingCartViewController> weak = cart;
  navigation->popToRootViewControllerAnimated(false);
  cart.reset();
  RunLoop::main().advance(1);
  EXPECT_TRUE(weak.expired()) << "the picker's callback holds the cart weakly";
  // The local pointer keeps the picker and its callback usable, so the choice really is delivered
  // after the cart has been destroyed, and it must not reach the shared cart.
  picker->selected({"Q1", "满20减5", "5.00"});
  EXPECT_FALSE(Cart::defaultManager()->coupon());
}

TEST_F(CartScreenTest, CheckoutPushesTheFormOfTheShopItCameFromAndComingBackRebuildsNothing) {
  struct Case {
    int comefromStyle;
    const char* form;
  };
  for (const auto& c : {Case{TLShoppingCartScreen::kFromGoodsShop, "订单详情"},
                        Case{TLShoppingCartScreen::kFromCanteen, "商品订单详情"}}) {
    SCOPED_TRACE(c.form);
    fill({{cartGoods(1, "红富士苹果"), 1}});
    open(c.comefromStyle);
    // The list and the cell are kept to compare by identity later: equal pointers mean that coming
    // back reused the same views, which equal texts could not prove.
    const auto list = cart->cartListView();
    const auto shown = line(0);
    ASSERT_TRUE(driver.tap("我要买单"));
    RunLoop::main().advance(1);
    const auto form = std::dynamic_pointer_cast<TLViewController>(navigation->topViewController());
    ASSERT_TRUE(form);
    // Each comparison works both ways: the expected form must be there for its own shop and must
    // not be there for the other one.
    EXPECT_EQ(c.comefromStyle == TLShoppingCartScreen::kFromGoodsShop,
              dynamic_cast<CommodityOrderDetailsViewController*>(form.get()) != nullptr);
    EXPECT_EQ(c.comefromStyle == TLShoppingCartScreen::kFromCanteen,
              dynamic_cast<DishOrderDetailsViewController*>(form.get()) != nullptr);
    // Asking for the view makes sure it is loaded before the title in its bar is read.
    form->view();
    EXPECT_EQ(form->navBar()->titleText(), c.form);
    navigation->popViewControllerAnimated(false);
    RunLoop::main().advance(1);
    EXPECT_EQ(cart->cartListView(), list);
    EXPECT_EQ(line(0), shown);
    EXPECT_EQ(total(), "合计:￥9.90");
    Cart::defaultManager()->clearAll();
  }
}

// A sale line without a cap cannot enter through the shop; should one be
// shown, its stepper keeps showing the line's quantity and reports nothing.
TEST(CartLineCell, ASaleLineWithoutACapKeepsItsQuantityAndReportsNothing) {
  // Keeps every reported quantity in order, so an empty vector proves that neither button got
  // through to the delegate.
  class Recorder : public ShoppingCartTableViewCellDelegate {
   public:
    void tapAdjustableButtonDelegateAction(std::int64_t quantity,
                                           ShoppingCartTableViewCell&) override {
      reported.push_back(quantity);
    }
    std::vector<std::int64_t> reported;
  };
  // The three rounds are no cap at all, a cap of zero and a cap that is no number; for the empty
  // string the key is left out of the JSON.
  for (const char* cap : {"", "0", "abc"}) {
    SCOPED_TRACE(cap);
    json sale = {{"activityType", "hy_sale"}};
    if (*cap) sale["personGoodsNum"] = cap;
    const auto record = cartGoods(3, "进口香蕉", sale);
    // The quantity is written straight into the record, because the cart is not involved in this
    // test.
    record->setSelect_num(2);
    auto cell = UIView::make<ShoppingCartTableViewCell>(
        UITableViewCellStyle::Default, ShoppingCartTableViewCell::kReuseIdentifier);
    const auto recorder = std::make_shared<Recorder>();
    // The delegate is set before the model, so a report made while the model is being shown would
    // be caught too.
    cell->setDelegate(recorder);
    cell->setModel(record);
    cell->adjustableButton()->addAction();
    EXPECT_EQ(cell->adjustableButton()->contentBtn()->currentTitle(), "2");
    EXPECT_EQ(cell->adjustableButton()->numIndex(), 2);
    // Minus is held back as well, although 2 is above the lowest quantity of 1: without a valid
    // cap the stepper moves in neither direction.
    cell->adjustableButton()->decAction();
    EXPECT_EQ(cell->adjustableButton()->contentBtn()->currentTitle(), "2");
    EXPECT_TRUE(recorder->reported.empty());
    EXPECT_EQ(record->select_num(), 2);
  }
}

TEST(CartSelectView, LaysItselfOutFromItsOwnSizeOnEveryPass) {
  auto row = UIView::make<SelectView>(CGRectMake(0, 100, 375, 50));
  // Children are centred in the height, (50 - 30) / 2 = 10. The choice label starts at half the
  // width, 167.5, and is as wide again, so the arrow starts at 335. The row's own offset of 100
  // plays no part.
  row->layoutIfNeeded();
  EXPECT_EQ(row->ticketLabel()->frame(), CGRectMake(10, 10, 100, 30));
  EXPECT_EQ(row->selectTicketLabel()->frame(), CGRectMake(167.5, 10, 167.5, 30));
  EXPECT_EQ(row->arrowImageView()->frame(), CGRectMake(335, 10, 23, 30));
  EXPECT_EQ(row->ticketLabel()->text(), "优惠劵");
  EXPECT_TRUE(row->arrowImageView()->image()) << "the arrow is drawn";

  // A second size shows that the frames are worked out again and not fixed once: (70 - 30) / 2 =
  // 20, half of 300 is 150, and the arrow starts at 150 + 150 = 300.
  row->setFrame(CGRectMake(20, 0, 300, 70));
  row->layoutIfNeeded();
  EXPECT_EQ(row->ticketLabel()->frame(), CGRectMake(10, 20, 100, 30));
  EXPECT_EQ(row->selectTicketLabel()->frame(), CGRectMake(150, 20, 150, 30));
  EXPECT_EQ(row->arrowImageView()->frame().minX(), 300);
}

}  // namespace cart_screen_test
