// The recharge form: the amount while typing (digits only, 0 empties, above
// 1000 the alert), the 20-unit cap of the form's own fields only, the
// submission's checks in their order, "rechargeCheck" and what follows it
// (the profile completed for missing fields only, the confirmation pushed
// with the same record at once), and a refusal's words.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BathCardFixture.h"
#include "account/UserManager.h"
#include "account/UserModel.h"
#include "bathcard/RechargeDetailViewController.h"
#include "bathcard/RechargeViewController.h"
#include "payments/RechargeModel.h"
#include "platform/foundation/Text.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITextField.h"
#include "ui/TLAdjustableButton.h"
#include "ui/TLPickerInfoView.h"
#include "ui/TLTextField.h"

namespace bath_card_test {
namespace {

// Drives one recharge form, pushed anew for every test, through its fields and its submission,
// then reads the texts it shows and the requests the server recorded. Text typed through the
// driver passes the form's editing rules, while setText goes round them, which is how the tests
// bring in values that typing would not allow. Replies are set before the action that asks for
// them. The logged-in user is shared through UserManager: the form takes its first values from
// that user and may write back to it after an accepted check.
class RechargeFormTest : public BathCardTest {
 protected:
  // The base has to be set up first, as the push relies on it. The form is thus filled in from the
  // user before a test's body runs, and a later change of user leaves the fields as they are.
  void SetUp() override {
    BathCardTest::SetUp();
    push(form);
  }
  // Focus comes first because the driver types into whatever field has it. The assertions end only
  // this helper, not the calling test.
  void typeInto(const std::shared_ptr<UITextField>& field, const char* text) {
    ASSERT_TRUE(field->becomeFirstResponder());
    ASSERT_TRUE(driver.type(text));
  }
  void submit() { form->clickRechageNowAction(); }

