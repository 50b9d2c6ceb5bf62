// The card-loss list: the rows' looks by status (also on a reused row), the
// pages sorted as one list, paging by "count", the list's loading ended
// after every ask, the empty list's form, the reloads after the update
// notification, and the reports of another user never shown from the cache.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CardLossFixture.h"
#include "bathcard/BathCardLossCell.h"
#include "bathcard/CardLossDAO.h"
#include "bathcard/CardLossDetailViewController.h"
#include "bathcard/CardLossListViewController.h"
#include "bathcard/ReportViewController.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "repairs/FaultPairModel.h"
#include "ui/UIColorQorvCategory.h"

namespace card_loss_list_test {

using card_loss_test::json;
using card_loss_test::lossPage;
using card_loss_test::lossRecord;

// Ten reports of one page, 2026-11-01 to 2026-11-10.
std::vector<json> tenReports() {
  std::vector<json> records;
  for (int day = 1; day <= 10; ++day) {
    // Single digits are padded, so day 3 gives "2026-11-03 08:00:00" and day 10 "2026-11-10
    // 08:00:00", and all ten texts have the same width and sort as text in date order. The
    // record's id is the day. The page is handed over oldest first, the reverse of what the list
    // shows, so a list that kept the reply's order would be caught.
    records.push_back(lossRecord(
        day, "2026-11-" + std::string(day < 10 ? "0" : "") + std::to_string(day) + " 08:00:00",
        {{"已提交", "1"}}));
  }
  return records;
}

// Each test queues its replies, opens the list and then compares the table's rows and the DAO's
// records with the page numbers the server saw. A reply has to be queued before the step that asks
// for it, because opening, scrolling, pulling and returning each start a request by themselves.
class CardLossListTest : public card_loss_test::CardLossTest {
 protected:
  // The first page is asked for by the push itself, and callers read the rows straight after this
  // returns. Its reply must therefore already be queued.
  std::shared_ptr<CardLossListViewController> open() {
    auto list = std::make_shared<CardLossListViewController>();
    push(list);
    return list;
  }
  static int rows(const CardLossListViewController& list) {
    return list.tableView()->numberOfRowsInSection(0);
  }
  // As a finger would: the list scrolled to its end and coming to rest.
  static void scrollToEnd(CardLossListViewController& list) {
    auto& table = *list.tableView();
    // The lower bound of 0 matters for a list shorter than its frame: one row would otherwise give
    // a negative offset.
    const CGFloat end = std::max<CGFloat>(0, table.contentSize().height - table.frame().height());
    table.setContentOffset(CGPointMake(0, end));
    // The end of the movement is reported by hand, since setting an offset involves no finger and
    // no deceleration. settleAll then lets a page that was asked for arrive, so callers can check
    // the rows at once.
    table.scrollViewDidEndDecelerating(table);
    settleAll();
  }
  // Gives the page numbers in the order they were sent since the test began, the first load
  // included. The sizes compared in the tests are therefore running totals, and back() is the
  // latest ask.
  std::vector<std::int64_t> pagesAsked() const {
    std::vector<std::int64_t> pages;
    for (const auto& request : sent(kGetCardLossListFunctionId)) {
      pages.push_back(request.bodyJSON()["pageNum"].get<std::int64_t>());
    }
    return pages;
  }
};

TEST(CardLossRowTest, TheNewestStatusPicksIconAndColourAndAnyOtherStartsFromTheDefaults) {
  struct Case {
    json record;
    const char* status;
    const char* icon;
    const char* color;
  };
  // The first status item is the newest: the first case lists "未通过" before "已提交" and takes the
  // refusal's look. The text decides, not the code beside it: "处理完毕" and "处理完毕 " both carry "3",
  // yet the one with the trailing space gets the defaults. A status item that is no object counts
  // as no status. Cases with a look of their own come before cases with the defaults, so an icon
  // or colour left over in the row would show.
  const Case cases[] = {
      {lossRecord(1, "t", {{"未通过", "4"}, {"已提交", "1"}}), "未通过", "bath_icon_loss_fail",
       "#ed4c59"},
      {lossRecord(2, "t", {}), "", BathCardLossCell::kDefaultIcon, BathCardLossCell::kDefaultColor},
      {lossRecord(3, "t", {{"已提交", "1"}}), "已提交", "bath_icon_loss_submit", "#ff9800"},
      {lossRecord(4, "t", {{"正在处理", "2"}}), "正在处理", BathCardLossCell::kDefaultIcon,
       BathCardLossCell::kDefaultColor},
      {lossRecord(5, "t", {{"处理完毕", "3"}}), "处理完毕", "bath_icon_loss_ok", "#6BC277"},
      {lossRecord(6, "t", {{"处理完毕 ", "3"}}), "处理完毕 ", BathCardLossCell::kDefaultIcon,
       BathCardLossCell::kDefaultColor},
      {json{{"statusItems", {"not a step"}}}, "", BathCardLossCell::kDefaultIcon,
       BathCardLossCell::kDefaultColor},
  };
  // One row for all: each case follows another report's look.
  auto row =
      UIView::make<BathCardLossCell>(UITableViewCellStyle::Default, BathCardLossCell::kIdentifier);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record.dump());
    row->setEntity(FaultPairModel::modelWithDic(c.record));
    EXPECT_EQ(row->lab_status()->text(), c.status);
    EXPECT_EQ(row->img_status()->image(), UIImage::imageNamed(c.icon));
    EXPECT_TRUE(colorWithHex(c.color)->isEqual(*row->lab_status()->textColor()));
  }
  // Only the time is given here; the phone and the name are the ones lossRecord fills in. The row
  // puts its own labels before those two and shows the time as it came.
  row->setEntity(FaultPairModel::modelWithDic(lossRecord(7, "2026-12-01 09:30:00", {})));
  EXPECT_EQ(row->lab_time()->text(), "2026-12-01 09:30:00");
  EXPECT_EQ(row->lab_phone()->text(), "电话: 13800138000");
  EXPECT_EQ(row->lab_name()->text(), "姓名: 李明轩");
}

