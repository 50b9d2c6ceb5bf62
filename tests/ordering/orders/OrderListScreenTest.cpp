// The order list against a fake server: the three first loads and the
// drop-downs that wait for theirs, the filter, the rows' actions and what
// the screen does with their replies, and the paging that keeps its rows.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/TLSubViewController.h"
#include "base/screens/TLOrderPaymentScreen.h"
#include "ordering/OrderListDAOs.h"
#include "ordering/OrderRecords.h"
#include "ordering/TLRefundReasonScreen.h"
#include "ordering/orders/MyOrderViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertOverlayView.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "support/AppServerTest.h"
#include "support/Watchdog.h"

namespace order_list_screen_test {

using nlohmann::json;
using platform::RunLoop;

// Each test queues replies by function id, opens the list on a fresh navigation stack, acts on it
// and then checks both what the server was asked and what the screen shows. A reply has to be
// queued before the action that asks for it, and arrive() then delivers it. The payment page and
// refund form are replaced by recorders, so the tests see what the list hands over. These helpers
// build the rows and pages; an order's state is sent as a string, and a state without a name here
// gets an empty one.
json orderRow(const std::string& id, int state) {
  static const std::map<int, std::string> names = {
      {1, "待付款"}, {2, "待发货"}, {3, "待收货"}, {4, "已取消"}};
  return {{"orderId", id},
          {"orderTime", "2026-12-17 10:30:00"},
          {"payment", "1250"},
          {"statusId", std::to_string(state)},
          {"statusName", names.count(state) ? names.at(state) : ""},
          {"imgUrl", ""}};
}

json listPage(std::vector<json> rows) {
  // The count is read before the rows are moved into the reply; afterwards the vector could no
  // longer be relied on for it.
  const auto count = rows.size();
  return {{"code", "0"}, {"count", count}, {"orderItems", std::move(rows)}};
}

json fullPage(int first) {
  std::vector<json> rows;
  // Ten rows make the list expect a further page, where one row does not. fullPage(100) gives
  // SP100 to SP109, so pages that start a hundred apart share no id. State 4 has no buttons to get
  // in the way.
  for (int i = 0; i < 10; ++i) rows.push_back(orderRow("SP" + std::to_string(first + i), 4));
  return listPage(rows);
}

// The payment page and the refund form, recorded.
class RecordingPaymentPage : public TLSubViewController, public TLOrderPaymentScreen {
 public:
  void setOrderReply(const json& given, const std::string& yuan,
                     const std::string& trade) override {
    reply = given;
    money = yuan;
    tradeType = trade;
  }
  json reply;
  std::string money, tradeType;
};

// It has to be a view controller to be pushed and a refund screen to receive the order. The style
// starts at 0, so the 1 checked later must have been set by the list.
class RecordingRefundForm : public TLSubViewController, public TLRefundReasonScreen {
 public:
  void setModel(std::shared_ptr<MyOrderModel> given) override { order = std::move(given); }
  void setFeedBackStyle(int given) override { style = given; }
  std::shared_ptr<MyOrderModel> order;
  int style = 0;
};

// The list, with the failure boxes it shows noted.
class RecordingOrderList : public MyOrderViewController {
 public:
  // Takes the place of the real box and only notes its text, so no failure view covers the list. A
  // call without text is kept apart from one with an empty text.
  void showLoadedFailedView(const std::optional<std::string>& text) override {
    failures.push_back(text.value_or("<none>"));
  }
  std::vector<std::string> failures;
};

class OrderListScreenTest : public AppServerTest {
 protected:
  void registerScreens() override {
    // The list opens both pages by their registered names, so registering recorders under those
    // names is enough to catch them. Each opening makes a new recorder.
    talvenor::registerScreen<RecordingPaymentPage>(
        talvenor::screen::kRechargeResultViewController,
        [] { return std::make_shared<RecordingPaymentPage>(); });
    talvenor::registerScreen<RecordingRefundForm>(talvenor::screen::kFeedBackViewController, [] {
      return std::make_shared<RecordingRefundForm>();
    });
  }
  void dropScreens() override {
    list.reset();
    navigation.reset();
  }

