// Text fields and text views: the delegate conversation, user edits versus
// the program's, the input method's composition, and first-responder moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextInputMode.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIWindow.h"

namespace {

// Notes every delegate call, answering as told.
struct FieldDelegate : UITextFieldDelegate {
  // The log is the fixture's own vector, held by reference. Delegates with different names can
  // share it, which shows the order of calls between two fields.
  explicit FieldDelegate(std::string n, std::vector<std::string>& j) : name(std::move(n)), log(j) {}
  std::optional<bool> textFieldShouldBeginEditing(UITextField&) override {
    log.push_back(name + ".shouldBegin");
    return allowBegin;
  }
  void textFieldDidBeginEditing(UITextField&) override { log.push_back(name + ".didBegin"); }
  std::optional<bool> textFieldShouldEndEditing(UITextField&) override {
    log.push_back(name + ".shouldEnd");
    return allowEnd;
  }
  void textFieldDidEndEditing(UITextField&) override { log.push_back(name + ".didEnd"); }
  std::optional<bool> shouldChangeCharactersInRange(UITextField&, NSRange range,
                                                    const std::string& text) override {
    // The range is logged as location and length, so typing "ab" into an empty field gives
    // a.shouldChange(0,0,"ab").
    log.push_back(name + ".shouldChange(" + std::to_string(range.location) + "," +
                  std::to_string(range.length) + ",\"" + text + "\")");
    // Refuses digits, as a name field might.
    return text.find_first_of("0123456789") == std::string::npos;
  }
  std::optional<bool> textFieldShouldClear(UITextField&) override {
    log.push_back(name + ".shouldClear");
    return allowClear;
  }
  std::optional<bool> textFieldShouldReturn(UITextField&) override {
    log.push_back(name + ".shouldReturn");
    return allowReturn;
  }
  std::string name;
  std::vector<std::string>& log;
  // While unset, these return an empty optional, which leaves the decision to the field; most
  // tests begin editing that way.
  std::optional<bool> allowBegin, allowEnd, allowClear, allowReturn;
};

// Observers are registered under an object, and this bare one serves as that object.
struct Observer : NSObject {};

// One field in a key window, with its delegate calls, control events and change notifications all
// written to one log. The tests compare whole logs, so they check the order between the three
// kinds as well as their presence.
class TextInput : public testing::Test {
 protected:
  void SetUp() override {
    window = UIView::make<UIWindow>(CGRectMake(0, 0, 320, 480));
    window->makeKeyAndVisible();
    field = UIView::make<UITextField>(CGRectMake(10, 10, 200, 30));
    window->addSubview(field);
    // The fixture holds the delegate itself, because setDelegate takes a weak pointer, which would
    // not keep it alive.
    delegate = std::make_shared<FieldDelegate>("a", log);
    field->setDelegate(delegate);
    for (auto [event, name] : {std::pair{UIControlEvents::EditingDidBegin, "event.begin"},
                               std::pair{UIControlEvents::EditingChanged, "event.changed"},
                               std::pair{UIControlEvents::EditingDidEnd, "event.end"}}) {
      field->addAction(event, [this, n = std::string(name)](UIControl&) { log.push_back(n); });
    }
    NSNotificationCenter::defaultCenter().addObserver(
        observer, UITextFieldTextDidChangeNotification, [this](const NSNotification& n) {
          EXPECT_EQ(n.object(), field);
          // The text is read at the moment of the notification, so the entry also shows that the
          // change was already made by then.
          log.push_back("notified:" + field->text());
        });
  }
  // The input language is static and some tests switch it, so it is put back for the tests that
  // follow.
  void TearDown() override { UITextInputMode::setCurrentPrimaryLanguage("en-US"); }

  // Hands over the log and leaves it empty, so each check sees only what happened since the last
  // call.
  std::vector<std::string> takeLog() { return std::exchange(log, {}); }

  std::vector<std::string> log;
  std::shared_ptr<UIWindow> window;
  std::shared_ptr<UITextField> field;
  std::shared_ptr<FieldDelegate> delegate;
  std::shared_ptr<Observer> observer = std::make_shared<Observer>();
};

}  // namespace

