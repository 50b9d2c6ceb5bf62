// The drawn keyboard as a user meets it, through the real start-up against
// the demo server, typing only with its keys: the login's account on the
// number pad and the password on the letters' digit page; the bath card
// number, the amount and the payment password on the number pad; the
// registration's phone number on the phone pad; the post editor's title
// with shift, space and the symbol page. On every form on the way the field
// being edited and every button show whole or wholly hidden, never cut by
// the keyboard's edge, and "发布" and "注册" show whole above it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "DemoScriptFixture.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardAvoidingScrollView.h"
#include "platform/ui/KeyboardView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UIWindow.h"

namespace keyboard_script_test {

using platform::Keyboard;
using platform::KeyboardPad;

struct KeyRGB {
  int r, g, b;
};
// The drawn keyboard's background, and its darker function keys.
constexpr KeyRGB kBackground{209, 212, 217};
constexpr KeyRGB kFunctionKey{172, 179, 188};

// The script steps that tap the keys typing `text`, one character a key.
std::string tapsTyping(const std::string& text) {
  std::string steps;
  for (const char c : text) steps += "tap #keyboard.key." + std::string(1, c) + "\n";
  return steps;
}

class KeyboardScriptTest : public DemoPaymentsScriptTest {
 protected:
  KeyboardScriptTest() : DemoPaymentsScriptTest("keyboard") {}

  KeyboardPad pad() {
    auto shown = std::dynamic_pointer_cast<platform::KeyboardView>(Keyboard::shared()->shownView());
    EXPECT_TRUE(shown) << "the keyboard is down";
    return shown ? shown->pad() : KeyboardPad::Letters;
  }

  std::string textOf(const char* id) {
    auto field = std::dynamic_pointer_cast<UITextField>(driver.viewWithId(id));
    return field ? field->text() : "(no field #" + std::string(id) + ")";
  }

  // The colour the screen shows at a point, in points.
  bool shows(CGPoint at, KeyRGB c) {
    const auto image = driver.shot();
    if (!image) return false;
    const int scale = image->pixelWidth() / 375;
    const auto x = static_cast<std::size_t>(at.x * scale);
    const auto y = static_cast<std::size_t>(at.y * scale);
    const auto i = (y * image->pixelWidth() + x) * 4;
    const auto& p = image->pixels();
    auto near = [](int a, int b) { return std::abs(a - b) <= 3; };
    return near(p[i], c.r) && near(p[i + 1], c.g) && near(p[i + 2], c.b);
  }

  // Every visible button (or other control that is no text field) of the
  // key window's forms that the keyboard's top edge cuts in two, by id or
  // class.
  std::vector<std::string> cutByTheKeyboard() {
    std::vector<std::string> cut;
    const auto keyboard = Keyboard::shared();
    if (!keyboard->isVisible()) return cut;
    const CGFloat edge = keyboard->frame().minY();
    const auto window = UIApplication::sharedApplication()->keyWindow();
    if (!window) return cut;
    std::function<void(const std::shared_ptr<UIView>&, bool)> walk =
        [&](const std::shared_ptr<UIView>& view, bool inForm) {
          if (view->isHidden() || view->alpha() < 0.01) return;
          inForm = inForm || std::dynamic_pointer_cast<KeyboardAvoidingScrollView>(view);
          const bool input = std::dynamic_pointer_cast<UITextField>(view) != nullptr;
          if (inForm && !input && std::dynamic_pointer_cast<UIControl>(view) &&
              driver.isVisible(*view)) {
            const CGRect r = view->convertRectToView(view->bounds(), nullptr);
            if (r.minY() < edge && edge < r.maxY()) {
              cut.push_back(view->accessibilityIdentifier().empty()
                                ? typeid(*view).name()
                                : view->accessibilityIdentifier());
            }
          }
          for (const auto& sub : view->subviews()) walk(sub, inForm);
        };
    walk(window, false);
    return cut;
  }

  // Taps each field in turn and checks the keyboard's pad and edge.
  void visitFields(const std::vector<std::pair<const char*, KeyboardPad>>& fields) {
    for (const auto& [id, expected] : fields) {
      SCOPED_TRACE(id);
      ASSERT_EQ(run("tap #" + std::string(id) + "\nadvance 1\n"), "");
      EXPECT_EQ(pad(), expected);
      EXPECT_EQ(cutByTheKeyboard(), std::vector<std::string>{});
      // What the form says it moves out of the keyboard's way shows whole.
      EXPECT_TRUE(wholeAboveTheKeyboard(id));
    }
  }