  // The ids are 1 and 3, not 1 and 2, so a test can tell whether the list sends a category's id or
  // its position.
  static json categories() {
    return {{"code", "0"},
            {"appCodeItems",
             {{{"id", "1"}, {"name", "商品订单"}}, {{"id", "3"}, {"name", "食堂订单"}}}}};
  }
  static json states() {
    return {{"code", "0"},
            {"statusTypeItems",
             {{{"id", "1"}, {"name", "待付款"}},
              {{"id", "2"}, {"name", "待发货"}},
              {{"id", "3"}, {"name", "待收货"}}}}};
  }

  // Every open exchange answered and its report run, with those their
  // reports start, the clock still.
  static void arrive() { AppServerTest::arrive(4); }

  // Opens the list; the pull-down engages after its short delay. With
  // `settled`, every reply has arrived; else only the first page.
  void open(bool settled = true) {
    // A new stack and a new list each time, so a test may open the screen more than once without
    // keeping rows or failures.
    navigation = freshStack();
    list = std::make_shared<RecordingOrderList>();
    navigation->pushViewController(list, false);
    RunLoop::main().advance(1);
    if (settled) {
      arrive();
    } else {
      // Waits for the first page alone, so a test can act while the two filter lists are still
      // held back. The DAO is checked for null first, as it may not exist yet.
      ASSERT_TRUE(RunLoop::main().runUntil(
          [this] { return list->myOrderDao() && !list->myOrderDao()->dataArr().empty(); },
          kWatchdog));
    }
    // Rows are read through the table's cells, so the table is laid out before anyone asks for
    // one.
    list->table_content()->layoutIfNeeded();
  }

  std::shared_ptr<MyOrderCell> row(int n) const {
    // Null when the table has no such cell or it is of another type; callers that go on to tap a
    // row rely on having loaded it.
    return std::dynamic_pointer_cast<MyOrderCell>(
        list->table_content()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(n, 0)));
  }
  std::string stateShown(int n) const {
    const auto cell = row(n);
    if (!cell) return "";
    const auto& label = cell->myOrderState();
    return label ? label->text() : "";
  }
  std::optional<int> prompt() const {
    const auto& view = list->table_content()->promptView();
    // A prompt never made and one that is hidden look the same to the user, so both count as none.
    if (!view || view->isHidden()) return std::nullopt;
    return view->viewType();
  }
  // Through the bar's own button, as a tap would.
  void tapHalf(int index) const {
    // The halves are tagged one after the other: index 0 is the category, index 1 the state.
    const auto tag = MyOrderSegmented::kCategoryTag + index;
    const auto button = std::dynamic_pointer_cast<UIButton>(list->vi_segmented()->viewWithTag(tag));
    ASSERT_TRUE(button);
    button->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  }
  static void tapAlert(const char* title) {
    // Fails when no alert has that button, so an action that forgot to ask is caught here and not
    // passed over.
    ASSERT_TRUE(platform::AlertOverlayView::tapButtonInFrontmostOverlayForTesting(title)) << title;
    RunLoop::main().advance(1);
  }

  // Shared by the two tests that differ only in which request is still waiting when the filter
  // changes.
  void newFilterWhileAReplyIsOut(bool loadingMore);

  std::shared_ptr<UINavigationController> navigation;
  std::shared_ptr<RecordingOrderList> list;
};

