// The two order forms against a fake server: the checks in their order, the
// late-hour question, the live caps, the building sheet, one order per tap,
// and what success and failure leave behind (the payment page with its
// amounts and back route, the cart without lines but with its coupon).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "account/UserModel.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/TLSubViewController.h"
#include "ordering/LikeCummodityDefaultManager.h"
#include "ordering/ShopItemModels.h"
#include "ordering/forms/OrderFormViewController.h"
#include "payments/MineTickets.h"
#include "payments/PaymentScreens.h"
#include "payments/RechargeResultModel.h"
#include "payments/RechargeResultViewController.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/AlertOverlayView.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextInputMode.h"
#include "support/AppServerTest.h"
#include "support/NSAttributedStringTestApi.h"
#include "support/VisibleOverlays.h"

namespace order_form_screen_test {

using nlohmann::json;
using Cart = LikeCummodityDefaultManager;

// 2026-12-18 22:59:00 in Beijing.
constexpr double kBefore2300 = 1797605940;

// Needs no content, because the tests only ask which screen is on top after going back.
class FormTestShop : public TLSubViewController {};

// Prices are whole fen as text, and extra replaces defaults of the same key. The quantity is
// written into the record alone; the line counts only once a test hands it to the cart.
std::shared_ptr<CommodityModel> goodsLine(int id, const char* schprice, const char* origPrice,
                                          int quantity, json extra = json::object()) {
  json dic = {{"id", std::to_string(id)},
              {"name", "商品" + std::to_string(id)},
              {"schprice", schprice},
              {"origPrice", origPrice}};
  dic.update(extra);
  auto line = CommodityModel::modelWithDic(dic);
  line->setSelect_num(quantity);
  return line;
}

// origPrice is fixed at 9999, far from any schprice used here, so a sum that took the wrong price
// would stand out at once.
std::shared_ptr<DishesCommodityModel> dishLine(int id, const char* schprice, int quantity) {
  auto line = DishesCommodityModel::withValues({{"id", std::to_string(id)},
                                                {"name", "菜" + std::to_string(id)},
                                                {"schprice", schprice},
                                                {"origPrice", "9999"}});
  line->setSelect_num(quantity);
  return line;
}

class OrderFormTest : public AppServerTest {
 protected:
  void SetUp() override {
    // Zone and clock are set before the base class starts up, so everything created there already
    // lives at 22:59 Beijing time. The manual clock moves only when a test advances the run loop.
    NSTimeZone::setDefaultTimeZoneForTesting("Asia/Shanghai");
    platform::RunLoop::main().useManualClockForTesting(kBefore2300);
    AppServerTest::SetUp();
    // This user has a login, a member flag and no address. Tests that need a form ready to send
    // call fillProfile() first.
    user = UserModel::model();
    user->setUserName("13800138000");
    user->setMemberFlag(1);
    UserManager::sharedUserManager()->setCurrentLoginUser(user);
    navigation = freshStack();
    app->setRootVC(navigation);
  }
  void registerScreens() override {
    // The payment screens are the real ones, so a successful order ends on a real
    // RechargeResultViewController whose amounts can be read.
    talvenor::registerPaymentScreens();
    talvenor::registerScreen<FormTestShop>(talvenor::screen::kFruitListViewController,
                                           [] { return std::make_shared<FormTestShop>(); });
  }
  void dropScreens() override {
    // An alert left open by a failed test would otherwise still be frontmost when the next test
    // looks for its own.
    platform::AlertOverlayView::resetForTesting();
    navigation.reset();
  }
  void TearDown() override {
    AppServerTest::TearDown();
    // Input language and time zone belong to the process and not to a fixture, so both are set
    // again here; one test switches the language to Chinese.
    UITextInputMode::setCurrentPrimaryLanguage("en-US");
    NSTimeZone::setDefaultTimeZoneForTesting("");
  }

  static void settle() { AppServerTest::settle(0.5); }
  // Lets a toast or HUD go before the next step looks for text.
  void clearToasts() { platform::RunLoop::main().advance(4); }
  // Finds the text wherever it is on screen, so a message left from an earlier step would count as
  // well. Loops that repeat a message therefore call clearToasts() between rounds.
  bool shows(const std::string& text) { return driver.viewWithText(text) != nullptr; }

