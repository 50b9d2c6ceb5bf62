// The UI driver on the manual clock: finding views by what they show,
// tapping through hit testing, typing and clearing, swiping, waiting and shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/driver/UIDriver.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/script/JSContext.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UISwipeGestureRecognizer.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UIViewAnimation.h"
#include "platform/ui/UIWebView.h"
#include "platform/ui/UIWindow.h"
#include "support/UIDriverTestApi.h"
#include "ui/RefreshViews.h"
#include "ui/TLTableView.h"

using platform::RunLoop;
using platform::UIDriver;

namespace {

std::shared_ptr<UILabel> label(CGRect frame, std::string text) {
  auto view = UIView::make<UILabel>(frame);
  view->setText(std::move(text));
  return view;
}

// A button that counts its taps.
struct CountedButton {
  std::shared_ptr<UIButton> button;
  // Shared between this struct and the button's action, so the count can be read here while the
  // button increments it, and copies of the struct see the same number.
  std::shared_ptr<int> taps = std::make_shared<int>(0);
};

CountedButton button(CGRect frame, const std::string& title) {
  CountedButton b{UIButton::buttonWithType(UIButtonType::System)};
  b.button->setFrame(frame);
  b.button->setTitle(title, UIControlState::Normal);
  // The action captures the counter and not the button. A button held by its own action would keep
  // itself alive.
  b.button->addAction(UIControlEvents::TouchUpInside, [taps = b.taps](UIControl&) { ++*taps; });
  return b;
}

// The opaque white fill lets the view serve as a cover for what lies beneath it; tests that want a
// see-through cover change its colour or alpha afterwards.
std::shared_ptr<UIView> plainView(CGRect frame) {
  auto view = UIView::make<UIView>(frame);
  view->setBackgroundColor(UIColor::whiteColor());
  return view;
}

// Gives each test a key window of 375 × 667 points and a driver that is not tied to a window. The
// driver is constructed before SetUp makes the window, so it has to look up the windows when it is
// asked for something.
class UIDriverTest : public testing::Test {
 protected:
  void SetUp() override {
    window_ = UIView::make<UIWindow>(CGRect{{0, 0}, {375, 667}});
    window_->setBackgroundColor(UIColor::whiteColor());
    window_->makeKeyAndVisible();
  }
  void TearDown() override { window_.reset(); }