TEST_F(TextInput, UserEditsAskTheDelegateAndAnnounceThemselvesButSetTextIsSilent) {
  field->insertText("x");  // not editing yet: the keyboard is elsewhere
  EXPECT_EQ(field->text(), "");

  ASSERT_TRUE(field->becomeFirstResponder());
  EXPECT_TRUE(field->isEditing());
  EXPECT_EQ(UIResponder::currentFirstResponder(), field);
  // The delegate is asked, then told, and only then does the control event fire.
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"a.shouldBegin", "a.didBegin", "event.begin"}));

  field->insertText("ab");
  field->insertText("7");  // refused
  EXPECT_EQ(field->text(), "ab");
  // An accepted edit asks first, then fires the event, then notifies. The refused "7" leaves
  // nothing but the question.
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"a.shouldChange(0,0,\"ab\")", "event.changed",
                                                 "notified:ab", "a.shouldChange(2,0,\"7\")"}));

  field->setText("a😀");  // the program's own change
  EXPECT_TRUE(takeLog().empty());
  field->deleteBackward();  // the emoji is two UTF-16 units
  field->deleteBackward();
  field->deleteBackward();  // nothing left to delete
  EXPECT_EQ(field->text(), "");
  // The first delete covers (1,2), the emoji's two units after the "a", and the second covers
  // (0,1). The third finds an empty field and does not even ask the delegate.
  EXPECT_EQ(takeLog(),
            (std::vector<std::string>{"a.shouldChange(1,2,\"\")", "event.changed", "notified:a",
                                      "a.shouldChange(0,1,\"\")", "event.changed", "notified:"}));
}

TEST_F(TextInput, ReturnKeyAsksTheDelegateAndEndsEditingWhenItHasAnExitAction) {
  ASSERT_TRUE(field->becomeFirstResponder());
  int exits = 0;
  // A refusal keeps the field in editing; so does the later yes, as long as no exit action is
  // registered.
  delegate->allowReturn = false;
  field->insertText("\n");
  EXPECT_TRUE(field->isFirstResponder());

  delegate->allowReturn = true;
  field->insertText("\n");  // no exit action: it stays
  EXPECT_TRUE(field->isFirstResponder());
  // Registering this action is the only change since the last return key, so it alone makes the
  // key end editing.
  field->addAction(UIControlEvents::EditingDidEndOnExit, [&](UIControl&) { ++exits; });
  takeLog();
  field->insertText("\n");
  EXPECT_EQ(exits, 1);
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_FALSE(field->isEditing());
  EXPECT_EQ(field->text(), "");  // the line break is no text
  // The line break never reaches shouldChange. The exit action is counted apart, as the fixture
  // does not log that event.
  EXPECT_EQ(takeLog(),
            (std::vector<std::string>{"a.shouldReturn", "a.shouldEnd", "a.didEnd", "event.end"}));
}

TEST_F(TextInput, FocusMovesBetweenFieldsOnlyWhereTheDelegatesAgree) {
  auto other = UIView::make<UITextField>(CGRectMake(10, 50, 200, 30));
  window->addSubview(other);
  // Logging into the same vector under the name "b" lets the test see how the calls of the two
  // fields interleave.
  auto otherDelegate = std::make_shared<FieldDelegate>("b", log);
  other->setDelegate(otherDelegate);
  ASSERT_TRUE(field->becomeFirstResponder());
  takeLog();

  // The field that has the focus can block the move: the other one's request fails, and so does an
  // unforced endEditing on the window.
  delegate->allowEnd = false;
  EXPECT_FALSE(other->becomeFirstResponder());
  EXPECT_TRUE(field->isFirstResponder());
  EXPECT_FALSE(window->endEditing(false));
  EXPECT_TRUE(field->isEditing());
  takeLog();

  delegate->allowEnd = true;
  EXPECT_TRUE(other->becomeFirstResponder());
  // The newcomer is asked first, and the old field is asked and ended before the newcomer begins.
  // There is no event.begin at the end, because only the fixture's field has logging actions.
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"b.shouldBegin", "a.shouldEnd", "a.didEnd",
                                                 "event.end", "b.didBegin"}));
  EXPECT_EQ(window->firstResponder(), other);

  otherDelegate->allowBegin = false;
  // The field has to give up the focus first, as shouldBegin matters only when it asks for it
  // again.
  other->resignFirstResponder();
  EXPECT_FALSE(other->becomeFirstResponder());

  // Forced, a field gives up even against its delegate.
  otherDelegate->allowBegin = true;
  ASSERT_TRUE(other->becomeFirstResponder());
  otherDelegate->allowEnd = false;
  // The delegate's no is still in force here, so true and an empty first responder show that the
  // force flag overrides it.
  EXPECT_TRUE(window->endEditing(true));
  EXPECT_FALSE(other->isEditing());
  EXPECT_EQ(UIResponder::currentFirstResponder(), nullptr);
}

