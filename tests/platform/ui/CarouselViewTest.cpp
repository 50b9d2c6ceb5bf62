#include "platform/ui/CarouselView.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "support/CarouselViewTestApi.h"

namespace {

constexpr CGFloat kWidth = 320;

// Answers as the home page's banner does, and notes what it was asked.
class Banner : public CarouselViewDataSource, public CarouselViewDelegate {
 public:
  std::size_t numberOfItemsInCarousel(CarouselView&) override { return count; }
  std::shared_ptr<UIView> viewForItemAtIndex(CarouselView&, std::size_t index,
                                             std::shared_ptr<UIView> reusingView) override {
    requests.push_back({index, reusingView != nullptr});
    auto view = reusingView ? reusingView : UIView::make<UIView>(CGRectMake(0, 0, kWidth, 100));
    // Set on reused views too, so the tag tells which index a view was last filled for.
    view->setTag(static_cast<int>(index));
    return view;
  }
  // Zero in visible means all the items, so by default every index has a view for xOf() to read.
  std::optional<std::size_t> numberOfVisibleItemsInCarousel(CarouselView&) override {
    return visible ? visible : count;
  }
  std::optional<std::size_t> numberOfPlaceholdersInCarousel(CarouselView&) override { return 0; }
  std::optional<CGFloat> carouselItemWidth(CarouselView&) override { return kWidth; }
  // Only wrapping is decided here; any other option gets back the value passed in.
  CGFloat valueForOption(CarouselView&, CarouselOption option, CGFloat value) override {
    return option == CarouselOption::Wrap ? (wrap ? 1 : 0) : value;
  }
  std::optional<CGFloat> itemAlphaForOffset(CarouselView&, CGFloat) override { return 1.0; }
  // Reads the index from the carousel during the call, so the log holds what a delegate would see
  // at that moment.
  void carouselCurrentItemIndexDidChange(CarouselView& carousel) override {
    changes.push_back(carousel.currentItemIndex());
  }
  void didSelectItemAtIndex(CarouselView&, std::size_t index) override {
    selected.push_back(index);
  }

  struct Request {
    std::size_t index;
    bool reusing;
  };
  std::size_t count = 4;
  std::size_t visible = 0;
  bool wrap = true;
  std::vector<Request> requests;
  std::vector<std::size_t> changes;
  std::vector<std::size_t> selected;
};

class CarouselViewTest : public testing::Test {
 protected:
  void SetUp() override {
    carousel = UIView::make<CarouselView>(CGRectMake(0, 64, kWidth, 100));
    // The delegate goes first so that its width and wrap answers are in place when the data source
    // arrives; tests expect items without a reload of their own.
    carousel->setDelegate(banner);
    carousel->setDataSource(banner);
  }

  // Works only for an index that has a view now, as the result is dereferenced unchecked.
  CGFloat xOf(std::size_t index) {
    return CarouselViewTestApi::itemViewAtIndex(*carousel, index)->frame().origin.x;
  }
  void finish() { platform::RunLoop::main().advance(CarouselView::kScrollDuration + 0.1); }

  std::shared_ptr<Banner> banner = std::make_shared<Banner>();
  std::shared_ptr<CarouselView> carousel;
};

}  // namespace

TEST_F(CarouselViewTest, ItemsSitSideBySideWithTheCurrentOneFillingTheView) {
  EXPECT_EQ(carousel->numberOfItems(), 4u);
  EXPECT_EQ(carousel->currentItemIndex(), 0u);
  EXPECT_EQ(xOf(0), 0);
  EXPECT_EQ(xOf(1), kWidth);
  // Without wrapping, index 3 would sit at 3 * 320 = 960 instead of -320.
  EXPECT_EQ(xOf(3), -kWidth) << "wrapping puts the last item on the left";
}

TEST_F(CarouselViewTest, ScrollingPastTheLastItemWrapsForwardToTheFirst) {
  carousel->scrollToItemAtIndex(3, false);
  // Drops the change logged by the jump to 3, leaving only what the wrap reports.
  banner->changes.clear();
  carousel->scrollToItemAtIndex(4, true);
  EXPECT_TRUE(carousel->isScrolling());
  EXPECT_FALSE(platform::RunLoop::main().isQuiescent());

  platform::RunLoop::main().advance(CarouselView::kScrollDuration / 2);
  // Halfway: the first item comes in from the right, next to the last.
  EXPECT_GT(xOf(0), 0);
  EXPECT_LT(xOf(0), kWidth);
  EXPECT_EQ(xOf(0) - xOf(3), kWidth);

  finish();
  EXPECT_FALSE(carousel->isScrolling());
  EXPECT_TRUE(platform::RunLoop::main().isQuiescent());
  EXPECT_EQ(carousel->currentItemIndex(), 0u);
  // The offset is folded back to the start, not left one item past the last.
  EXPECT_EQ(carousel->scrollOffset(), 0);
  EXPECT_EQ(xOf(0), 0);
  EXPECT_EQ(banner->changes, std::vector<std::size_t>{0});
}

