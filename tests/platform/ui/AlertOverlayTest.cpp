/*
 * Checks alerts and action sheets: which index a button gets from the constructor's arguments,
 * which delegate events a tap or a dismissal by the program brings and in what order, and which of
 * two stacked overlays a tap reaches. One recorder plays both delegate roles and writes to a
 * single list, so events of an alert and a sheet can be compared in sequence. The tests step the
 * main run loop by hand, which lets them look at the moment between a tap and the end of the fade.
 */
#include "platform/ui/AlertOverlayView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/RecordingViewController.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"
#include "support/VisibleOverlays.h"

namespace {

// Asks for the titles by index, so a title's place in the result is its button index.
std::vector<std::string> titlesOf(const platform::AlertOverlayView& overlay) {
  std::vector<std::string> titles;
  for (int i = 0; i < overlay.numberOfButtons(); ++i)
    titles.push_back(overlay.buttonTitleAtIndex(i));
  return titles;
}

// The texts a UI driver would find: labels and button titles in the tree.
void collectTexts(const std::shared_ptr<UIView>& view, std::vector<std::string>& texts) {
  // Labels without text are left out, so an empty string is never found as shown.
  if (auto label = std::dynamic_pointer_cast<UILabel>(view); label && !label->text().empty()) {
    texts.push_back(label->text());
  }
  for (const auto& sub : view->subviews()) collectTexts(sub, texts);
}

bool windowShows(const std::shared_ptr<UIWindow>& window, const std::string& text) {
  std::vector<std::string> texts;
  collectTexts(window, texts);
  // Compares whole texts; a label that merely contains the text does not count.
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Overloads on the overlay's type tell the two roles apart, and a sheet's entries start with
// "sheet". Overriding willPresent and didPresent for the alert would hide the sheet's functions of
// the same name, so the using lines bring those back.
struct AlertRecorder : UIAlertViewDelegate, UIActionSheetDelegate {
  // The sheet's presentation keeps its defaults.
  using UIActionSheetDelegate::didPresent;
  using UIActionSheetDelegate::willPresent;

  void clickedButtonAtIndex(UIAlertView&, int i) override { note("clicked", i); }
  void willPresent(UIAlertView&) override { events.push_back("willPresent"); }
  void didPresent(UIAlertView&) override { events.push_back("didPresent"); }
  void willDismissWithButtonIndex(UIAlertView&, int i) override { note("willDismiss", i); }
  void didDismissWithButtonIndex(UIAlertView&, int i) override { note("didDismiss", i); }

  void clickedButtonAtIndex(UIActionSheet&, int i) override { note("sheet clicked", i); }
  void willDismissWithButtonIndex(UIActionSheet&, int i) override { note("sheet willDismiss", i); }
  void didDismissWithButtonIndex(UIActionSheet&, int i) override { note("sheet didDismiss", i); }

  void note(const std::string& what, int index) {
    events.push_back(what + " " + std::to_string(index));
  }
  std::vector<std::string> events;
};

using AlertOverlayTest = ControllerTest;

}  // namespace

TEST_F(AlertOverlayTest, AlertButtonIndexesFollowThePhone) {
  struct Case {
    const char* cancel;
    std::vector<std::string> others;
    std::vector<std::string> titles;
    int cancelIndex;
  };
  // An alert puts the cancel button first: Cancel, OK and More get 0, 1 and 2, and the added one
  // 3. Without a cancel title the others start at 0 and the cancel index is -1.
  const Case cases[] = {
      {"Cancel", {"OK", "More"}, {"Cancel", "OK", "More", "Added"}, 0},
      {"", {"OK", "More"}, {"OK", "More", "Added"}, -1},
      {"Cancel", {}, {"Cancel", "Added"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.titles.front());
    auto alert = UIView::make<UIAlertView>("Title", "Message", std::weak_ptr<UIAlertViewDelegate>(),
                                           c.cancel, c.others);
    // The call returns the new button's index. The expected titles already include "Added", so
    // with four of them it must be 3.
    EXPECT_EQ(alert->addButtonWithTitle("Added"), static_cast<int>(c.titles.size()) - 1);
    EXPECT_EQ(titlesOf(*alert), c.titles);
    EXPECT_EQ(alert->numberOfButtons(), static_cast<int>(c.titles.size()));
    EXPECT_EQ(alert->cancelButtonIndex(), c.cancelIndex);
    // An index out of range gives an empty title rather than a failure.
    EXPECT_EQ(alert->buttonTitleAtIndex(99), "");
  }
}

TEST_F(AlertOverlayTest, SheetButtonIndexesFollowThePhone) {
  struct Case {
    const char* cancel;
    const char* destructive;
    std::vector<std::string> titles;
    int cancelIndex;
    int destructiveIndex;
  };
  // A sheet puts the destructive button first and cancel after the others: Delete 0, A 1, B 2,
  // Cancel 3. Without Delete everything moves up and cancel is 2. A missing button has index -1.
  const Case cases[] = {
      {"Cancel", "Delete", {"Delete", "A", "B", "Cancel", "Added"}, 3, 0},
      {"Cancel", "", {"A", "B", "Cancel", "Added"}, 2, -1},
      {"", "Delete", {"Delete", "A", "B", "Added"}, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cancel << "/" << c.destructive);
    auto sheet =
        UIView::make<UIActionSheet>("Choose", std::weak_ptr<UIActionSheetDelegate>(), c.cancel,
                                    c.destructive, std::vector<std::string>{"A", "B"});
    // A button added later goes behind cancel, whose index stays as it was although it is no
    // longer last.
    sheet->addButtonWithTitle("Added");
    EXPECT_EQ(titlesOf(*sheet), c.titles);
    EXPECT_EQ(sheet->cancelButtonIndex(), c.cancelIndex);
    EXPECT_EQ(sheet->destructiveButtonIndex(), c.destructiveIndex);
  }
}

TEST_F(AlertOverlayTest, ATapReportsTheClickThenDismissesWhenTheFadeHasRun) {
  auto recorder = std::make_shared<AlertRecorder>();
  auto alert = UIView::make<UIAlertView>("删除照片", "确定吗？", recorder, "取消",
                                         std::vector<std::string>{"确定"});
  alert->show();
  EXPECT_EQ(recorder->events, std::vector<std::string>{"willPresent"});
  EXPECT_TRUE(alert->isVisible());
  EXPECT_EQ(alert->window(), window);
  EXPECT_EQ(alert->frame(), window->bounds()) << "the overlay covers the window";
  for (const char* text : {"删除照片", "确定吗？", "取消", "确定"}) {
    EXPECT_TRUE(windowShows(window, text)) << text;
  }
  EXPECT_EQ(visibleOverlaysOfType<UIAlertView>(), std::vector<std::shared_ptr<UIAlertView>>{alert});
  // Runs the showing fade to its end; its events are then cleared, so the list below starts with
  // the tap.
  platform::RunLoop::main().advance(UIAlertView::kFadeDuration);
  recorder->events.clear();

  EXPECT_TRUE(alert->tapButtonWithTitleForTesting("确定"));
  // Cancel holds index 0, so the tapped button is 1. Both events come within the tap, before the
  // loop runs.
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"clicked 1", "willDismiss 1"}));
  // A fading alert no longer counts as visible, though it leaves its window only when the fade is
  // over.
  EXPECT_TRUE(visibleOverlaysOfType<UIAlertView>().empty());
  EXPECT_FALSE(alert->tapButtonWithTitleForTesting("取消")) << "no second answer";
  // Stops 0.01 short of the end to show that didDismiss is not early; the next advance covers the
  // rest.
  platform::RunLoop::main().advance(UIAlertView::kFadeDuration - 0.01);
  EXPECT_EQ(recorder->events.size(), 2u);
  platform::RunLoop::main().advance(0.01);
  EXPECT_EQ(recorder->events.back(), "didDismiss 1");
  EXPECT_EQ(alert->window(), nullptr);

  // The program's own dismissal reports no click.
  recorder->events.clear();
  alert->show();
  // Without animation didDismiss comes inside the call, no loop pass needed.
  alert->dismissWithClickedButtonIndex(0, false);
  EXPECT_EQ(recorder->events,
            (std::vector<std::string>{"willPresent", "willDismiss 0", "didDismiss 0"}));
}

