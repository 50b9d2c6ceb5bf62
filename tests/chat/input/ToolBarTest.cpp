// The chat's input bar on the manual clock: its heights with the keyboard,
// the face panel and the growing box; sending; the face panel's delete; the
// buttons' modes; press-to-talk; the frames at a 320-point width.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chat/EmojiEmoticons.h"
#include "chat/input/KRChatBarMoreView.h"
#include "chat/input/KRFaceView.h"
#include "chat/input/KRMessageToolBar.h"
#include "chat/input/WNMessageTextView.h"
#include "chat/voice/KRRecordView.h"
#include "platform/foundation/NSTimer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewAnimation.h"
#include "platform/ui/UIWindow.h"

namespace tool_bar_test {

using Calls = std::vector<std::string>;

// Drives a bar through touches in a key window, then reads the bar's frames and what a recording
// delegate heard. The fixture builds the window, bar and delegate afresh for each case, while the
// keyboard and the run loop are shared objects that outlive it. Touch points are given in a view's
// own coordinates and converted to the window's; time passes when a case advances the loop. The
// delegate keeps heights, sent texts and the remaining callbacks in separate lists, so a case can
// check one without the others getting in the way.
class RecordingBarDelegate : public KRMessageToolBarDelegate {
 public:
  void didChangeFrameToHeight(double height) override { heights.push_back(height); }
  void showMoreSelectedService(bool hidden) override {
    calls.push_back(hidden ? "hide pop-up" : "show pop-up");
  }
  void didStyleChangeToRecord(bool toRecord) override {
    calls.push_back(toRecord ? "voice mode" : "text mode");
  }
  std::optional<bool> didSendText(const std::string& text) override {
    sent.push_back(text);
    // A refusal is an empty optional, not false; the return key test relies on the bar keeping its
    // text on that answer.
    return takesText ? std::optional<bool>(true) : std::nullopt;
  }
  void didStartRecordingVoiceAction(UIView& hud) override {
    calls.push_back("start");
    // The chat screen puts the box on screen when recording starts.
    if (auto host = hudHost.lock()) host->addSubview(hud.sharedSelf<UIView>());
  }
  // Cancel and finish go through note because the moment matters as well as the call: the bar
  // stops the box before one of them and after the other.
  void didCancelRecordingVoiceAction(UIView& hud) override { note("cancel", hud); }
  void didFinishRecoingVoiceAction(UIView& hud) override { note("finish", hud); }
  void didDragOutsideAction(UIView&) override { calls.push_back("drag outside"); }
  void didDragInsideAction(UIView&) override { calls.push_back("drag inside"); }

  // Whether the box still ran its level timer when the delegate heard.
  void note(const char* what, UIView& hud) {
    // The delegate is handed a plain UIView. A view that is no KRRecordView, or a box without a
    // timer, counts as stopped.
    auto* box = dynamic_cast<KRRecordView*>(&hud);
    const bool running = box && box->timer() && box->timer()->isValid();
    calls.push_back(std::string(what) + (running ? " (box running)" : " (box stopped)"));
  }

