// The wallet bills screen against the fake server: what each segment
// sends, the row texts, paging by full pages, a segment change while a page
// loads, the prompts of each failure, a later page's failure keeping the
// rows, and the reload when the screen comes back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PaymentPageFixture.h"
#include "base/TLNavigationBar.h"
#include "payments/WalletBill.h"
#include "payments/WalletBillViewController.h"
#include "payments/WalletRechargeCell.h"
#include "platform/ui/UILabel.h"
#include "ui/TLPromptView.h"

namespace payments_test {
namespace {

using platform::RunLoop;

// A page of `count` bills of "type" 2 or 3, amounts 100, 200, … fen
// (negative for payments), order ids "<first>", "<first+1>", ….
std::string page(int type, int count, int first = 1) {
  json items = json::array();
  for (int i = 0; i < count; ++i) {
    const int fen = 100 * (first + i);
    items.push_back({{"type", type},
                     {"order_id", std::to_string(first + i)},
                     {"time", "2026-12-01 09:30:45"},
                     {"amount", type == 3 ? -fen : fen},
                     {"type_name", type == 2 ? "钱包充值" : "水果超市订单"}});
  }
  return json({{"code", "0"}, {"orderHisItems", items}}).dump();
}

class WalletBillsTest : public PaymentPageTest {
 protected:
  void open() {
    push(screen);
    settleLoad();
  }
  // The pull-down starts its load a moment after it shows.
  void settleLoad() {
    RunLoop::main().advance(1.5);
    RunLoop::main().runUntil(
        [&] { return !screen->billDAO() || !screen->billDAO()->loadingData(); }, 10);
    RunLoop::main().advance(0.5);
  }
  std::vector<std::string> orderIds() const {
    std::vector<std::string> ids;
    const auto& dao = screen->billDAO();
    for (const auto& bill :
         dao->listOf(static_cast<int>(screen->segmentedControl()->selectedIndex()))) {
      ids.push_back(bill->order_id().value_or(""));
    }
    return ids;
  }
  std::string promptText() const {
    const auto& prompt = screen->tableView()->promptView();
    if (!prompt || prompt->isHidden() || !prompt->superview()) return "";
    for (const char* text : {"灰常抱歉，暂无数据哦～", "灰常抱歉，您的网络出错啦～",
                             "数据加载失败啦，请点击按钮重新重试～"}) {
      if (driver.viewWithText(text)) return text;
    }
    return "?";
  }
  void select(int index) {
    screen->segmentedControl()->updateSegmentByIndex(index);
    screen->selectedSegmentAtIndex(index);
  }
  void more() {
    screen->tableViewFetchMoreData(*screen->tableView());
    settleLoad();
  }
  std::shared_ptr<WalletRechargeCell> row(int index) const {
    return std::dynamic_pointer_cast<WalletRechargeCell>(
        screen->tableView()->cellForRowAtIndexPath({0, index}));
  }

