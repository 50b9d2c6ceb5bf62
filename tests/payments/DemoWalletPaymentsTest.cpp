// End to end against the in-process demo server: the payment requests need
// a session; a recharge order is paid from the wallet once, with the right
// password only; the explanation texts arrive as lines; the bills page
// newest first, a payment among them.
#include <gtest/gtest.h>

#include <string>

#include "PaymentsFixture.h"
#include "account/UserLoginDAO.h"
#include "account/UserModel.h"
#include "demo-server/DemoServer.h"
#include "net/TLNetwork.h"
#include "payments/GetPasswordDAO.h"
#include "payments/MineTickets.h"
#include "payments/OnlinePayDAO.h"
#include "payments/RechargeDAO.h"
#include "payments/RechargeInfoDAO.h"
#include "payments/RechargeModel.h"
#include "payments/RechargeResultModel.h"
#include "payments/SetPasswordDao.h"
#include "payments/SubmitItemOrderDAO.h"
#include "payments/WalletBill.h"
#include "platform/foundation/Crypto.h"

namespace payments_test {
namespace {

// gtest builds a new fixture object for each test, so each one has its own demoServer. The helpers
// build on one another: logIn opens the session, placeOrder brings a RechargeResultModel, and pay
// copies that order's id and money into the wallet payment. All three send through await.
class DemoWalletPaymentsTest : public PaymentsTest {
 protected:
  void SetUp() override {
    PaymentsTest::SetUp();
    base = demoServer.start();
    ASSERT_FALSE(base.empty());
    // The address is known only after start(), so the settings follow it. If the assertion above
    // fails, gtest skips the test body and still runs TearDown.
    platform::Settings::setForTesting({{platform::Settings::kServerBaseURL, base},
                                       {platform::Settings::kNetworkInterface, "lo"},
                                       {platform::Settings::kDeviceKeyPhrase, "test-phrase-1234"}});
    // The session is static state of TLNetwork and could outlive a test, while the first test
    // relies on starting without one.
    TLNetwork::clearSession();
  }
  void TearDown() override {
    TLNetwork::clearSession();
    PaymentsTest::TearDown();
    demoServer.stop();
  }
  // Sends through `send` and gives the report it brings.
  template <class Send>
  RecordingScreen::Report await(Send send) {
    // Counted before sending, so a report that arrives while send() is still running satisfies the
    // wait too.
    const auto before = screen->reports.size();
    send();
    [&] { waitForReports(before + 1); }();
    return lastReport();
  }
  // Returns whatever result the shared recharge DAO holds after the report. A failed submit is
  // only noted, because ASSERT_ macros cannot be used in a function that returns a value; callers
  // that go on to use the order check the pointer themselves.
  std::shared_ptr<RechargeResultModel> placeOrder(const char* yuan) {
    auto form = RechargeModel::model();
    form->setName("李明轩");
    form->setSchoolId(1);
    form->setStudentId("2015011234");
    form->setMoney(yuan);
    const auto report = await([&] { recharge->rechargeSubmit(*form); });
    EXPECT_EQ(report.kind, "finish") << report.userInfo.dump();
    return recharge->result();
  }
  // The payment DAO is reused, so each field is set again on every call. The digits go in plain
  // here, whereas SetPasswordDao and GetPasswordDAO are given the MD5 hash.
  RecordingScreen::Report pay(const RechargeResultModel& order, const char* digits) {
    payment->setOrderId(order.orderId());
    payment->setMoney(order.money());
    payment->setPayType("1");
    payment->setTradeType("2");
    payment->setPaySubmit("bath_submitOrder$value$");
    payment->setPayPassword(digits);
    return await([&] { payment->submitItemOrderDao(); });
  }

  // A failed assertion leaves only this helper, not the calling test.
  void logIn() {
    auto user = UserModel::model();
    user->setUserName("13800138000");
    user->setPassword(platform::crypto::md5HexUpper("123456"));
    const auto login = make<UserLoginDAO>();
    ASSERT_EQ(await([&] { login->loginWithUser(*user); }).kind, "finish");
  }

