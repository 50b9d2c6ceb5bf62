// The shop's widgets: the rolling notice on the manual clock, the category
// column's choice, the search widgets' messages and the cart bar's start.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ordering/shop/FruitListBars.h"
#include "ordering/shop/LeftNavTable.h"
#include "ordering/shop/ShoppingCartView.h"
#include "platform/foundation/NSTimer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIViewAnimation.h"
#include "ui/UIColorQorvCategory.h"

namespace shop_widgets_test {

using platform::RunLoop;

// Compares with the colour parsed from the hex text. A null colour gives false, so a view without
// a background fails its expectation instead of being dereferenced.
bool sameColour(const std::shared_ptr<UIColor>& colour, const char* hex) {
  return colour && colour->isEqual(*colorWithHex(hex));
}

// Animation recording stays on while a test runs, because tick() tells a slide from a plain jump
// by counting recorded animations.
class RollLabelTest : public testing::Test {
 protected:
  void SetUp() override { UIViewAnimation::setRecordingForTesting(true); }
  // The switch is static, not part of a label, so it is turned off here or it would stay on for
  // the tests that follow.
  void TearDown() override { UIViewAnimation::setRecordingForTesting(false); }

  // The offset after one more tick, and whether that tick slid (a slide
  // to where it stands records nothing).
  std::pair<CGFloat, bool> tick(RollLabel& label) {
    // The count is taken before the clock moves; a higher count afterwards means that this tick
    // slid.
    const auto before = UIViewAnimation::recordedForTesting().size();
    // The clock belongs to the main run loop, so this also moves the timers of other labels that
    // are alive at the time.
    RunLoop::main().advance(RollLabel::kInterval);
    const bool slid = UIViewAnimation::recordedForTesting().size() > before;
    if (slid) {
      EXPECT_DOUBLE_EQ(UIViewAnimation::recordedForTesting().back().duration,
                       RollLabel::kSlideSeconds);
    }
    return {label.contentScrollView()->contentOffset().y, slid};
  }
};

TEST_F(RollLabelTest, ThreeTextsSlideDownAndSwapBackUnseen) {
  auto label = UIView::make<RollLabel>(CGRectMake(30, 0, 300, 29));
  label->loadTestArray({"一", "二", "三"});
  EXPECT_EQ(label->contentScrollView()->contentOffset().y, 30);
  // The texts lie 30 apart, the first at 30. The first tick leaves it there, and the next three
  // slide to 60, 90 and 120. With three texts, 120 is one step past the third, where a copy of the
  // first stands, so tick five can jump to 30 without a slide and show the same words. Tick six
  // begins the next round with 60.
  const std::vector<std::pair<CGFloat, bool>> expected = {{30, false}, {60, true},  {90, true},
                                                          {120, true}, {30, false}, {60, true}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("tick " + std::to_string(i + 1));
    EXPECT_EQ(tick(*label), expected[i]);
  }
}

TEST_F(RollLabelTest, OneTextOrNoneNeverChangesWhatShows) {
  auto one = UIView::make<RollLabel>(CGRectMake(0, 0, 300, 29));
  one->loadTestArray({"只有一条"});
  auto none = UIView::make<RollLabel>(CGRectMake(0, 0, 300, 29));
  none->loadTestArray({});
  // Both tick() calls move the shared clock, so a round takes two intervals: "one" is read after
  // intervals 1, 3, 5, 7 and 9, "none" after 2, 4, 6, 8 and 10.
  for (int i = 0; i < 5; ++i) {
    // One text: its copy at 60 or itself at 30, both read the same.
    const CGFloat y = tick(*one).first;
    EXPECT_TRUE(y == 30 || y == 60) << y;
    EXPECT_EQ(tick(*none).first, 30);
  }
}

TEST_F(RollLabelTest, TheTimerHoldsTheLabelWeaklyAndStopsWithIt) {
  auto label = UIView::make<RollLabel>(CGRectMake(0, 0, 300, 29));
  label->loadTestArray({"一", "二"});
  // This extra reference keeps the timer object alive after the label has gone, so it can still be
  // asked whether it is valid.
  const std::shared_ptr<NSTimer> timer = label->timer();
  ASSERT_TRUE(timer && timer->isValid());
  int clicks = 0;
  label->setClickbBlock([&] { ++clicks; });
  label->touchesBegan({}, nullptr);
  EXPECT_EQ(clicks, 1);
  // The weak pointer watches without owning. Had the timer or the run loop kept a strong
  // reference, it would not expire when the test drops its own.
  std::weak_ptr<RollLabel> weak = label;
  label.reset();
  EXPECT_TRUE(weak.expired());
  // Checked before the clock moves again: the timer must be stopped by the label's going, not at
  // its next firing.
  EXPECT_FALSE(timer->isValid());
  RunLoop::main().advance(5);  // nothing runs for the gone label
}

class ColumnDelegate : public LeftNavTableDelegate {
 public:
  void clickIndex(int index, LeftNavTable&) override { clicks.push_back(index); }
  std::vector<int> clicks;
};

TEST(LeftNavTable, FirstRowChosenBeforeAnyTouchAndRepickingTellsAgain) {
  auto column = UIView::make<LeftNavTable>(CGRectMake(0, 0, 94, 400),
                                           std::vector<std::string>{"全部商品", "新鲜水果", ""});
  auto delegate = std::make_shared<ColumnDelegate>();
  column->setDelegate(delegate);
  // The layout pass comes before the first cellAt(), which needs the table to have its rows in
  // place.
  column->layoutIfNeeded();
  // Asks the table anew on each call, so a cell replaced after a choice is not read from an old
  // pointer. A missing cell or one of another class comes back as null, hence the assertion before
  // the cells are used.
  const auto cellAt = [&](int row) {
    return std::dynamic_pointer_cast<LeftNavTableCell>(
        column->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)));
  };
  ASSERT_EQ(column->tableView()->numberOfRowsInSection(0), 3);
  ASSERT_TRUE(cellAt(0) && cellAt(1) && cellAt(2));
  // White marks the chosen row and grey the others, and row 0 is white before any selection call.
  EXPECT_TRUE(sameColour(cellAt(0)->backgroundColor(), "#FFFFFF"));
  EXPECT_TRUE(sameColour(cellAt(1)->backgroundColor(), "#DEDFDE"));
  EXPECT_EQ(cellAt(2)->titleLabel()->text(), "") << "a nameless category keeps its row";

  column->didSelectRowAtIndexPath(*column->tableView(), NSIndexPath::indexPathForRow(1, 0));
  column->didSelectRowAtIndexPath(*column->tableView(), NSIndexPath::indexPathForRow(1, 0));
  // The exact list shows two things: the initial choice of row 0 sent no message to this delegate,
  // and picking row 1 twice is reported twice.
  EXPECT_EQ(delegate->clicks, (std::vector<int>{1, 1}));
  EXPECT_EQ(column->selectedIndex(), 1);
  EXPECT_TRUE(sameColour(cellAt(1)->backgroundColor(), "#FFFFFF"));
  EXPECT_TRUE(sameColour(cellAt(0)->backgroundColor(), "#DEDFDE"));
}