  std::shared_ptr<RechargeViewController> form = std::make_shared<RechargeViewController>();
};

TEST_F(RechargeFormTest, TheAmountTakesDigitsOnlyAndStaysWithinOneToAThousand) {
  EXPECT_EQ(form->field_studentNum()->text(), "2016010203") << "prefilled from the user";
  EXPECT_EQ(form->field_name()->text(), "李明");
  const auto& money = form->field_money();
  // A leading 0 is taken out at once, so the next text starts from an empty field.
  typeInto(money, "0");
  EXPECT_EQ(money->text(), "");
  typeInto(money, "12n");
  EXPECT_EQ(money->text(), "12") << "a letter is refused";
  money->setText("");
  // An amount over the limit is replaced by the limit, not cut to fewer digits: 1500 becomes 1000,
  // not 150.
  typeInto(money, "1500");
  EXPECT_EQ(money->text(), "1000");
  auto alert = std::dynamic_pointer_cast<UIAlertController>(navigation->presentedViewController());
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->alertTitle(), "提示");
  EXPECT_EQ(alert->message(), "最大充值金额为1000");
  ASSERT_TRUE(platform::AlertOverlayView::tapButtonInFrontmostOverlayForTesting("好的,我知道了"));
  // Lets the alert's dismissal finish; until then the navigation may still have it as its
  // presented controller. The amount must remain 1000 afterwards.
  platform::RunLoop::main().advance(1);
  EXPECT_FALSE(navigation->presentedViewController());
  EXPECT_EQ(money->text(), "1000");
}

TEST_F(RechargeFormTest, OnlyTheFormsOwnFieldsAreCutAndOnlyWhileTheAmountHoldsOneToAThousand) {
  const auto& name = form->field_name();
  name->setText("");
  // The text is 10 + 10 + 5 = 25 characters of one UTF-16 unit each, five over the cap. With the
  // amount still empty it goes in whole.
  typeInto(name, "一二三四五六七八九十一二三四五六七八九十一二三四五");
  EXPECT_EQ(platform::text::utf16Length(name->text()), 25u) << "no amount: no cap";
  // An amount between 1 and 1000 switches the cap on for the name as well. The same 25 characters
  // now end after the second "十", at 20.
  form->field_money()->setText("50");
  name->setText("");
  typeInto(name, "一二三四五六七八九十一二三四五六七八九十一二三四五");
  EXPECT_EQ(name->text(), "一二三四五六七八九十一二三四五六七八九十");
  EXPECT_EQ(hudText(window), "您的输入已经超过字符限制");

  // A field of a screen pushed over the form is none of its business.
  auto other = std::make_shared<TLSubViewController>();
  push(other);
  auto field = UIView::make<UITextField>(CGRectMake(0, 100, 200, 40));
  other->view()->addSubview(field);
  // The form beneath still holds the amount 50, so its cap is on; this field keeps all 25 units
  // because it isn't one of the form's.
  typeInto(field, "一二三四五六七八九十一二三四五六七八九十一二三四五");
  EXPECT_EQ(platform::text::utf16Length(field->text()), 25u);
}

TEST_F(RechargeFormTest, TheChecksRunInOrderWithTheirWords) {
  struct Case {
    const char* studentNum;
    const char* name;
    const char* money;
    // Each case gets past the checks of the cases before it and stops at the next one. A single
    // space is enough for the student number, since it isn't trimmed to nothing. Nine characters
    // are too many for a name and eight pass, so the fourth case reaches the empty amount. 1001
    // can only get in through setText, as typing would have turned it into 1000.
    const char* refusal;
  } cases[] = {
      {"", "", "", "请输入您的学号或证件号"},
      {" ", "", "", "请填写您的姓名"},
      {"2015011234", "一二三四五六七八九", "50", "您的名字不能超过8个字哦"},
      {"2015011234", "一二三四五六七八", "", "充值金额不能为空"},
      {"2015011234", "李明轩", "1001", "请单次充值的金额不能超过1000哦"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusal);
    form->field_studentNum()->setText(c.studentNum);
    form->field_name()->setText(c.name);
    form->field_money()->setText(c.money);
    submit();
    EXPECT_EQ(lastBox(), c.refusal);
    // Gives the box time to go, so that the next case doesn't read this one's words.
    platform::RunLoop::main().advance(3);
  }
  // None of the five refusals may reach the server.
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(RechargeFormTest, AnAcceptedCheckCompletesOnlyMissingFieldsAndPushesTheSameRecord) {
  struct Case {
    const char* realName;  // the user's before
    const char* studentId;
    bool update;
    const char* realnameTag;
    // A tag of "1" marks the field that was missing and is now being filled in, "0" the one the
    // user already had.
    const char* studentIdTag;
  } cases[] = {
      {"李明", "2016010203", false, "", ""},
      {"", "2016010203", true, "1", "0"},
      {"李明", "", true, "0", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.realName) + "/" + c.studentId);
    auto user = UserManager::sharedUserManager()->currentLoginUser();
    // The user is changed in place while the form stays pushed, so the fields are set again below.
    // They differ from the stored values on purpose: an overwritten profile field would be
    // noticed.
    user->setRealName(std::string(c.realName));
    user->setStudentId(std::string(c.studentId));
    form->field_studentNum()->setText("2015011234");
    form->field_name()->setText("李明轩");
    form->field_money()->setText("50");
    server.reply("rechargeCheck", R"({"code":"0","errorCode":"0","tn":"TN1","orderId":"BH1"})");
    server.reply("updateUserInfo", R"({"code":"0"})");
    const auto before = server.requestCount();
    submit();
    // An update adds one request to the check. Counting from "before" is needed because the
    // server's count runs on over all three cases.
    ASSERT_TRUE(waitForRequests(before + (c.update ? 2 : 1)));
    settle();
    const auto check = sent("rechargeCheck").back().bodyJSON();
    // The amount is sent in hundredths: 50 becomes 5000.
    EXPECT_EQ(check["amout"], 5000);
    EXPECT_EQ(check["location"], "market_paySubmit$value$");
    EXPECT_EQ(check["studentId"], "2015011234");
    EXPECT_EQ(check["realName"], "李明轩");
    EXPECT_EQ(check["schoolId"], 1);
    const auto updates = sent("updateUserInfo");
    if (c.update) {
      ASSERT_FALSE(updates.empty());
      const auto body = updates.back().bodyJSON();
      EXPECT_EQ(body["realnameTag"], c.realnameTag);
      EXPECT_EQ(body["studentIdTag"], c.studentIdTag);
      const auto after = UserManager::sharedUserManager()->currentLoginUser();
      // A value the user had is kept and an empty one is taken from the form. In the second case
      // the empty name becomes "李明轩", while the number stays 2016010203 although the form said
      // 2015011234.
      EXPECT_EQ(after->realName(), std::string(*c.realName ? c.realName : "李明轩"));
      EXPECT_EQ(after->studentId(), std::string(*c.studentId ? c.studentId : "2015011234"));
    }
    auto confirmation = std::dynamic_pointer_cast<RechargeDetailViewController>(top());
    ASSERT_TRUE(confirmation);
    EXPECT_EQ(confirmation->model(), form->model()) << "the same record, not a copy";
    navigation->popViewControllerAnimated(false);
    platform::RunLoop::main().advance(1);
  }
  // Two updates for three cases: this is where the first case, with a complete profile, is shown
  // to have sent none.
  EXPECT_EQ(sent("updateUserInfo").size(), 2u);
}

TEST_F(RechargeFormTest, NoUserNoProfileAndARefusalShowsItsWords) {
  // The number and the name were filled in when the form was pushed, so only the amount is still
  // needed to pass the checks.
  UserManager::sharedUserManager()->setCurrentLoginUser(nullptr);
  form->field_money()->setText("50");
  struct Case {
    const char* reply;  // null: the connection drops
    // The server's words are shown when there are any; empty words and a dropped connection both
    // give the general text. A code of "0" with no errorCode at all must show no box.
    const char* box;
  } cases[] = {
      {R"({"code":"0","errorCode":"5","errorMsg":""})", "充值提交失败"},
      {R"({"code":"1","errorMsg":"该学号未开通洗浴卡"})", "该学号未开通洗浴卡"},
      {nullptr, "充值提交失败"},
      {R"({"code":"0"})", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    if (c.reply) {
      server.reply("rechargeCheck", c.reply);
    } else {
      server.reply("rechargeCheck", dao_replies::dropped());
    }
    const auto before = server.requestCount();
    submit();
    ASSERT_TRUE(waitForRequests(before + 1));
    settle();
    EXPECT_EQ(lastBox(), c.box);
    // The last case expects an empty box, which holds only if the one before it has gone by then.
    platform::RunLoop::main().advance(3);
  }
  EXPECT_TRUE(sent("updateUserInfo").empty()) << "nobody to complete";
  EXPECT_FALSE(UserManager::sharedUserManager()->currentLoginUser());
}

TEST_F(RechargeFormTest, TheCodeBuiltLayoutPicksASchoolStepsByAHundredAndChecksItsOwnViews) {
  // Builds the form's second set of views in code. The fields used so far exist beside them, and
  // showPickerView, adjustBtn and payAction work on the new set.
  form->setupUI();
  server.reply(
      "getSchoolList",
      R"({"code":"0","schoolItems":[{"id":7,"name":"北方大学"},{"id":8,"name":"南方学院"}]})");
  form->showPickerView();
  ASSERT_TRUE(waitForRequests(1));
  settle();
  EXPECT_EQ(sent("getSchoolList").back().bodyJSON()["location"], "bath_schoolList$value$");
  EXPECT_EQ(form->shoolView()->nameField()->text(), "北方大学") << "the first school preselected";
  // Row 1 is the second school, with id 8. The id, not just the name, has to follow the choice, as
  // the check's "schoolId" shows further down.
  form->didSelectRow(*form->shoolPickerView(), 1, 0);
  EXPECT_EQ(form->shoolView()->nameField()->text(), "南方学院");
  form->shoolPickerView()->dismiss(false);

  form->adjustBtn()->addAction();
  EXPECT_EQ(form->moneyView()->text(), "200");
  // Index 10 stands for 1000, so one more step would make 1100. That step is refused and the
  // amount shown stays at the 200 of the step before.
  form->adjustBtn()->setNumIndex(10);
  form->adjustBtn()->addAction();
  EXPECT_EQ(lastBox(), "请单次充值的金额不能超过1000哦");
  EXPECT_EQ(form->moneyView()->text(), "200");
  platform::RunLoop::main().advance(3);

  // The other set of fields was filled in from the user, so this refusal shows that payAction
  // reads the code-built ones. It sends nothing: the next wait is for request 2, the first being
  // the school list.
  form->payAction();
  EXPECT_EQ(lastBox(), "请输入您的学号或证件号") << "the code-built fields, empty";
  platform::RunLoop::main().advance(3);
  form->shoolIDView()->nameField()->setText("2015011234");
  form->nameView()->nameField()->setText("李明轩");
  server.reply("rechargeCheck", R"({"code":"1","errorMsg":"该学号未开通洗浴卡"})");
  form->payAction();
  EXPECT_FALSE(form->payBtn()->isEnabled()) << "off while the check runs";
  ASSERT_TRUE(waitForRequests(2));
  settle();
  EXPECT_TRUE(form->payBtn()->isEnabled());
  const auto check = sent("rechargeCheck").back().bodyJSON();
  EXPECT_EQ(check["schoolId"], 8);
  // 200 in hundredths, from the last amount accepted and not from the refused step.
  EXPECT_EQ(check["amout"], 20000);
  EXPECT_EQ(lastBox(), "该学号未开通洗浴卡");

  form->loadTextInfo();
  ASSERT_TRUE(waitForRequests(3));
  EXPECT_EQ(sent("getTextConfig").back().bodyJSON()["location"], "bath_rechargeTextConfig$value$");
}

}  // namespace
}  // namespace bath_card_test