TEST_F(OrderListScreenTest, OpeningLoadsOnceAndEachDropDownWaitsForItsList) {
  queue("getOrderFormList", listPage({orderRow("SP1", 1)}));
  // Both filter lists are held back while the page itself is answered, which shows that the orders
  // do not wait for them.
  queueStalled("getAppCodeList", categories());
  queueStalled("getOrderStatusTypeList", states());
  open(false);

  const auto pages = asked("getOrderFormList");
  ASSERT_EQ(pages.size(), 1u);
  // The first request asks for type "1", state 0, which stands for every state, and page 1. The
  // whole body is compared, so an extra field would fail too.
  EXPECT_EQ(
      pages[0],
      (json{
          {"typeId", "1"}, {"statusId", 0}, {"pageNum", 1}, {"location", kOrderFormListLocation}}));
  EXPECT_EQ(stateShown(0), "待付款");
  // Before their lists, both halves show nothing.
  tapHalf(0);
  tapHalf(1);
  // The drop-downs are not merely hidden: they do not exist until their lists have arrived, so
  // code that uses them must check for null.
  EXPECT_FALSE(list->categoryTable());
  EXPECT_FALSE(list->stateTable());

  server.releaseStalled();
  arrive();
  ASSERT_EQ(asked("getAppCodeList").size(), 1u);
  EXPECT_EQ(asked("getAppCodeList")[0]["code"], "ddlx");
  EXPECT_EQ(asked("getOrderStatusTypeList").size(), 1u);
  // Both are dereferenced from here on, so a list that never arrived stops the test.
  ASSERT_TRUE(list->categoryTable() && list->stateTable());
  EXPECT_EQ(list->categoryTable()->myOrderList(),
            (std::vector<std::string>{"商品订单", "食堂订单"}));
  // The height follows the number of entries: three states make three rows.
  EXPECT_EQ(list->stateTable()->frame().height(), 3 * MyOrderTable::kRowHeight);
  // Categories are the list of kind 0, states of kind 1; each half of the
  // bar is half its width.
  EXPECT_EQ(list->categoryTable()->myOrderType(), 0);
  EXPECT_EQ(list->stateTable()->myOrderType(), 1);
  EXPECT_EQ(list->stateTable()->conetntTable()->numberOfRowsInSection(0), 3);
  EXPECT_EQ(list->vi_segmented()->commonWidth(), list->vi_segmented()->frame().width() / 2);
  EXPECT_EQ(list->vi_segmented()->commonHeight(), 44);

  // A half toggles its own drop-down and hides the other's.
  const auto shown = [&] {
    return std::make_pair(!list->categoryTable()->isHidden(), !list->stateTable()->isHidden());
  };
  // Arriving creates the drop-downs closed, even though both halves were tapped earlier; those
  // early taps are not remembered.
  EXPECT_EQ(shown(), std::make_pair(false, false));
  tapHalf(0);
  EXPECT_EQ(shown(), std::make_pair(true, false));
  tapHalf(0);
  EXPECT_EQ(shown(), std::make_pair(false, false));
  // The category list is opened first so that the tap on the other half has something to close.
  tapHalf(0);
  tapHalf(1);
  EXPECT_EQ(shown(), std::make_pair(false, true));
  EXPECT_EQ(asked("getOrderFormList").size(), 1u) << "toggling sends nothing";
}

TEST_F(OrderListScreenTest, ACategoryGoesBackToEveryStateAndAStateKeepsTheCategory) {
  queue("getOrderFormList", listPage({orderRow("SP1", 1)}));
  queue("getAppCodeList", categories());
  queue("getOrderStatusTypeList", states());
  open();
  // The table passed to clickIndex tells the list which filter changed. The body returned is the
  // newest page request, the one that choice caused.
  const auto choose = [&](const std::shared_ptr<MyOrderTable>& table, int index) {
    list->clickIndex(index, *table);
    arrive();
    return asked("getOrderFormList").back();
  };
  const auto sent = [](const json& body) {
    // A missing field becomes "" or -1, values no case expects, so leaving one out fails the
    // comparison.
    return std::make_tuple(body.value("typeId", ""), body.value("statusId", -1),
                           body.value("pageNum", -1));
  };
  // Position 1 in the states has id 2, so the request carries state 2 and keeps the category "1"
  // it opened with.
  EXPECT_EQ(sent(choose(list->stateTable(), 1)), std::make_tuple("1", 2, 1));
  EXPECT_EQ(list->vi_segmented()->stateLabel()->text(), "待发货");
  // Position 1 in the categories has id "3", and the state of 2 chosen just before must go back to
  // 0.
  EXPECT_EQ(sent(choose(list->categoryTable(), 1)), std::make_tuple("3", 0, 1));
  EXPECT_EQ(list->vi_segmented()->categoryLabel()->text(), "食堂订单");
  EXPECT_EQ(list->vi_segmented()->stateLabel()->text(), MyOrderSegmented::kStateText)
      << "the filter is back to every state";
  // Choosing a state next keeps category "3" and starts again at page 1, so the reset works in one
  // direction only.
  EXPECT_EQ(sent(choose(list->stateTable(), 2)), std::make_tuple("3", 3, 1));
  EXPECT_TRUE(list->categoryTable()->isHidden() && list->stateTable()->isHidden());
}

