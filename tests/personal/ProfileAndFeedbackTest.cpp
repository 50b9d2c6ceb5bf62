// "个人信息" and the feedback form: the profile's limits and what a save
// carries, the gender boxes, the first dormitory on arrival and the saved
// profile coming back at the next login; the feedback's 500-unit cut (never
// through a character), its failure text, and the refund-reason mode.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "account/SchoolView.h"
#include "demo-server/DemoServer.h"
#include "ordering/OrderRecords.h"
#include "personal/FeedBackViewController.h"
#include "personal/UserInfoViewController.h"
#include "platform/foundation/Text.h"
#include "platform/ui/UIAlertView.h"
#include "security/SecurityFixture.h"
#include "ui/TLCheckBox.h"
#include "ui/TLPlaceholderTextView.h"
#include "ui/TLTextField.h"

namespace profile_feedback_test {

using json = nlohmann::json;
using security_test::RunLoop;

// The tests fill in the profile or feedback form, call its submit action and examine the box
// shown, the request body and whether the form left the screen. Most replies are scripted one by
// one on the fake server, while the round trip of a saved profile uses the demo server, which
// keeps data between logins. Waiting for a request shows what was sent; a further wait is needed
// before reading what the reply changed.
class ProfileFeedbackTest : public security_test::SecurityTest {
 protected:
  void SetUp() override {
    SecurityTest::SetUp();
    remember("13800138000", platform::crypto::md5HexUpper("123456"));
  }
  // The user is made current before the screen is pushed, so the form can start from these values.
  // Gender 0 leaves both boxes unchecked.
  std::shared_ptr<UserInfoViewController> profileWith(std::int64_t gender) {
    auto user = typedUser("13800138000", "x");
    user->setRealName("李明轩");
    user->setStudentId("2015011234");
    user->setGender(gender);
    manager->setCurrentLoginUser(user);
    return push(std::make_shared<UserInfoViewController>());
  }
};

TEST_F(ProfileFeedbackTest, ProfileLimitsCountUnitsAndASaveCarriesItsPairs) {
  auto screen = profileWith(0);
  EXPECT_FALSE(screen->manCheckBox()->checked());
  EXPECT_FALSE(screen->womenCheckBox()->checked());
  struct Case {
    std::shared_ptr<TLTextField> field;
    std::size_t limit;
    const char* refusal;
  };
  // The limits count characters like "字" as one unit each. Eight of them take 24 bytes in UTF-8
  // and must still pass as a name, so counting bytes would refuse valid input.
  const Case cases[] = {
      {screen->realNameField(), 8, UserInfoViewController::kNameTooLong},
      {screen->nickNameField(), 10, UserInfoViewController::kNickTooLong},
      {screen->weixinField(), 20, UserInfoViewController::kWeixinTooLong},
      {screen->qqField(), 15, UserInfoViewController::kQqTooLong},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusal);
    const std::string kept = c.field->text();
    std::string longest;
    for (std::size_t i = 0; i < c.limit; ++i) longest += "字";
    // One unit over the limit comes first: nine for the real name, which must be refused on the
    // page without a request.
    c.field->setText(longest + "字");
    // Three seconds let the box of the previous case go, so the text read below belongs to this
    // submission.
    RunLoop::main().advance(3);
    const auto before = server.requestCount();
    screen->submitAction();
    EXPECT_EQ(lastBox(*screen->view()), c.refusal);
    // The settle gives a request that should not exist time to reach the server before the count
    // is compared.
    settle();
    EXPECT_EQ(server.requestCount(), before);
    c.field->setText(longest);
    // The server refuses the save on purpose. A successful save leaves the screen, and the next
    // case still needs the form.
    server.reply("updateUserInfo", R"({"code":"1","errorMsg":"稍后再试"})");
    screen->submitAction();
    ASSERT_TRUE(waitForRequests(before + 1));
    // The old text goes back so that each case has only one field at its limit.
    c.field->setText(kept);
  }
  // An empty room and empty messenger accounts go with "1"; no dormitory and
  // no gender with "0".
  screen->realNameField()->setText("李明轩");
  screen->nickNameField()->setText("");
  // This is the body of the loop's last save, in which QQ held fifteen characters. The WeChat
  // field was already restored to empty, which is why its tag is the one examined here.
  const auto body = server.requests().back().bodyJSON();
  EXPECT_EQ(body.value("roomAddrNoTag", ""), "1");
  EXPECT_EQ(body.value("weixinTag", ""), "1");
  EXPECT_EQ(body.value("roomAddrTag", ""), "0");
  EXPECT_EQ(body.value("genderTag", ""), "0");
  ASSERT_TRUE(waitFor([&] { return !lastBox(*screen->view()).empty(); }));
  EXPECT_EQ(navigation->topViewController(), screen) << "a refusal keeps the form";

  // The boxes act as one choice.
  screen->checkView(*screen->womenCheckBox(), true);
  screen->womenCheckBox()->setChecked(true);
  EXPECT_FALSE(screen->manCheckBox()->checked());
}