TEST_F(AlertOverlayTest, TheFrontmostOverlayAnswersByButtonTitle) {
  auto recorder = std::make_shared<AlertRecorder>();
  auto alert = UIView::make<UIAlertView>("Alert", "", recorder, "", std::vector<std::string>{"OK"});
  auto sheet = UIView::make<UIActionSheet>("", recorder, "Cancel", "Delete",
                                           std::vector<std::string>{"Share"});
  alert->show();
  // Shown last, so it lies in front of the alert.
  sheet->showInView(window);
  EXPECT_EQ(visibleOverlaysOfType<UIActionSheet>(),
            std::vector<std::shared_ptr<UIActionSheet>>{sheet});
  EXPECT_EQ(platform::AlertOverlayView::visibleOverlaysForTesting().size(), 2u);

  EXPECT_FALSE(platform::AlertOverlayView::tapButtonInFrontmostOverlayForTesting("OK"))
      << "the alert is behind the sheet";
  EXPECT_TRUE(platform::AlertOverlayView::tapButtonInFrontmostOverlayForTesting("Delete"));
  // The sheet's fade has not run, yet a dismissed sheet no longer takes taps, so the alert is now
  // the frontmost.
  EXPECT_TRUE(platform::AlertOverlayView::tapButtonInFrontmostOverlayForTesting("OK"));
  // The loop never runs here, so no didDismiss is listed. The one willPresent is the alert's, as
  // the sheet's is not recorded.
  EXPECT_EQ(recorder->events,
            (std::vector<std::string>{"willPresent", "sheet clicked 0", "sheet willDismiss 0",
                                      "clicked 0", "willDismiss 0"}));
  // Both overlays have been answered, so none is left to take the tap.
  EXPECT_FALSE(platform::AlertOverlayView::tapButtonInFrontmostOverlayForTesting("OK"));
}
