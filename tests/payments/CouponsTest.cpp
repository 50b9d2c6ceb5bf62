// The coupons against the fake server: the coupon record's amounts and
// dates, the two lists of the request and their order, paging by "count",
// the coupon list's rows, prompts and no-data view, the explanation page,
// the picker's choice, and the cache never handing one user's coupons to
// another.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PaymentPageFixture.h"
#include "base/TLNavigationBar.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/TLSubViewController.h"
#include "base/screens/TLWebPageScreen.h"
#include "payments/MineTicketCell.h"
#include "payments/MineTicketViewController.h"
#include "payments/MineTickets.h"
#include "payments/PaymentScreens.h"
#include "payments/SelectTicketViewController.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

namespace payments_test {
namespace {

using platform::RunLoop;

// Builds one record as the server sends it. The amount is a json value, not a number, so that
// tests can pass strings, null and out-of-range figures. By default the coupon is unused and of
// the show type that the coupon list displays.
json coupon(const std::string& id, json money, const char* status = "0",
            const char* showType = "1") {
  return {{"id", id},
          {"type", "1"},
          {"name", "券" + id},
          {"money", std::move(money)},
          {"useStartTime", "2015-09-01 00:00:00.0"},
          {"useEndTime", "2015-12-31 23:59:59.0"},
          {"status", status},
          {"desc", "满20元可用"},
          {"showType", showType}};
}

// A negative count stands for the number of coupons given. Passing another value lets a test
// separate what the server says from what it sends, for example count 10 with seven coupons.
std::string page(json coupons, int count = -1) {
  // A brace list of one coupon arrives as that coupon.
  if (!coupons.is_array()) coupons = json::array({coupons});
  return json({{"code", "0"},
               {"ticketItems", coupons},
               {"count", count < 0 ? static_cast<int>(coupons.size()) : count}})
      .dump();
}

// Keeps the order of the list, and gives a coupon without an id an empty entry so that the length
// still matches.
std::vector<std::string> ids(const MineTicketsDAO::Coupons& coupons) {
  std::vector<std::string> shown;
  for (const auto& each : coupons) shown.push_back(each->ticketID().value_or(""));
  return shown;
}

// The web page screen as the coupon screens see it.
class WebPage : public TLSubViewController, public TLWebPageScreen {
 public:
  // Keeps the address and the title, the two values the tests read; the other setters are there to
  // satisfy the interface and do nothing.
  void setWebUrl(const std::string& url) override { webUrl = url; }
  void setHtmlString(const std::string&) override {}
  void setHtmlStringTilte(const std::string& title) override { titleText = title; }
  void setIsBusView(bool) override {}
  std::string webUrl, titleText;
};

class CouponsTest : public PaymentPageTest {
 protected:
  // Both the picker and the explanation page are reached through the screen table, so they have to
  // be registered before a test opens them.
  void SetUp() override {
    PaymentPageTest::SetUp();
    talvenor::registerPaymentScreens();
    talvenor::registerScreen<WebPage>(talvenor::screen::kTLWebViewController,
                                      [] { return std::make_shared<WebPage>(); });
  }
  template <class Screen>
  void settle(const Screen& shown) {
    // Time passes before the wait, because a screen that has not begun to load also reports that
    // it is not loading and would look settled at once. The last half second lets the list redraw
    // after the reply.
    RunLoop::main().advance(1.5);
    RunLoop::main().runUntil(
        [&] { return !shown.ticketsDAO() || !shown.ticketsDAO()->loadingData(); }, 10);
    RunLoop::main().advance(0.5);
  }
  template <class Cell, class Screen>
  std::shared_ptr<Cell> row(const Screen& shown, int section) {
    // Each coupon has a section of its own with a single row, so the section number is the
    // coupon's position. A cell that is missing or of another class gives null.
    return std::dynamic_pointer_cast<Cell>(shown.tableView()->cellForRowAtIndexPath({section, 0}));
  }
  bool noDataShown(const UILabel* label) const {
    // The text alone is not enough: the label must also be in the view tree and visible, since a
    // hidden label may already carry its text.
    return label && label->superview() && driver.isVisible(*label) &&
           label->text() == "你还没有优惠劵哦~";
  }
};

TEST_F(CouponsTest, RecordsReadAmountsExactlyAndDatesOnlyInTheServersForm) {
  // Amounts are in hundredths, as a number or as digits in a string. 1005 is 10.05 and rounds to
  // 10.1 with one decimal; 1 is 0.01 but 0.0; 199999 is 1999.99 but 2000.0. Null, words, negative
  // amounts, fractions and 1e308 give "--" in both forms.
  const struct {
    json money;
    const char *one, *two;
  } amounts[] = {{500, "5.0", "5.00"},          {"1250", "12.5", "12.50"},
                 {1005, "10.1", "10.05"},       {1, "0.0", "0.01"},
                 {199999, "2000.0", "1999.99"}, {nullptr, "--", "--"},
                 {"五元", "--", "--"},          {-500, "--", "--"},
                 {"0.5", "--", "--"},           {1e308, "--", "--"}};
  for (const auto& a : amounts) {
    SCOPED_TRACE(a.money.dump());
    const auto model = MineTicketModel::modelWithDic(coupon("1", a.money));
    EXPECT_EQ(model->ticketMoney(), a.one);
    EXPECT_EQ(model->couponMoney(), a.two);
  }
  EXPECT_EQ(MineTicketModel::getTimerWithString("2015-09-01 00:00:00.0"), "2015-09-01");
  // Without the fraction after the seconds the text is not in the expected form, and the result is
  // empty instead of a guessed date.
  EXPECT_EQ(MineTicketModel::getTimerWithString("2015-09-01 00:00:00"), std::nullopt);
  EXPECT_EQ(MineTicketModel::modelWithDic(coupon("1", 1))->ticketUser_end_time(), "2015-12-31");
  // The kind and the state are kept as they came, a number as its text.
  auto kept = coupon("1", 1, "1");
  kept["type"] = 2;
  const auto used = MineTicketModel::modelWithDic(kept);
  EXPECT_EQ(used->ticketType(), "2");
  EXPECT_EQ(used->ticketStatus(), "1");
  EXPECT_FALSE(used->isUnused());
  // A null state must stay absent; it must not turn into a text such as "null".
  kept["status"] = nullptr;
  EXPECT_EQ(MineTicketModel::modelWithDic(kept)->ticketStatus(), std::nullopt);
}

TEST_F(CouponsTest, ListsSortUnusedCouponsInAndPageByCount) {
  const auto dao = make<MineTicketsDAO>();
  // Unused 300, 1000, 500; a used 2000 after them stays behind until the
  // next unused one joins; an unused coupon of show type "0" is the
  // picker's only; equal amounts keep their order.
  server.reply("getTicketList",
               page({coupon("a", 300), coupon("b", 1000), coupon("c", 500), coupon("u", 2000, "1"),
                     coupon("h", 700, "0", "0"), coupon("e1", 300), coupon("e2", 300)},
                    10));
  dao->getMineTicketsDAO();
  waitForReports(1);
  // The whole body is compared, so an added or missing key fails the test.
  EXPECT_EQ(server.requests()[0].bodyJSON(),
            json({{"flag", "allList"}, {"pageNum", 1}, {"pageSize", 10}}));
  // When "u" arrives, the list is b, c, a and it goes to the end. "e1" is unused and sorts the
  // list as it joins, which takes u's 2000 to the front and leaves "e1" behind "a", its equal at
  // 300. "h" is missing because of its show type.
  EXPECT_EQ(ids(dao->coupons()), (std::vector<std::string>{"u", "b", "c", "a", "e1", "e2"}));
  // The picker's list leaves out the used "u" and takes "h" whatever its show type, so 700 stands
  // between 1000 and 500.
  EXPECT_EQ(ids(dao->deleteArr()), (std::vector<std::string>{"b", "h", "c", "a", "e1", "e2"}));
  // Seven coupons came, fewer than the page size of 10, so the answer rests on the server's count
  // and not on the number of records.
  EXPECT_TRUE(dao->hasMore()) << "count 10";

  // The used coupon appended last stays last.
  server.reply("getTicketList", page({coupon("x", 100), coupon("v", 5000, "2")}, 9));
  dao->fetchMoreCoupons();
  waitForReports(2);
  EXPECT_EQ(server.requests()[1].bodyJSON()["pageNum"], 2);
  // At 5000 "v" has the largest amount, so a sort after it was added would have moved it to the
  // front.
  EXPECT_EQ(ids(dao->coupons()).back(), "v");
  EXPECT_FALSE(dao->hasMore()) << "count 9";
  dao->fetchMoreCoupons();
  waitForReports(3);
  // With no more pages the call still reports, as declined, but sends nothing: three reports stand
  // against two requests.
  EXPECT_EQ(lastReport().userInfo, json({{"Declined", true}}));
  EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(CouponsTest, ListRowsShowTheAmountTheValidityAndTheUsedMark) {
  server.reply("getTicketList", page({coupon("a", 500), coupon("u", 300, "1")}));
  auto list = std::make_shared<MineTicketViewController>();
  push(list);
  settle(*list);
  EXPECT_EQ(list->navBar()->titleText(), "我的优惠劵");
  ASSERT_EQ(list->tableView()->numberOfSections(), 2);
  const auto unused = row<MineTicketCell>(*list, 0);
  const auto used = row<MineTicketCell>(*list, 1);
  ASSERT_TRUE(unused && used);
  EXPECT_EQ(unused->reuseIdentifier(), "ticketCell0");
  const auto& price = unused->priceLabel()->attributedText();
  ASSERT_TRUE(price);
  EXPECT_EQ(price->string(), "5.0元");
  ASSERT_FALSE(price->runs().empty());
  // The first run covers just the "5" of "5.0元", so the large 40-point font applies to the whole
  // units and not to the decimals.
  EXPECT_EQ(price->runs()[0].range.length, 1u);
  EXPECT_EQ(price->runs()[0].attributes.font->pointSize(), 40);
  EXPECT_EQ(unused->dateLabel()->text(), "有效期2015-09-01至2015-12-31");
  EXPECT_EQ(unused->overdueLabel()->text(), "");
  EXPECT_EQ(used->overdueLabel()->text(), "已使用");
  EXPECT_NE(unused->leftImageView()->image(), used->leftImageView()->image());
  EXPECT_EQ(list->tableView()->rectForRowAtIndexPath({0, 0}).size.height,
            MineTicketCell::rowHeight());

  // A refresh that puts an unused coupon where the used one was.
  server.reply("getTicketList", page({coupon("a", 500), coupon("n", 300)}));
  // Calls the table's refresh callback directly, as a pull on the list would.
  list->tableViewRefresh(*list->tableView());
  settle(*list);
  const auto replaced = row<MineTicketCell>(*list, 1);
  ASSERT_TRUE(replaced);
  // The table may hand the same cell out again, so filling it for an unused coupon has to clear
  // the text that a used one left.
  EXPECT_EQ(replaced->overdueLabel()->text(), "");

  // "说明" opens the explanation page through the screen table.
  list->rightBarClick();
  RunLoop::main().advance(1);
  auto web = std::dynamic_pointer_cast<WebPage>(top());
  ASSERT_TRUE(web);
  EXPECT_EQ(web->titleText, "说明");
  EXPECT_TRUE(web->webUrl.ends_with("/webPages/ticket/ticket_specification.html"));
  // The page's path is joined to a base address; exactly one slash may stand between them.
  EXPECT_EQ(web->webUrl.find("//webPages"), std::string::npos) << web->webUrl;
}

TEST_F(CouponsTest, OnlyAFirstPageFailureShowsTheNoDataView) {
  // Ten coupons make the count equal to the page size, so the list believes there is more and
  // really asks for a second page.
  json ten = json::array();
  for (int i = 0; i < 10; ++i) ten.push_back(coupon(std::to_string(i), 100 + i));
  server.reply("getTicketList", page(ten));
  server.reply("getTicketList", FakeServer::Reply::withStatus(500));
  server.reply("getTicketList", R"({"code":"1"})");
  auto list = std::make_shared<MineTicketViewController>();
  push(list);
  settle(*list);
  ASSERT_EQ(list->ticketsDAO()->coupons().size(), 10u);
  // The first attempt meets the HTTP error, the second the refusal with code "1". Neither may
  // disturb the ten coupons already shown, and each must end the table's loading state.
  for (int attempt = 0; attempt < 2; ++attempt) {
    list->tableViewFetchMoreData(*list->tableView());
    settle(*list);
    EXPECT_EQ(list->ticketsDAO()->coupons().size(), 10u);
    EXPECT_FALSE(noDataShown(list->noDataLabel().get()));
    EXPECT_FALSE(list->tableView()->isHidden());
    EXPECT_FALSE(list->tableView()->isLoading());
  }

  // A first page that fails (here a refusal) hides the list.
  server.reply("getTicketList", R"({"code":"1"})");
  list->tableViewRefresh(*list->tableView());
  settle(*list);
  EXPECT_TRUE(noDataShown(list->noDataLabel().get()));
  EXPECT_TRUE(list->tableView()->isHidden());

  // Coupons of another show type only: the list is back, empty, under its prompt.
  server.reply("getTicketList", page({coupon("h", 700, "0", "0")}));
  list->tableViewRefresh(*list->tableView());
  settle(*list);
  // The load succeeded although this list has nothing to show. That counts as an empty list with
  // the table's own prompt, not as a failure with the no-data view.
  EXPECT_FALSE(list->tableView()->isHidden());
  EXPECT_FALSE(noDataShown(list->noDataLabel().get()));
  EXPECT_TRUE(driver.viewWithText("灰常抱歉，暂无数据哦～"));
}

TEST_F(CouponsTest, ThePickerHandsOverTheTappedCouponAndLeaves) {
  const auto coupons = page({coupon("a", 300), coupon("b", 1000), coupon("c", 500),
                             coupon("u", 2000, "1"), coupon("h", 700, "0", "0")});
  server.reply("getTicketList", coupons);
  auto picker = std::dynamic_pointer_cast<SelectTicketViewController>(
      talvenor::makeScreen(talvenor::screen::kSelectTicketViewController));
  ASSERT_TRUE(picker);
  push(picker);
  settle(*picker);
  EXPECT_EQ(picker->navBar()->titleText(), "选择优惠劵");
  EXPECT_EQ(ids(picker->ticketsDAO()->deleteArr()), (std::vector<std::string>{"b", "h", "c", "a"}));
  // Without a callback the mark shows and the picker stays; another row
  // takes the mark.
  picker->didSelectRowAtIndexPath(*picker->tableView(), {0, 0});
  // Sections follow the order b, h, c, a, so the mark moves from "b" to "h".
  picker->didSelectRowAtIndexPath(*picker->tableView(), {1, 0});
  RunLoop::main().advance(1);
  EXPECT_EQ(top(), picker);
  const auto first = row<SelectTableViewCell>(*picker, 0);
  const auto second = row<SelectTableViewCell>(*picker, 1);
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(first->selectImage()->isHidden());
  EXPECT_FALSE(second->selectImage()->isHidden());
  // Deselected, the row loses its mark, also once the list is drawn again.
  picker->didDeselectRowAtIndexPath(*picker->tableView(), {1, 0});
  EXPECT_TRUE(second->selectImage()->isHidden());
  // Drawing the rows again shows that the deselection is remembered outside the cell; otherwise
  // the mark could come back with the reload.
  picker->tableView()->reloadData();
  RunLoop::main().advance(1);
  const auto redrawn = row<SelectTableViewCell>(*picker, 1);
  ASSERT_TRUE(redrawn);
  EXPECT_TRUE(redrawn->selectImage()->isHidden());

  std::vector<TLChosenCoupon> chosen;
  // The callback is set through the interface other screens use. The reference cast throws if the
  // picker does not implement it, so the test cannot go on with a null.
  dynamic_cast<TLCouponPickerScreen&>(*picker).setSelectedCoupon(
      [&](const TLChosenCoupon& coupon) { chosen.push_back(coupon); });
  // Section 2 is "c" with 500, handed over as "5.00", the form with two decimals.
  picker->didSelectRowAtIndexPath(*picker->tableView(), {2, 0});
  RunLoop::main().advance(1);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].ticketID, "c");
  EXPECT_EQ(chosen[0].couponMoney, "5.00");
  EXPECT_EQ(chosen[0].ticketName, "券c");
  EXPECT_EQ(top(), base) << "the picker pops";
  // The first two selections, the redraw and the final choice all work from the coupons already
  // loaded.
  EXPECT_EQ(sent("getTicketList").size(), 1u) << "one page, once";