  std::shared_ptr<UIWindow> window_;
  UIDriver driver_;
};

TEST_F(UIDriverTest, FindsVisibleViewsByTheTextTheyShow) {
  auto title = label({{0, 0}, {200, 30}}, "课程表");
  auto login = button({{0, 40}, {100, 40}}, "登录");
  auto student = UIView::make<UITextField>(CGRect{{0, 90}, {200, 30}});
  student->setText("2024001");
  auto password = UIView::make<UITextField>(CGRect{{0, 130}, {200, 30}});
  password->setPlaceholder("请输入密码");
  auto secret = UIView::make<UITextField>(CGRect{{0, 170}, {200, 30}});
  secret->setSecureTextEntry(true);
  secret->setText("hunter2");
  auto notes = UIView::make<UITextView>(CGRect{{0, 210}, {200, 60}});
  notes->setText("备注");
  auto avatar = plainView({{0, 280}, {40, 40}});
  avatar->setAccessibilityLabel("头像");
  avatar->setAccessibilityIdentifier("avatar");
  auto greeting = label({{0, 330}, {200, 30}}, "欢迎回来，张三");
  auto hidden = label({{0, 370}, {200, 30}}, "隐藏");
  hidden->setHidden(true);
  auto faded = label({{0, 410}, {200, 30}}, "透明");
  faded->setAlpha(0);
  auto clip = plainView({{0, 450}, {100, 30}});
  // The label inside starts at x 120 while this view is 100 wide, so clipping hides it completely
  // although neither view is hidden.
  clip->setClipsToBounds(true);
  auto clippedAway = label({{120, 0}, {100, 30}}, "看不见");
  clip->addSubview(clippedAway);
  // x 400 lies past the window's width of 375.
  auto offScreen = label({{400, 0}, {100, 30}}, "屏幕外");
  auto pay = label({{0, 490}, {200, 30}}, "支付方式");
  auto payExact = label({{0, 530}, {200, 30}}, "支付");
  // The list's element type is spelled out because the views have different classes, and braces
  // alone would not give them a common one.
  for (const std::shared_ptr<UIView>& v : std::initializer_list<std::shared_ptr<UIView>>{
           title, login.button, student, password, secret, notes, avatar, greeting, hidden, faded,
           clip, offScreen, pay, payExact}) {
    window_->addSubview(v);
  }

  const struct {
    const char* text;
    std::shared_ptr<UIView> expected;
  } cases[] = {
      {"课程表", title},    {"登录", login.button->titleLabel()},  // the frontmost view showing it
      {"2024001", student}, {"请输入密码", password},
      {"hunter2", nullptr},  // secure text shows as dots
      {"备注", notes},      {"头像", avatar},
      {"张三", greeting},  // containing, when nothing shows it whole
      {"支付", payExact},  // whole before containing
      {"隐藏", nullptr},    {"透明", nullptr},
      {"看不见", nullptr},  {"屏幕外", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A null expectation stands for a text that must not be found: hidden, transparent, clipped,
    // off screen, secure or empty.
    EXPECT_EQ(driver_.viewWithText(c.text), c.expected);
  }
  EXPECT_EQ(driver_.viewsWithText("登录").size(), 2u);  // the title label, then the button
  EXPECT_EQ(driver_.viewWithId("avatar"), avatar);
  // Looking up by id follows the same rule as looking up by text: a hidden view is not found.
  avatar->setHidden(true);
  EXPECT_EQ(driver_.viewWithId("avatar"), nullptr);
}

TEST_F(UIDriverTest, TapsReachOnlyWhatAFingerWouldReach) {
  struct Case {
    const char* situation;
    // Runs after the button has been added to the window, so it can cover the button, change it or
    // move it elsewhere.
    std::function<void(UIWindow&, const std::shared_ptr<UIButton>&)> arrange;
    const char* failure;  // empty: the tap lands
  };
  const Case cases[] = {
      {"in the open", [](UIWindow&, const std::shared_ptr<UIButton>&) {}, ""},
      {"under an opaque view",
       [](UIWindow& w, const std::shared_ptr<UIButton>&) {
         w.addSubview(plainView({{0, 0}, {375, 300}}));
       },
       "is covered by UIView"},
      {"under a view that takes no touches",
       [](UIWindow& w, const std::shared_ptr<UIButton>&) {
         // The view lies in front of the button, but it is half transparent and refuses touches,
         // so the button can be both seen and reached through it.
         auto glass = plainView({{0, 0}, {375, 300}});
         glass->setUserInteractionEnabled(false);
         glass->setAlpha(0.5);
         w.addSubview(glass);
       },
       ""},
      {"hidden", [](UIWindow&, const std::shared_ptr<UIButton>& b) { b->setHidden(true); },
       "no visible view shows \u201c\xE7\xA1\xAE\xE5\xAE\x9A\u201d"},
      {"outside its superview's bounds",
       [](UIWindow& w, const std::shared_ptr<UIButton>& b) {
         auto small = UIView::make<UIView>(CGRect{{0, 0}, {50, 50}});
         w.addSubview(small);
         // Adding the button here takes it out of the window's own subviews. At (100, 100) it lies
         // outside its 50 × 50 superview, which does not clip: it is still drawn, but hit testing
         // does not look beyond the superview's bounds.
         small->addSubview(b);
       },
       "where touches do not reach"},
      {"half below the window",
       [](UIWindow&, const std::shared_ptr<UIButton>& b) {
         // The button reaches from y 640 to 700. Its top 27 points still show, but its middle at
         // 670 is past the window's bottom edge at 667.
         b->setFrame({{100, 640}, {80, 60}});
       },
       "is off screen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.situation);
    // Makes a fresh window for each case, so a cover or a moved button from one case does not
    // affect the next. The driver stays the same and must pick up the new window.
    SetUp();
    auto ok = button({{100, 100}, {80, 40}}, "确定");
    window_->addSubview(ok.button);
    c.arrange(*window_, ok.button);
    const auto result = driver_.tap("确定");
    // An empty string begins with its terminating zero, so this branch is taken when a failure is
    // expected.
    if (*c.failure) {
      EXPECT_FALSE(result.ok());
      EXPECT_NE(result.failure.find(c.failure), std::string::npos) << result.failure;
      // A refused tap must send no touch at all, not merely report a failure.
      EXPECT_EQ(*ok.taps, 0);
    } else {
      EXPECT_TRUE(result.ok()) << result.failure;
      EXPECT_EQ(*ok.taps, 1);
    }
  }
}

TEST_F(UIDriverTest, AnIdBeyondTheWindowOrItsClipIsSaidToBe) {
  auto below = plainView({{0, 700}, {375, 44}});
  below->setAccessibilityIdentifier("below");
  auto clip = plainView({{0, 100}, {375, 44}});
  clip->setClipsToBounds(true);
  // Its y of 50 is past the clip's height of 44, yet in the window it would be at 150, well
  // inside. The reason given must therefore be the clipping and not the screen's edge.
  auto clipped = plainView({{0, 50}, {375, 44}});
  clipped->setAccessibilityIdentifier("clipped");
  clip->addSubview(clipped);
  auto hidden = plainView({{0, 700}, {375, 44}});
  hidden->setAccessibilityIdentifier("hidden");
  // This view has the same frame as the one below the window, but being hidden comes first, so it
  // is reported as not visible and not as off screen.
  hidden->setHidden(true);
  for (const auto& v : {below, clip, hidden}) window_->addSubview(v);
  for (const auto& [id, failure] : std::vector<std::pair<std::string, std::string>>{
           {"below", "#below is off screen (at 0,700, outside the window)"},
           {"clipped", "#clipped is scrolled out of view"},
           {"hidden", "no visible view has id #hidden"},
           {"absent", "no visible view has id #absent"}}) {
    SCOPED_TRACE(id);
    const auto result = driver_.tapId(id);
    EXPECT_FALSE(result.ok());
    // Searching backwards from position 0 can match at the start alone, so this checks a prefix
    // and lets the message go on with further detail.
    EXPECT_EQ(result.failure.rfind(failure, 0), 0u) << result.failure;
  }
}

TEST_F(UIDriverTest, ATapOnTextThatTakesNoTouchesReachesTheViewUnderIt) {
  auto cell = plainView({{0, 100}, {375, 44}});
  auto caption = label({{15, 0}, {200, 44}}, "我的订单");
  // Hit testing passes over the caption and finds the cell, its superview. The driver must accept
  // that as a hit on the text it was asked for.
  caption->setUserInteractionEnabled(false);
  cell->addSubview(caption);
  int taps = 0;
  auto tap = std::make_shared<UITapGestureRecognizer>();
  tap->addAction([&taps](UIGestureRecognizer& g) {
    // A recognizer may call its actions for several states; counting at Ended leaves the others
    // out.
    if (g.state() == UIGestureRecognizerState::Ended) ++taps;
  });
  cell->addGestureRecognizer(tap);
  window_->addSubview(cell);
  const auto result = driver_.tap("我的订单");
  ASSERT_TRUE(result) << result.failure;
  RunLoop::main().advance(1);  // past any wait for a second tap
  EXPECT_GE(taps, 1);
}

TEST_F(UIDriverTest, TextThatTakesNoTouchesOverAViewBesideItReachesThatView) {
  // A chat bubble: its background takes the touches, its caption lies on top.
  auto bubble = plainView({{0, 100}, {200, 44}});
  // The background is a sibling of the caption and not its superview, so accepting superviews
  // alone would make this tap fail.
  auto background = plainView({{0, 0}, {200, 44}});
  int taps = 0;
  auto tap = std::make_shared<UITapGestureRecognizer>();
  tap->addAction([&taps](UIGestureRecognizer& g) {
    if (g.state() == UIGestureRecognizerState::Ended) ++taps;
  });
  background->addGestureRecognizer(tap);
  bubble->addSubview(background);
  auto caption = label({{10, 0}, {180, 44}}, "你好");
  caption->setUserInteractionEnabled(false);
  bubble->addSubview(caption);
  window_->addSubview(bubble);
  const auto result = driver_.tap("你好");
  ASSERT_TRUE(result) << result.failure;
  RunLoop::main().advance(1);
  EXPECT_GE(taps, 1);

  // Under a view drawn over it, the caption stays covered.
  window_->addSubview(plainView({{0, 100}, {375, 44}}));
  // The cover was added to the window after the bubble and is not part of it. It would take the
  // touch as well, but it hides the caption, so the tap must be refused.
  const auto covered = driver_.tap("你好");
  EXPECT_NE(covered.failure.find("is covered by"), std::string::npos) << covered.failure;
}

TEST_F(UIDriverTest, TapChoosesTheFirstViewAFingerCanReach) {
  // This button lies entirely under the 100-point-high cover added below, while the one at y 200
  // is clear of it. The tap has to pass over the first match and go on to the second.
  auto covered = button({{0, 0}, {100, 40}}, "确定");
  auto open = button({{0, 200}, {100, 40}}, "确定");
  window_->addSubview(covered.button);
  window_->addSubview(open.button);
  window_->addSubview(plainView({{0, 0}, {375, 100}}));
  ASSERT_TRUE(driver_.tap("确定"));
  EXPECT_EQ(*covered.taps, 0);
  EXPECT_EQ(*open.taps, 1);
  // Here the view itself is given, so no search by text takes place, and the count goes from 1 to
  // 2.
  ASSERT_TRUE(platform::UIDriverTestApi(driver_).tapView(open.button));
  EXPECT_EQ(*open.taps, 2);
}

TEST_F(UIDriverTest, AWindowInFrontCoversTheWindowsBehindIt) {
  auto below = button({{100, 100}, {80, 40}}, "返回");
  window_->addSubview(below.button);
  auto overlay = UIView::make<UIWindow>(CGRect{{0, 0}, {375, 667}});
  // A higher level puts this window in front of the key window. It spans the same 375 × 667, so it
  // takes touches even where it has no button.
  overlay->setWindowLevel(1);
  auto confirm = button({{100, 300}, {80, 40}}, "好的");
  overlay->addSubview(confirm.button);
  overlay->setHidden(false);

  const auto blocked = driver_.tap("返回");
  EXPECT_NE(blocked.failure.find("covered by another window"), std::string::npos)
      << blocked.failure;
  EXPECT_TRUE(driver_.tap("好的"));
  EXPECT_EQ(*confirm.taps, 1);

  // A driver of one window sees that window alone.
  UIDriver only(window_);
  // The driver limited to window_ does not find the overlay's button, yet it still finds the one
  // that the overlay covers.
  EXPECT_EQ(only.viewWithText("好的"), nullptr);
  EXPECT_NE(only.viewWithText("返回"), nullptr);
}

TEST_F(UIDriverTest, APointTapGoesToWhatHitTestingFindsThere) {
  auto save = button({{100, 100}, {80, 40}}, "保存");
  window_->addSubview(save.button);
  // A dimmed mask over everything, with no text and no id: only a point names it.
  auto mask = plainView({{0, 0}, {375, 667}});
  mask->setBackgroundColor(UIColor::colorWithWhite(0, 0.4));
  auto maskTaps = std::make_shared<int>(0);
  // The mask holds the recognizer, so the recognizer gets the mask as a weak pointer; a strong one
  // would let the two keep each other alive.
  mask->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(
      std::weak_ptr<NSObject>(mask), [maskTaps](UIGestureRecognizer& r) {
        if (r.state() == UIGestureRecognizerState::Ended) ++*maskTaps;
      }));
  window_->addSubview(mask);

  // Naming the button by its text is refused because the mask covers it, whereas a tap at a point
  // asks for no particular view and goes to the mask.
  EXPECT_FALSE(driver_.tap("保存"));
  // (140, 120) is the middle of the button: 100 + 80 / 2 and 100 + 40 / 2.
  EXPECT_TRUE(driver_.tapAt({140, 120}));
  EXPECT_EQ(*maskTaps, 1);
  EXPECT_EQ(*save.taps, 0);

  mask->removeFromSuperview();
  // The same point now reaches the button, which shows that the mask alone was in the way.
  EXPECT_TRUE(driver_.tapAt({140, 120}));
  EXPECT_EQ(*save.taps, 1);
  EXPECT_TRUE(driver_.tapAt({10, 10})) << "the window itself takes the touch";
  EXPECT_EQ(*save.taps, 1);

  // The point is the key window's; a window in front of it there gets the touch.
  auto overlay = UIView::make<UIWindow>(CGRect{{0, 0}, {375, 667}});
  overlay->setWindowLevel(1);
  auto confirm = button({{100, 300}, {80, 40}}, "好的");
  overlay->addSubview(confirm.button);
  overlay->setHidden(false);
  // The middle of the overlay's button, 300 + 40 / 2 down.
  EXPECT_TRUE(driver_.tapAt({140, 320}));
  EXPECT_EQ(*confirm.taps, 1);
  // Hides the overlay again, so the refusals below depend on window_ alone.
  overlay->setHidden(true);

  // The window's far edges do not belong to it: y may go up to, but not include, 667. In the last
  // row the point is inside, but the window takes no touches, so hit testing finds nothing there.
  const struct {
    CGPoint point;
    bool interactive;
    const char* failure;
  } refusals[] = {
      {{400, 10}, true, "(400, 10) lies outside the window (375 × 667)"},
      {{10, 667}, true, "(10, 667) lies outside the window (375 × 667)"},
      {{10, 10}, false, "nothing takes touches at (10, 10)"},
  };
  for (const auto& r : refusals) {
    // Set for each row, so switching interaction off for one does not carry over to another.
    window_->setUserInteractionEnabled(r.interactive);
    EXPECT_EQ(driver_.tapAt(r.point).failure, r.failure);
  }
  EXPECT_EQ(*save.taps, 1);
}

// Notes every edit the field asks about, and the return key.
struct RecordingFieldDelegate : UITextFieldDelegate {
  std::optional<bool> shouldChangeCharactersInRange(UITextField&, NSRange range,
                                                    const std::string& replacement) override {
    // Notes the place and the new text as "location:text". The location counts UTF-16 units, and a
    // deletion leaves nothing after the colon.
    edits.push_back(std::to_string(range.location) + ":" + replacement);
    return true;
  }
  std::optional<bool> textFieldShouldReturn(UITextField&) override {
    ++returns;
    return true;
  }
  std::vector<std::string> edits;
  int returns = 0;
};

TEST_F(UIDriverTest, TypingSendsEachCharacterThroughTheDelegate) {
  auto field = UIView::make<UITextField>(CGRect{{0, 100}, {200, 30}});
  auto delegate = std::make_shared<RecordingFieldDelegate>();
  field->setDelegate(delegate);
  window_->addSubview(field);

  // No field is first responder yet, so typing has nowhere to go and must say so.
  const auto refused = driver_.type("x");
  EXPECT_EQ(refused.failure, "nothing has the keyboard");

  ASSERT_TRUE(field->becomeFirstResponder());
  // The final newline acts as the return key: it adds one to returns and is neither put into the
  // text nor asked about as an edit.
  ASSERT_TRUE(driver_.type("学号7\xF0\x9F\x98\x80\n"));  // an emoji is one character, two units
  EXPECT_EQ(field->text(), "学号7\xF0\x9F\x98\x80");
  // The characters before the emoji take one unit each, so it starts at 3. It arrives as a single
  // edit although it is two units long.
  EXPECT_EQ(delegate->edits,
            (std::vector<std::string>{"0:学", "1:号", "2:7", "3:\xF0\x9F\x98\x80"}));
  EXPECT_EQ(delegate->returns, 1);

  // Clearing deletes backwards through the delegate too, whatever the text.
  delegate->edits.clear();
  ASSERT_TRUE(driver_.clearText());
  EXPECT_EQ(field->text(), "");
  // Four characters give four deletions; the emoji goes in one step and is not split into its two
  // halves.
  EXPECT_EQ(delegate->edits.size(), 4u);
  ASSERT_TRUE(driver_.clearText()) << "an empty field is already clear";
  field->resignFirstResponder();
  // An empty field counts as success, but no field at all is a failure, so the two cases stay
  // distinct for the caller.
  EXPECT_EQ(driver_.clearText().failure, "nothing has the keyboard");
}

// Caps a field at `cap` UTF-16 units in one of the two ways the app does:
// refusing an edit that would pass it, or cutting the text back after it.
struct CappingFieldDelegate : UITextFieldDelegate {
  std::optional<bool> shouldChangeCharactersInRange(UITextField& field, NSRange range,
                                                    const std::string& replacement) override {
    edits.push_back(replacement);
    // In the cutting variant the delegate agrees to everything, and the EditingChanged action that
    // the test adds shortens the text afterwards.
    if (!refuses) return true;
    // The length after the edit is the present length, less the units replaced, plus the units
    // inserted. With 7 units and an 8-unit family the result is 15, over the cap of 10, so it is
    // refused; with 2 units it is exactly 10 and allowed.
    return platform::text::utf16Length(field.text()) - range.length +
               platform::text::utf16Length(replacement) <=
           cap;
  }
  std::size_t cap = 10;
  bool refuses = true;
  std::vector<std::string> edits;
};

TEST_F(UIDriverTest, TypingInsertsWholeCharactersSoACapTakesOrRefusesThemWhole) {
  const std::string family = "👨\u200D👩\u200D👧";  // 8 units
  const std::string flag = "🇨🇳";                 // 4 units
  const std::string thumb = "👍🏽";          // 4 units
  // Each of these characters is one UTF-16 unit, so ones(n) has a length of exactly n and sets how
  // much room is left under the cap.
  auto ones = [](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "一";
    return text;
  };
  struct Case {
    std::string before, character;
    bool fits;
  };
  // Each character is tried once where it would pass the cap and once where it just fits. The flag
  // gives 8 + 4 = 12 and 6 + 4 = 10; the letter e with its combining accent is two units and gives
  // 9 + 2 = 11 and 8 + 2 = 10.
  const Case cases[] = {
      {ones(7), family, false},    {ones(2), family, true},    {ones(8), flag, false},
      {ones(6), flag, true},       {ones(7), thumb, false},    {ones(6), thumb, true},
      {ones(9), "e\u0301", false}, {ones(8), "e\u0301", true},
  };
  // Both ways of capping must leave the same text, so the same cases run through each.
  for (const bool refuses : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE((refuses ? "refused: " : "cut: ") + c.before + c.character);
      auto field = UIView::make<UITextField>(CGRect{{0, 100}, {200, 30}});
      auto delegate = std::make_shared<CappingFieldDelegate>();
      delegate->refuses = refuses;
      field->setDelegate(delegate);
      field->addAction(UIControlEvents::EditingChanged, [cap = delegate->cap](UIControl& control) {
        auto& edited = dynamic_cast<UITextField&>(control);
        // The text is set again only when there is something to cut. In the refusing variant it
        // does not grow past the cap, so this leaves it alone.
        if (auto cut = platform::text::cutToCap(edited.text(), cap)) edited.setText(*cut);
      });
      window_->addSubview(field);
      ASSERT_TRUE(field->becomeFirstResponder());
      ASSERT_TRUE(driver_.type(c.before + c.character));
      // A character that does not fit must be missing altogether. Half a flag or a family without
      // one member would show up here as a different text.
      EXPECT_EQ(field->text(), c.fits ? c.before + c.character : c.before);
      ASSERT_FALSE(delegate->edits.empty());
      // The last edit holds the whole character, so it was offered to the delegate once and not
      // piece by piece.
      EXPECT_EQ(delegate->edits.back(), c.character) << "one keystroke";
      // Takes the field away so that the next case, which uses the same frame, starts with an
      // empty field of its own.
      field->removeFromSuperview();
    }
  }
}

TEST_F(UIDriverTest, SwipesCrossTheNamedViewOrTheWindow) {
  auto card = plainView({{20, 100}, {335, 120}});
  card->setAccessibilityIdentifier("card");
  std::vector<std::string> seen;
  for (auto direction :
       {UISwipeGestureRecognizerDirection::Left, UISwipeGestureRecognizerDirection::Right}) {
    // Each direction has a recognizer of its own, and both sit on the same card, so the order in
    // seen shows that each swipe was recognized by the right one.
    auto swipe = std::make_shared<UISwipeGestureRecognizer>();
    swipe->setDirection(direction);
    const char* name = direction == UISwipeGestureRecognizerDirection::Left ? "left" : "right";
    // name points to a string literal and can be copied into the action; seen is captured by
    // reference and outlives both swipes.
    swipe->addAction([&seen, name](UIGestureRecognizer& g) {
      if (g.state() == UIGestureRecognizerState::Ended) seen.push_back(name);
    });
    card->addGestureRecognizer(swipe);
  }
  window_->addSubview(card);
  ASSERT_TRUE(driver_.swipe(UIDriver::Direction::Left, "card"));
  ASSERT_TRUE(driver_.swipe(UIDriver::Direction::Right, "card"));
  EXPECT_EQ(seen, (std::vector<std::string>{"left", "right"}));
  EXPECT_EQ(driver_.swipe(UIDriver::Direction::Left, "nothing").failure,
            "no visible view has id #nothing");

  card->removeFromSuperview();
  auto list = UIView::make<UIScrollView>(CGRect{{0, 0}, {375, 667}});
  // The content is 3000 high in a view of 667, which leaves 2333 points to scroll, far more than
  // the 200 asked for below.
  list->setContentSize({375, 3000});
  window_->addSubview(list);
  // Without an id the swipe crosses the window. The finger moves up, so the content follows it and
  // the offset grows.
  ASSERT_TRUE(driver_.swipe(UIDriver::Direction::Up));
  ASSERT_TRUE(driver_.settle());  // the content coasts to a stop first
  EXPECT_GT(list->contentOffset().y, 200);
}

TEST_F(UIDriverTest, WaitingAdvancesTheManualClockUpToTheTimeOut) {
  auto status = label({{0, 100}, {200, 30}}, "加载中");
  window_->addSubview(status);
  auto& loop = RunLoop::main();
  // Bound weakly, so the pending call does not keep the label alive if the test ends before it is
  // due.
  loop.schedule(2, platform::weakBind(status, &UILabel::setText, std::string("加载完成")));
  const double start = loop.now();
  ASSERT_TRUE(driver_.waitForText("加载完成", 5));
  EXPECT_GE(loop.now() - start, 2);
  // The text changes after 2 s. The upper bound shows that the wait ends soon after that and does
  // not use up its 5 s.
  EXPECT_LT(loop.now() - start, 2.2);

  const double before = loop.now();
  const auto late = driver_.waitForText("永远不会", 1.5);
  EXPECT_EQ(late.failure, "\u201c永远不会\u201d did not show within 1.5 s");
  // The clock must stop exactly at the time-out, so the last step may not run past it.
  EXPECT_DOUBLE_EQ(loop.now() - before, 1.5);
}

TEST_F(UIDriverTest, EachStepWaitsForAnimationsToEnd) {
  std::vector<std::string> order;
  auto fade = button({{0, 100}, {100, 40}}, "淡出");
  auto next = button({{0, 200}, {100, 40}}, "下一步");
  fade.button->addAction(UIControlEvents::TouchUpInside, [&order](UIControl&) {
    // The animation changes nothing, but its 0.3 s still count as activity, and its end is noted
    // by the completion block.
    UIViewAnimation::animateWithDuration(
        0.3, [] {}, [&order](bool) { order.push_back("faded"); });
  });
  next.button->addAction(UIControlEvents::TouchUpInside,
                         [&order](UIControl&) { order.push_back("next"); });
  window_->addSubview(fade.button);
  window_->addSubview(next.button);
  ASSERT_TRUE(driver_.tap("淡出"));
  // The tap returns without waiting for the animation it has just started; the wait belongs to the
  // start of the next step.
  EXPECT_TRUE(order.empty());
  // This tap first lets the animation run out, so "faded" is noted before the button is touched.
  // Without that wait the order would be reversed.
  ASSERT_TRUE(driver_.tap("下一步"));
  EXPECT_EQ(order, (std::vector<std::string>{"faded", "next"}));
}

TEST_F(UIDriverTest, SettlingWaitsForWorkFromOtherThreadsAndGivesUpWhenBusyTooLong) {
  auto& loop = RunLoop::main();
  // The probe, the worker and the posted block each hold this flag through a shared pointer, so it
  // lives as long as the last of them, whichever finishes first.
  auto arrived = std::make_shared<std::atomic<bool>>(false);
  const int probe = loop.addBusyProbe([arrived] { return !arrived->load(); });
  // The flag is set by a block posted to the main loop, not by the worker itself. Settling must
  // therefore keep running the loop while it waits, or the block would not get its turn.
  std::thread worker([&loop, arrived] { loop.post([arrived] { arrived->store(true); }); });
  EXPECT_TRUE(driver_.settle());
  EXPECT_TRUE(arrived->load());
  // A std::thread destroyed while still joinable ends the program, so the worker is joined before
  // it goes out of scope.
  worker.join();
  loop.removeBusyProbe(probe);

  // This probe reports busy for ever and has no function to name it, which is why the message
  // below speaks of an activity without a name.
  loop.addBusyProbe([] { return true; });
  driver_.setSettleTimeout(2);
  driver_.setClockStep(0.5);
  // No view shows this text. The failure is still about being busy, so settling comes before the
  // search for the view.
  EXPECT_EQ(driver_.tap("anything").failure,
            "the app stayed busy for 2 s: an activity without a name");
}

// A list scrolled to a new place asks for its new rows, and their pictures,
// when it is next laid out, as before a frame is drawn. Settling lays the
// windows out, so what that layout starts is waited for too.
TEST_F(UIDriverTest, SettlingLaysTheWindowsOutAndWaitsForWhatThatLayoutStarts) {
  struct AskingOnLayout : UIView {
    using UIView::UIView;
    std::shared_ptr<std::atomic<bool>> arrived = std::make_shared<std::atomic<bool>>(false);
    int probe = 0;
    std::thread worker;
    void layoutSubviews() override {
      // Layout may run more than once. The probe's number marks the work as started; starting it
      // again would assign to a thread that is still joinable, which ends the program.
      if (probe) return;
      // Registered before the worker starts, so there is no moment at which work is under way and
      // the loop looks idle. The flag is captured by its own pointer and not through the view.
      probe = RunLoop::main().addBusyProbe([a = arrived] { return !a->load(); });
      worker = std::thread([a = arrived] { RunLoop::main().post([a] { a->store(true); }); });
    }
  };
  auto asking = UIView::make<AskingOnLayout>(CGRect{{0, 0}, {100, 100}});
  window_->addSubview(asking);
  ASSERT_TRUE(driver_.settle());
  // A check that does not stop the test, so the join and the removal of the probe below still
  // happen when it fails.
  EXPECT_NE(asking->probe, 0) << "settled without laying the window out";
  EXPECT_TRUE(asking->arrived->load()) << "settled before what the layout started came back";
  // If no layout ran there is no thread to join, and joining an empty one would throw.
  if (asking->worker.joinable()) asking->worker.join();
  if (asking->probe) RunLoop::main().removeBusyProbe(asking->probe);
}

// A stalled request and a long animation: steps that settle give up naming
// both, while a wait for a text and a shot go on and see the screen.
TEST_F(UIDriverTest, BusyStepsNameWhatKeptThemWhileWaitsAndShotsGoOn) {
  auto& loop = RunLoop::main();
  // The second function supplies the words that a report uses for this activity.
  loop.addBusyProbe([] { return true; }, [] { return std::string("a request to fn in flight"); });
  auto fade = plainView({{0, 0}, {10, 10}});
  window_->addSubview(fade);
  // At 100 s the animation outlasts every wait in this test, so it appears beside the request in
  // the final report.
  UIViewAnimation::animateWithDuration(100, [fade] { fade->setAlpha(0.5); });
  auto status = label({{0, 100}, {200, 30}}, "加载中");
  window_->addSubview(status);
  loop.schedule(1, platform::weakBind(status, &UILabel::setText, std::string("请求超时")));
  driver_.setSettleTimeout(2);
  driver_.setClockStep(0.5);

  const double start = loop.now();
  ASSERT_TRUE(driver_.waitForText("请求超时", 5));
  // The text changes at 1 s and the clock moves in steps of 0.5 s. Had the wait settled first, it
  // would have used the 2 s time-out before it looked.
  EXPECT_LT(loop.now() - start, 1.5) << "a wait does not settle first";

  const auto file = platform::AppFolders::tmp() / "shots" / "busy.png";
  std::string stillBusy;
  const double beforeShot = loop.now();
  // A shot does not fail when the app stays busy: it waits for its own limit, draws what is there,
  // and leaves the reasons in stillBusy.
  ASSERT_TRUE(driver_.shot(file, &stillBusy));
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_DOUBLE_EQ(loop.now() - beforeShot, platform::kShotSettleSeconds);
  EXPECT_NE(stillBusy.find("a request to fn in flight"), std::string::npos) << stillBusy;

  // The animation began when start was read, as the clock has not moved in between. What remains
  // is 100 s less the time passed so far, less the 2 s that the tap below will spend before it
  // gives up and reports.
  const double left = 100 - (loop.now() - start) - 2;
  std::ostringstream expected;
  // The reasons are joined by semicolons, the probe's first and the animation's after it.
  expected << "the app stayed busy for 2 s: a request to fn in flight; a view animation ending in "
           << left << " s";
  EXPECT_EQ(driver_.tap("请求超时").failure, expected.str());
}

// A list still moving keeps steps waiting, and the report names it.
TEST_F(UIDriverTest, AMovingScrollViewNamesItselfWhenBusy) {
  auto list = UIView::make<UIScrollView>(CGRect{{0, 0}, {375, 400}});
  list->setContentSize({375, 2000});
  list->setAccessibilityIdentifier("orders.list");
  window_->addSubview(list);
  // The animated change leaves the list moving when the reasons are read on the next line; the
  // clock has not advanced yet.
  list->setContentOffset({0, 600}, true);
  const auto reasons = RunLoop::main().busyReasons();
  EXPECT_NE(
      std::find(reasons.begin(), reasons.end(), "a scroll view #orders.list moving to an offset"),
      reasons.end());
  EXPECT_TRUE(driver_.settle());
  // Once settled, the list has arrived and no reason may be left behind, or later steps would wait
  // for nothing.
  EXPECT_TRUE(RunLoop::main().busyReasons().empty());
}

// The kit's list loads as a screen opens it: the refresh band slides open,
// a moment later the list asks for its rows, and the rows come in a reply.
// The waits between those steps are part of the load, so a shot settles
// through them; one taken while the reply is awaited says so, and a step
// goes on only once the rows show.
TEST_F(UIDriverTest, AListLoadingItsRowsIsBusyUntilTheyShow) {
  // Plays both the data source and the server's side of a refresh. It starts with no rows, and
  // asking it to refresh just marks a reply as awaited until the test delivers one.
  struct Rows : NSObject, UITableViewDataSource, TLTableViewDelegate {
    std::vector<std::string> rows;
    int asked = 0;
    bool replyAwaited = false;
    int numberOfRowsInSection(UITableView&, int) override { return static_cast<int>(rows.size()); }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                           const NSIndexPath& path) override {
      auto cell = UIView::make<UITableViewCell>(UITableViewCellStyle::Default, "row");
      // at() throws for a row beyond the data, so a list that asks with an outdated count fails
      // loudly.
      cell->textLabel()->setText(rows.at(static_cast<std::size_t>(path.row())));
      return cell;
    }
    std::optional<CGFloat> heightForRowAtIndexPath(TLTableView&, const NSIndexPath&) override {
      return 44;
    }
    bool tableViewRefresh(TLTableView&) override {
      ++asked;
      // Makes the request probe below report busy from this moment until the reply block clears
      // it.
      replyAwaited = true;
      return true;
    }
  };
  auto rows = std::make_shared<Rows>();
  auto list = TLTableView::create({{0, 64}, {375, 603}});
  list->setDataSource(rows);
  list->setActionDelegate(rows);
  window_->addSubview(list);
  auto& loop = RunLoop::main();
  const int request = loop.addBusyProbe([rows] { return rows->replyAwaited; },
                                        [] { return std::string("a request for the rows"); });
  // Settles the newly added list first, so the reasons read further down come from the refresh and
  // not from its first layout.
  ASSERT_TRUE(driver_.settle());

