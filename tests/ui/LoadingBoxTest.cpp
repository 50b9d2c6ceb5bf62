/*
 * Checks the size, place and animation of the loading, success and failure boxes and of the small
 * activity indicator. Expected sizes are the measured artwork and text plus fixed margins, so they
 * follow the images and font in use. The host view sits away from the screen's corner and already
 * holds a subview, which lets one shared check tell centring by screen size from centring by host
 * size and show that the box lands on top.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayerAnimations.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "ui/TLActivityIndicatorView.h"
#include "ui/TLLoadedView.h"
#include "ui/TLLoadingView.h"
#include "ui/UIViewTLCategory.h"
#include "ui/UIViewTLLoading.h"

namespace {

// A host that does not start at the screen's corner, holding another view.
class LoadingBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = UIView::make<UIView>(CGRectMake(15, 30, 200, 100));
    host->addSubview(UIView::make<UIView>());
    screen = UIScreen::mainScreen()->bounds().size;
  }
  // The indicator is the box's first subview.
  CGSize indicatorSize(const UIView& box) { return box.subviews().front()->frame().size; }
  // The origin is worked out from the screen's size but set in the host's coordinates, with
  // nothing taken off for the host's own (15, 30).
  void expectScreenCentred(const UIView& box) {
    EXPECT_EQ(origin(box),
              CGPointMake((screen.width - width(box)) / 2, (screen.height - height(box)) / 2));
    EXPECT_EQ(box.superview(), host);
    EXPECT_EQ(host->subviews().back().get(), &box);
  }
  std::shared_ptr<UIView> host;
  CGSize screen;
};

TEST_F(LoadingBoxTest, WithoutTextTheBoxHugsTheIndicator) {
  auto box = tlLoadingAtCenter(*host, "");
  const CGSize indicator = indicatorSize(*box);
  EXPECT_GT(indicator.width, 0);  // the artwork is there
  EXPECT_EQ(size(*box), CGSizeMake(indicator.width + 60, indicator.height + 40));
  EXPECT_TRUE(box->titleLabel()->isHidden());
  EXPECT_FALSE(box->isAnimating());
  expectScreenCentred(*box);
}

TEST_F(LoadingBoxTest, ALongTextWidensTheBoxAndAShortOneDoesNot) {
  auto wide = tlLoadingAtCenter(*host, "正在努力加载数据，请稍候...");
  const CGSize indicator = indicatorSize(*wide);
  const CGFloat text = wide->titleLabel()->sizeThatFits({}).width;
  // Makes sure the text is what decides the width, since the box takes the larger of text + 40 and
  // indicator + 60.
  ASSERT_GT(text + 40, indicator.width + 60);
  // The extra height of 61 is 30 down to the label's top, 18 for the label and 13 below it.
  EXPECT_EQ(size(*wide), CGSizeMake(text + 40, indicator.height + 61));
  EXPECT_EQ(top(*wide->titleLabel()), indicator.height + 30);
  EXPECT_EQ(height(*wide->titleLabel()), 18);
  expectScreenCentred(*wide);

  auto narrow = tlLoadingAtCenter(*host, "中");
  EXPECT_EQ(size(*narrow), CGSizeMake(indicator.width + 60, indicator.height + 61));
  EXPECT_FALSE(narrow->titleLabel()->isHidden());
}

TEST_F(LoadingBoxTest, StartingTwiceGivesOneRotationAndStoppingLeavesTheBox) {
  auto box = tlLoadingAtCenter(*host, "登录中...");
  box->startAnimating();
  box->startAnimating();
  auto indicator = box->subviews().front();
  // Two starts must leave a single animation under this key, not a second one stacked on the
  // first.
  EXPECT_EQ(CALayerAnimations::animationKeysForTesting(indicator->layer()),
            std::vector<std::string>{"circlerotation"});
  EXPECT_TRUE(box->isAnimating());
  box->stopAnimating();
  box->stopAnimating();
  EXPECT_FALSE(box->isAnimating());
  // Unlike the small indicator, a stopped box stays in its host and can be started again.
  EXPECT_EQ(box->superview(), host);
  EXPECT_EQ(indicator->superview(), box);
  box->startAnimating();
  EXPECT_TRUE(box->isAnimating());
}

TEST_F(LoadingBoxTest, TheSmallIndicatorRemovesItselfWhenStopped) {
  auto indicator = tlActivityAtCenter(*host);
  // Centred in the host, not by the screen: (200 − 20) / 2 = 90 and (100 − 20) / 2 = 40.
  EXPECT_EQ(indicator->frame(), CGRectMake(90, 40, 20, 20));
  EXPECT_EQ(host->subviews().back(), indicator);
  indicator->startAnimating();
  indicator->stopAnimating();
  EXPECT_EQ(indicator->superview(), nullptr);
}

TEST_F(LoadingBoxTest, SuccessAndFailureBoxesSizeFromTheirIcon) {
  auto plain = tlLoadingFailedAtCenter(*host, "");
  const CGSize icon = plain->iconView()->frame().size;
  EXPECT_EQ(plain->iconView()->image(), UIImage::imageNamed(TLLoadedView::kFailedImage));
  EXPECT_EQ(size(*plain), CGSizeMake(icon.width + 60, icon.height + 40));
  EXPECT_EQ(top(*plain->iconView()), 20);
  expectScreenCentred(*plain);

  const std::string longText = "提交成功，我们会尽快处理您的报修申请，请耐心等待维修师傅上门";
  auto wrapped = tlLoadingSuccessAtCenter(*host, longText);
  const CGSize text = wrapped->titleLabel()->frame().size;
  // Long text wraps at half of the screen width less 40, which is 140 points on a 320-point
  // screen.
  EXPECT_LE(text.width, (screen.width - 40) / 2);
  ASSERT_GT(text.width, icon.width + 60);
  EXPECT_EQ(width(*wrapped), text.width + 20);  // + 20, not + 40
  // The label starts 30 below the icon's height, so the 41 leaves 11 points under the text.
  EXPECT_EQ(height(*wrapped), icon.height + text.height + 41);
  EXPECT_EQ(top(*wrapped->titleLabel()), icon.height + 30);
  EXPECT_EQ(wrapped->titleLabel()->center().x, width(*wrapped) / 2);
}

}  // namespace
