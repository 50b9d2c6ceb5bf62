// The timeline icon's views: their frames, their order, and how a row of
// the newest step and of an older step look.
#include <gtest/gtest.h>

#include <memory>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "support/Snapshot.h"
#include "ui/TLTraceCellIcon.h"

namespace {

// The cells' own pictures: a grey dot, and a red ring for "arrived".
std::shared_ptr<UIImage> disc(CGFloat side, bool ring) {
  auto context = CGContext::makeForImage(static_cast<int>(side * 2), static_cast<int>(side * 2), 2);
  if (ring) {
    context->setFillColor(*UIColor::colorWithRed(0.95, 0.33, 0.33, 0.35));
    context->fillEllipseInRect({{0, 0}, {side, side}});
    context->setFillColor(*UIColor::colorWithRed(0.95, 0.33, 0.33, 1));
    context->fillEllipseInRect({{side / 4, side / 4}, {side / 2, side / 2}});
  } else {
    context->setFillColor(*UIColor::colorWithWhite(0.75, 1));
    context->fillEllipseInRect({{0, 0}, {side, side}});
  }
  return context->makeImage();
}

// A row's icon as the cells set it up.
std::shared_ptr<TLTraceCellIcon> stepIcon(bool newest) {
  auto icon = UIView::make<TLTraceCellIcon>(CGRectMake(0, 0, 16, 50));
  icon->trackIcon()->setImage(disc(8, false));
  icon->trackArrive()->setImage(disc(16, true));
  icon->trackArrive()->setHidden(!newest);
  icon->trackIcon()->setHidden(newest);
  return icon;
}

}  // namespace

TEST(TLTraceCellIcon, PartsTakeTheirFramesInOrderWithTheArrivedIconOnTop) {
  auto icon = UIView::make<TLTraceCellIcon>(CGRectMake(12, 0, 16, 50));
  icon->layoutIfNeeded();
  EXPECT_EQ(icon->trackTopLine()->frame(), CGRectMake(7.5, 0, 1, 0));
  EXPECT_EQ(icon->trackBottomLine()->frame(), CGRectMake(7.5, 8, 1, 42));
  EXPECT_EQ(icon->trackIcon()->frame(), CGRectMake(3.5, 0, 8, 8));
  EXPECT_EQ(icon->trackArrive()->frame(), CGRectMake(0, 0, 16, 16));

  const UIView::Subviews order{icon->trackTopLine(), icon->trackBottomLine(), icon->trackIcon(),
                               icon->trackArrive()};
  EXPECT_EQ(icon->subviews(), order);
  auto line = UIImage::imageNamed(TLTraceCellIcon::kLineImage);
  ASSERT_TRUE(line);
  EXPECT_EQ(icon->trackBottomLine()->image(), line);
  EXPECT_TRUE(icon->trackArrive()->isHidden());

  // A taller row stretches the line with it.
  icon->setFrame(CGRectMake(12, 0, 16, 90.5));
  icon->layoutIfNeeded();
  EXPECT_EQ(icon->trackBottomLine()->frame(), CGRectMake(7.5, 8, 1, 82.5));
}

TEST(TLTraceCellIcon, SnapshotsOfTheNewestAndAnOlderStep) {
  auto host = UIView::make<UIView>(CGRectMake(0, 0, 56, 50));
  auto newest = stepIcon(true);
  newest->setFrame(CGRectMake(8, 0, 16, 50));
  auto older = stepIcon(false);
  older->setFrame(CGRectMake(32, 0, 16, 50));
  host->addSubview(newest);
  host->addSubview(older);
  const auto result = platform::viewMatchesSnapshot(*host, "trace_icon_steps");
  EXPECT_TRUE(result.matched) << result.message;
}