  bool takesText = true;
  // Weak, so the delegate doesn't keep the window alive. While it is empty a start is still noted,
  // but the box is put nowhere.
  std::weak_ptr<UIView> hudHost;
  std::vector<double> heights;
  std::vector<std::string> sent;
  Calls calls;
};

class ToolBarTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::Keyboard::shared();
    window = UIView::make<UIWindow>();
    window->makeKeyAndVisible();
    screenHeight = UIScreen::mainScreen()->bounds().height();
    // The bar's bottom edge starts on the screen's: the top is at screenHeight - 46 and the height
    // is 46. The height tests hold that edge fixed.
    bar = KRMessageToolBar::make(CGRect{{0, screenHeight - 46}, {320, 46}});
    delegate->hudHost = window;
    bar->setDelegate(delegate);
    window->addSubview(bar);
  }
  // The keyboard is shared between cases and one of them raises it to 253. Without this reset,
  // later cases that count on 46 + 216 would fail.
  void TearDown() override { platform::Keyboard::shared()->setHeightForTesting(216); }

  // Each point is converted when its phase is sent, so a view that moves after Began is still hit
  // at the intended spot. Equal points send no Moved, which makes a tap just Began and Ended.
  void touch(const std::shared_ptr<UIView>& view, CGPoint from, CGPoint to) {
    window->sendTouch(UITouchPhase::Began, view->convertPointToView(from, window));
    if (from != to) window->sendTouch(UITouchPhase::Moved, view->convertPointToView(to, window));
    window->sendTouch(UITouchPhase::Ended, view->convertPointToView(to, window));
  }
  void tap(const std::shared_ptr<UIView>& view) {
    const CGPoint centre{view->bounds().width() / 2, view->bounds().height() / 2};
    touch(view, centre, centre);
    // Gives the loop a turn without moving the clock. Cases that wait for the keyboard to come or
    // go advance it by a second themselves.
    loop.advance(0);
  }
  // Inserts one byte at a time, so the text must be ASCII; a longer character would be split. A
  // line break in the text arrives alone and so acts as the return key.
  void type(const std::string& text) {
    for (const char c : text) bar->inputTextView()->insertText(std::string(1, c));
  }

  double bottom() const { return bar->frame().maxY(); }
  double inputHeight() const { return bar->inputTextView()->frame().height(); }

  platform::RunLoop& loop = platform::RunLoop::main();
  std::shared_ptr<UIWindow> window;
  std::shared_ptr<KRMessageToolBar> bar;
  std::shared_ptr<RecordingBarDelegate> delegate = std::make_shared<RecordingBarDelegate>();
  CGFloat screenHeight = 0;
};

TEST_F(ToolBarTest, TheBarIsNeverLowerThanItsStrip) {
  // Both ways of setting a height are held to the floor: 30 at creation and 20 through setFrame
  // each come out as 46.
  auto low = KRMessageToolBar::make(CGRect{{0, 100}, {320, 30}});
  EXPECT_EQ(low->frame().height(), 46);
  low->setFrame(CGRect{{0, 100}, {320, 20}});
  EXPECT_EQ(low->frame().height(), 46);
  EXPECT_EQ(KRMessageToolBar::defaultHeight(), 46);
}

TEST_F(ToolBarTest, HeightsFollowTheKeyboardAndTheFacePanelWithTheBottomEdgeFixed) {
  // Recording has to be on before the first tap, as the check at the end looks through the
  // animations gathered on the way.
  UIViewAnimation::setRecordingForTesting(true);
  tap(bar->inputTextView());
  ASSERT_TRUE(bar->inputTextView()->isFirstResponder());
  EXPECT_EQ(bar->frame().height(), 46 + 216);
  type("one line");

  // The keyboard goes first, then the panel opens: 246, not 46.
  tap(bar->faceButton());
  loop.advance(1);
  EXPECT_FALSE(platform::Keyboard::shared()->isVisible());
  EXPECT_EQ(bar->frame().height(), 246);
  EXPECT_EQ(bar->activityButtomView(), bar->faceView());
  EXPECT_EQ(bar->faceView()->frame().minY(), 46);
  // One entry for each change: 46 + 216 = 262 as the keyboard rises, 46 as it leaves, 46 + 200 =
  // 246 as the panel opens. The 46 in the middle shows that the two are never stacked.
  EXPECT_EQ(delegate->heights, (std::vector<double>{262, 46, 246}));

  // Back into the box: the keyboard rises and the panel goes.
  tap(bar->inputTextView());
  loop.advance(1);
  EXPECT_EQ(bar->frame().height(), 262);
  EXPECT_FALSE(bar->faceView()->superview());
  EXPECT_FALSE(bar->faceButton()->isSelected());

  // A taller keyboard while up (a Chinese input's candidate bar).
  platform::Keyboard::shared()->setHeightForTesting(253);
  // 46 + 253 = 299, with no tap and no clock step in between: the bar follows the height change
  // itself, growing upwards from a fixed bottom.
  EXPECT_EQ(bar->frame().height(), 299);
  EXPECT_EQ(bottom(), screenHeight);

  // The keyboard's moves are animated with its own duration.
  bool sawKeyboardAnimation = false;
  // The list may hold other views' animations and the bar's own with other durations; one match is
  // enough.
  for (const auto& change : UIViewAnimation::recordedForTesting()) {
    if (change.view.lock() == bar && change.duration == platform::Keyboard::kAnimationDuration)
      sawKeyboardAnimation = true;
  }
  EXPECT_TRUE(sawKeyboardAnimation);
  // The setting is static and would otherwise stay on for the cases that run after this one.
  UIViewAnimation::setRecordingForTesting(false);
}