  // A profile that passes every check.
  void fillProfile() {
    // Call this before open(): the form takes its first texts from the profile, such as the
    // building name that appears as the title of the dormitory button.
    user->setRealName("李明轩");
    user->setPhoneNumber("13800138000");
    user->setSchoolId(1);
    user->setSchoolName("北华理工大学");
    user->setRoomAddr("梅园6号楼");
    user->setRoomAddrNo("312");
  }
  template <class Form>
  std::shared_ptr<Form> open() {
    // The form goes on top of whatever the stack holds, so forms opened one after another pile up
    // unless the test pops them.
    auto form = std::make_shared<Form>();
    navigation->pushViewController(form, false);
    settle();
    return form;
  }
  void submit(OrderFormViewController& form) {
    // The event goes straight to the button and the run loop does not move, so a caller can look
    // at the form before any reply arrives, or submit twice in a row.
    form.submitButton()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  }

  std::shared_ptr<UINavigationController> navigation;
  std::shared_ptr<UserModel> user;
  platform::UIDriver driver;
};

TEST_F(OrderFormTest, TheChecksRunInTheirOrderAndTheFirstFailureAloneShows) {
  Cart::defaultManager()->addCommodity(goodsLine(1, "990", "1290", 1));
  auto form = open<CommodityOrderDetailsViewController>();
  const auto& header = *form->hearView();
  const std::string ten(10, 'a');
  // Each row passes the checks before the one it names. Missing values come first in the order
  // name, phone, building, room, then the lengths of name, room and phone: the fourth row has an
  // 11-character name and still gets the room prompt. The last two rows are sent, since ten
  // characters are allowed, a phone of eleven letters passes on length alone, and spaces count as
  // filled in.
  const struct {
    const char* name;
    const char* phone;
    const char* building;  // null: the prompt
    const char* room;
    const char* message;  // null: sent
  } cases[] = {
      {"", "", nullptr, "", "请输入您的姓名"},
      {"李明轩", "", nullptr, "", "请输入您的手机号"},
      {"李明轩", "13800138000", nullptr, "312", "请选择宿舍"},
      {"一二三四五六七八九十一", "13800138000", "梅园6号楼", "", "请输入您的宿舍号"},
      {"一二三四五六七八九十一", "13800138000", "梅园6号楼", "312", "名字不能超过10个字哦"},
      {"李明轩", "13800138000", "梅园6号楼", "12345678901", "您的宿舍号不能超过10个字哦"},
      {"李明轩", "1380013800", "梅园6号楼", "312", "请填写正确的手机号码"},
      {"李明轩", "138001380000", "梅园6号楼", "312", "请填写正确的手机号码"},
      {"一二三四五六七八九十", "abcdefghijk", "宿舍楼", "1234567890", nullptr},
      {"   ", "13800138000", "梅园6号楼", " ", nullptr},
  };
  std::size_t sent = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "/" + c.phone + "/" + c.room);
    header.receivingPersonField()->setText(c.name);
    header.phoneNumberField()->setText(c.phone);
    // The chosen building lives in the button's title, so putting the prompt back as the title is
    // the same as having chosen nothing.
    header.dormitoryButton()->setTitle(c.building ? c.building : "请选择宿舍楼",
                                       UIControlState::Normal);
    header.dormitoryNumberField()->setText(c.room);
    submit(*form);
    settle();
    if (c.message) {
      EXPECT_TRUE(shows(c.message));
    } else {
      ++sent;
      // A sent order may leave another screen on top, so the form is brought back before the next
      // row.
      navigation->popToViewController(form, false);
    }
    // The running count is checked in every round, so a refused row that still sent a request
    // fails under its own trace.
    EXPECT_EQ(requestsFor("checkItemOrder").size(), sent);
    clearToasts();
  }
  // The last row was sent as typed, with its spaces untrimmed. The building travels as dormRoom
  // and the room number as dormNo.
  const auto last = requestsFor("checkItemOrder").back().bodyJSON();
  EXPECT_EQ(last["name"], "   ");
  EXPECT_EQ(last["dormNo"], " ");
  EXPECT_EQ(last["dormRoom"], "梅园6号楼");
}