TEST_F(TextInput, AFieldOutsideAWindowBecomesFirstResponderWhenShown) {
  auto loose = UIView::make<UITextField>(CGRectMake(0, 0, 100, 30));
  // The request fails without a window but is remembered, and adding the field to the window below
  // fulfils it with no second call.
  EXPECT_FALSE(loose->becomeFirstResponder());
  EXPECT_FALSE(loose->isEditing());
  window->addSubview(loose);
  EXPECT_TRUE(loose->isFirstResponder());
  EXPECT_TRUE(loose->isEditing());

  loose->removeFromSuperview();  // leaving the window ends editing
  EXPECT_FALSE(loose->isFirstResponder());
  EXPECT_FALSE(loose->isEditing());
}

TEST_F(TextInput, ATapFocusesTheField) {
  // The field covers x from 10 to 210 and y from 10 to 40, so (20, 20) is inside it.
  window->sendTouch(UITouchPhase::Began, {20, 20});
  window->sendTouch(UITouchPhase::Ended, {20, 20});
  EXPECT_TRUE(field->isEditing());
  auto disabled = UIView::make<UITextField>(CGRectMake(10, 100, 200, 30));
  disabled->setEnabled(false);
  window->addSubview(disabled);
  // This tap is inside the disabled field, which must neither take the focus nor take it away from
  // the first one.
  window->sendTouch(UITouchPhase::Began, {20, 110});
  window->sendTouch(UITouchPhase::Ended, {20, 110});
  EXPECT_FALSE(disabled->isEditing());
  EXPECT_TRUE(field->isEditing());
}

TEST_F(TextInput, CompositionIsPartOfTheTextUntilCommitted) {
  UITextInputMode::setCurrentPrimaryLanguage("zh-Hans");
  ASSERT_TRUE(field->becomeFirstResponder());
  EXPECT_EQ(field->textInputMode()->primaryLanguage(), "zh-Hans");
  field->insertText("ab");
  takeLog();

  field->setMarkedText("n");
  // Each call replaces the whole composition, so "ni" takes the place of "n" and is not added to
  // it.
  field->setMarkedText("ni");
  EXPECT_EQ(field->text(), "abni");
  ASSERT_TRUE(field->markedTextRange());
  // The composition starts after the two committed letters and is two units long.
  EXPECT_EQ(*field->markedTextRange(), (NSRange{2, 2}));
  field->deleteBackward();  // trims the composition, not the text
  EXPECT_EQ(field->text(), "abn");
  // Committing replaces the composition through the delegate.
  field->insertText("你");
  EXPECT_EQ(field->text(), "ab你");
  EXPECT_FALSE(field->markedTextRange());
  // The steps of the composition are announced as changes, but the delegate is not asked about
  // them. It is asked once, at the commit, about replacing the remaining "n" at (2,1).
  EXPECT_EQ(takeLog(),
            (std::vector<std::string>{
                "event.changed", "notified:abn", "event.changed", "notified:abni", "event.changed",
                "notified:abn", "a.shouldChange(2,1,\"你\")", "event.changed", "notified:ab你"}));

  field->setMarkedText("hao");
  // Unmarking keeps the composed letters as ordinary text and drops only the mark.
  field->unmarkText();
  EXPECT_EQ(field->text(), "ab你hao");
  EXPECT_FALSE(field->markedTextRange());
}