TEST_F(ToolBarTest, TheBoxGrowsToItsLimitThenScrollsAndShrinksBack) {
  // Raising and dropping the keyboard once brings the bar back to its bare 46 points before the
  // growth is measured.
  tap(bar->inputTextView());
  bar->endEditing(true);
  loop.advance(1);
  ASSERT_EQ(bar->frame().height(), 46);
  EXPECT_EQ(inputHeight(), 36);
  bar->inputTextView()->becomeFirstResponder();
  loop.advance(1);
  const double keyboardBottom = bottom();

  // The return key sends, so lines come from wrapping: about one per step.
  std::vector<double> seen;
  // Each step adds eight characters, 112 in all, which has to be enough to pass the 200-point
  // limit; with fewer steps the last checks would fail.
  for (int step = 0; step < 14; ++step) {
    bar->inputTextView()->insertText("\u6C49\u5B57\u6C49\u5B57\u6C49\u5B57\u6C49\u5B57");
    seen.push_back(inputHeight());
    EXPECT_EQ(bottom(), keyboardBottom);
    // Without the 216 points of keyboard the bar is the box plus 5 points above and 5 below: 36 +
    // 10 = 46 for one line, 200 + 10 = 210 at the limit.
    EXPECT_EQ(bar->frame().height() - 216, inputHeight() + 10);
  }
  EXPECT_EQ(seen.front(), 36);
  EXPECT_EQ(seen.back(), 200);
  // Equal neighbours count as sorted, so the height may rest within a line or at the limit, but it
  // must never drop while text is added.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_GT(bar->inputTextView()->contentOffset().y, 0) << "beyond 200 the text scrolls";

  while (!bar->inputTextView()->text().empty()) bar->inputTextView()->deleteBackward();
  EXPECT_EQ(inputHeight(), 36);
  // The height the bar remembers must come back along with the frame; checking the frame alone
  // would miss a stale value.
  EXPECT_EQ(bar->previousTextViewContentHeight(), 36);
  EXPECT_EQ(bottom(), keyboardBottom);
}