TEST_F(OrderFormTest, From2300TheFormAsksAndCancelSendsNothing) {
  fillProfile();
  Cart::defaultManager()->addCommodity(goodsLine(1, "990", "1290", 1));
  auto form = open<CommodityOrderDetailsViewController>();
  const auto now = [] { return NSDate::now().timeIntervalSince1970(); };
  // Opening the form has already moved the clock. This makes sure that the first submit still
  // falls before 23:00; otherwise the test would prove nothing about the hour before.
  ASSERT_LT(now(), kBefore2300 + 60);

  submit(*form);  // 22:59
  settle();
  EXPECT_EQ(requestsFor("checkItemOrder").size(), 1u);
  EXPECT_TRUE(visibleOverlaysOfType<UIAlertView>().empty());
  navigation->popToViewController(form, false);
  settle();

  // The settling so far has used up part of the minute, so only the rest is added and the clock
  // stands at exactly 23:00:00.
  platform::RunLoop::main().advance(kBefore2300 + 60 - now());  // 23:00
  ASSERT_EQ(OrderFormViewController::returnNewsTime(), 23);
  submit(*form);
  ASSERT_EQ(visibleOverlaysOfType<UIAlertView>().size(), 1u);
  EXPECT_EQ(visibleOverlaysOfType<UIAlertView>()[0]->message(), "现在提交订单有可能明天送达");
  ASSERT_TRUE(platform::AlertOverlayView::tapButtonInFrontmostOverlayForTesting("取消"));
  settle();
  // The count is still the one order sent at 22:59, so neither the question nor its cancelling
  // sent anything.
  EXPECT_EQ(requestsFor("checkItemOrder").size(), 1u);

  // Cancelling must leave the form able to submit: the question comes again, and this time
  // confirming it brings the count to two.
  submit(*form);
  ASSERT_TRUE(platform::AlertOverlayView::tapButtonInFrontmostOverlayForTesting("提交"));
  settle();
  EXPECT_EQ(requestsFor("checkItemOrder").size(), 2u);
}

TEST_F(OrderFormTest, ADoubleTapSendsOneOrderAndAFailureLetsTheFormSendAgain) {
  fillProfile();
  Cart::defaultManager()->addCommodity(goodsLine(1, "990", "1290", 1));
  auto form = open<CommodityOrderDetailsViewController>();
  // A missing, a null and an empty errorMsg all fall back to the form's own message; a filled one
  // is shown as the server wrote it.
  const struct {
    json reply;
    const char* shown;
  } failures[] = {
      {{{"code", "1"}}, "订单提交失败"},
      {{{"code", "1"}, {"errorMsg", nullptr}}, "订单提交失败"},
      {{{"code", "1"}, {"errorMsg", ""}}, "订单提交失败"},
      {{{"code", "1"}, {"errorMsg", "库存不足"}}, "库存不足"},
  };
  std::size_t sent = 0;
  for (const auto& f : failures) {
    SCOPED_TRACE(f.reply.dump());
    queue("checkItemOrder", f.reply);
    submit(*form);
    // The run loop has not moved since the first submit, so that order is still waiting for its
    // reply when the second tap arrives.
    submit(*form);
    EXPECT_TRUE(form->isSubmitting());
    settle();
    // The count grows by exactly one a round. That shows both that the second tap was dropped and
    // that the failure before had freed the form to send again.
    EXPECT_EQ(requestsFor("checkItemOrder").size(), ++sent) << "one tap, one order";
    EXPECT_FALSE(form->isSubmitting());
    EXPECT_TRUE(shows(f.shown));
    EXPECT_EQ(navigation->topViewController(), form);
    EXPECT_EQ(Cart::defaultManager()->likeCummodityArray().size(), 1u);
    // Three of the four replies lead to the same message, so an old toast would make the next
    // round pass without showing its own.
    clearToasts();
  }
}