  // Whether the view with `id` shows whole above the keyboard.
  bool wholeAboveTheKeyboard(const char* id) {
    auto view = driver.viewWithId(id);
    if (!view) return false;
    const CGRect r = view->convertRectToView(view->bounds(), nullptr);
    return r.minY() >= 65 && r.maxY() <= Keyboard::shared()->frame().minY();
  }
};

TEST_F(KeyboardScriptTest, TheLoginTakesItsAccountOnTheNumberPadAndItsPasswordOnTheLetters) {
  ASSERT_EQ(run(R"(
wait "洗浴"
tap "洗浴"
wait "忘记密码"
tap #login.account
advance 1
shot login-number-pad
)"),
            "");
  EXPECT_EQ(Keyboard::shared()->keyboardType(), UIKeyboardType::NumberPad);
  EXPECT_EQ(pad(), KeyboardPad::NumberPad);
  const CGRect k = Keyboard::shared()->frame();
  // The number pad's bottom-left corner is bare; the letters' is "123".
  EXPECT_TRUE(shows({k.minX() + 30, k.maxY() - 20}, kBackground));
  EXPECT_EQ(cutByTheKeyboard(), std::vector<std::string>{});

  // A key too many, then delete.
  ASSERT_EQ(run(tapsTyping("138001380009") + R"(
tap #keyboard.delete
)"),
            "");
  EXPECT_EQ(textOf("login.account"), "13800138000");

  ASSERT_EQ(run(R"(
tap #login.password
advance 1
shot login-letters
tap #keyboard.key.123
)" + tapsTyping("123456") +
                R"(shot login-digit-page
tap #keyboard.return
advance 1
tap #login.submit
wait "洗浴服务"
)"),
            "");
  EXPECT_FALSE(Keyboard::shared()->isVisible()) << "return gave the keyboard up";
  for (const char* shot : {"login-number-pad", "login-letters", "login-digit-page"}) {
    EXPECT_TRUE(std::filesystem::exists(shots / (std::string(shot) + ".png"))) << shot;
  }
}

TEST_F(KeyboardScriptTest, TheCardNumberTheAmountAndThePaymentPasswordAreTypedOnTheNumberPad) {
  ASSERT_EQ(logInFromHome(), "");
  ASSERT_EQ(run(R"(
tap "洗浴"
wait "卡片查询"
tap "卡片查询"
wait "卡片编号如下图红框内所示"
tap #bathQuery.field
advance 1
shot card-number-pad
)" + tapsTyping("2015011234")),
            "");
  EXPECT_EQ(pad(), KeyboardPad::NumberPad);
  EXPECT_EQ(textOf("bathQuery.field"), "2015011234");
  ASSERT_EQ(run(R"steps(
tap #nav.back
advance 1
wait "卡片充值"
tap "卡片充值"
wait "请输入充值金额(1~1000)"
tap #bathRecharge.money
advance 1
)steps" + tapsTyping("20")),
            "");
  EXPECT_EQ(pad(), KeyboardPad::NumberPad);
  EXPECT_EQ(textOf("bathRecharge.money"), "20");
  EXPECT_EQ(cutByTheKeyboard(), std::vector<std::string>{});

  // The sheet takes the focus at once: the number pad under its panel.
  ASSERT_EQ(run(R"(
tap #bathRecharge.submit
wait "确认充值"
tap #bathConfirm.submit
wait "订单提交成功!"
advance 1
tap #bathPay.pay
wait "请设置您的支付密码"
advance 1
shot set-password-number-pad
)"),
            "");
  EXPECT_EQ(pad(), KeyboardPad::NumberPad);
  EXPECT_TRUE(shows({Keyboard::shared()->frame().minX() + 30, 660}, kBackground));
  ASSERT_EQ(run(tapsTyping("147258") + R"(wait "请输入您的支付密码"
advance 1
shot pay-password-number-pad
)" + tapsTyping("147258") +
                R"(wait "支付成功!"
)"),
            "");
  EXPECT_TRUE(server.walletStateForTesting()["passwordSet"].get<bool>());
}