TEST_F(TextInput, ANumberPadFieldKeepsOnlyTheDigitsOfWhatTheUserEnters) {
  field->setKeyboardType(UIKeyboardType::NumberPad);
  field->setText("x");  // the program's own text is its business
  ASSERT_TRUE(field->becomeFirstResponder());
  takeLog();
  field->setText("");
  // The filter comes before the delegate, so input without a usable digit causes no question, no
  // event and no notification.
  field->insertText("a");   // a desktop key: nothing reaches the delegate
  field->insertText("１");  // a full-width digit is no key of the pad
  EXPECT_EQ(field->text(), "");
  EXPECT_TRUE(takeLog().empty());

  delegate->allowBegin.reset();
  field->setDelegate(std::weak_ptr<UITextFieldDelegate>());  // the test delegate refuses digits
  field->insertText("1a2-3 ");                               // a paste keeps its digits, in order
  EXPECT_EQ(field->text(), "123");
  UITextInputMode::setCurrentPrimaryLanguage("zh-Hans");
  field->setMarkedText("ni");  // an input method's letters compose nothing
  EXPECT_FALSE(field->markedTextRange());
  // The digits around the other character are kept, so "45" is composed and the text already reads
  // "12345" before it is unmarked.
  field->setMarkedText("4五5");
  EXPECT_EQ(field->text(), "12345");
  field->unmarkText();
  // There are only two changes here: the paste and the composed digits. Neither the rejected
  // letters nor unmarkText adds an entry.
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"event.changed", "notified:123", "event.changed",
                                                 "notified:12345"}));

  field->setKeyboardType(UIKeyboardType::Default);  // other keyboards take anything
  field->insertText("ab");
  EXPECT_EQ(field->text(), "12345ab");
}

TEST_F(TextInput, SecureEntryShowsOneDotPerCharacter) {
  field->setText("密码ab");
  EXPECT_EQ(field->displayText(), "密码ab");
  field->setSecureTextEntry(true);
  // The dots count characters, not bytes: two Chinese and two Latin letters give four. Only
  // displayText is masked, and text() still returns the real content.
  EXPECT_EQ(field->displayText(), "••••");
  EXPECT_EQ(field->text(), "密码ab");
}

TEST_F(TextInput, ClearButtonAsksTheDelegateAndCountsAsAUserEdit) {
  field->setClearButtonMode(UITextFieldViewMode::WhileEditing);
  field->setText("abc");
  ASSERT_TRUE(field->becomeFirstResponder());
  takeLog();
  // A refused clear leaves only its question in the log.
  delegate->allowClear = false;
  field->clearButtonTapped();
  EXPECT_EQ(field->text(), "abc");
  delegate->allowClear = true;
  field->clearButtonTapped();
  EXPECT_EQ(field->text(), "");
  // An allowed clear is announced like typing, after the text is already empty, but it asks
  // shouldClear and not shouldChange.
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"a.shouldClear", "a.shouldClear", "event.changed",
                                                 "notified:"}));
}

TEST_F(TextInput, SideViewsShowByTheirModes) {
  using M = UITextFieldViewMode;
  struct Case {
    M mode;
    bool whileEditing, otherwise;
  };
  const Case cases[] = {
      {M::Never, false, false},
      {M::Always, true, true},
      {M::WhileEditing, true, false},
      {M::UnlessEditing, false, true},
  };
  // Each pass ends by resigning, so the next one starts out of editing, and the "otherwise" column
  // is checked first.
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    auto left = UIView::make<UIView>(CGRectMake(0, 0, 20, 20));
    field->setLeftView(left);
    field->setLeftViewMode(c.mode);
    // The side view's visibility is read after a layout pass, both here and again once editing has
    // begun.
    field->layoutIfNeeded();
    EXPECT_EQ(!left->isHidden(), c.otherwise);
    // The view stays a subview in every mode, even Never; the mode only changes whether it is
    // hidden.
    EXPECT_EQ(left->superview(), field);
    // The text makes room for a visible left view.
    EXPECT_EQ(field->textRectForBounds(field->bounds()).minX(), c.otherwise ? 20 : 0);
    field->becomeFirstResponder();
    field->layoutIfNeeded();
    EXPECT_EQ(!left->isHidden(), c.whileEditing);
    field->resignFirstResponder();
  }
}