TEST_F(OrderListScreenTest, CancelAndReceiptReloadTheFirstPageWithTheServersState) {
  queue("getOrderFormList", listPage({orderRow("SP1", 1), orderRow("SP3", 3)}));
  open();
  struct Case {
    const char* name;
    int row;
    bool buttonOne;
    const char* functionId;
    const char* orderId;
    const char* stateAfter;
  };
  // Counts the opening request; each case must add exactly one more.
  int pagesBefore = 1;
  for (const auto& c : {Case{"cancel", 0, true, "cancelGoodsOrder", "SP1", "已取消"},
                        Case{"receipt", 1, false, "completeGoodsOrder", "SP3", "已完成"}}) {
    SCOPED_TRACE(c.name);
    // State 5 has no name in orderRow, so the text is filled in here. The row can show it only by
    // taking the name from the new reply.
    auto moved = orderRow(c.orderId, 5);
    moved["statusName"] = c.stateAfter;
    // SP1 stays cancelled in the second case, as the first left it; the row under test is then
    // overwritten with its new state.
    auto rows = std::vector<json>{orderRow("SP1", 4), orderRow("SP3", 3)};
    rows[static_cast<std::size_t>(c.row)] = moved;
    // Queued before the tap, because confirming sends the action and the reload follows from its
    // reply.
    queue("getOrderFormList", listPage(rows));
    const auto button = c.buttonOne ? row(c.row)->btn_one() : row(c.row)->btn_two();
    button->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
    tapAlert("确定");
    arrive();
    const auto action = asked(c.functionId);
    // Exactly one request for the action: confirming once must not cancel or complete the order
    // twice.
    ASSERT_EQ(action.size(), 1u);
    EXPECT_EQ(action[0]["orderId"], c.orderId);
    EXPECT_EQ(action[0]["typeId"], "1");
    const auto pages = asked("getOrderFormList");
    ASSERT_EQ(pages.size(), static_cast<std::size_t>(pagesBefore + 1));
    EXPECT_EQ(pages.back()["pageNum"], 1);
    EXPECT_EQ(pages.back()["typeId"], "1");
    EXPECT_EQ(stateShown(c.row), c.stateAfter);
    pagesBefore += 1;
  }
}

TEST_F(OrderListScreenTest, PayOpensThePaymentPageOrSaysWhyNot) {
  queue("getOrderFormList", listPage({orderRow("SP1", 1)}));
  open();
  const auto pay = [&] {
    // Button two of an unpaid order asks nothing first, so no alert has to be answered here.
    row(0)->btn_two()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
    arrive();
    // arrive() leaves the clock still, so time is moved on separately for anything a reply put
    // off.
    RunLoop::main().advance(1);
  };
  // The code is "0" and yet the order is refused: errorCode decides, and the server's own message
  // is shown.
  queue("payGoodsOrder", {{"code", "0"}, {"errorCode", "2"}, {"errorMsg", "该订单当前不能支付"}});
  pay();
  // A dropped connection brings no message, so the list shows its general network text.
  queueDropped("payGoodsOrder");
  pay();
  EXPECT_EQ(list->failures,
            (std::vector<std::string>{"该订单当前不能支付", "网络不通，请稍后再试"}));
  EXPECT_EQ(navigation->topViewController(), list) << "no payment page after a failure";

  // An order whose amount is no money, or nothing, is never taken to payment.
  for (const json& money : {json(-1), json(0), json("abc"), json(nullptr)}) {
    SCOPED_TRACE(money.dump());
    // The reply is otherwise complete, with an order id and a tn, so the amount alone must stop
    // the payment. Zero is refused along with negative, non-numeric and null amounts.
    queue("payGoodsOrder", {{"code", "0"}, {"orderId", "SP1"}, {"tn", "TN1"}, {"money", money}});
    pay();
    EXPECT_EQ(list->failures.back(), "订单金额有误，请稍后再试");
    EXPECT_EQ(navigation->topViewController(), list);
  }
  // Removes the four amount failures and keeps the first two, so the last check can show that a
  // good payment adds none.
  list->failures.resize(2);

  const json order = {{"code", "0"},
                      {"orderId", "SP1"},
                      {"tn", "TN1"},
                      {"money", 1250},
                      {"order_money", 1250},
                      {"reality_money", 1250},
                      {"purse_remaining", 5000}};
  queue("payGoodsOrder", order);
  pay();
  EXPECT_EQ(asked("payGoodsOrder").back()["orderId"], "SP1");
  const auto page =
      std::dynamic_pointer_cast<RecordingPaymentPage>(navigation->topViewController());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->reply["orderId"], "SP1");
  // The server's 1250 fen are handed on as a yuan text with two decimals, while the reply itself
  // is passed along for the page to read.
  EXPECT_EQ(page->money, "12.50");
  EXPECT_EQ(page->tradeType, "1");
  EXPECT_TRUE(page->uiName().empty()) << "its back pops one screen";
  EXPECT_EQ(list->failures.size(), 2u);
}