  list->pullingDowntoRefresh();
  const auto reasons = loop.busyReasons();
  EXPECT_NE(std::find(reasons.begin(), reasons.end(), "a list opening its refresh band in 0.25 s"),
            reasons.end())
      << testing::PrintToString(reasons);

  std::string stillBusy;
  // The reply is sent only after this shot, so the shot cannot become idle. It carries on past its
  // limit and names the request it was still waiting for.
  ASSERT_TRUE(driver_.shot(platform::AppFolders::tmp() / "shots" / "loading.png", &stillBusy));
  EXPECT_EQ(rows->asked, 1) << "the shot waited through the band and the moment after it";
  EXPECT_NE(stillBusy.find("a request for the rows"), std::string::npos) << stillBusy;
  EXPECT_TRUE(driver_.viewWithText(RefreshTopView::kLoadingText)) << "the band is open";

  // Captures the list weakly, so the block does not keep it alive. The rows are filled in before
  // reloadData, which reads their number, and the load is declared finished last, which lets the
  // band close.
  loop.post([rows, weak = std::weak_ptr<TLTableView>(list)] {
    rows->replyAwaited = false;
    rows->rows = {"第一行", "第二行"};
    if (auto shown = weak.lock()) {
      shown->reloadData();
      shown->didFinishLoadData();
    }
  });
  ASSERT_TRUE(driver_.settle());
  // Settling covered both the reply and the closing of the band, so no separate wait is needed
  // before looking.
  EXPECT_TRUE(driver_.viewWithText("第二行"));
  EXPECT_FALSE(driver_.viewWithText(RefreshTopView::kLoadingText)) << "the band has closed";
  loop.removeBusyProbe(request);
}