TEST(UITextViewEditing, LineBreaksAreTextAndOnlyUserEditsAreAnnounced) {
  struct Delegate : UITextViewDelegate {
    std::optional<bool> shouldChangeTextInRange(UITextView&, NSRange,
                                                const std::string& text) override {
      // A chat input sends on return instead of breaking the line.
      if (text == "\n") {
        ++sends;
        return false;
      }
      // An empty answer lets the edit go ahead. Only a lone "\n" is refused, so pasted text with a
      // line break inside still gets in.
      return std::nullopt;
    }
    void textViewDidChange(UITextView& view) override { changes.push_back(view.text()); }
    int sends = 0;
    std::vector<std::string> changes;
  };
  auto window = UIView::make<UIWindow>(CGRectMake(0, 0, 320, 480));
  window->makeKeyAndVisible();
  auto view = UIView::make<UITextView>(CGRectMake(0, 0, 200, 100));
  window->addSubview(view);
  auto delegate = std::make_shared<Delegate>();
  view->setDelegate(delegate);
  auto observer = std::make_shared<Observer>();
  int notified = 0;
  NSNotificationCenter::defaultCenter().addObserver(observer, UITextViewTextDidChangeNotification,
                                                    [&](const NSNotification&) { ++notified; });

  // The tap gives the text view the focus, which the user edits below are meant to go through.
  window->sendTouch(UITouchPhase::Began, {10, 10});
  window->sendTouch(UITouchPhase::Ended, {10, 10});
  ASSERT_TRUE(view->isFirstResponder());
  view->insertText("你好");
  view->insertText("\n");
  view->insertText(" a\nb");
  view->setText("set");
  view->deleteBackward();
  EXPECT_EQ(delegate->sends, 1);
  // Setting "set" is missing because the program did it, but deleting from it is a user edit and
  // gives "se". The refused return changes nothing, so three changes and three notifications
  // remain.
  EXPECT_EQ(delegate->changes, (std::vector<std::string>{"你好", "你好 a\nb", "se"}));
  EXPECT_EQ(notified, 3);

  // Taller text needs a taller view.
  const CGSize oneLine = view->sizeThatFits({200, 0});
  // Three lines are measured at the same width of 200 as the single line "se" above.
  view->setText("一\n二\n三");
  EXPECT_GT(view->sizeThatFits({200, 0}).height, oneLine.height);
}

TEST(UITextViewEditing, AnEmptyViewIgnoresReturnWhenItsReturnKeyWaitsForText) {
  auto window = UIView::make<UIWindow>(CGRectMake(0, 0, 320, 480));
  window->makeKeyAndVisible();
  auto view = UIView::make<UITextView>(CGRectMake(0, 0, 200, 100));
  window->addSubview(view);
  // The first return finds no text and is dropped; once "a" is in, the same key adds its line
  // break.
  view->setEnablesReturnKeyAutomatically(true);
  ASSERT_TRUE(view->becomeFirstResponder());
  view->insertText("\n");
  EXPECT_EQ(view->text(), "");
  view->insertText("a");
  view->insertText("\n");
  EXPECT_EQ(view->text(), "a\n") << "with text the return key works";
}

TEST(UITextViewEditing, TextTallerThanTheViewScrollsToTheCaretWhileScrollingIsOn) {
  auto view = UIView::make<UITextView>(CGRectMake(0, 0, 200, 60));
  // Measured afresh on each call, so it follows the current text.
  const auto contentHeight = [&] { return view->sizeThatFits({200, 0}).height; };
  view->setText("one");
  EXPECT_EQ(view->contentOffset().y, 0);
  view->setText("1\n2\n3\n4\n5\n6");
  // Were the text no taller than the view, there would be nothing to scroll and the next check
  // would prove nothing.
  ASSERT_GT(contentHeight(), 60);
  EXPECT_EQ(view->contentOffset().y, contentHeight() - 60) << "the last line shows";
  view->setFrame(CGRectMake(0, 0, 200, 80));
  // The taller frame shows 20 points more, so the offset shrinks by 20 to keep the last line at
  // the bottom edge.
  EXPECT_EQ(view->contentOffset().y, contentHeight() - 80);
  // Turning scrolling off takes the view back to its top even though the text is still too tall.
  view->setScrollEnabled(false);
  EXPECT_EQ(view->contentOffset().y, 0);
  view->setScrollEnabled(true);
  // Scrolling is on again, but empty text fits the view, so the offset must be 0.
  view->setText("");
  EXPECT_EQ(view->contentOffset().y, 0);
  view->setScrollsToTop(false);
  view->setScrollIndicatorInsets({10, 0, 10, 8});
  EXPECT_FALSE(view->scrollsToTop());
  EXPECT_EQ(view->scrollIndicatorInsets().right, 8);
}
