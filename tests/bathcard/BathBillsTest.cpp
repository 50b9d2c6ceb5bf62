// The recharge bills: the request, paging decided by "count" alone with the
// list's loading ended after every ask (answered, refused or declined),
// rows as sent, the empty first page's text, and reloading on appearance
// only while there are no rows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BathCardFixture.h"
#include "bathcard/BathBill.h"
#include "bathcard/BathBillCell.h"
#include "bathcard/BillViewController.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UILabel.h"
#include "ui/TLTableView.h"
#include "ui/UIColorQorvCategory.h"

namespace bath_card_test {
namespace {

// Runs the bill screen against a fake server whose replies are queued up front and used in order,
// then reads the rows, the paging flags and the requests that were sent. This helper builds one
// page: ids run from first, count is whatever the test says and need not match the rows, and the
// bill with id 0 has the number 5000 as its amount where the others have the text "20.00". The
// tests load through the screen's own table callbacks, or through its DAO when they need another
// request type.
json billsPage(int rows, int count, int first = 0) {
  json items = json::array();
  for (int i = 0; i < rows; ++i) {
    items.push_back({{"id", first + i},
                     {"amout", first + i == 0 ? json(5000) : json("20.00")},
                     {"time", "2026-12-01 10:00:00"},
                     {"studentNo", 2015011234}});
  }
  return {{"code", "0"}, {"rechargeItems", items}, {"count", count}};
}

class BathBillsTest : public BathCardTest {
 protected:
  // An ASSERT that fails in here leaves only this helper, not the test that called it, so the
  // checks that follow still run.
  void open() {
    push(screen);
    ASSERT_TRUE(waitForRequests(1));
    settle();
  }
  // Calls the table's callback directly and does not wait for a request, so it also serves the
  // case where the screen declines to ask.
  void fetchMore() {
    screen->tableViewFetchMoreData(*screen->tableView());
    settle();
  }
  std::size_t rows() const { return screen->billDAO()->rechargeArr().size(); }