TEST_F(OrderFormTest, AGoodsOrderGoesToPaymentWithTheFullTotalAndLeavesTheCoupon) {
  fillProfile();
  auto shop = std::make_shared<FormTestShop>();
  // The stack becomes shop, a plain screen, then the form. The screen between them is there so
  // that going back from payment has something to skip.
  navigation->pushViewController(shop, false);
  navigation->pushViewController(std::make_shared<TLSubViewController>(), false);
  const auto cart = Cart::defaultManager();
  cart->addCommodity(goodsLine(1, "990", "1290", 1));
  // This is a different record with the same id, and the line already in the cart takes the new
  // quantity, so the total is 2 × 9.90 = 19.80.
  cart->setQuantity(goodsLine(1, "990", "1290", 2), 2);
  // The coupon's money is in fen here: 500 takes 5.00 off. It is chosen before the form opens,
  // because the form's total and coupon row are checked right after that.
  cart->chooseCoupon(
      MineTicketModel::modelWithDic({{"id", "QT7"}, {"name", "满19减5"}, {"money", 500}}));
  auto form = open<CommodityOrderDetailsViewController>();

  ASSERT_TRUE(form->summationLabel()->attributedText());
  const auto total = form->summationLabel()->attributedText();
  EXPECT_EQ(total->string(), "合计:￥14.80  ￥19.80");
  // Index 4 lies just past 合计:￥, on the first digit of the reduced amount.
  const auto& reduced = NSAttributedStringTestApi::attributesAtIndex(*total, 4);
  EXPECT_EQ(reduced.font->pointSize(), 18);
  EXPECT_FALSE(reduced.strikethroughStyle);
  // Two places before the end is inside the full amount, the part that is struck through.
  const auto& full = NSAttributedStringTestApi::attributesAtIndex(*total, total->length() - 2);
  EXPECT_EQ(full.font->pointSize(), 14);
  EXPECT_EQ(full.strikethroughStyle, NSUnderlineStyle::Single);
  ASSERT_TRUE(form->couponInfo());
  EXPECT_EQ(form->couponInfo()->text(), "满19减5");
  EXPECT_EQ(form->hearView()->beizhuField()->placeholder(), "有什么想对小哥说的吗");

  queue("checkItemOrder", {{"code", "0"}, {"tradeNo", "SP20261218001"}, {"money", 1480}});
  submit(*form);
  settle();
  const auto body = requestsFor("checkItemOrder").back().bodyJSON();
  // The order carries the full 19.80 as text in fen, not the reduced 14.80; the coupon goes along
  // separately by its id.
  EXPECT_EQ(body["amount"], "1980");
  EXPECT_EQ(body["ticket_pay_flag"], "selected");
  EXPECT_EQ(body["ticket_id"], "QT7");
  EXPECT_EQ(body["dormRoom"], "梅园6号楼");

  auto page =
      std::dynamic_pointer_cast<RechargeResultViewController>(navigation->topViewController());
  ASSERT_TRUE(page);
  // The reply said 1480, yet the page shows 19.80, so the amount passed on is the order's full
  // total and not the server's money field.
  EXPECT_EQ(page->model()->money(), "19.80");
  EXPECT_EQ(page->model()->tradeType(), "1");
  EXPECT_EQ(page->uiName(), "商品订单");
  EXPECT_TRUE(cart->likeCummodityArray().empty());
  // Success empties the lines but keeps the coupon, so code that clears the cart after an order
  // must not drop both together.
  EXPECT_TRUE(cart->coupon());

  // Back goes to the shop already on the stack, past the form and the plain screen, so the user
  // cannot land on a form whose order has been sent.
  page->goBackByNavigationBar();
  settle();
  EXPECT_EQ(navigation->topViewController(), shop);
}

TEST_F(OrderFormTest, ACouponAboveTheTotalLeavesNothingToPayButTheFullAmountIsOrdered) {
  fillProfile();
  const auto cart = Cart::defaultManager();
  // The line costs 3.00 and the coupon is worth 10.00, so the amount to pay stops at 0.00 and the
  // full 3.00 stands struck through beside it.
  cart->addCommodity(goodsLine(1, "300", "400", 1));
  cart->chooseCoupon(
      MineTicketModel::modelWithDic({{"id", "QT8"}, {"name", "大额券"}, {"money", 1000}}));
  auto form = open<CommodityOrderDetailsViewController>();
  EXPECT_EQ(form->summationLabel()->attributedText()->string(), "合计:￥0.00  ￥3.00");

  cart->clearCoupon();
  // A new form is opened because the coupon is gone from the cart. Without one the goods total is
  // plain text ending in 元, and no coupon row is built at all.
  auto plain = open<CommodityOrderDetailsViewController>();
  EXPECT_EQ(plain->summationLabel()->text(), "合计:￥3.00元");
  EXPECT_FALSE(plain->couponView());
}