  // A failure gives the no-data view.
  server.reply("getTicketList", R"({"code":"1"})");
  // A new picker is needed, as the first one was popped when it handed over its choice.
  auto failed = std::make_shared<SelectTicketViewController>();
  push(failed);
  settle(*failed);
  EXPECT_TRUE(noDataShown(failed->noDataLabel().get()));
}

TEST_F(CouponsTest, ASecondUserNeverGetsTheFirstOnesCachedCoupons) {
  const auto dao = make<MineTicketsDAO>();
  server.reply("getTicketList", page({coupon("mine", 500)}));
  dao->getMineTicketsDAO();
  waitForReports(1);
  ASSERT_EQ(dao->coupons().size(), 1u) << lastReport().userInfo.dump();
  // The same user is served the stored reply when the network fails …
  server.reply("getTicketList", FakeServer::Reply::withStatus(500));
  // The same object is used for all three loads, so the test covers coupons it still holds as well
  // as those in the cache.
  dao->reloadData();
  dao->getMineTicketsDAO();
  waitForReports(2);
  EXPECT_EQ(ids(dao->coupons()), std::vector<std::string>{"mine"}) << lastReport().userInfo.dump();
  // … another user is not.
  UserManager::sharedUserManager()->setRememberedUserName("13900139000");
  server.reply("getTicketList", FakeServer::Reply::withStatus(500));
  dao->reloadData();
  dao->getMineTicketsDAO();
  waitForReports(3);
  // With no stored reply for this user the failure is reported as a network error, where the first
  // user's identical failure ended with a coupon.
  EXPECT_EQ(lastReport().userInfo, json({{"NetError", true}}));
  EXPECT_TRUE(dao->coupons().empty());
}

}  // namespace
}  // namespace payments_test