  std::shared_ptr<BillViewController> screen = std::make_shared<BillViewController>();
};

TEST_F(BathBillsTest, CountAloneDecidesPagingAndTheListNeverStaysLoading) {
  // Used in this order: a full page, a refusal, and a last page of seven whose ids go on from 10.
  server.reply(kGetRechargeListFunctionId, billsPage(10, 10).dump());
  server.reply(kGetRechargeListFunctionId, R"({"code":"1"})");
  server.reply(kGetRechargeListFunctionId, billsPage(7, 7, 10).dump());
  open();
  EXPECT_EQ(sent(kGetRechargeListFunctionId).front().bodyJSON(),
            json({{"type", 2},
                  {"pageNum", 1},
                  {"pageSize", 10},
                  {"location", "bath_rechargeList$value$"}}));
  // A count of 10 equals the page size, so more may follow; the later count of 7 falls short of it
  // and ends the paging.
  EXPECT_TRUE(screen->tableView()->hasMore());
  auto cell = std::dynamic_pointer_cast<BathBillCell>(
      screen->cellForRowAtIndexPath(*screen->tableView(), NSIndexPath::indexPathForRow(0, 0)));
  ASSERT_TRUE(cell);
  // The first bill's amount came as a number and is shown without being divided or given decimals.
  EXPECT_EQ(cell->lab_money()->text(), "￥5000") << "as sent";
  EXPECT_EQ(cell->lab_orderId()->text(), "订单号: 0");
  EXPECT_EQ(cell->lab_studentNum()->text(), "学号: 2015011234");
  const auto& card = cell->vi_bac();
  ASSERT_TRUE(card);
  EXPECT_EQ(card->layer()->borderWidth(), 1);
  EXPECT_TRUE(card->layer()->borderColor()->isEqual(*colorWithHex("#e5e5e5")));
  EXPECT_EQ(cell->lab_money()->superview(), card);

  fetchMore();  // refused: the rows stay, page 2 is asked again next time
  EXPECT_EQ(rows(), 10u);
  EXPECT_FALSE(screen->tableView()->isLoading());
  EXPECT_FALSE(screen->showsNoBillsForTesting());
  fetchMore();  // seven: the last page
  const auto asked = sent(kGetRechargeListFunctionId);
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[1].bodyJSON()["pageNum"], 2);
  // The page number moves on only with a good reply: page 2 was refused, so the next ask is for
  // page 2 again and not for 3.
  EXPECT_EQ(asked[2].bodyJSON()["pageNum"], 2);
  // The refused page added nothing: 10 + 7.
  EXPECT_EQ(rows(), 17u);
  EXPECT_FALSE(screen->tableView()->hasMore());
  fetchMore();  // declined: nothing is asked, and the loading ends
  EXPECT_EQ(sent(kGetRechargeListFunctionId).size(), 3u);
  EXPECT_FALSE(screen->tableView()->isLoading());
}

TEST_F(BathBillsTest, AnEmptyFirstPageSaysSoUntilAPageHasCome) {
  server.reply(kGetRechargeListFunctionId, R"({"code":"0","rechargeItems":[],"count":0})");
  open();
  EXPECT_TRUE(screen->showsNoBillsForTesting());
  EXPECT_TRUE(driver.viewWithText("你还没有充值过哦~"));

  // Coming back without rows reloads; with rows it does not.
  server.reply(kGetRechargeListFunctionId, billsPage(3, 3).dump());
  // Covering the screen and popping back makes it appear again, which is when it decides whether
  // to reload.
  push(std::make_shared<TLSubViewController>());
  navigation->popViewControllerAnimated(false);
  platform::RunLoop::main().advance(1);
  ASSERT_TRUE(waitForRequests(2));
  settle();
  EXPECT_EQ(rows(), 3u);
  EXPECT_FALSE(screen->showsNoBillsForTesting());
  push(std::make_shared<TLSubViewController>());
  navigation->popViewControllerAnimated(false);
  platform::RunLoop::main().advance(1);
  settle();
  // Still the two earlier requests, so the second return, with three rows there, asked for
  // nothing.
  EXPECT_EQ(sent(kGetRechargeListFunctionId).size(), 2u);

  // A refresh that brings nothing empties the list and says nothing.
  server.reply(kGetRechargeListFunctionId, R"({"code":"0","count":0})");
  // This reply has no rechargeItems key at all, where the first one had an empty array, and it
  // comes after a page with rows. The three rows go, and the text stays away.
  screen->tableViewRefresh(*screen->tableView());
  settle();
  EXPECT_EQ(rows(), 0u);
  EXPECT_FALSE(screen->showsNoBillsForTesting());
}

TEST_F(BathBillsTest, AFailedFirstPageShowsTheListsPrompt) {
  // A dropped connection is not an empty page: the list's own prompt appears and the no-bills text
  // does not.
  server.reply(kGetRechargeListFunctionId, dao_replies::dropped());
  open();
  EXPECT_FALSE(screen->showsNoBillsForTesting());
  ASSERT_TRUE(screen->tableView()->promptView());
  EXPECT_FALSE(screen->tableView()->promptView()->isHidden());
  EXPECT_FALSE(screen->tableView()->isLoading());
}

TEST_F(BathBillsTest, AReloadEmptiesOnlyTheListOfItsTypeAndARefreshAsksForBathBillsAgain) {
  server.reply(kGetRechargeListFunctionId, billsPage(2, 2).dump());
  open();
  ASSERT_EQ(rows(), 2u);
  auto& dao = *screen->billDAO();
  // Puts one row into the other list, so that emptying it can be seen.
  dao.comsumeArr().push_back(BillModel::model());
  dao.setRequestType(3);
  server.reply(kGetRechargeListFunctionId, billsPage(1, 1, 5).dump());
  // With type 3 set, the reload empties comsumeArr and leaves the bills alone.
  dao.reloadData();
  dao.fetchData();
  ASSERT_TRUE(waitForRequests(2));
  settle();
  EXPECT_EQ(sent(kGetRechargeListFunctionId).back().bodyJSON()["type"], 3);
  EXPECT_TRUE(dao.comsumeArr().empty());
  // The two old rows plus the one from the type 3 reply: replies go into the bills' list whatever
  // the type, so 2 + 1 = 3.
  EXPECT_EQ(rows(), 3u) << "the bills' own list is not the one reloaded";

  server.reply(kGetRechargeListFunctionId, billsPage(1, 1).dump());
  screen->tableViewRefresh(*screen->tableView());
  ASSERT_TRUE(waitForRequests(3));
  settle();
  // The refresh sets the type back to 2, and this time the bills are replaced: one row and not
  // four.
  EXPECT_EQ(sent(kGetRechargeListFunctionId).back().bodyJSON()["type"], 2);
  EXPECT_EQ(rows(), 1u);
}

}  // namespace
}  // namespace bath_card_test