TEST_F(UIDriverTest, ShotsDrawEveryShownWindowAtTheScreenScale) {
  auto red = plainView({{0, 0}, {100, 100}});
  red->setBackgroundColor(UIColor::redColor());
  window_->addSubview(red);
  // Covers the bottom 100 points of the screen, from y 567 to 667, in front of the white window.
  auto overlay = UIView::make<UIWindow>(CGRect{{0, 567}, {375, 100}});
  overlay->setBackgroundColor(UIColor::blueColor());
  overlay->setWindowLevel(1);
  overlay->setHidden(false);

  const auto file = platform::AppFolders::tmp() / "shots" / "home.png";
  ASSERT_TRUE(driver_.shot(file));
  std::string bytes;
  ASSERT_TRUE(platform::readFile(file, bytes));
  auto image = UIImage::imageWithData(bytes);
  ASSERT_TRUE(image);
  // The screen's scale is 2: 375 × 2 = 750 pixels across and 667 × 2 = 1334 down.
  EXPECT_EQ(image->pixelWidth(), 750);
  EXPECT_EQ(image->pixelHeight(), 1334);
  auto pixel = [&](int x, int y) {
    // Rows follow one another without gaps, 750 pixels of four bytes each. The three values
    // returned leave out alpha.
    const std::size_t i = (static_cast<std::size_t>(y) * 750 + x) * 4;
    return std::vector<int>(image->pixels().begin() + i, image->pixels().begin() + i + 3);
  };
  // Halving the pixels gives points: (5, 5) lies in the red square, (200, 200) in the bare window,
  // and (200, 650) in the overlay, which must be drawn at its own place and on top.
  EXPECT_EQ(pixel(10, 10), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(pixel(400, 400), (std::vector<int>{255, 255, 255}));
  EXPECT_EQ(pixel(400, 1300), (std::vector<int>{0, 0, 255}));
}

// Notes what the application tells it.
struct RecordingAppDelegate : UIApplicationDelegate {
  void applicationDidEnterBackground(UIApplication&) override { seen.push_back("background"); }
  void applicationWillEnterForeground(UIApplication&) override { seen.push_back("foreground"); }
  void didReceiveRemoteNotification(UIApplication&, const nlohmann::json& info) override {
    seen.push_back("push " + info.dump());
  }
  bool openURL(UIApplication&, const std::string& url, const std::string&,
               const nlohmann::json&) override {
    seen.push_back("open " + url);
    return true;
  }
  std::vector<std::string> seen;
};

TEST_F(UIDriverTest, DrivesTheApplicationsLifeCycleAndMessages) {
  auto delegate = std::make_shared<RecordingAppDelegate>();
  auto app = UIApplication::sharedApplication();
  app->setDelegate(delegate);
  app->launchWithOptions(nlohmann::json::object());
  ASSERT_TRUE(driver_.enterBackground());
  EXPECT_EQ(app->applicationState(), UIApplicationState::Background);
  ASSERT_TRUE(driver_.enterForeground());
  EXPECT_EQ(app->applicationState(), UIApplicationState::Active);
  // The text is parsed before it reaches the delegate, which gets a JSON object and writes it out
  // again for the comparison.
  ASSERT_TRUE(driver_.deliverRemoteNotification(R"({"aps":{"alert":"新消息"}})"));
  ASSERT_TRUE(driver_.openURL("talvenor://pay?result=ok"));
  // "[1]" is valid JSON but not an object. It is refused before the delegate hears of it, so the
  // list checked next has no entry for it.
  EXPECT_EQ(driver_.deliverRemoteNotification("[1]").failure,
            "the notification is not a JSON object");
  EXPECT_EQ(delegate->seen, (std::vector<std::string>{"background", "foreground",
                                                      R"(push {"aps":{"alert":"新消息"}})",
                                                      "open talvenor://pay?result=ok"}));
}

}  // namespace