TEST_F(OrderFormTest, ADishOrderSumsWholeFenAndSendsTheAmountAsANumber) {
  fillProfile();
  const auto cart = Cart::defaultManager();
  cart->addCommodity(dishLine(1, "1000", 1));
  cart->addCommodity(dishLine(2, "250", 1));
  // The second record with id 2 joins the line that is there, so the list has two rows while the
  // sum counts three portions: 1000 + 250 + 250 = 1500 fen.
  cart->addCommodity(dishLine(2, "250", 1));
  auto form = open<DishOrderDetailsViewController>();
  EXPECT_TRUE(shows("商品订单详情"));
  EXPECT_EQ(form->summationLabel()->text(), "合计:￥15.00");
  EXPECT_EQ(form->listTabelView()->numberOfRowsInSection(0), 2);
  EXPECT_EQ(form->hearView()->beizhuField()->placeholder(), "");

  // The reply carries no money at all; the 15.00 on the payment page comes from the form's own
  // total.
  queue("checkDishesOrder", {{"code", "0"}, {"tradeNo", "CT1"}});
  submit(*form);
  settle();
  const auto body = requestsFor("checkDishesOrder").back().bodyJSON();
  // A JSON number here, where the goods order sends the same field as text. The comparison is
  // strict about the type, so the two forms must not share one encoding.
  EXPECT_EQ(body["amount"], 1500);
  EXPECT_FALSE(body.contains("ticket_pay_flag"));
  auto page =
      std::dynamic_pointer_cast<RechargeResultViewController>(navigation->topViewController());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->model()->money(), "15.00");
  EXPECT_EQ(page->model()->tradeType(), "3");
  EXPECT_TRUE(cart->likeCummodityArray().empty());
}

TEST_F(OrderFormTest, AnOrderWhoseTotalIsNoMoneyOrNothingIsNeverSent) {
  fillProfile();
  struct Case {
    const char* name;
    const char* price;      // the line's price when it joins the cart
    // Changing the price afterwards lets a line that the cart accepted under a good price turn bad
    // while it is already inside.
    const char* changedTo;  // the same record's price once in the cart; none
    int quantity;
    const char* dishTotal;
    const char* goodsTotal;
  };
  // Zero is a valid amount and is shown, but there is nothing to order. The others are no amount
  // at all and show dashes: below zero, not a number, half a fen, and 2 × 100000000 fen, where the
  // price alone was accepted and the sum is too large.
  const Case cases[] = {
      {"free", "0", nullptr, 1, "合计:￥0.00", "合计:￥0.00元"},
      {"turned negative", "990", "-1", 1, "合计:--", "合计:--"},
      {"turned text", "990", "abc", 1, "合计:--", "合计:--"},
      {"turned sub-fen", "990", "0.5", 1, "合计:--", "合计:--"},
      {"a sum beyond the ceiling", "100000000", nullptr, 2, "合计:--", "合计:--"},
  };
  const auto cart = Cart::defaultManager();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool dishes : {false, true}) {
      // A refused order leaves its line in the cart, so each round starts by emptying it;
      // otherwise the totals would mix.
      cart->clearAll();
      const std::shared_ptr<ShopItemModel> line =
          dishes ? std::shared_ptr<ShopItemModel>(dishLine(1, c.price, 1))
                 : goodsLine(1, c.price, c.price, 1);
      ASSERT_EQ(cart->addCommodity(line), Cart::AddResult::Added);
      cart->setQuantity(line, c.quantity);
      // The change goes into the same record the cart was given, and it is made before the form
      // opens, so the form meets the bad price when it first adds up.
      if (c.changedTo) line->setValue("schprice", c.changedTo);
      std::shared_ptr<OrderFormViewController> form;
      if (dishes) {
        form = open<DishOrderDetailsViewController>();
      } else {
        form = open<CommodityOrderDetailsViewController>();
      }
      EXPECT_EQ(form->summationLabel()->text(), dishes ? c.dishTotal : c.goodsTotal);
      submit(*form);
      settle();
      EXPECT_TRUE(shows("订单金额有误，请稍后再试"));
      EXPECT_EQ(navigation->topViewController(), form);
      clearToasts();
      navigation->popViewControllerAnimated(false);
    }
  }
  // Looked at once after all rounds, for both addresses: a single request from any case or either
  // form would fail here.
  EXPECT_TRUE(requestsFor("checkDishesOrder").empty());
  EXPECT_TRUE(requestsFor("checkItemOrder").empty());
}