TEST_F(ToolBarTest, ReturnSendsAndEmptiesTheBoxOnlyWhenTheDelegateTakesTheText) {
  tap(bar->inputTextView());
  type("hello\nworld");  // the return key in the middle sends "hello"
  EXPECT_EQ(delegate->sent, (std::vector<std::string>{"hello"}));
  EXPECT_EQ(bar->inputTextView()->text(), "world");
  // Only a lone line break is the return key; pasted text keeps its breaks.
  bar->inputTextView()->insertText("\nline");
  EXPECT_EQ(bar->inputTextView()->text(), "world\nline");
  bar->inputTextView()->setText("line");

  // Without a taker the text stays, and still no line break goes in.
  delegate->takesText = false;
  bar->inputTextView()->insertText("\n");
  EXPECT_EQ(bar->inputTextView()->text(), "line");
  // Having no delegate is a different path from a delegate that refuses, but the outcome must be
  // the same: text kept, no line break.
  bar->setDelegate({});
  bar->inputTextView()->insertText("\n");
  EXPECT_EQ(bar->inputTextView()->text(), "line");

  // A long text sent shrinks the box to one line.
  bar->setDelegate(delegate);
  delegate->takesText = true;
  // Adds to the "line" still in the box, 204 letters in all, enough to wrap past one line.
  bar->inputTextView()->insertText(std::string(200, 'w'));
  ASSERT_GT(inputHeight(), 36);
  bar->inputTextView()->insertText("\n");
  EXPECT_EQ(bar->inputTextView()->text(), "");
  // No clock step lies between the send and this check, so the box must shrink at once.
  EXPECT_EQ(inputHeight(), 36);
  EXPECT_TRUE(bar->inputTextView()->showsPlaceHolder());

  // The face panel's send: nothing for an empty box.
  delegate->sent.clear();
  tap(bar->faceButton());
  tap(bar->faceView()->facialView()->sendButton());
  EXPECT_TRUE(delegate->sent.empty());
  tap(bar->faceView()->facialView()->subviews().back());  // a face
  tap(bar->faceView()->facialView()->sendButton());
  EXPECT_EQ(delegate->sent.size(), 1u);
  EXPECT_EQ(bar->inputTextView()->text(), "");
}

TEST_F(ToolBarTest, TheFacePanelAddsFacesAndDeletesWholeCharacters) {
  const std::string smile = Emoji::emojiWithCode(0x1F60A);
  struct Case {
    std::string before, after;
  };
  // What goes is one character as a reader sees it. The thumb and its skin tone are two code
  // points, eight bytes in UTF-8, yet leave in one step, while two equal faces are two characters
  // and lose one. An empty text stays empty.
  const std::vector<Case> cases = {
      {"a" + smile, "a"},
      {"ab", "a"},
      {"", ""},
      {"a\U0001F600", "a"},            // an emoji outside the faces
      {"a\U0001F44D\U0001F3FD", "a"},  // a thumb with its skin tone
      {smile + smile, smile},          // one face at a time
      {"\u4E2D\u6587", "\u4E2D"},
  };
  for (const auto& c : cases) {
    bar->inputTextView()->setText(c.before);
    // The bar is itself the listener for faces, so the delete can be called on it with no panel
    // open; the face string is empty.
    bar->selectedFacialView({}, true);
    EXPECT_EQ(bar->inputTextView()->text(), c.after) << c.before;
  }
  bar->inputTextView()->setText("a");
  tap(bar->faceButton());
  const auto& page = bar->faceView()->facialView();
  tap(page->subviews()[2]);  // the first face (after delete and send)
  EXPECT_EQ(bar->inputTextView()->text(), "a" + smile);
  tap(page->deleteButton());
  EXPECT_EQ(bar->inputTextView()->text(), "a");
}