  demo::DemoServer demoServer;
  std::string base;
  // Both DAOs are built with the fixture, before SetUp stores the server address, so the address
  // has to be looked up when a request is sent.
  std::shared_ptr<RechargeDAO> recharge = make<RechargeDAO>();
  std::shared_ptr<SubmitItemOrderDAO> payment = make<SubmitItemOrderDAO>();
};

TEST_F(DemoWalletPaymentsTest, AnOrderIsPaidOnceWithTheRightPassword) {
  // Without a session the server asks for a login.
  auto form = RechargeModel::model();
  form->setName("李明轩");
  form->setStudentId("2015011234");
  form->setMoney("20");
  EXPECT_EQ(await([&] { recharge->rechargeSubmit(*form); }).userInfo["code"], "3");

  auto user = UserModel::model();
  user->setUserName("13800138000");
  user->setPassword(platform::crypto::md5HexUpper("123456"));
  const auto login = make<UserLoginDAO>();
  ASSERT_EQ(await([&] { login->loginWithUser(*user); }).kind, "finish");

  const auto order = placeOrder("20");
  ASSERT_TRUE(order);
  // The server answers "20" with two decimals. Placing the order takes nothing from the wallet:
  // 50.00 is the balance before payment.
  EXPECT_EQ(order->money(), "20.00");
  EXPECT_EQ(order->purse_remaining(), "50.00");
  EXPECT_EQ(order->passsword_status(), "0");
  // A missing trade number fails here just as an empty one does.
  EXPECT_FALSE(order->tradeNo().value_or("").empty());

  const auto setter = make<SetPasswordDao>();
  EXPECT_EQ(await([&] {
              setter->setPassword("13800138000", platform::crypto::md5HexUpper("123456"));
            }).kind,
            "finish");

  // A wrong password is still a "finish" report; the refusal shows only in errorMsg, so checking
  // the kind alone would miss it.
  const auto wrong = pay(*order, "654321");
  EXPECT_EQ(wrong.kind, "finish");
  EXPECT_EQ(wrong.userInfo["errorMsg"], "支付密码错误");
  // The same order is tried again, which shows that the refusal left it payable. The balance then
  // goes from 50.00 to 30.00.
  const auto paid = pay(*order, "123456");
  EXPECT_EQ(paid.userInfo["errorMsg"], "");
  EXPECT_EQ(RechargeResultModel::modelWithDic(paid.userInfo)->purse_remaining(), "30.00");
  EXPECT_EQ(pay(*order, "123456").userInfo["errorMsg"], "订单已支付");
  // A second charge for the first order would leave 10.00 here. The new order of 5 is unpaid, so
  // it does not lower the balance either.
  EXPECT_EQ(placeOrder("5")->purse_remaining(), "30.00");
  EXPECT_FALSE(anywhere("123456") || anywhere("654321")) << "no digits in the log";

  const auto texts = make<RechargeInfoDAO>();
  texts->setType(2);
  texts->setPaySubmit("bath_lossTextConfig$value$");
  EXPECT_EQ(await([&] { texts->getTextConfig(); }).kind, "finish");
  ASSERT_FALSE(texts->lines().empty());
  EXPECT_EQ(texts->lines().front(), "挂失说明");
}

// The password check and the bank-card trade number, which no page sends:
// the server judges the hash and never sends one back; a trade number is a
// new unpaid top-up of the amount asked.
TEST_F(DemoWalletPaymentsTest, ThePasswordIsJudgedOnTheServerAndATradeNumberIsANewTopUp) {
  logIn();
  const auto check = make<GetPasswordDAO>();
  // One DAO serves all three checks; each call replaces the hash before asking.
  const auto judged = [&](const char* digits) {
    check->setPayPassword(platform::crypto::md5HexUpper(digits));
    return await([&] { check->getPassword("13800138000"); }).userInfo;
  };
  // With no payment password set yet, even the digits chosen below are answered with a request to
  // set one.
  EXPECT_EQ(judged("123456")["errorMsg"], "请设置您的支付密码");
  const auto setter = make<SetPasswordDao>();
  ASSERT_EQ(await([&] {
              setter->setPassword("13800138000", platform::crypto::md5HexUpper("123456"));
            }).kind,
            "finish");
  EXPECT_EQ(judged("654321")["errorMsg"], "支付密码错误");
  const auto right = judged("123456");
  EXPECT_EQ(right["errorCode"], "0");
  // The whole reply is searched as text, so a hash nested at any depth would be found.
  EXPECT_FALSE(right.dump().find(platform::crypto::md5HexUpper("123456")) != std::string::npos)
      << "the stored hash came back";

  const auto tn = make<OnlinePayDAO>();
  tn->setSchoolId("1");
  tn->setStudentId("2015011234");
  tn->setMomeyAmount(10);
  const auto issued = await([&] { tn->getBankCardTnInfo(); });
  ASSERT_EQ(issued.kind, "finish") << issued.userInfo.dump();
  // A missing payMessage becomes "", so the next assertion covers both an absent and an empty
  // number.
  const std::string tradeNumber = issued.userInfo.value("payMessage", "");
  ASSERT_FALSE(tradeNumber.empty());
  EXPECT_EQ(issued.userInfo["code"], 0);
  EXPECT_TRUE(demoServer.settleOnlinePayment(tradeNumber));
  EXPECT_FALSE(demoServer.settleOnlinePayment(tradeNumber)) << "paid once";
  // An amount of zero gives a "fail" report instead of a trade number.
  tn->setMomeyAmount(0);
  EXPECT_EQ(await([&] { tn->getBankCardTnInfo(); }).kind, "fail");
}

// The password and the payment come before any bill is fetched, because the payment has to be
// among the bills counted below.
TEST_F(DemoWalletPaymentsTest, BillsPageNewestFirstWithAPaymentAmongThem) {
  logIn();
  const auto setter = make<SetPasswordDao>();
  ASSERT_EQ(await([&] {
              setter->setPassword("13800138000", platform::crypto::md5HexUpper("123456"));
            }).kind,
            "finish");
  const auto order = placeOrder("20");
  ASSERT_TRUE(order);
  ASSERT_EQ(pay(*order, "123456").userInfo["errorMsg"], "");

  const auto bills = make<WalletBillDAO>();
  // Recharges: 12 seeded, so a full page and a short one; payments: 12
  // seeded and the one just made, newest first.
  const struct {
    // The second fetch adds what is left after ten: 2 recharges for type 0, 3 payments for type 1.
    int type;
    std::size_t firstPage, all;
  } kinds[] = {{0, 10, 12}, {1, 10, 13}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.type);
    bills->setRequestType(kind.type);
    // The same DAO pages both kinds. The first round ends with hasMore() false, so paging has to
    // start over before the second kind is fetched.
    bills->reloadData();
    ASSERT_EQ(await([&] { bills->fetchData(); }).kind, "finish");
    EXPECT_EQ(bills->listOf(kind.type).size(), kind.firstPage);
    EXPECT_TRUE(bills->hasMore());
    ASSERT_EQ(await([&] { bills->fetchMoreBills(); }).kind, "finish");
    EXPECT_EQ(bills->listOf(kind.type).size(), kind.all);
    EXPECT_FALSE(bills->hasMore());
    // Asking past the last page still brings a report, marked Declined, so await does not hang
    // waiting for one.
    EXPECT_EQ(await([&] { bills->fetchMoreBills(); }).userInfo, json({{"Declined", true}}));
  }
  const auto& newest = *bills->consumeArr().front();
  EXPECT_EQ(newest.order_id(), order->orderId());
  // The amount is in hundredths of a yuan, with a minus for money spent: -2000 becomes "20.00"
  // once the sign is dropped and it is divided by 100.
  EXPECT_EQ(newest.amount(), "-2000");
  EXPECT_EQ(newest.absoluteYuanText(), "20.00");
  EXPECT_EQ(newest.type_name(), "洗浴卡充值");
  EXPECT_EQ(bills->rechargeArr().front()->type_name(), "钱包充值（第三方支付）");

  // The coupons: a full first page, then the rest.
  const auto coupons = make<MineTicketsDAO>();
  const auto first = await([&] { coupons->getMineTicketsDAO(); });
  ASSERT_EQ(first.kind, "finish") << first.userInfo.dump();
  EXPECT_TRUE(coupons->hasMore());
  ASSERT_EQ(await([&] { coupons->fetchMoreCoupons(); }).kind, "finish");
  EXPECT_FALSE(coupons->hasMore());
  // Both pages must be in before this count; deleteArr then holds nine of the twelve.
  EXPECT_EQ(coupons->deleteArr().size() + 3, 12u) << "three of the seeded coupons are used";
}

}  // namespace
}  // namespace payments_test