TEST_F(OrderFormTest, TheUsersEditsAreCutToTheCapWithWholeCharactersAfterAnyComposition) {
  // Twelve digits, one above the phone field's cap of 11, set before the form opens so that they
  // arrive from the profile and not by typing.
  user->setPhoneNumber("138001380001");  // a profile's text is never cut
  auto form = open<CommodityOrderDetailsViewController>();
  const auto& header = *form->hearView();
  EXPECT_EQ(header.phoneNumberField()->text(), "138001380001");

  const struct {
    std::shared_ptr<UITextField> field;
    std::size_t cap;
  } fields[] = {{header.receivingPersonField(), 32},
                {header.phoneNumberField(), 11},
                {header.dormitoryNumberField(), 32},
                {header.beizhuField(), 100}};
  for (const auto& f : fields) {
    SCOPED_TRACE(f.cap);
    f.field->setText("");
    ASSERT_TRUE(f.field->becomeFirstResponder());
    // Text goes in through insertText on the focused field, as typing does. Exactly the cap passes
    // without a message; one character more is cut off again and brings the message up.
    f.field->insertText(std::string(f.cap, 'a'));
    EXPECT_FALSE(shows("您的输入已经超过字符限制"));
    f.field->insertText("b");
    EXPECT_EQ(f.field->text(), std::string(f.cap, 'a'));
    EXPECT_TRUE(shows("您的输入已经超过字符限制"));
    // The next field starts by expecting no message, so this one has to be gone by then.
    clearToasts();
  }

  const auto& name = header.receivingPersonField();
  // One emoji after 31 letters looks like 32 characters but takes more than one unit of the cap.
  // Cutting at the 32nd unit would leave half an emoji, so the whole one is dropped; the skin tone
  // and the flag are each made of two code points that have to stay together.
  for (const char* emoji : {"😀", "👍🏽", "🇨🇳"}) {
    SCOPED_TRACE(emoji);
    name->setText(std::string(31, 'a'));
    ASSERT_TRUE(name->becomeFirstResponder());
    name->insertText(emoji);
    EXPECT_EQ(name->text(), std::string(31, 'a')) << "never part of a character";
    clearToasts();
  }

  name->setText(std::string(31, 'a'));
  // Under a Chinese keyboard the letters of "ni" are only marked text on the way to a character.
  // 31 + 2 = 33 is let through, because cutting now would break the composition.
  UITextInputMode::setCurrentPrimaryLanguage("zh-Hans");
  name->setMarkedText("ni");
  EXPECT_EQ(name->text().size(), 33u) << "nothing is cut while composing";
  name->unmarkText();
  // The first edit after the composition brings the text back from 34 to the cap of 32.
  name->insertText("b");
  EXPECT_EQ(name->text().size(), 32u) << "cut once the composition ends";
}

TEST_F(OrderFormTest, TheSheetPresetsTheFirstBuildingOnlyWhileShownAndClosingKeepsTheWheelsRow) {
  fillProfile();
  auto form = open<CommodityOrderDetailsViewController>();
  const auto& button = form->hearView()->dormitoryButton();
  EXPECT_EQ(button->titleForState(UIControlState::Normal), "梅园6号楼");
  // The middle entry has an empty name and still counts as a row here, so row 2 in the wheel is
  // the third building.
  const json buildings = {
      {"code", "0"},
      {"dormitoryItems", {{{"dNo", "竹园1号楼"}}, {{"dNo", ""}}, {{"dNo", "兰苑研究生公寓"}}}}};

  queue("getSchoolInfo", buildings);
  form->showDormitoryPickerView();
  settle();
  EXPECT_EQ(requestsFor("getSchoolInfo").back().bodyJSON()["location"], "market_schoolInfo$value$");
  // The reply replaces the building from the profile with the first one in the list, because the
  // sheet is still open when it arrives.
  EXPECT_EQ(button->titleForState(UIControlState::Normal), "竹园1号楼");
  form->dormitoryPickerView()->selectRow(2, 0, false);
  // Closing writes the building of the row the wheel stands on into the button, without any
  // separate confirmation.
  form->dormitoryPickerView()->dismiss(false);
  settle();
  EXPECT_EQ(button->titleForState(UIControlState::Normal), "兰苑研究生公寓");

  // A reply that comes after the sheet closed leaves the choice alone.
  queue("getSchoolInfo", buildings);
  form->showDormitoryPickerView();
  // The sheet closes before the run loop moves, so the reply can only come afterwards. If it were
  // still applied, the button would jump back to the first building.
  form->dormitoryPickerView()->dismiss(false);
  settle();
  EXPECT_EQ(button->titleForState(UIControlState::Normal), "兰苑研究生公寓");

  // The form has no school to ask about when the id is 0, so it shows a message in place of the
  // request.
  user->setSchoolId(0);
  auto noSchool = open<DishOrderDetailsViewController>();
  // Counted just before the attempt, since the earlier sheets have already made requests; only the
  // difference matters.
  const auto asked = requestsFor("getSchoolInfo").size();
  noSchool->showDormitoryPickerView();
  settle();
  EXPECT_TRUE(shows("请选择学校"));
  EXPECT_EQ(requestsFor("getSchoolInfo").size(), asked);
}

}  // namespace order_form_screen_test