TEST_F(ProfileFeedbackTest, ASavedProfileComesBackAtTheNextLogin) {
  demo::DemoServer demoServer;
  startDemo(demoServer);
  ASSERT_TRUE(logIn("13800138000", "123456"));
  auto screen = push(std::make_shared<UserInfoViewController>());
  EXPECT_TRUE(screen->manCheckBox()->checked());
  screen->showDetail(std::nullopt);
  // The dormitory list comes from the server, so the field is filled some time after the page
  // appears.
  ASSERT_TRUE(waitFor([&] { return screen->dormField()->nameField()->text() == "梅园1号楼"; }))
      << "the first dormitory fills the field on arrival";
  screen->nickNameField()->setText("小轩");
  // An emptied account must be saved as empty; if the form skipped it, the old value would return
  // at the next login.
  screen->qqField()->setText("");
  screen->submitAction();
  // Leaving the screen is the sign of success, as a refused save keeps the form open.
  ASSERT_TRUE(waitFor([&] { return navigation->topViewController() != screen; }));
  // The user in memory changes with the save itself, before any new login.
  EXPECT_EQ(manager->currentLoginUser()->nickName(), "小轩");

  // Logging out drops the user held in memory, so the values read after the next login come from
  // the server.
  manager->logout();
  settle();
  ASSERT_TRUE(logIn("13800138000", "123456"));
  auto user = manager->currentLoginUser();
  EXPECT_EQ(user->nickName(), "小轩");
  EXPECT_EQ(user->roomAddr(), "梅园1号楼");
  // An absent account and an empty one are accepted alike.
  EXPECT_EQ(user->qq().value_or(""), "");
  demoServer.stop();
}

// At the 500-unit limit a thumb with its skin tone, or a ZWJ family, goes
// whole and is never sent as a bare thumb or a lone parent.
TEST_F(ProfileFeedbackTest, TheFeedbacksCapNeverSplitsACharacter) {
  auto form = push(std::make_shared<FeedBackViewController>());
  for (const std::string tail :
       {"\U0001F44D\U0001F3FD", "\U0001F468\u200D\U0001F469\u200D\U0001F467"}) {
    SCOPED_TRACE(tail);
    // The thumb and its skin tone are two surrogate pairs, four units, so the text has 502 and a
    // plain cut at 500 would leave a bare thumb. The family takes eight units, 506 in total, and
    // such a cut would leave one parent. In both cases the text must go back to 498.
    form->textView()->setText(std::string(498, 'a') + tail);
    // The change handler is called by hand, because the text was set from code and not typed.
    form->textViewDidChange(*form->textView());
    EXPECT_EQ(form->textView()->text(), std::string(498, 'a'));
  }
  server.reply("feedbackSubmit", R"({"code":"0"})");
  form->submitAction();
  ASSERT_TRUE(waitForRequests(1));
  // The whole body is compared, so neither a remainder of the character nor an extra key can slip
  // through.
  EXPECT_EQ(server.requests().back().bodyJSON(), (json{{"content", std::string(498, 'a')}}));
}

TEST_F(ProfileFeedbackTest, FeedbackIsCutAt500UnitsAndFailsWithOneText) {
  auto form = push(std::make_shared<FeedBackViewController>());
  // 499 letters and an emoji: the pair the limit would split goes whole.
  const std::string pasted = std::string(499, 'a') + "😀" + std::string(99, 'b');
  // The pasted text has 499 + 2 + 99 = 600 units, and position 500 falls between the two halves of
  // the emoji. The cut therefore lands at 499.
  form->textView()->setText(pasted);
  form->textViewDidChange(*form->textView());
  EXPECT_EQ(form->textView()->text(), std::string(499, 'a'));
  // With plain letters nothing straddles the limit, so exactly 500 remain. Each of the two cuts
  // shows one alert.
  form->textView()->setText(std::string(600, 'c'));
  form->textViewDidChange(*form->textView());
  EXPECT_EQ(form->textView()->text(), std::string(500, 'c'));
  EXPECT_EQ(alertMessages(),
            (std::vector<std::string>{"您的输入已经超过最大字数", "您的输入已经超过最大字数"}));

  server.reply("feedbackSubmit", R"({"code":"2","errorMsg":"服务器的话"})");
  form->submitAction();
  ASSERT_TRUE(waitForRequests(1));
  EXPECT_EQ(server.requests().back().bodyJSON(), (json{{"content", std::string(500, 'c')}}));
  // The server's own message is not shown; the fixed failure text takes its place.
  ASSERT_TRUE(waitFor([&] { return lastBox(*form->view()) == "您的提交失败啦"; }));
  // The text stays in the form after the failure, so the user can send it again.
  EXPECT_EQ(form->textView()->text(), std::string(500, 'c'));
}

TEST_F(ProfileFeedbackTest, TheRefundReasonGoesWithTheOrderOrNotAtAll) {
  auto form = std::make_shared<FeedBackViewController>();
  auto order = MyOrderModel::model();
  order->setDataWithDic({{"orderId", "A100"}});
  order->setTypeId("2");
  // The order and the style are set before the push, so the form already knows it asks for a
  // refund reason when it appears. Style 1 selects that mode.
  form->setModel(order);
  form->setFeedBackStyle(1);
  push(form);
  form->textView()->setText("买错了");
  server.reply("refundGoodsOrder", R"({"code":"0"})");
  form->refundAction();
  ASSERT_TRUE(waitForRequests(1));
  const auto body = server.requests().back().bodyJSON();
  EXPECT_EQ(body.value("orderId", ""), "A100");
  EXPECT_EQ(body.value("typeId", ""), "2");
  EXPECT_EQ(body.value("content", ""), "买错了");
  EXPECT_EQ(body.value("location", ""), "order_refund$value$");
  // An accepted refund closes the form, unlike a refused one without an order.
  ASSERT_TRUE(waitFor([&] { return navigation->topViewController() != form; }));

  auto unnamed = std::make_shared<FeedBackViewController>();
  // This order was never given an id, so the action must stop with a text on the page.
  unnamed->setModel(MyOrderModel::model());
  unnamed->setFeedBackStyle(1);
  push(unnamed);
  unnamed->textView()->setText("买错了");
  unnamed->refundAction();
  EXPECT_EQ(lastBox(*unnamed->view()), FeedBackViewController::kNoOrderText);
  settle();
  // The one request is the first form's refund, so the order without an id sent nothing.
  EXPECT_EQ(server.requestCount(), 1u);
}

}  // namespace profile_feedback_test