TEST_F(ToolBarTest, VoiceModeDropsTheTextAndClosesWhatIsOpen) {
  // Leaves a draft and an open panel behind, so the switch has both to clear.
  tap(bar->inputTextView());
  type("draft");
  tap(bar->faceButton());
  ASSERT_EQ(bar->frame().height(), 246);
  tap(bar->styleChangeButton());
  loop.advance(1);
  EXPECT_TRUE(bar->styleChangeButton()->isSelected());
  EXPECT_EQ(bar->inputTextView()->text(), "");
  EXPECT_EQ(bar->frame().height(), 46);
  EXPECT_FALSE(bar->faceButton()->isSelected());
  EXPECT_FALSE(platform::Keyboard::shared()->isVisible());
  EXPECT_FALSE(bar->recordButton()->isHidden());
  EXPECT_TRUE(bar->inputTextView()->isHidden());

  // The more button leaves voice mode without the keyboard and asks for the pop-up.
  delegate->calls.clear();
  tap(bar->moreButton());
  loop.advance(1);
  EXPECT_FALSE(bar->styleChangeButton()->isSelected());
  EXPECT_FALSE(platform::Keyboard::shared()->isVisible());
  EXPECT_FALSE(bar->inputTextView()->isHidden());
  EXPECT_TRUE(bar->recordButton()->isHidden());
  // The list was emptied before the tap, so this also shows that leaving voice mode by the more
  // button doesn't report "text mode".
  EXPECT_EQ(delegate->calls, Calls{"show pop-up"});
  EXPECT_FALSE(bar->moreView()->superview()) << "the more panel is never shown";

  // Tapped again, it hides the pop-up and raises the keyboard.
  tap(bar->moreButton());
  EXPECT_EQ(delegate->calls, (Calls{"show pop-up", "hide pop-up"}));
  EXPECT_TRUE(platform::Keyboard::shared()->isVisible());

  // Back from voice mode with the switch: the keyboard comes up.
  tap(bar->styleChangeButton());
  // The first tap enters voice mode and the second leaves it; the check below looks at the last
  // call alone.
  tap(bar->styleChangeButton());
  EXPECT_EQ(delegate->calls.back(), "text mode");
  EXPECT_TRUE(bar->inputTextView()->isFirstResponder());
}

TEST_F(ToolBarTest, EndingEditingThroughAnyViewClosesThePanel) {
  tap(bar->faceButton());
  ASSERT_EQ(bar->frame().height(), 246);
  UIView& asTheScreenHoldsIt = *bar;
  // Called through the base type: this reaches the bar's own endEditing only if that overrides
  // UIView's and doesn't merely hide it.
  asTheScreenHoldsIt.endEditing(true);
  EXPECT_EQ(bar->frame().height(), 46);
  EXPECT_FALSE(bar->faceButton()->isSelected());
  EXPECT_FALSE(bar->activityButtomView());
}

TEST_F(ToolBarTest, PressToTalkTellsTheBoxAndTheDelegateInTheirOrder) {
  tap(bar->styleChangeButton());
  const auto record = bar->recordButton();
  // Both points are in the record button's coordinates. The button is 172 by 36, so the first lies
  // inside it and the second 200 points above its top edge.
  const CGPoint inside{20, 18}, outside{20, -200};
  struct Case {
    const char* name;
    CGPoint end;
    bool leaveAndReturn;
    Calls calls;
  };
  // The order differs by ending. On a finish the box has already stopped when the delegate hears;
  // on a cancel it is still running and stops afterwards. Coming back inside before release turns
  // a would-be cancel into a finish.
  const std::vector<Case> cases = {
      {"released inside", inside, false, {"start", "finish (box stopped)"}},
      {"released outside", outside, false, {"start", "drag outside", "cancel (box running)"}},
      {"out and back",
       inside,
       true,
       {"start", "drag outside", "drag inside", "finish (box stopped)"}},
  };
  for (const auto& c : cases) {
    delegate->calls.clear();
    window->sendTouch(UITouchPhase::Began, record->convertPointToView(inside, window));
    ASSERT_TRUE(bar->recordView()->superview()) << c.name;
    // Holding the box here lets its timer be checked after the box has left the window.
    const auto box = std::dynamic_pointer_cast<KRRecordView>(bar->recordView());
    ASSERT_TRUE(box && box->timer() && box->timer()->isValid()) << c.name;
    // A release outside needs the move first, since "drag outside" is expected before the cancel.
    if (c.leaveAndReturn || c.end == outside)
      window->sendTouch(UITouchPhase::Moved, record->convertPointToView(outside, window));
    if (c.leaveAndReturn)
      window->sendTouch(UITouchPhase::Moved, record->convertPointToView(inside, window));
    window->sendTouch(UITouchPhase::Ended, record->convertPointToView(c.end, window));
    EXPECT_EQ(delegate->calls, c.calls) << c.name;
    EXPECT_FALSE(bar->recordView()->superview()) << c.name;
    // Whatever the delegate saw, the timer must be stopped once the touch is over. A missing timer
    // passes as well.
    EXPECT_FALSE(box->timer() && box->timer()->isValid()) << c.name;
  }

  // Interrupted: the box stops and goes, and no delegate hears of it.
  delegate->calls.clear();
  window->sendTouch(UITouchPhase::Began, record->convertPointToView(inside, window));
  // Called with the finger still down, so the stop comes from this call and not from the end of
  // the touch.
  bar->cancelTouchRecord();
  const auto box = std::dynamic_pointer_cast<KRRecordView>(bar->recordView());
  ASSERT_TRUE(box);
  const auto timer = box->timer();
  EXPECT_FALSE(timer && timer->isValid());
  EXPECT_FALSE(box->superview());
  EXPECT_EQ(delegate->calls, Calls{"start"});
  // Ends the touch that is still down. It comes after the comparison, so nothing it might cause is
  // part of what was checked.
  window->sendTouch(UITouchPhase::Cancelled, record->convertPointToView(inside, window));
}