TEST_F(CarouselViewTest, EachChangeOfTheCurrentItemIsReportedOnce) {
  banner->wrap = false;
  banner->count = 6;
  carousel->reloadData();
  carousel->scrollToItemAtIndex(3, true);
  finish();
  // The animated scroll passes 1 and 2 on its way, and each counts as a change.
  EXPECT_EQ(banner->changes, (std::vector<std::size_t>{1, 2, 3}));
  carousel->scrollToItemAtIndex(3, true);
  // With six items 9 becomes 5; the jump skips 4, so only 5 is added.
  carousel->scrollToItemAtIndex(9, false);  // clamped without wrapping
  finish();
  EXPECT_EQ(banner->changes, (std::vector<std::size_t>{1, 2, 3, 5}));
}

TEST_F(CarouselViewTest, ReloadingWithFewerItemsClampsTheCurrentIndex) {
  carousel->scrollToItemAtIndex(3, false);
  banner->changes.clear();
  banner->count = 2;
  carousel->reloadData();
  EXPECT_EQ(carousel->currentItemIndex(), 1u);
  EXPECT_EQ(banner->changes, std::vector<std::size_t>{1});
  EXPECT_EQ(CarouselViewTestApi::indexesForVisibleItems(*carousel),
            (std::vector<std::size_t>{0, 1}));
  // The tag shows that the view was filled for index 1, not left over from index 3.
  EXPECT_EQ(CarouselViewTestApi::itemViewAtIndex(*carousel, 1)->tag(), 1);
}

TEST_F(CarouselViewTest, AnItemViewThatLeftIsHandedBackForReuse) {
  banner->visible = 1;
  banner->wrap = false;
  carousel->reloadData();
  banner->requests.clear();
  // Holding the view keeps its address from being taken by a new one, so the pointer comparison
  // below proves reuse.
  const auto first = CarouselViewTestApi::itemViewAtIndex(*carousel, 0);
  carousel->scrollToItemAtIndex(1, false);
  ASSERT_EQ(banner->requests.size(), 1u);
  EXPECT_EQ(banner->requests[0].index, 1u);
  EXPECT_TRUE(banner->requests[0].reusing);
  EXPECT_EQ(CarouselViewTestApi::itemViewAtIndex(*carousel, 1), first);
  EXPECT_EQ(CarouselViewTestApi::itemViewAtIndex(*carousel, 0), nullptr);
}

TEST_F(CarouselViewTest, InAWindowASwipeMovesOneItemAndATapSelects) {
  auto window = UIView::make<UIWindow>();
  window->makeKeyAndVisible();
  window->addSubview(carousel);
  window->layoutIfNeeded();
  auto& loop = platform::RunLoop::main();

  // A long fast swipe to the left still moves a single item.
  window->sendTouch(UITouchPhase::Began, {300, 110});
  // Fourteen moves 0.01 s apart cover 280 points in 0.14 s, about 2000 points a second; without
  // the advances the swipe would take no time.
  for (CGFloat x = 280; x >= 20; x -= 20) {
    loop.advance(0.01);
    window->sendTouch(UITouchPhase::Moved, {x, 110});
  }
  window->sendTouch(UITouchPhase::Ended, {20, 110});
  finish();
  EXPECT_EQ(carousel->currentItemIndex(), 1u);
  EXPECT_EQ(xOf(1), 0);

  window->sendTouch(UITouchPhase::Began, {160, 110});
  window->sendTouch(UITouchPhase::Ended, {160, 110});
  finish();
  EXPECT_EQ(banner->selected, std::vector<std::size_t>{1});
}

// Made without a width, a carousel asks for the current item's view only;
// its first layout with a width brings the items that show.
TEST_F(CarouselViewTest, WithoutAWidthOnlyTheCurrentItemIsMadeUntilTheFirstLayout) {
  struct NoWidth : Banner {
    std::optional<CGFloat> carouselItemWidth(CarouselView& carousel) override {
      return carousel.bounds().width();
    }
  };
  auto source = std::make_shared<NoWidth>();
  source->count = 100;
  source->visible = 3;
  auto narrow = UIView::make<CarouselView>(CGRectZero);
  narrow->setDelegate(source);
  narrow->setDataSource(source);
  EXPECT_EQ(CarouselViewTestApi::indexesForVisibleItems(*narrow), (std::vector<std::size_t>{0}));
  narrow->setFrame(CGRectMake(0, 0, kWidth, 100));
  narrow->layoutIfNeeded();
  EXPECT_EQ(narrow->itemWidth(), kWidth);
  EXPECT_EQ(CarouselViewTestApi::indexesForVisibleItems(*narrow),
            (std::vector<std::size_t>{0, 1, 99}));
  // Three views show, and one more request is allowed for asking again for item 0 after the
  // layout.
  EXPECT_LE(source->requests.size(), 3u + 1u);
}