TEST_F(OrderListScreenTest, RefundOpensTheReasonFormWithTheOrder) {
  queue("getOrderFormList", listPage({orderRow("SP2", 2)}));
  // The categories are needed because the test opens their drop-down, which exists only once they
  // have arrived.
  queue("getAppCodeList", categories());
  open();
  // Opens the category drop-down on purpose, so that finding it hidden after the form opens means
  // the list closed it.
  list->clickButtonAtIndex(0);
  row(0)->btn_one()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  tapAlert("确定");
  const auto form = std::dynamic_pointer_cast<RecordingRefundForm>(navigation->topViewController());
  ASSERT_TRUE(form);
  ASSERT_TRUE(form->order);
  EXPECT_EQ(form->order->orderId(), "SP2");
  EXPECT_EQ(form->style, 1);
  EXPECT_TRUE(list->categoryTable()->isHidden());
  EXPECT_TRUE(asked("refundGoodsOrder").empty()) << "the form sends the refund";

  // Back with rows: page 1 again.
  queue("getOrderFormList", listPage({orderRow("SP2", 2)}));
  // Coming back makes the list appear again, and since it has rows it reloads them: the second
  // request, for page 1.
  navigation->popViewControllerAnimated(false);
  arrive();
  ASSERT_EQ(asked("getOrderFormList").size(), 2u);
  EXPECT_EQ(asked("getOrderFormList").back()["pageNum"], 1);
}

TEST_F(OrderListScreenTest, AFailedFurtherPageKeepsTheRowsAndIsAskedAgain) {
  queue("getOrderFormList", fullPage(100));
  open();
  ASSERT_EQ(list->myOrderDao()->dataArr().size(), 10u);
  // Ten rows were a full page, so the table must allow a further one before the test asks for it.
  ASSERT_TRUE(list->table_content()->hasMore());

  queueDropped("getOrderFormList");
  // Calls the table's load-more callback directly, with no scrolling needed.
  list->tableViewFetchMoreData(*list->table_content());
  arrive();
  EXPECT_EQ(list->myOrderDao()->dataArr().size(), 10u);
  EXPECT_EQ(list->table_content()->numberOfRowsInSection(0), 10);
  // No network prompt is shown, because it would cover the ten orders that are still good.
  EXPECT_EQ(prompt(), std::nullopt);
  // A table still marked as loading would not be ready for the retry below.
  EXPECT_FALSE(list->table_content()->isLoading());

  queue("getOrderFormList", fullPage(200));
  list->tableViewFetchMoreData(*list->table_content());
  arrive();
  const auto pages = asked("getOrderFormList");
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[1]["pageNum"], 2);
  // The page number moves on only with a page that arrived: page 1 came, page 2 failed, so page 2
  // is asked again. Counting the failure would skip ten orders.
  EXPECT_EQ(pages[2]["pageNum"], 2) << "the same page again";
  // The first request carries a location, as the opening test shows; a further page leaves it out.
  EXPECT_FALSE(pages[2].contains("location"));
  EXPECT_EQ(list->myOrderDao()->dataArr().size(), 20u);

  // An empty page after them ends the list and keeps the rows.
  queue("getOrderFormList", listPage({}));
  list->tableViewFetchMoreData(*list->table_content());
  arrive();
  // The empty reply adds nothing and must not clear the 20 rows, as an empty first page would.
  EXPECT_EQ(list->myOrderDao()->dataArr().size(), 20u);
  EXPECT_FALSE(list->table_content()->hasMore());
}

