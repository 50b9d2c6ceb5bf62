// The chat's kit of small views: the confirmation alert's button indexes
// and its block, the placeholder text view's edge cases, the contact row's
// layout and long press, the captioned picture and the plain navigation
// controller.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chat/BaseTableViewCell.h"
#include "chat/VQAlertView.h"
#include "chat/VQNavigationController.h"
#include "chat/VQRemarkImageView.h"
#include "chat/VQTextView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "support/VisibleOverlays.h"

namespace chat_kit_views_test {

// Drives the chat's small views through their public calls and reads back what they show. The
// fixture gives each test a fresh key window of 375 by 667 points, and the text view and contact
// row are added to it so that focus and touches can reach them. Alerts are looked up among the
// visible overlays instead. Time passes when a test advances the main run loop, which is how the
// alert's fade and the long press come to an end without real waiting.
class ChatKitViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = UIView::make<UIWindow>(CGRectMake(0, 0, 375, 667));
    window->makeKeyAndVisible();
  }
  std::shared_ptr<UIWindow> window;
};

TEST_F(ChatKitViewsTest, AlertButtonsCountFromTheCancelButtonAndAllReachTheBlock) {
  // One alert and one tap. `titlesByIndex` is the expected order of the buttons and `index` the
  // number the block must get: with a cancel title, "B" is 2 behind "取消" and "A"; without one, "A"
  // moves up to 0.
  struct Case {
    std::string cancel;
    std::vector<std::string> others;
    std::vector<std::string> titlesByIndex;
    std::string tapped;
    int index;
  };
  const Case cases[] = {
      {"取消", {"A", "B"}, {"取消", "A", "B"}, "B", 2},
      {"取消", {"A", "B"}, {"取消", "A", "B"}, "取消", 0},
      {"", {"A", "B"}, {"A", "B"}, "A", 0},
      {"取消", {}, {"取消"}, "取消", 0},
  };
  // The cases share one window, so each alert must be gone before the next is shown, or the count
  // of one visible overlay below would fail.
  for (const auto& c : cases) {
    std::vector<int> heard;
    VQAlertView* heardAlert = nullptr;
    // The block holds `heard` and `heardAlert` by reference; both live until the end of this pass,
    // past the tap that calls it.
    auto alert = VQAlertView::showAlertWithTitle(
        "提示", "确定删除吗?",
        [&](int index, VQAlertView& from) {
          heard.push_back(index);
          heardAlert = &from;
        },
        c.cancel, c.others);
    ASSERT_TRUE(alert);
    ASSERT_EQ(alert->numberOfButtons(), static_cast<int>(c.titlesByIndex.size()));
    for (int i = 0; i < alert->numberOfButtons(); ++i) {
      EXPECT_EQ(alert->buttonTitleAtIndex(i), c.titlesByIndex[static_cast<size_t>(i)]);
    }
    // An empty cancel title adds no button, and the index then reads -1, so it can't be mistaken
    // for the first of the other buttons.
    EXPECT_EQ(alert->cancelButtonIndex(), c.cancel.empty() ? -1 : 0);
    EXPECT_EQ(visibleOverlaysOfType<UIAlertView>().size(), 1u);
    ASSERT_TRUE(alert->tapButtonWithTitleForTesting(c.tapped));
    // Comparing the whole vector also proves that one tap calls the block once.
    EXPECT_EQ(heard, std::vector<int>{c.index}) << c.tapped;
    EXPECT_EQ(heardAlert, alert.get());
    // The overlay goes away once the fade has run on the loop's clock, so the loop is moved on by
    // that time before the overlays are counted again.
    platform::RunLoop::main().advance(UIAlertView::kFadeDuration);
    EXPECT_TRUE(visibleOverlaysOfType<UIAlertView>().empty());
  }
}

TEST_F(ChatKitViewsTest, AnAlertWithoutAnyButtonTitleIsNeitherShownNorMade) {
  bool called = false;
  EXPECT_EQ(VQAlertView::showAlertWithTitle("提示", "无按钮",
                                            [&](int, VQAlertView&) { called = true; }, "", {}),
            nullptr);
  // A list holding one empty title counts as no button, just like an empty list.
  EXPECT_EQ(VQAlertView::showAlertWithTitle("提示", "空标题", nullptr, "", {""}), nullptr);
  EXPECT_TRUE(visibleOverlaysOfType<UIAlertView>().empty());
  EXPECT_FALSE(called);
}