TEST_F(CardLossListTest, PagesSortAsOneListAndOnlyACountOfTenAsksForMore) {
  // A count of 10, as many as the page size asked for, is what keeps the list open for another
  // page.
  queue(kGetCardLossListFunctionId, lossPage(tenReports(), 10));
  auto list = open();
  ASSERT_EQ(rows(*list), 10);
  EXPECT_TRUE(list->tableView()->hasMore());
  const auto first = sent(kGetCardLossListFunctionId).at(0).bodyJSON();
  EXPECT_EQ(first["pageSize"], 10);
  EXPECT_EQ(first["location"], CardLossDAO::kLocation);
  // The tenth record of the reply leads, so the newest time comes first whatever the order in the
  // reply.
  EXPECT_EQ(list->cardLossDAO()->recordAt(0)->dateTime(), "2026-11-10 08:00:00");

  // The two records belong in different places of the merged list. Number 12, of December, goes to
  // index 0 and pushes days 10 to 6 to indexes 1 to 5. Number 11, of 5 November at 12:00, follows
  // at index 6, just ahead of day 5 at 08:00. Appending page 2, or sorting it alone, would give
  // other indexes.
  queue(kGetCardLossListFunctionId,
        lossPage({lossRecord(11, "2026-11-05 12:00:00", {{"已提交", "1"}}),
                  lossRecord(12, "2026-12-02 09:00:00", {{"未通过", "4"}})},
                 2));
  scrollToEnd(*list);
  EXPECT_EQ(pagesAsked(), (std::vector<std::int64_t>{1, 2}));
  ASSERT_EQ(rows(*list), 12);
  EXPECT_EQ(list->cardLossDAO()->recordAt(0)->pairId(), 12) << "a later time on page 2 leads";
  EXPECT_EQ(list->cardLossDAO()->recordAt(6)->pairId(), 11);
  EXPECT_FALSE(list->tableView()->hasMore()) << "a count of 2 ends the paging";

  // Nothing more to ask: the ask is declined and the list is not left loading.
  scrollToEnd(*list);
  // Asks the DAO directly as well, past the table, so the refusal to ask is shown to hold there
  // too and not just in the scrolling.
  list->cardLossDAO()->fetchMoreLosses();
  settleAll();
  EXPECT_EQ(pagesAsked().size(), 2u);
  EXPECT_FALSE(list->tableView()->isLoading());
}