TEST_F(UIDriverTest, ItReachesTextsInsideABundledWebPage) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("talvenor-driver-web-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  {
    // The braces end the stream's life here, which writes the page out completely before the web
    // view reads it.
    std::ofstream page(folder / "page.html");
    // The first paragraph is 300 high, so the box that counts clicks lies from 300 to 340 on the
    // page. The 900-high spacer puts the last text past 1240, far below what a 500-high view
    // shows.
    page << "<body style='margin:0'><p style='margin:0;height:300px'>上面的说明</p>"
            "<div onclick='taps++' style='height:40px;background:#ffd54f'>点我一下</div>"
            "<div style='height:900px'></div><p>底部文字</p>"
            "<script>var taps = 0;</script></body>";
  }
  const char* previous = std::getenv("TALVENOR_RESOURCES");
  // Copied before setenv, which may invalidate the pointer. Afterwards previous is merely tested
  // for null, to tell an unset variable from an empty one.
  const std::string saved = previous ? previous : "";
  ::setenv("TALVENOR_RESOURCES", folder.c_str(), 1);

  auto web = UIView::make<UIWebView>(CGRectMake(0, 100, 375, 500));
  window_->addSubview(web);
  web->loadRequest("file://" + (folder / "page.html").string());
  EXPECT_TRUE(driver_.waitForText("点我一下", 1));
  // The elements of a page are not views, so the view returned for a text inside it is the web
  // view itself.
  EXPECT_EQ(driver_.viewWithText("说明"), web) << "a part of a page's text matches too";
  ASSERT_TRUE(driver_.tap("点我一下"));
  // The counter lives in the page's own script, so a value of 1 proves that the tap went through
  // to the element's click handler.
  EXPECT_EQ(web->javaScriptContext()->evaluateScript("taps").toJSON(), 1);

  // A text scrolled out of the web view's sight cannot be tapped.
  const auto refused = driver_.tap("底部文字");
  // The text is part of the page but below the visible 500 points, and tapping does not scroll to
  // it; the message says why it was refused.
  EXPECT_NE(refused.failure.find("outside the part of its page in view"), std::string::npos)
      << refused.failure;
  // Covered by another view, the page's element is not reached either.
  window_->addSubview(plainView(CGRectMake(0, 380, 375, 80)));
  // In the window the box lies from y 400 to 440, being 300 down a web view that starts at 100.
  // The cover from 380 to 460 hides all of it.
  EXPECT_FALSE(driver_.tap("点我一下"));
  EXPECT_EQ(web->javaScriptContext()->evaluateScript("taps").toJSON(), 1);

  // Puts the variable back as it was, removing it if it was not set, so other tests do not look
  // for resources in the folder deleted below.
  if (previous) {
    ::setenv("TALVENOR_RESOURCES", saved.c_str(), 1);
  } else {
    ::unsetenv("TALVENOR_RESOURCES");
  }
  std::filesystem::remove_all(folder);
}