TEST_F(ChatKitViewsTest, TheTextViewShowsItsPlaceholderOnlyWhileEmptyAndIdle) {
  auto view = UIView::make<VQTextView>(CGRectMake(0, 0, 200, 80));
  window->addSubview(view);
  view->setPlaceholder("说点什么吧");
  EXPECT_EQ(view->text(), "") << "the placeholder is no text";
  // The qualified call goes past the override to the base class, which holds the characters on
  // screen. `text()` of the view itself leaves the placeholder out, so the two differ while it
  // shows.
  EXPECT_EQ(view->UITextView::text(), "说点什么吧");
  EXPECT_EQ(view->UITextView::textColor(), view->placeholderColor());
  EXPECT_FALSE(view->editing());

  ASSERT_TRUE(view->becomeFirstResponder());
  EXPECT_TRUE(view->editing());
  EXPECT_EQ(view->UITextView::text(), "") << "typing starts from an empty text";
  EXPECT_EQ(view->UITextView::textColor(), view->contentColor());
  // A typed text equal to the placeholder is still the student's text.
  view->insertText("说点什么吧");
  view->resignFirstResponder();
  EXPECT_FALSE(view->editing());
  EXPECT_EQ(view->text(), "说点什么吧");
  EXPECT_EQ(view->UITextView::textColor(), view->contentColor());

  // setText takes only a non-empty text; the colour of real text follows setTextColor.
  view->setText("");
  // The empty string leaves the earlier text standing, so `setText` can't be used to clear this
  // view.
  EXPECT_EQ(view->text(), "说点什么吧");
  view->setTextColor(UIColor::redColor());
  view->setText("报修");
  EXPECT_EQ(view->text(), "报修");
  EXPECT_TRUE(view->UITextView::textColor()->isEqual(*UIColor::redColor()));

  // Emptied while editing: the placeholder comes back when editing ends.
  ASSERT_TRUE(view->becomeFirstResponder());
  // "报修" is two characters, so two deletions empty the text.
  view->deleteBackward();
  view->deleteBackward();
  view->resignFirstResponder();
  EXPECT_EQ(view->text(), "");
  EXPECT_EQ(view->UITextView::text(), "说点什么吧");
  EXPECT_EQ(view->UITextView::textColor(), view->placeholderColor());
  // The view is idle and empty here, so the placeholder is on screen and must change at once.
  view->setPlaceholder("新的提示");
  EXPECT_EQ(view->UITextView::text(), "新的提示") << "a new placeholder replaces the shown one";
}

// Records each reported path, so a test can check both how often the row reported and with what.
struct ChatKitLongPresses : BaseTableViewCellDelegate {
  void cellImageViewLongPressAtIndexPath(const NSIndexPath& path) override {
    paths.push_back(path);
  }
  std::vector<NSIndexPath> paths;
};

TEST_F(ChatKitViewsTest, TheContactRowLaysOutItsAvatarAndReportsALongPressWithItsPath) {
  auto cell = UIView::make<BaseTableViewCell>(UITableViewCellStyle::Default, "ContactListCell");
  cell->setFrame(CGRectMake(0, 0, 375, 50));
  window->addSubview(cell);
  cell->setUsername("kefu1001");
  cell->layoutIfNeeded();
  EXPECT_EQ(cell->textLabel()->text(), "kefu1001") << "no profile: the user name";
  // The picture is 34 points square with 8 above and below, which fills the row's height of 50.
  // The label starts at 54, which is 10 + 34 and another 10 of space.
  EXPECT_EQ(cell->imageView()->frame(), CGRectMake(10, 8, 34, 34));
  EXPECT_EQ(cell->textLabel()->frame().origin.x, 54);
  const CGRect line = cell->bottomLineView()->frame();
  EXPECT_EQ(line, CGRectMake(0, cell->contentView()->frame().height() - 1,
                             cell->contentView()->frame().width(), 1));

  auto heard = std::make_shared<ChatKitLongPresses>();
  cell->setDelegate(heard);
  // A press in the middle of the row's height, held for 0.6 s of the loop's clock before the
  // finger lifts. Without the advance between the two touches it would be no more than a tap.
  auto press = [&] {
    window->sendTouch(UITouchPhase::Began, {200, 25});
    platform::RunLoop::main().advance(0.6);
    window->sendTouch(UITouchPhase::Ended, {200, 25});
  };
  press();
  EXPECT_TRUE(heard->paths.empty()) << "no index path, no report";
  // The path is set between two equal presses, so it alone explains why the second is reported.
  cell->setIndexPath(NSIndexPath::indexPathForRow(3, 1));
  press();
  // A count of one also shows that the earlier press was dropped and not kept for later.
  ASSERT_EQ(heard->paths.size(), 1u);
  EXPECT_EQ(heard->paths[0].row(), 3);
  EXPECT_EQ(heard->paths[0].section(), 1);
}

TEST_F(ChatKitViewsTest, TheCaptionedPictureInsetsItsImageAndCaptionsTheBottomThird) {
  auto view = UIView::make<VQRemarkImageView>(CGRectMake(0, 0, 60, 60));
  // In a view of 60 by 60, 5 points stay free on the left and right and 10 on top, and the picture
  // reaches the bottom edge.
  EXPECT_EQ(view->imageView()->frame(), CGRectMake(5, 10, 50, 50));
  EXPECT_TRUE(view->imageView()->clipsToBounds());
  const CGRect caption = view->remarkLabel()->frame();
  // The caption starts at 33.33 and is 16.67 high, which ends it at the picture's 50. Thirds have
  // no exact binary value, hence the tolerance.
  EXPECT_NEAR(caption.origin.y, 50.0 * 2 / 3, 1e-9);
  EXPECT_NEAR(caption.height(), 50.0 / 3, 1e-9);
  EXPECT_EQ(caption.width(), 50);
  view->setRemark("student01");
  EXPECT_EQ(view->remark(), "student01");
  EXPECT_EQ(view->remarkLabel()->text(), "student01");
}

TEST_F(ChatKitViewsTest, TheKitsNavigationControllerBehavesAsThePlatforms) {
  auto root = std::make_shared<UIViewController>();
  auto navigation =
      UINavigationController::initWithRootViewController<VQNavigationController>(root);
  EXPECT_EQ(navigation->topViewController(), root);
  auto next = std::make_shared<UIViewController>();
  navigation->pushViewController(next, false);
  EXPECT_EQ(navigation->viewControllers().size(), 2u);
}

}  // namespace chat_kit_views_test
