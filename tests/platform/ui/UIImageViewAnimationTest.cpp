// The image view's frame animation: frames follow the run loop's clock,
// stopping shows the still picture again, and a running animation never
// keeps the loop busy.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"

namespace image_view_animation_test {
namespace {

std::shared_ptr<UIImage> square() {
  UIGraphicsBeginImageContextWithOptions({2, 2}, true, 1);
  auto image = UIGraphicsGetImageFromCurrentImageContext();
  UIGraphicsEndImageContext();
  return image;
}

TEST(UIImageViewAnimationTest, FramesFollowTheClockAndNeverKeepTheLoopBusy) {
  auto& loop = platform::RunLoop::main();
  const auto still = square();
  const std::vector<std::shared_ptr<UIImage>> frames{square(), square(), square(), square()};
  auto view = UIView::make<UIImageView>(still);

  view->startAnimating();  // no frames yet: nothing starts
  EXPECT_FALSE(view->isAnimating());

  view->setAnimationImages(frames);
  view->setAnimationDuration(1.0);
  view->startAnimating();
  ASSERT_TRUE(view->isAnimating());
  EXPECT_TRUE(loop.isQuiescent()) << "an endless animation keeps nothing busy";
  std::vector<std::size_t> seen;
  for (int step = 0; step < 6; ++step) {
    seen.push_back(view->currentAnimationFrame());
    EXPECT_EQ(view->displayedImage(), frames[seen.back()]);
    loop.advance(0.25);
  }
  EXPECT_EQ(seen, (std::vector<std::size_t>{0, 1, 2, 3, 0, 1}));
  EXPECT_TRUE(loop.isQuiescent());

  view->stopAnimating();
  EXPECT_FALSE(view->isAnimating());
  EXPECT_EQ(view->displayedImage(), still);
  loop.advance(1);

  // Starting again starts from the first frame.
  view->startAnimating();
  EXPECT_EQ(view->currentAnimationFrame(), 0U);
  // Taking the frames away stops it.
  view->setAnimationImages({});
  EXPECT_FALSE(view->isAnimating());
}

TEST(UIImageViewAnimationTest, AViewThatGoesWhileAnimatingLeavesNoTimerBehind) {
  auto& loop = platform::RunLoop::main();
  {
    auto view = UIView::make<UIImageView>();
    view->setAnimationImages({square(), square()});
    view->setAnimationDuration(0.5);
    view->startAnimating();
  }
  EXPECT_FALSE(loop.nextFireTime().has_value());
  loop.advance(1);
}

}  // namespace
}  // namespace image_view_animation_test