  std::shared_ptr<WalletBillViewController> screen = std::make_shared<WalletBillViewController>();
};

TEST_F(WalletBillsTest, SegmentsSendTheirTypeAndRowsShowTheAmountsSize) {
  server.reply("getWalletHis", page(2, 3, 50));
  open();
  EXPECT_EQ(screen->navBar()->titleText(), "账单");
  ASSERT_EQ(sent("getWalletHis").size(), 1u);
  EXPECT_EQ(sent("getWalletHis")[0].bodyJSON(), json({{"pin", "13800138000"},
                                                      {"type", 2},
                                                      {"pageNum", 1},
                                                      {"location", "mine_purseBill$value$"}}));
  ASSERT_TRUE(row(0));
  EXPECT_EQ(row(0)->moneyLabel()->text(), "金额:50.00");
  EXPECT_EQ(row(0)->typeLabel()->text(), "类型:钱包充值");
  EXPECT_EQ(row(0)->orderNumberLabel()->text(), "订单号:50");
  EXPECT_EQ(row(0)->timeLabel()->text(), "2026-12-01 09:30:45");

  server.reply(
      "getWalletHis",
      json({{"code", "0"},
            {"orderHisItems",
             {{{"order_id", "7"}, {"amount", -1250}}, {{"order_id", "8"}, {"amount", "-5"}}}}})
          .dump());
  select(1);
  settleLoad();
  EXPECT_EQ(sent("getWalletHis").back().bodyJSON()["type"], 3);
  ASSERT_EQ(orderIds(), (std::vector<std::string>{"7", "8"}));
  EXPECT_EQ(row(0)->moneyLabel()->text(), "消费:12.50");
  EXPECT_EQ(row(1)->moneyLabel()->text(), "消费:0.05");
  EXPECT_EQ(row(0)->giftMoneyLabel()->text(), "");
}

TEST_F(WalletBillsTest, FullPagesAllowOneMoreAndALaterFailureKeepsTheRows) {
  server.reply("getWalletHis", page(2, 10, 1));
  server.reply("getWalletHis", R"({"code":"9","errorMsg":"忙"})");
  server.reply("getWalletHis", FakeServer::Reply::withStatus(500));
  server.reply("getWalletHis", page(2, 9, 11));
  open();
  EXPECT_EQ(orderIds().size(), 10u);
  EXPECT_TRUE(screen->billDAO()->hasMore());
  // A refused and a failed later page: the rows stay, nothing is said, and
  // the same page is asked for again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    more();
    EXPECT_EQ(orderIds().size(), 10u);
    EXPECT_EQ(promptText(), "");
    EXPECT_FALSE(screen->tableView()->isLoading()) << "the list is not left loading";
  }
  more();
  EXPECT_EQ(orderIds().size(), 19u);
  EXPECT_FALSE(screen->billDAO()->hasMore()) << "9 rows end the paging";
  for (const auto& request : sent("getWalletHis"))
    EXPECT_FALSE(request.bodyJSON().contains("pageSize"));
  const auto pages = sent("getWalletHis");
  EXPECT_EQ(pages[1].bodyJSON()["pageNum"], 2);
  EXPECT_EQ(pages[3].bodyJSON()["pageNum"], 2);
  // Nothing more to fetch: declined without a request, the list not loading.
  more();
  EXPECT_EQ(sent("getWalletHis").size(), 4u);
  EXPECT_FALSE(screen->tableView()->isLoading());

  // Leaving and coming back loads page 1 again.
  server.reply("getWalletHis", page(2, 2, 100));
  navigation->pushViewController(std::make_shared<TLViewController>(), false);
  RunLoop::main().advance(1);
  navigation->popViewControllerAnimated(false);
  settleLoad();
  EXPECT_EQ(sent("getWalletHis").back().bodyJSON()["pageNum"], 1);
  EXPECT_EQ(orderIds(), (std::vector<std::string>{"100", "101"}));
}

TEST_F(WalletBillsTest, ASegmentChangeDropsThePageUnderWay) {
  auto held = FakeServer::Reply::json(page(2, 3, 1));
  held.stall = true;
  server.reply("getWalletHis", held);
  server.reply("getWalletHis", page(3, 2, 40));
  push(screen);
  RunLoop::main().advance(1.5);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return sent("getWalletHis").size() == 1; }, 10));
  select(1);
  settleLoad();
  server.releaseStalled();
  settleLoad();
  EXPECT_TRUE(screen->billDAO()->rechargeArr().empty());
  EXPECT_EQ(orderIds(), (std::vector<std::string>{"40", "41"}));
}

TEST_F(WalletBillsTest, FirstPageFailuresShowTheirPrompt) {
  // The network failure comes first: later ones would be served the stored
  // good reply.
  const struct {
    FakeServer::Reply reply;
    const char* prompt;
  } cases[] = {
      {FakeServer::Reply::withStatus(500), "灰常抱歉，您的网络出错啦～"},
      {FakeServer::Reply::json(R"({"code":"1","errorMsg":"失败"})"),
       "数据加载失败啦，请点击按钮重新重试～"},
      {FakeServer::Reply::json(R"({"code":"0","orderHisItems":[]})"), "灰常抱歉，暂无数据哦～"},
  };
  bool opened = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prompt);
    server.reply("getWalletHis", c.reply);
    if (!opened) {
      open();
      opened = true;
    } else {
      screen->tableViewRefresh(*screen->tableView());
      settleLoad();
    }
    EXPECT_EQ(promptText(), c.prompt);
  }
  // Rows on a refresh hide the prompt again.
  server.reply("getWalletHis", page(2, 1));
  screen->tableViewRefresh(*screen->tableView());
  settleLoad();
  EXPECT_EQ(promptText(), "");
  EXPECT_EQ(orderIds().size(), 1u);
}

}  // namespace
}  // namespace payments_test
