// The payment requests against the fake server: what each sends (passwords
// only ever as hashes), how each judges the replies, and what it does with
// a value missing or the transport failing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PaymentsFixture.h"
#include "payments/FindPayPasswordDAO.h"
#include "payments/GetPasswordDAO.h"
#include "payments/GetTicketSuccessDAO.h"
#include "payments/OnlinePayDAO.h"
#include "payments/RechargeQueryDAO.h"
#include "payments/SetPasswordDao.h"
#include "payments/SetPayPwdDAO.h"
#include "payments/SubmitItemOrderDAO.h"
#include "payments/UpdatePayPasswordDAO.h"

namespace payments_test {
namespace {

// Calls the payment request objects directly, without their pages, and checks the JSON each sends
// and whether it reports finish or fail to the recording screen. Most tests give walk a table of
// named replies, each with the report it must lead to, and a closure that starts the call.
// Requests and reports pile up within a test, so later steps count from a size noted earlier. The
// constant here is the hash expected for the password 123456, used both as a result and as a
// ready-made input.
constexpr const char* kHash123456 = "E10ADC3949BA59ABBE56E057F20F883E";

using dao_replies::body;
using dao_replies::dropped;
// What most requests hand on when the transport fails. Setting the first password and checking a
// password report null instead, so their tables don't use it.
const json kNetError = {{"NetError", true}};

class PaymentRequestsTest : public PaymentsTest {};

// Covers the whole body of a wallet payment. The comparison is of complete JSON objects, so an
// added, missing or renamed field fails as surely as a wrong value.
TEST_F(PaymentRequestsTest, WalletPaymentSendsTheHashAndWholeYuanAndKeepsNoDigits) {
  const auto dao = make<SubmitItemOrderDAO>();
  dao->setOrderId("BH100001");
  dao->setPayType("1");
  dao->setTradeType("2");
  dao->setPaySubmit("bath_submitOrder$value$");
  dao->setPayPassword("123456");
  // The hash is there as soon as the password is set, before anything is sent.
  EXPECT_EQ(dao->payPasswordHash(), kHash123456);

  // The amount is cut to whole yuan, not rounded: 12.50 travels as 12 and 0.80 as 0. Text that is
  // no number also becomes 0, and the request still goes out.
  struct AmountCase {
    const char* money;
    long long amount;
  } amounts[] = {{"12.50", 12}, {"0.80", 0}, {"abc", 0}, {"50", 50}};
  for (const auto& a : amounts) {
    dao->setMoney(a.money);
    server.reply("submitItemOrder", R"({"code":"0","errorMsg":""})");
    // Noted before the call, so the wait below is for this round's report and not for one left by
    // an earlier amount.
    const auto before = screen->reports.size();
    dao->submitItemOrderDao();
    waitForReports(before + 1);
    EXPECT_EQ(server.requests().back().bodyJSON(), json({{"orderId", "BH100001"},
                                                         {"amount", a.amount},
                                                         {"payType", "1"},
                                                         {"tradeType", "2"},
                                                         {"location", "bath_submitOrder$value$"},
                                                         {"payPassword", kHash123456}}))
        << a.money;
  }
  // Asked after the loop, so one check covers the sends of all four amounts.
  EXPECT_FALSE(anywhere("123456")) << "the plain digits travel or are logged";

  // A location tag never set travels as "(null)".
  const auto fresh = make<SubmitItemOrderDAO>();
  fresh->setOrderId("BH1");
  fresh->setTradeType("7");
  fresh->setPayPassword("654321");
  server.reply("submitItemOrder", R"({"code":"0"})");
  fresh->submitItemOrderDao();
  // The size is read after the call has started, which works because the report of a request that
  // is sent comes later and not inside the call.
  waitForReports(screen->reports.size() + 1);
  EXPECT_EQ(server.requests().back().bodyJSON()["location"], "(null)");
}

// Only code decides here: "0" finishes even with errorCode "5" and a refusal message, and the
// whole reply is passed on so that the receiver can tell the two apart. A null code is not taken
// for "0" and fails.
TEST_F(PaymentRequestsTest, WalletPaymentFinishesForCodeZeroWhateverItsMessage) {
  const auto dao = make<SubmitItemOrderDAO>();
  dao->setOrderId("BH1");
  dao->setMoney("5");
  dao->setTradeType("2");
  dao->setPayPassword("123456");
  const json refused = {{"code", "0"}, {"errorCode", "5"}, {"errorMsg", "余额不足"}};
  const json other = {{"code", "1"}, {"errorMsg", "余额不足"}};
  walk("submitItemOrder",
       {{"paid", body({{"code", "0"}}), {"finish", {{"code", "0"}}}},
        {"refused with code 0: the manager reads the message", body(refused), {"finish", refused}},
        {"another code", body(other), {"fail", other}},
        {"code null", body({{"code", nullptr}}), {"fail", {{"code", nullptr}}}},
        {"transport failure", dropped(), {"fail", kNetError}}},
       [&] { dao->submitItemOrderDao(); });
}

// Seven calls, each lacking one value its request needs. An empty string counts as missing, as the
// empty password and the empty arguments of setPassword show.
TEST_F(PaymentRequestsTest, MissingValuesSendNothingAndFailAtOnce) {
  const auto noPassword = make<SubmitItemOrderDAO>();
  noPassword->setOrderId("BH1");
  noPassword->setTradeType("2");
  noPassword->setPayPassword("");
  noPassword->submitItemOrderDao();
  const auto noOrder = make<SubmitItemOrderDAO>();
  noOrder->setTradeType("2");
  noOrder->setPayPassword("123456");
  noOrder->submitItemOrderDao();
  const auto noType = make<SubmitItemOrderDAO>();
  noType->setOrderId("BH1");
  noType->setPayPassword("123456");
  noType->submitItemOrderDao();
  make<GetTicketSuccessDAO>()->getTicketSuccess();
  make<SetPasswordDao>()->setPassword("", kHash123456);
  make<SetPasswordDao>()->setPassword("13800138000", "");
  // Both the old password and the first new one are set; the absent repeat alone is enough to stop
  // the request.
  const auto update = make<UpdatePayPasswordDAO>();
  update->setPayPasOld("111111");
  update->setPayPassOne("222222");
  update->updatePayPassword();

  // There is no wait before this, so each failure must be reported before its call returns. The
  // info is null because no reply exists to hand on.
  EXPECT_EQ(screen->reports,
            std::vector<RecordingScreen::Report>(7, RecordingScreen::Report{"fail", nullptr}));
  EXPECT_EQ(server.requestCount(), 0u);
}

// A refusal by code drops the reply and reports null, while a transport failure keeps its NetError
// info, so a receiver can tell them apart.
TEST_F(PaymentRequestsTest, CouponsEarnedFinishWithTheReplyOrFailWithoutInfo) {
  const auto dao = make<GetTicketSuccessDAO>();
  dao->setOrderId("BH7");
  const json earned = {{"code", "0"}, {"ticketItems", json::array({{{"money", 500}}})}};
  walk("getTicketSuccess",
       {{"earned", body(earned), {"finish", earned}},
        {"another code", body({{"code", "1"}}), {"fail", nullptr}},
        {"transport failure", dropped(), {"fail", kNetError}}},
       [&] { dao->getTicketSuccess(); });
  EXPECT_EQ(server.requests().front().bodyJSON(), json({{"orderId", "BH7"}}));
}

// Needs code "0" and no error: a missing or null errorCode counts as paid, 201 fails with the
// whole reply. With code "1" the query fails with null, even though errorCode is 0.
TEST_F(PaymentRequestsTest, StatusQueriesJudgeTheErrorCodeUnderTheirLoadingBox) {
  const auto dao = make<RechargeQueryDAO>();
  dao->setOrderId("BH7");
  dao->setRequestType(2);
  const json unpaid = {{"code", "0"}, {"errorCode", 201}, {"errorMsg", "订单尚未支付"}};
  walk("rechargeQuery",
       {{"paid", body({{"code", "0"}}), {"finish", {{"code", "0"}}}},
        {"errorCode null",
         body({{"code", "0"}, {"errorCode", nullptr}}),
         {"finish", {{"code", "0"}, {"errorCode", nullptr}}}},
        {"not paid yet", body(unpaid), {"fail", unpaid}},
        {"another code", body({{"code", "1"}, {"errorCode", 0}}), {"fail", nullptr}},
        {"transport failure", dropped(), {"fail", kNetError}}},
       [&] { dao->rechargeQuery(); });
  EXPECT_EQ(server.requests().front().bodyJSON(), json({{"orderId", "BH7"}, {"type", 2}}));

  // The box shows while the call is open and is gone when the report comes.
  FakeServer::Reply held = body({{"code", "0"}});
  // Holds the answer back, so the loading box can be looked at while the call is surely still
  // open.
  held.stall = true;
  server.reply("queryWalletRecharge", held);
  const auto before = screen->reports.size();
  dao->walletRechargeRechargeQuery();
  // Five requests came from the table above, and this one makes six.
  ASSERT_TRUE(waitForRequests(6));
  EXPECT_EQ(loadingTexts(*screen->view()), std::vector<std::string>{"查询中..."});
  server.releaseStalled();
  waitForReports(before + 1);
  // Checked as soon as the report is in, so the box has to be taken down no later than that.
  EXPECT_TRUE(loadingTexts(*screen->view()).empty());
  EXPECT_EQ(server.requests().back().functionId, "queryWalletRecharge");

  // Without an order id the parameters go empty.
  const auto bare = make<RechargeQueryDAO>();
  server.reply("rechargeQuery", R"({"code":"0"})");
  bare->rechargeQuery();
  // Two more than before: the wallet query's report and this one.
  waitForReports(before + 2);
  // The type is left out together with the order id. Unlike the coupon request, this one is still
  // sent without an order.
  EXPECT_EQ(server.requests().back().bodyJSON(), json::object());
}

// Both codes must agree: code "0" with errorCode "2" fails just as code "1" does. An absent
// errorCode counts as no error. Refusals carry the whole reply, so the server's message is not
// lost.
TEST_F(PaymentRequestsTest, FirstPasswordIsJudgedSoARefusalIsNeverTakenAsSet) {
  const auto dao = make<SetPasswordDao>();
  const json refused = {{"code", "1"}, {"errorMsg", "设置失败"}};
  const json refusedWithCodeZero = {{"code", "0"}, {"errorCode", "2"}};
  walk("setPayPwd",
       {{"set",
         body({{"code", "0"}, {"errorCode", "0"}}),
         {"finish", {{"code", "0"}, {"errorCode", "0"}}}},
        {"no errorCode", body({{"code", "0"}}), {"finish", {{"code", "0"}}}},
        {"code 1", body(refused), {"fail", refused}},
        {"code 0 with an errorCode", body(refusedWithCodeZero), {"fail", refusedWithCodeZero}},
        {"transport failure", dropped(), {"fail", nullptr}}},
       [&] { dao->setPassword("13800138000", kHash123456); });
  // This request takes a hash its caller has already made and sends it unchanged.
  EXPECT_EQ(server.requests().front().bodyJSON(),
            json({{"pin", "13800138000"}, {"payPwd", kHash123456}}));
}

// Under code "0" the message decides, not an errorCode: empty or null text means changed, and a
// text such as the one for a wrong old password means refused, with the reply passed on.
TEST_F(PaymentRequestsTest, ChangeSendsThreeHashesAndFailsOnAMessage) {
  const auto dao = make<UpdatePayPasswordDAO>();
  dao->setPayPasOld("111111");
  dao->setPayPassOne("222222");
  dao->setPayPassTwo("222222");
  const json wrongOld = {{"code", "0"}, {"errorMsg", "原支付密码错误"}};
  const json other = {{"code", "1"}};
  walk("updatePayPassword",
       {{"changed",
         body({{"code", "0"}, {"errorMsg", ""}}),
         {"finish", {{"code", "0"}, {"errorMsg", ""}}}},
        {"message null",
         body({{"code", "0"}, {"errorMsg", nullptr}}),
         {"finish", {{"code", "0"}, {"errorMsg", nullptr}}}},
        {"wrong old password", body(wrongOld), {"fail", wrongOld}},
        {"another code", body(other), {"fail", other}},
        {"transport failure", dropped(), {"fail", kNetError}}},
       [&] { dao->updatePayPassword(); });
  // This request is given plain digits and hashes them itself. The two new passwords are the same,
  // so their hashes are too. The location is set nowhere in this test; the request adds it on its
  // own.
  EXPECT_EQ(server.requests().front().bodyJSON(),
            json({{"oldPassword", "9614CBB3410972109537A5713F4EB312"},
                  {"newPassword1", "E39249FB2E8EC74FE0BF5CC44F3DF874"},
                  {"newPassword2", "E39249FB2E8EC74FE0BF5CC44F3DF874"},
                  {"location", "changePWD_payPWD$value$"}}));
  EXPECT_FALSE(anywhere("111111") || anywhere("222222"));
}

// For errorCode 100 the reply's "code invalid" is replaced by the client's own text. Other errors
// pass on the message alone, without the codes around it, and report null when there is none.
TEST_F(PaymentRequestsTest, ResetNamesAWrongCodeItselfAndPassesOtherMessagesOn) {
  const auto dao = make<FindPayPasswordDAO>();
  dao->setRandomCode("246810");
  dao->setPasswd(kHash123456);
  walk("resetPayPasswd",
       {{"reset",
         body({{"code", "0"}, {"errorCode", "0"}}),
         {"finish", {{"code", "0"}, {"errorCode", "0"}}}},
        {"wrong code",
         body({{"code", "0"}, {"errorCode", 100}, {"errorMsg", "code invalid"}}),
         {"fail", {{"errorMsg", "验证码错误"}}}},
        {"another error",
         body({{"code", "0"}, {"errorCode", "7"}, {"errorMsg", "已过期"}}),
         {"fail", {{"errorMsg", "已过期"}}}},
        {"another error without a message",
         body({{"code", "0"}, {"errorCode", 7}}),
         {"fail", nullptr}},
        {"another code", body({{"code", "1"}}), {"fail", nullptr}},
        {"transport failure", dropped(), {"fail", kNetError}}},
       [&] { dao->findPayPasswd(); });
  EXPECT_EQ(server.requests().front().bodyJSON(),
            json({{"randomCode", "246810"}, {"passwd", kHash123456}}));
}

// A wrong password arrives as finish with errorCode "4", so whoever receives the report must read
// the reply before treating the password as right.
TEST_F(PaymentRequestsTest, APasswordCheckSendsOnlyTheHashAndTheServerJudgesIt) {
  const auto dao = make<GetPasswordDAO>();
  dao->setPayPassword(kHash123456);
  const json wrong = {{"code", "0"}, {"errorCode", "4"}, {"errorMsg", "支付密码错误"}};
  walk("getPayPwdAction",
       {{"the user's", body({{"code", "0"}}), {"finish", {{"code", "0"}}}},
        {"a wrong one is the server's answer, not a failure", body(wrong), {"finish", wrong}},
        {"transport failure", dropped(), {"fail", nullptr}}},
       [&] { dao->getPassword("13800138000"); });
  EXPECT_EQ(server.requests().front().bodyJSON(),
            json({{"pin", "13800138000"}, {"payPwd", kHash123456}}));
  EXPECT_EQ(dao->payPassword(), kHash123456) << "nothing of the reply is taken as a password";

  // Either value missing, the hash here or the account name in the second call, keeps the request
  // from going out.
  const auto noHash = make<GetPasswordDAO>();
  const auto before = server.requestCount();
  noHash->getPassword("13800138000");
  dao->getPassword("");
  EXPECT_EQ(server.requestCount(), before);
  // Read straight after the calls, so the failure has to be reported before getPassword returns.
  EXPECT_EQ(screen->reports.back(), (RecordingScreen::Report{"fail", nullptr}));
}

// Two levels are judged: the outer code must be "0" and the inner resultCode "0" as well. Success
// hands on only the inner result, here with TN9 in payMessage, while a refusal hands on the whole
// reply, so the two reports differ in shape.
TEST_F(PaymentRequestsTest, ABankCardTradeNumberIsAskedForTheStudentAndAmount) {
  const auto dao = make<OnlinePayDAO>();
  dao->setSchoolId("12");
  dao->setStudentId("2026001");
  dao->setMomeyAmount(10);
  const json result = {{"resultCode", "0"}, {"code", 0}, {"payMessage", "TN9"}};
  const json refusedResult = {{"code", "0"}, {"result", {{"resultCode", "1"}}}};
  walk("gettn",
       {{"a trade number", body({{"code", "0"}, {"result", result}}), {"finish", result}},
        {"the result refused", body(refusedResult), {"fail", refusedResult}},
        {"no result", body({{"code", "0"}}), {"fail", {{"code", "0"}}}},
        {"another code", body({{"code", "1"}}), {"fail", {{"code", "1"}}}},
        {"transport failure", dropped(), {"fail", kNetError}}},
       [&] { dao->getBankCardTnInfo(); });
  // The amount travels as a number and the two ids as strings. The key "amout" is spelled as it is
  // sent.
  EXPECT_EQ(server.requests().front().bodyJSON(),
            json({{"schoolId", "12"}, {"studentId", "2026001"}, {"amout", 10}}));
}

// Calling fetchData here leads to no request and no report, so nothing may wait on this object for
// an answer.
TEST_F(PaymentRequestsTest, TheOldSetPasswordRequestHasNoServerAndNeverGoesOut) {
  const auto dao = make<SetPayPwdDAO>();
  dao->setPayPwd(kHash123456);
  dao->fetchData();
  // Leaves time for a late request or report to turn up before the checks that there is none.
  settle();
  EXPECT_EQ(server.requestCount(), 0u);
  EXPECT_TRUE(screen->reports.empty());
  // The object still counts as loading after the run loop has settled, as no report has ended the
  // call.
  EXPECT_TRUE(dao->loadingData());
}

}  // namespace
}  // namespace payments_test