// The three messages go into one list, so the test can check their order across callbacks as well
// as their number.
class SearchBarDelegate : public FruitListSearthTopViewDelegate {
 public:
  void clickCancelButtonDelegateAction() override { heard.push_back("cancel"); }
  void textFieldBeginEditingDelegateOfDelegateAction() override { heard.push_back("begin"); }
  void textFieldTapSearchDelegateOfDelegateAction() override { heard.push_back("search"); }
  std::vector<std::string> heard;
};

TEST(SearchWidgets, TheReturnKeySearchesEvenEmptyAndNoDelegateSwallowsEverything) {
  auto bar = UIView::make<FruitListSearthTopView>(CGRectMake(0, 20, 375, 40));
  auto& field = *bar->searchView()->searchTextField();
  // Without a delegate nothing happens, and nothing breaks.
  bar->cancelButton()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  EXPECT_EQ(bar->searchView()->textFieldShouldReturn(field), true);

  auto delegate = std::make_shared<SearchBarDelegate>();
  bar->setDelegate(delegate);
  EXPECT_EQ(field.text(), "");
  EXPECT_EQ(bar->searchView()->textFieldShouldBeginEditing(field), true);
  EXPECT_EQ(bar->searchView()->textFieldShouldReturn(field), true);
  bar->cancelButton()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  // The tap and the return key used before the delegate was set leave no trace here, so messages
  // are dropped, not kept for a later delegate.
  EXPECT_EQ(delegate->heard, (std::vector<std::string>{"begin", "search", "cancel"}));
}

// The sales message is recorded too, so that an unexpected one would show up in the comparison.
class TopBarDelegate : public FruitListTopViewDelegate {
 public:
  void goBackByNavigation() override { heard.push_back("back"); }
  void cliceFakeSearchViewDelegateAction() override { heard.push_back("search"); }
  void cliceSalesButtonDelegateAction() override { heard.push_back("sales"); }
  std::vector<std::string> heard;
};

TEST(SearchWidgets, TheGoodsBarSendsOnlyBackOrSearchAndItsSearchTapIsTheSearchBoxMessage) {
  auto bar = UIView::make<FruitListTopView>(CGRectMake(0, 20, 375, 40));
  // Searches the direct subviews by accessibility identifier. It gives null when no view matches
  // or the match is not a button, and the assertion below stops the test before such a null is
  // used.
  const auto control = [&](const std::string& id) -> std::shared_ptr<UIButton> {
    for (const auto& view : bar->subviews()) {
      if (view->accessibilityIdentifier() == id) return std::dynamic_pointer_cast<UIButton>(view);
    }
    return nullptr;
  };
  ASSERT_TRUE(control("shop.search") && control("shop.back"));
  control("shop.search")->sendActionsForControlEvents(UIControlEvents::TouchUpInside);

  auto delegate = std::make_shared<TopBarDelegate>();
  bar->setDelegate(delegate);
  control("shop.search")->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  control("shop.back")->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  // The bar answers the search box's message as the search entry's tap.
  static_cast<SearchImageViewDelegate&>(*bar).tapSearchImageViewButtonAction();
  // The first "search" and "back" come from the two taps, the second "search" from the direct
  // call. The tap made before the delegate was set is absent.
  EXPECT_EQ(delegate->heard, (std::vector<std::string>{"search", "back", "search"}));
}

TEST(ShoppingCartView, StartsAtZeroBesideCheckout) {
  auto bar = UIView::make<ShoppingCartView>(CGRectMake(0, 617, 375, 50));
  EXPECT_EQ(bar->shoppingPrice()->text(), "￥ 0");
  bool checkout = false;
  // The checkout text is looked for among the direct subviews that are labels; one match is
  // enough, and its place in the list does not matter.
  for (const auto& sub : bar->subviews()) {
    if (auto label = std::dynamic_pointer_cast<UILabel>(sub))
      checkout = checkout || label->text() == ShoppingCartView::kCheckout;
  }
  EXPECT_TRUE(checkout);
}

}  // namespace shop_widgets_test