TEST_F(KeyboardScriptTest, PhoneNumbersGoOnThePhonePadAndNoFormLeavesAButtonCut) {
  ASSERT_EQ(run(demo_login::kRegisterFormSteps + R"(tap #register.phone
advance 1
shot register-phone-pad
tap #keyboard.key.+*#
shot register-phone-symbols
tap #keyboard.key.+
tap #keyboard.key.123
)" + tapsTyping("8613912345678") +
                R"(
press #keyboard.delete 0.65
)"),
            "");
  EXPECT_EQ(pad(), KeyboardPad::PhonePad);
  // Down, then after the delay twice more: three digits gone.
  EXPECT_EQ(textOf("register.phone"), "+8613912345");
  visitFields({{"register.password", KeyboardPad::Letters},
               {"register.repeat", KeyboardPad::Letters},
               {"register.code", KeyboardPad::NumberPad},
               {"register.phone", KeyboardPad::PhonePad}});
  EXPECT_TRUE(wholeAboveTheKeyboard("register.submit"));
  ASSERT_EQ(run("shot register-submit-whole\n"), "");

  ASSERT_EQ(run(R"(
tap #nav.back
wait "忘记密码"
tap "忘记密码"
wait "重置密码"
)"),
            "");
  visitFields({{"recovery.phone", KeyboardPad::PhonePad},
               {"recovery.code", KeyboardPad::NumberPad},
               {"recovery.password", KeyboardPad::Letters},
               {"recovery.repeat", KeyboardPad::Letters}});
}

TEST_F(KeyboardScriptTest, ThePostEditorShowsPublishWholeAboveTheKeyboard) {
  ASSERT_EQ(run(R"(
wait "侃吧"
tap "侃吧"
)" + demo_login::kFormSteps +
                R"(wait "食堂二楼新开了麻辣香锅"
tap #posts.write
wait "发布帖子"
)"),
            "");
  visitFields({{"editor.title", KeyboardPad::Letters}});
  EXPECT_TRUE(wholeAboveTheKeyboard("editor.submit"));
  EXPECT_TRUE(wholeAboveTheKeyboard("editor.title"));
  ASSERT_EQ(run(R"(
tap #keyboard.shift
tap #keyboard.key.h
tap #keyboard.key.i
tap #keyboard.space
tap #keyboard.key.123
tap #keyboard.key.@
tap #keyboard.key.ABC
tap #keyboard.key.a
shot editor-title-keys
)"),
            "");
  EXPECT_EQ(textOf("editor.title"), "Hi @a");
  // The letter pad's corner key is "123", darker than the background.
  EXPECT_TRUE(shows({Keyboard::shared()->frame().minX() + 30, 645}, kFunctionKey));
  visitFields({{"editor.content", KeyboardPad::Letters}});
  EXPECT_TRUE(wholeAboveTheKeyboard("editor.submit"));
  ASSERT_EQ(run(R"(
tap #keyboard.key.123
tap #keyboard.key.5
shot editor-content-keys
)"),
            "");
  auto content = std::dynamic_pointer_cast<UITextView>(driver.viewWithId("editor.content"));
  ASSERT_TRUE(content);
  EXPECT_EQ(content->text(), "5");
}

TEST_F(KeyboardScriptTest, TheProfileSecurityFeedbackAndRepairFormsLeaveNoButtonCut) {
  ASSERT_EQ(run(R"(
wait "首页"
tap "我的"
wait "登 录"
)" + demo_login::kFormSteps +
                R"(wait "用户名："
swipe up
advance 1
tap "意见反馈"
wait "提交"
)"),
            "");
  visitFields({{"feedback.text", KeyboardPad::Letters}});
  ASSERT_EQ(run(R"(
tap #nav.back
advance 1
tap "账户安全"
wait "支付密码修改"
tap "支付密码修改"
wait "修改支付密码"
)"),
            "");
  visitFields({{"payPassword.old", KeyboardPad::NumberPad},
               {"payPassword.new", KeyboardPad::NumberPad},
               {"payPassword.repeat", KeyboardPad::NumberPad}});
  ASSERT_EQ(run(R"(
tap #nav.back
advance 1
tap "登陆密码修改"
wait "修改登陆密码"
)"),
            "");
  visitFields({{"changePassword.old", KeyboardPad::Letters},
               {"changePassword.new", KeyboardPad::Letters},
               {"changePassword.repeat", KeyboardPad::Letters}});
  ASSERT_EQ(run(R"(
tap #nav.back
advance 1
tap #nav.back
advance 1
swipe down
advance 1
tap "首页"
wait "宿舍报修"
tap "宿舍报修"
wait "卫生间地漏堵住了，洗澡时积水很深，漫到了门口。"
advance 1
tap #repairs.add
advance 1
)"),
            "");
  visitFields({{"repairs.name", KeyboardPad::Letters},
               {"repairs.phone", KeyboardPad::PhonePad},
               {"repairs.room", KeyboardPad::Letters}});
  ASSERT_EQ(run("shot repairs-room\n"), "");
}

}  // namespace keyboard_script_test
