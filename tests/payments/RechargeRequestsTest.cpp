// The bath-card recharge orders and the explanation texts against the fake
// server: parameters, the one result model, the lines and when they stay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PaymentsFixture.h"
#include "payments/RechargeDAO.h"
#include "payments/RechargeInfoDAO.h"
#include "payments/RechargeModel.h"
#include "payments/RechargeResultModel.h"
#include "payments/WalletRechargeDAO.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"

namespace payments_test {
namespace {

using Lines = std::vector<std::string>;

// Runs the recharge and text requests against replies queued on the fake server, then checks the
// body that was sent, the report the screen received and what the DAO kept. form supplies one card
// holder with a varying amount text. Reports add up over a test, so each waitForReports names the
// running total and not the number of new ones. A refused amount is reported within the call
// itself and needs no wait.
std::shared_ptr<RechargeModel> form(const char* money) {
  auto model = RechargeModel::model();
  model->setName("李明轩");
  // This is 2^32 + 1. An id cut to 32 bits would arrive as 1, so the request bodies below also
  // prove that the full value is sent.
  model->setSchoolId(4'294'967'297);
  model->setStudentId("2015011234");
  model->setMoney(money);
  return model;
}

TEST_F(PaymentsTest, RechargeOrdersSendFenAndKeepOnlyTheLastResult) {
  const auto dao = make<RechargeDAO>();
  // Two replies are queued for the same request and used in order. The first has no errorCode and
  // the second a null one, and both must count as accepted.
  server.reply("rechargeSubmit", R"({"code":"0","tn":"T1","orderId":"BH1","money":5000})");
  server.reply("rechargeSubmit", R"({"code":"0","errorCode":null,"tn":"T2","orderId":"BH2"})");
  dao->rechargeSubmit(*form("50"));
  // The first exchange has to end before the second starts, so that BH2 is certain to be the later
  // result.
  waitForReports(1);
  dao->rechargeSubmit(*form("50"));
  waitForReports(2);
  // The form's "50" yuan goes out as the number 5000, in fen.
  EXPECT_EQ(server.requests()[0].bodyJSON(), json({{"schoolId", 4'294'967'297},
                                                   {"studentId", "2015011234"},
                                                   {"realName", "李明轩"},
                                                   {"amout", 5000},
                                                   {"location", "bath_submitOrder$value$"}}));
  EXPECT_EQ(screen->reports[1].kind, "finish");
  // The second result replaces the first instead of being added to it.
  ASSERT_EQ(dao->dataArr().size(), 1u);
  EXPECT_EQ(dao->result()->tradeNo(), "T2");
  EXPECT_EQ(dao->result()->orderId(), "BH2");

  // Anything but an accepted reply fails with the whole reply and no model.
  const json refusals[] = {{{"code", "0"}, {"errorCode", 5}, {"errorMsg", "卡号不存在"}},
                           {{"code", "1"}},
                           {{"code", nullptr}}};
  // The first refusal arrives while BH2 is still held, so it also shows that a failed check drops
  // the earlier result.
  for (const auto& refusal : refusals) {
    server.reply("rechargeCheck", refusal.dump());
    const auto before = screen->reports.size();
    dao->rechargeCheck(*form("12"));
    waitForReports(before + 1);
    EXPECT_EQ(lastReport(), (RecordingScreen::Report{"fail", refusal}));
    EXPECT_TRUE(dao->dataArr().empty()) << refusal.dump();
  }
  // 12 yuan becomes 1200 fen, and the check carries a different location from the submit.
  EXPECT_EQ(server.requests().back().bodyJSON()["amout"], 1200);
  EXPECT_EQ(server.requests().back().bodyJSON()["location"], "market_paySubmit$value$");

  FakeServer::Reply lost;
  lost.fault = FakeServer::Fault::DisconnectAfterRequest;
  server.reply("rechargeCheck", lost);
  dao->rechargeCheck(*form("30"));
  // Two submits, three refusals and this lost reply make six reports.
  waitForReports(6);
  EXPECT_EQ(lastReport(), (RecordingScreen::Report{"fail", {{"NetError", true}}}));

  // Only whole yuan above zero go out: anything else is refused before
  // anything is sent.
  const auto sent = server.requestCount();
  // The list holds a number too large for 64 bits, zero written in two ways, a negative, a
  // fraction, trailing letters and blank text. "1000001" is a whole number that fits easily and is
  // still refused, so there is an upper limit as well.
  for (const char* money :
       {"999999999999999999999", "1000001", "0", "00", "-5", "12n", "12.5", "abc", "", " "}) {
    SCOPED_TRACE(money);
    const auto before = screen->reports.size();
    dao->rechargeSubmit(*form(money));
    dao->rechargeCheck(*form(money));
    // No wait comes first: both calls must have reported by the time they return.
    ASSERT_EQ(screen->reports.size(), before + 2);
    EXPECT_EQ(lastReport(), (RecordingScreen::Report{"fail", nullptr}));
  }
  // Every earlier exchange had already been waited for, so an unchanged count means that none of
  // the refused amounts reached the server.
  EXPECT_EQ(server.requestCount(), sent);
}

TEST_F(PaymentsTest, TheWalletsBathCardCheckSendsTheCardHolderUnderItsOwnTag) {
  const auto dao = make<WalletRechargeDAO>();
  server.reply("rechargeCheck", R"({"code":"0","tn":"T5","orderId":"BH5"})");
  dao->rechargeCheck(*form("30"));
  waitForReports(1);
  // The fields match those of the recharge order, with 30 yuan as 3000 fen; only the location
  // tells the two checks apart.
  EXPECT_EQ(server.requests()[0].bodyJSON(), json({{"schoolId", 4'294'967'297},
                                                   {"studentId", "2015011234"},
                                                   {"realName", "李明轩"},
                                                   {"amout", 3000},
                                                   {"location", "bath_check$"}}));
  ASSERT_TRUE(dao->result());
  EXPECT_EQ(dao->result()->orderId(), "BH5");
  // Zero is refused on the spot, so the count stays at the one request made above.
  dao->rechargeCheck(*form("0"));
  EXPECT_EQ(lastReport(), (RecordingScreen::Report{"fail", nullptr}));
  EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(PaymentsTest, RechargeCheckSpinsOverTheKeyWindowUntilItsReplyOrItsEnd) {
  // The spinner is looked up on the key window, so there has to be one before the request starts.
  auto window = UIView::make<UIWindow>(UIScreen::mainScreen()->bounds());
  window->makeKeyAndVisible();
  // Looks the spinner up afresh on each call, so the checks see what the window holds at that
  // moment.
  const auto spinner = [&] { return ProgressHUD::HUDForView(window); };
  const auto dao = make<RechargeDAO>();
  FakeServer::Reply held = FakeServer::Reply::json(R"({"code":"0","tn":"T"})");
  // The reply is held back until releaseStalled, which leaves time to see the spinner while the
  // request is under way.
  held.stall = true;
  server.reply("rechargeCheck", held);
  dao->rechargeCheck(*form("20"));
  ASSERT_TRUE(waitForRequests(1));
  ASSERT_TRUE(spinner());
  EXPECT_EQ(spinner()->labelText(), "");
  server.releaseStalled();
  waitForReports(1);
  // The spinner is checked only after the run loop has moved on, not at the moment the report
  // arrives.
  platform::RunLoop::main().advance(1);
  EXPECT_FALSE(spinner()) << "hidden when the exchange ends";

  // A form that goes away mid-call takes its spinner with it.
  server.reply("rechargeCheck", held);
  // The spinner is expected as soon as the call returns, without waiting for the server to see the
  // request.
  dao->rechargeCheck(*form("20"));
  ASSERT_TRUE(spinner());
  // The held reply is never released here, so only the cancel can take the spinner away.
  dao->cancel();
  platform::RunLoop::main().advance(1);
  EXPECT_FALSE(spinner());
}

// The number of lines is the number of dollar signs plus one: "a$$b$" has three signs and gives
// four lines, the last of them empty. Empty input therefore gives one empty line, not an empty
// list.
TEST(RechargeInfoDAO, SplitsAtEveryDollarKeepingEmptyLines) {
  EXPECT_EQ(RechargeInfoDAO::splitLines("a$$b$"), (Lines{"a", "", "b", ""}));
  EXPECT_EQ(RechargeInfoDAO::splitLines("一行"), (Lines{"一行"}));
  EXPECT_EQ(RechargeInfoDAO::splitLines(""), (Lines{""}));
  EXPECT_EQ(RechargeInfoDAO::splitLines("$"), (Lines{"", ""}));
}

TEST_F(PaymentsTest, TextConfigReadsItsTypesTextAndKeepsLinesOnlyOverATransportFailure) {
  const auto dao = make<RechargeInfoDAO>();
  dao->setType(2);
  dao->setPaySubmit("bath_lossTextConfig$value$");
  // The cases share one DAO and run in order. The second must clear the four lines left by the
  // first, although it ends in "finish", because the reply holds only the other type's text.
  struct Case {
    const char* name;
    FakeServer::Reply reply;
    std::string kind;
    Lines lines;
  } cases[] = {
      {"its own text",
       FakeServer::Reply::json(R"({"code":"0","lossReportText":"挂失$$说明$"})"),
       "finish",
       {"挂失", "", "说明", ""}},
      {"only the other type's text",
       FakeServer::Reply::json(R"({"code":"0","rechargeText":"充值说明"})"),
       "finish",
       {}},
      {"refused", FakeServer::Reply::json(R"({"code":"1","lossReportText":"x"})"), "fail", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.reply("getTextConfig", c.reply);
    const auto before = screen->reports.size();
    dao->getTextConfig();
    waitForReports(before + 1);
    EXPECT_EQ(lastReport().kind, c.kind);
    EXPECT_EQ(dao->lines(), c.lines);
  }
  // The type is sent as pin and the configured text as location.
  EXPECT_EQ(server.requests()[0].bodyJSON(),
            json({{"pin", 2}, {"location", "bath_lossTextConfig$value$"}}));
  // A refused text request reports no details, whereas a refused recharge order passes on the
  // whole reply.
  EXPECT_EQ(lastReport().userInfo, nullptr);

  // Type 1 reads rechargeText where type 2 read lossReportText, and the same DAO can be switched
  // between requests.
  dao->setType(1);
  server.reply("getTextConfig", R"({"code":"0","rechargeText":"第一行$第二行"})");
  dao->getTextConfig();
  waitForReports(4);
  EXPECT_EQ(dao->lines(), (Lines{"第一行", "第二行"}));
  FakeServer::Reply lost;
  lost.fault = FakeServer::Fault::DisconnectAfterRequest;
  server.reply("getTextConfig", lost);
  dao->getTextConfig();
  waitForReports(5);
  EXPECT_EQ(lastReport(), (RecordingScreen::Report{"fail", {{"NetError", true}}}));
  EXPECT_EQ(dao->lines(), (Lines{"第一行", "第二行"})) << "kept over a transport failure";
  // A null text in an accepted reply counts as no text, so the lines kept over the lost connection
  // are now cleared.
  server.reply("getTextConfig", R"({"code":"0","rechargeText":null})");
  dao->getTextConfig();
  waitForReports(6);
  EXPECT_EQ(lastReport().kind, "finish");
  EXPECT_TRUE(dao->lines().empty());
}

}  // namespace
}  // namespace payments_test