// A new filter asks for page 1 while the last filter's page, or a
// load-more, is still out: that reply, held back until then, is dropped.
// (A released stall lets every later one go, so one case a test.)
void OrderListScreenTest::newFilterWhileAReplyIsOut(bool loadingMore) {
  queue("getOrderFormList", fullPage(100));
  queue("getAppCodeList", categories());
  queue("getOrderStatusTypeList", states());
  open();
  // Taken after opening, so the counts below depend only on the two requests that follow.
  const auto sent = asked("getOrderFormList").size();
  // The reply to be dropped is marked OLD, so its order would be recognised if it reached the
  // list.
  queueStalled("getOrderFormList", listPage({orderRow("OLD", 1)}));
  if (loadingMore) {
    list->tableViewFetchMoreData(*list->table_content());
  } else {
    list->clickIndex(0, *list->stateTable());
  }
  // The first request must have reached the server before the filter changes; otherwise it could
  // take the NEW reply and nothing would be overtaken.
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return asked("getOrderFormList").size() == sent + 1; },
                                       kWatchdog));

  queue("getOrderFormList", listPage({orderRow("NEW", 2)}));
  list->clickIndex(1, *list->categoryTable());
  // The new filter's reply comes first and the old one is released only afterwards, the order in
  // which a late reply could overwrite or extend the new rows.
  arrive();
  server.releaseStalled();
  arrive();
  const auto pages = asked("getOrderFormList");
  // Only the two requests: dropping the old reply must not cause another one.
  ASSERT_EQ(pages.size(), sent + 2);
  EXPECT_EQ(pages.back()["typeId"], "3");
  EXPECT_EQ(pages.back()["pageNum"], 1);
  // One row rules out both mistakes: an old page in place of the new one is caught by the id
  // below, and an old row added to it would make two.
  ASSERT_EQ(list->table_content()->numberOfRowsInSection(0), 1);
  EXPECT_EQ(list->myOrderDao()->dataArr().size(), 1u);
  const auto cell = row(0);
  ASSERT_TRUE(cell && cell->model());
  EXPECT_EQ(cell->model()->orderId(), "NEW");
  // A late load-more must not move the new list on to page 2 or bring back the old list's promise
  // of more.
  EXPECT_EQ(list->myOrderDao()->pageNum(), 1);
  EXPECT_FALSE(list->myOrderDao()->hasMore());
  // The dropped reply must not leave the table marked as loading, or the new list could not load
  // again.
  EXPECT_FALSE(list->table_content()->isLoading());
}

TEST_F(OrderListScreenTest, ANewFilterDropsTheLastFiltersReply) {
  newFilterWhileAReplyIsOut(false);
}

TEST_F(OrderListScreenTest, ANewFilterDropsAPendingLoadMore) {
  newFilterWhileAReplyIsOut(true);
}

TEST_F(OrderListScreenTest, AFailedFirstPageEmptiesTheListAndSaysWhy) {
  struct Case {
    const char* name;
    bool dropped;
    json reply;
    // Prompt 0 is for no orders and 1 for a network failure; a refusal by the server empties the
    // list without a prompt.
    std::optional<int> prompt;
  };
  for (const auto& c :
       {Case{"no orders", false, listPage({}), 0}, Case{"network", true, nullptr, 1},
        Case{"refused", false, {{"code", "0"}, {"errorCode", "9"}}, std::nullopt}}) {
    SCOPED_TRACE(c.name);
    queue("getOrderFormList", listPage({orderRow("SP1", 1)}));
    // Starts with one order on show, so the empty table below is the result of the failed refresh
    // and not of a list that never loaded.
    open();
    ASSERT_EQ(list->table_content()->numberOfRowsInSection(0), 1);
    if (c.dropped) {
      queueDropped("getOrderFormList");
    } else {
      queue("getOrderFormList", c.reply);
    }
    list->tableViewRefresh(*list->table_content());
    arrive();
    EXPECT_EQ(list->table_content()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(prompt(), c.prompt);

    // Reappearing with no rows sends nothing.
    const auto before = asked("getOrderFormList").size();
    // Called directly to stand for a return to the screen. With rows this would reload page 1, as
    // after the refund form; without them it must stay quiet.
    list->viewWillAppear(false);
    arrive();
    EXPECT_EQ(asked("getOrderFormList").size(), before);
    // The fixture is set up once for the whole test, so each case takes its own list off the
    // stack, lets go of it and runs what is pending before the next one opens.
    navigation->popToRootViewControllerAnimated(false);
    list.reset();
    RunLoop::main().advance(1);
  }
}

}  // namespace order_list_screen_test
