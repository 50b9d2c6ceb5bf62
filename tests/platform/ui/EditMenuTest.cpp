// The edit menu, the pasteboard and the movie player stand-in: items by
// title in the key window, a tap on one runs it and a tap elsewhere closes
// the menu; the general pasteboard's text; the player names its file and
// closes itself.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/MPMoviePlayerViewController.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIMenuController.h"
#include "platform/ui/UIPasteboard.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIWindow.h"

namespace edit_menu_test {

// Gives each test a key window, since the menu shows itself there, and a target far enough down to
// leave room above it.
class EditMenuTest : public testing::Test {
 protected:
  void SetUp() override {
    window = UIView::make<UIWindow>(CGRectMake(0, 0, 375, 667));
    window->makeKeyAndVisible();
    target = UIView::make<UIView>(CGRectMake(100, 300, 120, 40));
    window->addSubview(target);
  }

  // Both phases land on the same point with no move between them, so the window sees a plain tap.
  void tap(CGPoint point) {
    window->sendTouch(UITouchPhase::Began, point);
    window->sendTouch(UITouchPhase::Ended, point);
  }

  // The menu's button titled `title`, if shown.
  std::shared_ptr<UIButton> item(const std::string& title) {
    // The strip exists only while the menu is up. A null result therefore means either a closed
    // menu or no button with that title.
    auto strip = UIMenuController::sharedMenuController()->menuViewForTesting();
    if (!strip) return nullptr;
    for (const auto& view : strip->subviews()) {
      // Subviews that are not buttons fail the cast and are passed over.
      auto button = std::dynamic_pointer_cast<UIButton>(view);
      if (button && button->titleForState(UIControlState::Normal) == title) return button;
    }
    return nullptr;
  }

  // Touches are sent in window coordinates, so the midpoint of the view's own bounds is converted
  // before use. This works however deeply the button is nested in the strip.
  CGPoint centreInWindow(const std::shared_ptr<UIView>& view) {
    const CGRect b = view->bounds();
    return view->convertPointToView({b.midX(), b.midY()}, window);
  }

  std::shared_ptr<UIWindow> window;
  std::shared_ptr<UIView> target;
};

TEST_F(EditMenuTest, ItemsShowOverTheTargetAndATapRunsOneThenCloses) {
  auto menu = UIMenuController::sharedMenuController();
  std::vector<std::string> ran;
  menu->setMenuItems(
      {{"复制", [&] { ran.push_back("copy"); }}, {"删除", [&] { ran.push_back("delete"); }}});
  // Asking for the menu before it has a target must leave it hidden, so this check has to come
  // before setTargetRect.
  menu->setMenuVisible(true);
  EXPECT_FALSE(menu->menuViewForTesting()) << "no target: nothing shows";

  // The rectangle is in the target's own coordinates. The menu converts it: (0, 0, 120, 40) in a
  // view at (100, 300) becomes (100, 300, 120, 40) in the window.
  menu->setTargetRect(target->bounds(), target);
  menu->setMenuVisible(true);
  ASSERT_TRUE(menu->menuViewForTesting());
  EXPECT_EQ(menu->targetRectInWindow(), CGRectMake(100, 300, 120, 40));
  const CGRect strip = menu->menuViewForTesting()->frame();
  EXPECT_LE(strip.maxY(), 300) << "above the target";
  // The strip is centred on the target: 100 + 120 / 2 = 160. Half a point is allowed for rounding.
  EXPECT_NEAR(strip.midX(), 160, 0.5);
  ASSERT_TRUE(item("删除"));
  // The centre is worked out while the strip is still up, because the tap runs the item and then
  // takes the strip away.
  tap(centreInWindow(item("删除")));
  EXPECT_EQ(ran, std::vector<std::string>{"delete"});
  EXPECT_FALSE(menu->menuViewForTesting());
}

TEST_F(EditMenuTest, ATapElsewhereClosesWithoutRunningAndATopTargetGetsItBelow) {
  auto menu = UIMenuController::sharedMenuController();
  int ran = 0;
  menu->setMenuItems({{"复制", [&] { ++ran; }}});
  // The target spans y 2 to 32, which leaves no space for a strip above it. Its centre is at x 60,
  // so a centred strip wider than 104 would pass the 8-point left margin and has to be shifted
  // right.
  target->setFrame(CGRectMake(10, 2, 100, 30));
  menu->setTargetRect(target->bounds(), target);
  menu->setMenuVisible(true);
  ASSERT_TRUE(menu->menuViewForTesting());
  EXPECT_GE(menu->menuViewForTesting()->frame().minY(), 32) << "no room above: below";
  EXPECT_GE(menu->menuViewForTesting()->frame().minX(), 8) << "kept on the screen";
  // This point is well clear of both the target and the strip beneath it, so the tap must close
  // the menu and leave the counter at 0.
  tap({300, 600});
  EXPECT_FALSE(menu->menuViewForTesting());
  EXPECT_EQ(ran, 0);
}

TEST(PasteboardTest, KeepsTheLastCopiedTextAndTellsTheWindow) {
  auto board = UIPasteboard::generalPasteboard();
  // The general pasteboard is shared by the process, so this expects that nothing has been written
  // to it earlier.
  EXPECT_FALSE(board->string());
  std::vector<std::string> heard;
  // The handler is set before the first write and hears each text in order, while the board itself
  // keeps just the latest.
  board->setChangeHandler([&](const std::string& text) { heard.push_back(text); });
  board->setString("一");
  board->setString("二");
  EXPECT_EQ(board->string(), "二");
  EXPECT_EQ(heard, (std::vector<std::string>{"一", "二"}));
}

TEST(MoviePlayerTest, NamesItsFileAndClosesFromItsPresenter) {
  auto window = UIView::make<UIWindow>(CGRectMake(0, 0, 375, 667));
  auto root = std::make_shared<UIViewController>();
  window->setRootViewController(root);
  window->makeKeyAndVisible();
  auto player = std::make_shared<MPMoviePlayerViewController>("/tmp/clips/campus.mp4");
  player->setMovieSourceType(MPMovieSourceType::File);
  player->prepareToPlay();
  // Even without animation, the presentation is checked after the run loop has had time to finish
  // its work.
  root->presentViewController(player, false);
  platform::RunLoop::main().advance(1);
  EXPECT_EQ(root->presentedViewController(), player);
  EXPECT_TRUE(player->isPreparedToPlay());
  // The label shows the last part of the path, without the directories.
  EXPECT_EQ(player->nameLabel()->text(), "campus.mp4");
  // The player asks for its own dismissal. The presenter must have let go of it once the loop has
  // run.
  player->close();
  platform::RunLoop::main().advance(1);
  EXPECT_FALSE(root->presentedViewController());
}

}  // namespace edit_menu_test