TEST_F(CardLossListTest, ARefusedLaterPageKeepsTheRowsAndTheUpdateReloadsEveryAppearance) {
  queue(kGetCardLossListFunctionId, lossPage(tenReports(), 10));
  auto list = open();
  ASSERT_EQ(rows(*list), 10);
  // Back from a detail, with no report made: nothing reloads.
  ASSERT_TRUE(driver.tapId("cardLoss.row.0"));
  settleAll();
  ASSERT_TRUE(std::dynamic_pointer_cast<CardLossDetailViewController>(top()));
  navigation->popViewControllerAnimated(false);
  settleAll();
  EXPECT_EQ(pagesAsked().size(), 1u);

  // Any code but "0" serves as a refusal here. Page 2 is asked for and fails, and the ten rows of
  // page 1 must stay, with neither the empty view nor the retry text over them.
  queue(kGetCardLossListFunctionId, json{{"code", "1"}});
  scrollToEnd(*list);
  EXPECT_EQ(pagesAsked(), (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(rows(*list), 10);
  EXPECT_FALSE(list->tableView()->isLoading()) << "a refused page ends the loading";
  EXPECT_FALSE(list->showsEmptyViewForTesting());
  EXPECT_FALSE(shows("数据加载失败啦，请点击按钮重新重试～"));

  // Posted while the list is in front. It only sets the flag: the total of four asks at the end
  // leaves no room for a request made at this moment.
  NSNotificationCenter::defaultCenter().postNotificationName(
      ReportViewController::kUpdateNotification);
  EXPECT_TRUE(list->needRefresh());
  // One notification, two returns. Both reload, so the first reload must not clear the flag. The
  // ids 20 and 21 differ to show that the second visit's row comes from its own reply.
  for (int visit = 0; visit < 2; ++visit) {
    queue(kGetCardLossListFunctionId,
          lossPage({lossRecord(20 + visit, "2026-12-18 08:00:00", {{"已提交", "1"}})}, 1));
    coverAndReturn();
    // The last ask before the notification was for page 2, so a 1 here shows that a reload starts
    // the paging again.
    EXPECT_EQ(pagesAsked().back(), 1);
    ASSERT_EQ(rows(*list), 1) << "visit " << visit;
    EXPECT_EQ(list->cardLossDAO()->recordAt(0)->pairId(), 20 + visit);
  }
  EXPECT_EQ(pagesAsked().size(), 4u);
}

TEST_F(CardLossListTest, AnyReplyToAReloadEmptiesTheRowsAndNoRecordsOfferTheForm) {
  queue(kGetCardLossListFunctionId,
        lossPage({lossRecord(1, "2026-11-01 08:00:00", {{"已提交", "1"}})}, 1));
  auto list = open();
  ASSERT_EQ(rows(*list), 1);
  // The same refusal that leaves the rows alone on a later page clears them when page 1 is being
  // reloaded.
  queue(kGetCardLossListFunctionId, json{{"code", "1"}});
  list->tableView()->pullingDowntoRefresh();
  settleAll();
  EXPECT_EQ(rows(*list), 0) << "a failed pull leaves an empty list";
  EXPECT_TRUE(shows("数据加载失败啦，请点击按钮重新重试～"));

  // "IsEmpty" says nothing here: any reply without records offers the form.
  queue(kGetCardLossListFunctionId,
        json{{"code", "0"}, {"cardItems", json::array()}, {"count", 0}, {"IsEmpty", false}});
  list->tableView()->pullingDowntoRefresh();
  settleAll();
  EXPECT_TRUE(list->showsEmptyViewForTesting());
  EXPECT_TRUE(shows(CardLossListViewController::kEmptyText));
  ASSERT_TRUE(driver.tap(CardLossListViewController::kEmptyButton));
  settleAll();
  EXPECT_TRUE(std::dynamic_pointer_cast<ReportViewController>(top()));
}

TEST_F(CardLossListTest, AnotherUsersStoredReportsNeverShow) {
  const auto failing = [] {
    auto reply = FakeServer::Reply::json("{}");
    reply.fault = FakeServer::Fault::DisconnectAfterRequest;
    return reply;
  };
  // Fills the store first: a page fetched with success for the user logged in at the start, kMe.
  // Without it both visits below would have nothing to show.
  queue(kGetCardLossListFunctionId,
        lossPage({lossRecord(1, "2026-11-01 08:00:00", {{"已提交", "1"}})}, 1));
  open();
  navigation->popToRootViewControllerAnimated(false);

  struct Visit {
    const char* user;
    int rows;
  };
  // The stored page answers a failure for its own user only.
  for (const Visit& visit : {Visit{"13900139000", 0}, Visit{kMe, 1}}) {
    SCOPED_TRACE(visit.user);
    logIn(visit.user);
    // The exchange and the request layer's one retry both fail.
    server.reply(kGetCardLossListFunctionId, failing());
    server.reply(kGetCardLossListFunctionId, failing());
    auto list = open();
    EXPECT_EQ(rows(*list), visit.rows);
    navigation->popToRootViewControllerAnimated(false);
    settleAll();
  }
}

}  // namespace card_loss_list_test
