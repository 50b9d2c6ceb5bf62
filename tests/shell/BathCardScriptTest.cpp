// The bath-card road as a user walks it: the whole start-up against the demo
// server with the session's payment keys, a login through the home grid's
// "洗浴" (the hub), the demo student number queried (the query and its two
// cards), back to the hub and on to the recharge form, 20 yuan submitted
// (the confirmation), confirmed (the payment page), the first payment
// password set and entered (the paid page), back to the hub and the bills,
// whose first row is the new recharge. One shot per screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "DemoScriptFixture.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "bathcard/BathBillCell.h"
#include "platform/ui/UILabel.h"

namespace bath_card_script_test {

class BathCardScriptTest : public DemoPaymentsScriptTest {
 protected:
  BathCardScriptTest() : DemoPaymentsScriptTest("bath-card") {}
  long long balance() const { return server.walletStateForTesting()["balance"].get<long long>(); }
};

TEST_F(BathCardScriptTest, AQueryARechargePaidFromTheWalletAndItsBill) {
  ASSERT_EQ(balance(), 5000);
  ASSERT_EQ(run(R"script(
wait "洗浴"
tap "洗浴"
)script" + demo_login::kFormSteps +
                R"script(wait "洗浴服务"
wait "卡片查询"
advance 2
shot hub
tap "卡片查询"
wait "卡片编号如下图红框内所示"
tap #bathQuery.field
type "2015011234"
shot query
tap #bathQuery.submit
wait "查询结果"
wait "880012346"
advance 3
shot result
tap #nav.back
advance 1
tap #nav.back
wait "卡片充值"
tap "卡片充值"
wait "请输入充值金额(1~1000)"
tap #bathRecharge.money
type "20"
shot form
tap #bathRecharge.submit
wait "确认充值"
wait "20.00元"
shot confirm
tap #bathConfirm.submit
wait "订单提交成功!"
advance 1
shot pay
tap #bathPay.pay
wait "请设置您的支付密码"
shot set-password
type "147258"
wait "请输入您的支付密码"
type "147258"
wait "支付成功!"
wait "支付金额: 20.00元"
advance 2
shot paid
tap #nav.back
wait "充值记录"
tap "充值记录"
wait "洗浴卡充值记录"
wait "￥20.00"
advance 1
shot bills
)script"),
            "");
  EXPECT_EQ(balance(), 5000 - 2000);
  EXPECT_TRUE(server.walletStateForTesting()["passwordSet"].get<bool>());
  // The new bill heads the list, above the twelve the demo began with.
  auto tab = selectedTab();
  ASSERT_TRUE(tab && tab->topViewController());
  EXPECT_TRUE(talvenor::isScreen(*tab->topViewController(), talvenor::screen::kBillViewController));
  const auto first = std::dynamic_pointer_cast<BathBillCell>(driver.viewWithId("bathBills.row.0"));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->lab_money()->text(), "￥20.00");
  EXPECT_EQ(first->lab_studentNum()->text(), "学号: 2015011234");
  for (const char* shot : {"hub.png", "query.png", "result.png", "form.png", "confirm.png",
                           "pay.png", "set-password.png", "paid.png", "bills.png"}) {
    EXPECT_TRUE(std::filesystem::exists(shots / shot)) << shot;
  }
}

}  // namespace bath_card_script_test
