// The screens' own navigation bar: its geometry, its left and right views,
// and the back tap reaching its delegate.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/TLNavigationBar.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

namespace {

// Compares by identity, so an equal-looking view does not count as the child.
bool hasSubview(const UIView& parent, const std::shared_ptr<UIView>& child) {
  for (const auto& view : parent.subviews()) {
    if (view == child) return true;
  }
  return false;
}

// Records who called. The pointers do not own the bar and serve only to be compared with it.
class BackRecorder : public TLNavigationBarDelegate {
 public:
  void goBackByNavigationBar(TLNavigationBar* sender) override { senders.push_back(sender); }
  std::vector<TLNavigationBar*> senders;
};

TEST(NavigationBar, BuildsTitleBackButtonAndHairlineForItsWidth) {
  for (const CGFloat width : {375.0, 320.0}) {
    const auto bar = TLNavigationBar::initWithFrame(CGRectMake(0, 20, width, 45));
    // The title keeps 70 points free on each side: 235 wide on a 375-point bar and 180 on a
    // 320-point one.
    EXPECT_EQ(bar->titleLable()->frame(), CGRectMake(70, 0, width - 140, 45)) << width;
    EXPECT_EQ(bar->leftView(), bar->backButton());
    EXPECT_EQ(bar->backButton()->frame(), CGRectMake(5, 0, 45, 45)) << width;
    EXPECT_EQ(bar->backButton()->imageEdgeInsets(), UIEdgeInsetsMake(0, -10, 0, 0));
    EXPECT_EQ(bar->rightView(), nullptr);
    EXPECT_EQ(bar->subviews().front(), bar->backgroundView()) << "the background lies behind";
    // The hairline: the only 0.5-high subview, along the bottom.
    int hairlines = 0;
    for (const auto& view : bar->subviews()) {
      // The line is half a point high and ends at the bar's bottom edge, so it starts at 45 - 0.5
      // = 44.5.
      if (view->frame() == CGRectMake(0, 44.5, width, 0.5)) ++hairlines;
    }
    EXPECT_EQ(hairlines, 1) << width;
  }
}

TEST(NavigationBar, TitleStaysCentredWhenTheBarWidens) {
  const auto bar = TLNavigationBar::initWithFrame(CGRectMake(0, 0, 320, 45));
  bar->setTitleText("钱包");
  EXPECT_EQ(bar->titleLable()->text(), "钱包");
  // Widening moves the title but does not measure it again: it keeps its 180 points, where a bar
  // built at 375 would give it 235.
  bar->setFrame(CGRectMake(0, 0, 375, 45));
  // The 55 new points go half to each side of the 180-point title.
  EXPECT_EQ(bar->titleLable()->frame(), CGRectMake(97.5, 0, 180, 45));
}

TEST(NavigationBar, RightViewSitsAtTheRightEndAndIsReplaced) {
  const auto bar = TLNavigationBar::initWithFrame(CGRectMake(0, 20, 375, 45));
  const auto first = UIView::make<UIView>(CGRectMake(0, 0, 44, 30));
  const auto second = UIView::make<UIView>(CGRectMake(0, 0, 44, 44));
  bar->setRightView(first);
  // The view keeps its size, ends 5 points before the right edge and is centred in height: 375 -
  // 44 - 5 = 326 and (45 - 30) / 2 = 7.5.
  EXPECT_EQ(first->frame(), CGRectMake(326, 7.5, 44, 30));
  bar->setRightView(second);
  // Setting the same view twice must leave it in the bar once, which the count below checks.
  bar->setRightView(second);
  EXPECT_FALSE(hasSubview(*bar, first));
  EXPECT_EQ(std::count(bar->subviews().begin(), bar->subviews().end(), second), 1);
  EXPECT_EQ(second->frame(), CGRectMake(326, 0.5, 44, 44));
  // The wider bar moves the view without a new setRightView: 414 - 44 - 5 = 365.
  bar->setFrame(CGRectMake(0, 20, 414, 45));
  EXPECT_DOUBLE_EQ(second->frame().origin.x, 365) << "it follows the right end";
}

TEST(NavigationBar, LeftViewCanBeRemovedAndReplaced) {
  const auto bar = TLNavigationBar::initWithFrame(CGRectMake(0, 20, 375, 45));
  // The button is held here so that it can still be looked for after the bar has let it go.
  const auto back = bar->backButton();
  bar->setLeftView(nullptr);
  EXPECT_EQ(bar->leftView(), nullptr);
  EXPECT_FALSE(hasSubview(*bar, back));

  const auto close = UIView::make<UIView>(CGRectMake(100, 100, 30, 20));
  bar->setLeftView(close);
  // The view's own origin of 100, 100 is dropped and only its size counts: x is 5 and y is (45 -
  // 20) / 2 = 12.5.
  EXPECT_EQ(close->frame(), CGRectMake(5, 12.5, 30, 20));
  EXPECT_TRUE(hasSubview(*bar, close));
}

TEST(NavigationBar, BackTapTellsTheDelegateIfThereIsOne) {
  const auto bar = TLNavigationBar::initWithFrame(CGRectMake(0, 20, 375, 45));
  // With no delegate set, the tap must simply pass without a call or a crash.
  bar->backButton()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);  // nobody

  auto recorder = std::make_shared<BackRecorder>();
  bar->setDelegate(recorder);
  bar->backButton()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  ASSERT_EQ(recorder->senders.size(), 1u);
  EXPECT_EQ(recorder->senders[0], bar.get());

  // This was the only owner, so the recorder and its list are gone. What is left to check is that
  // the tap gets through and that the bar reports no delegate.
  recorder.reset();  // held weakly: a gone delegate is not called
  bar->backButton()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  EXPECT_EQ(bar->delegate(), nullptr);
}

}  // namespace
