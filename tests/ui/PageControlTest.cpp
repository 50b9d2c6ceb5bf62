#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIWindow.h"
#include "ui/TLPageControl.h"

namespace {

std::shared_ptr<UIImage> solidSquare(int side) {
  return std::make_shared<UIImage>(
      side, side, std::vector<std::uint8_t>(static_cast<std::size_t>(side * side * 4), 255), 1);
}

std::vector<std::shared_ptr<UIImage>> dotImages(const TLPageControl& control) {
  std::vector<std::shared_ptr<UIImage>> images;
  for (const auto& v : control.subviews()) {
    auto dot = std::dynamic_pointer_cast<UIImageView>(v);
    images.push_back(dot ? dot->image() : nullptr);
  }
  return images;
}

}  // namespace

TEST(TLPageControl, DotsFollowTheCurrentPageThroughEveryChange) {
  auto off = solidSquare(6), on = solidSquare(8);
  auto control = UIView::make<TLPageControl>(CGRectMake(0, 0, 70, 15));
  control->setNumberOfPages(3);
  using Images = std::vector<std::shared_ptr<UIImage>>;
  // Neither picture: the platform's coloured dots are left alone.
  EXPECT_EQ(dotImages(*control), (Images{nullptr, nullptr, nullptr}));

  // Only the other pages' picture: the current dot has none.
  control->setImagePageStateNormal(off);
  EXPECT_EQ(dotImages(*control), (Images{nullptr, off, off}));
  // The current page's picture applies at once.
  control->setImagePageStateHighlighted(on);
  EXPECT_EQ(dotImages(*control), (Images{on, off, off}));

  control->setCurrentPage(2);
  EXPECT_EQ(dotImages(*control), (Images{off, off, on}));
  // Dots added later get pictures too, and the pictures give the dots their size.
  control->setNumberOfPages(4);
  control->layoutIfNeeded();
  EXPECT_EQ(dotImages(*control), (Images{off, off, on, off}));
  EXPECT_EQ(control->subviews()[2]->frame().size, CGSizeMake(8, 8));
  EXPECT_EQ(control->subviews()[3]->frame().size, CGSizeMake(6, 6));
  // A dot that lost its picture is coloured again.
  control->setImagePageStateHighlighted(nullptr);
  control->layoutIfNeeded();
  EXPECT_EQ(dotImages(*control), (Images{off, off, nullptr, off}));
  EXPECT_TRUE(control->subviews()[2]->backgroundColor());
}

TEST(TLPageControl, ATapTurnsThePageMovesThePicturesAndReportsTouchUpInside) {
  auto window = UIView::make<UIWindow>(CGRectMake(0, 0, 320, 480));
  window->makeKeyAndVisible();
  auto off = solidSquare(6), on = solidSquare(8);
  auto control = UIView::make<TLPageControl>(CGRectMake(0, 0, 200, 37));
  control->setImagePageStateNormal(off);
  control->setImagePageStateHighlighted(on);
  control->setNumberOfPages(3);
  window->addSubview(control);
  int touchUps = 0;
  control->addAction(UIControlEvents::TouchUpInside, [&](UIControl&) { ++touchUps; });

  window->sendTouch(UITouchPhase::Began, {150, 20});
  window->sendTouch(UITouchPhase::Ended, {150, 20});
  EXPECT_EQ(touchUps, 1);
  EXPECT_EQ(control->currentPage(), 1);
  EXPECT_EQ(dotImages(*control), (std::vector<std::shared_ptr<UIImage>>{off, on, off}));
}

TEST(TLPageControl, DotsThatComeIntoSightInAClippingBannerWearTheirPictures) {
  auto off = solidSquare(6), on = solidSquare(8);
  auto banner = UIView::make<UIView>(CGRectMake(0, 0, 300, 40));
  banner->setClipsToBounds(true);
  auto control = UIView::make<TLPageControl>(CGRectMake(218, 25, 70, 15));
  control->setImagePageStateNormal(off);
  control->setImagePageStateHighlighted(on);
  banner->addSubview(control);
  control->setNumberOfPages(1000);
  // Page 0's dot is far off to the left: every dot in sight is another page's.
  const auto before = dotImages(*control);
  ASSERT_FALSE(before.empty());
  EXPECT_LT(before.size(), 40u);
  EXPECT_EQ(before, std::vector<std::shared_ptr<UIImage>>(before.size(), off));

  // Moved left by 13 pitches: the dots that come into sight on the right
  // are new views, the current one (page 510, now in sight) among them.
  control->setCurrentPage(510);
  control->setFrame(CGRectMake(10, 25, 70, 15));
  control->layoutIfNeeded();
  int current = 0;
  for (const auto& v : control->subviews()) {
    auto dot = std::dynamic_pointer_cast<UIImageView>(v);
    ASSERT_TRUE(dot);
    const CGFloat x = control->convertPointToView(dot->center(), banner).x;
    if (x < 0 || x > 300) continue;
    if (dot->image() == on) {
      ++current;
      EXPECT_EQ(dot->frame().size, CGSizeMake(8, 8));
    } else {
      EXPECT_EQ(dot->image(), off);
    }
  }
  EXPECT_EQ(current, 1);
}

TEST(TLPageControl, UpdatingTheCurrentPageDisplayPutsThePicturesBack) {
  auto off = solidSquare(6), on = solidSquare(8);
  auto control = UIView::make<TLPageControl>(CGRectMake(0, 0, 70, 15));
  control->setImagePageStateNormal(off);
  control->setImagePageStateHighlighted(on);
  control->setNumberOfPages(3);
  control->setCurrentPage(1);
  for (const auto& v : control->subviews()) {
    std::dynamic_pointer_cast<UIImageView>(v)->setImage(nullptr);
  }
  control->updateCurrentPageDisplay();
  EXPECT_EQ(dotImages(*control), (std::vector<std::shared_ptr<UIImage>>{off, on, off}));
}