TEST_F(ToolBarTest, EveryControlSitsAtItsFrameOnA320PointBar) {
  struct Case {
    const char* name;
    std::shared_ptr<UIView> view;
    CGRect frame;
  };
  // The right-hand buttons are set from the right edge: 320 - 8 - 36 = 276 for more, and 276 - 8 -
  // 36 = 232 for faces. The record button has the box's exact frame because the two take turns
  // there. Both panels begin at y 46, just under the strip, and the record box is centred across:
  // (320 - 140) / 2 = 90.
  const std::vector<Case> cases = {
      {"switch", bar->styleChangeButton(), {{8, 5}, {36, 36}}},
      {"more", bar->moreButton(), {{276, 5}, {36, 36}}},
      {"face", bar->faceButton(), {{232, 5}, {36, 36}}},
      {"box", bar->inputTextView(), {{50, 5}, {172, 36}}},
      {"record", bar->recordButton(), {{50, 5}, {172, 36}}},
      {"strip", bar->toolbarView(), {{0, 0}, {320, 46}}},
      {"face panel", bar->faceView(), {{0, 46}, {320, 200}}},
      {"face page", bar->faceView()->facialView(), {{5, 5}, {310, 190}}},
      {"fallback more panel", bar->moreView(), {{0, 46}, {320, 80}}},
      {"record box", bar->recordView(), {{90, 130}, {140, 140}}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(c.view) << c.name;
    EXPECT_EQ(c.view->frame(), c.frame) << c.name;
  }
  EXPECT_EQ(bar->getTextViewContentH(*bar->inputTextView()), 36) << "one line fits the box";
  EXPECT_EQ(bar->maxTextInputViewHeight(), 200);
  // The limit is 200 before and after, so this shows that 500 doesn't get through, not whether it
  // was capped or ignored.
  bar->setMaxTextInputViewHeight(500);
  EXPECT_EQ(bar->maxTextInputViewHeight(), 200);
  EXPECT_EQ(bar->version(), 9.3);
}

TEST_F(ToolBarTest, TheStripsBackgroundImageFillsTheStripAlone) {
  const auto image = UIImage::imageNamed("chatBar_face");
  ASSERT_TRUE(image);
  bar->setToolbarBackgroundImage(image);
  const auto& strip = bar->toolbarView();
  // Calling front() on an empty list would be undefined, so this has to stop the case first.
  ASSERT_FALSE(strip->subviews().empty());
  // The first subview is drawn at the back, so the image can't cover the buttons.
  const auto back = std::dynamic_pointer_cast<UIImageView>(strip->subviews().front());
  ASSERT_TRUE(back) << "the strip's background lies under its controls";
  EXPECT_EQ(back->image(), image);
  EXPECT_EQ(back->frame(), strip->bounds());
}

}  // namespace tool_bar_test
