// Picker views: rows from the data source, titles and views from the
// delegate, selection in code versus by the user's spin.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPickerView.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIWindow.h"
#include "support/UIPickerViewTestApi.h"
#include "support/UIScrollViewTestApi.h"

using platform::RunLoop;

namespace {

// Rows titled "component-row"; component 1 may draw its own views.
struct Wheels : UIPickerViewDataSource, UIPickerViewDelegate {
  int numberOfComponentsInPickerView(UIPickerView&) override {
    return static_cast<int>(rows.size());
  }
  int numberOfRowsInComponent(UIPickerView&, int c) override {
    return rows[static_cast<std::size_t>(c)];
  }
  std::optional<std::string> titleForRow(UIPickerView&, int row, int c) override {
    return std::to_string(c) + "-" + std::to_string(row);
  }
  std::shared_ptr<UIView> viewForRow(UIPickerView&, int row, int c,
                                     const std::shared_ptr<UIView>& reusing) override {
    if (!customViews || c != 1) return nullptr;
    auto view = reusing ? reusing : UIView::make<UIView>();
    view->setTag(100 + row);
    return view;
  }
  std::optional<CGFloat> widthForComponent(UIPickerView&, int c) override {
    if (c == 0 && firstWidth) return firstWidth;
    return std::nullopt;
  }
  void didSelectRow(UIPickerView&, int row, int c) override { selections.emplace_back(row, c); }

  std::vector<int> rows{10, 5};
  bool customViews = false;
  std::optional<CGFloat> firstWidth;
  std::vector<std::pair<int, int>> selections;  // row, component
};

class PickerTest : public testing::Test {
 protected:
  void SetUp() override {
    wheels = std::make_shared<Wheels>();
    picker = UIView::make<UIPickerView>();
    picker->setDataSource(wheels);
    picker->setDelegate(wheels);
    picker->layoutIfNeeded();
  }

  // Row r rests under the band when the wheel's offset is 32 r less half of
  // the picker's height less half a row.
  static CGFloat restingOffset(int row) { return 32.0 * row - (216 - 32) / 2; }

  std::shared_ptr<Wheels> wheels;
  std::shared_ptr<UIPickerView> picker;
};

}  // namespace

TEST_F(PickerTest, OnlyTheUsersSpinIsReported) {
  EXPECT_EQ(picker->numberOfComponents(), 2);
  EXPECT_EQ(picker->selectedRowInComponent(0), 0);

  picker->selectRow(3, 0, false);
  picker->selectRow(4, 1, true);
  RunLoop::main().advance(1);
  EXPECT_EQ(picker->selectedRowInComponent(0), 3);
  EXPECT_EQ(picker->selectedRowInComponent(1), 4);
  EXPECT_EQ(UIPickerViewTestApi(*picker).wheel(1)->contentOffset().y, restingOffset(4));
  EXPECT_TRUE(wheels->selections.empty());

  UIPickerViewTestApi(*picker).spinToRow(7, 0);
  UIPickerViewTestApi(*picker).spinToRow(1, 1, 900);  // a downward flick, spent before it rests
  EXPECT_EQ(wheels->selections, (std::vector<std::pair<int, int>>{{7, 0}, {1, 1}}));
  EXPECT_EQ(picker->selectedRowInComponent(0), 7);
  EXPECT_EQ(picker->selectedRowInComponent(1), 1);
  EXPECT_EQ(UIPickerViewTestApi(*picker).wheel(0)->contentOffset().y, restingOffset(7));
  EXPECT_EQ(UIPickerViewTestApi(*picker).wheel(1)->contentOffset().y, restingOffset(1));
}

TEST_F(PickerTest, RowsShowTitlesOrTheDelegatesViews) {
  auto label = std::dynamic_pointer_cast<UILabel>(picker->viewForRow(2, 0));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "0-2");
  EXPECT_FALSE(picker->viewForRow(8, 0));  // out of sight

  wheels->customViews = true;
  wheels->firstWidth = 100;
  wheels->rows = {10, 3};
  picker->selectRow(4, 1, false);
  picker->reloadAllComponents();
  EXPECT_EQ(picker->selectedRowInComponent(1), 2);  // kept within the fewer rows
  auto view = picker->viewForRow(2, 1);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->tag(), 102);
  EXPECT_EQ(picker->rowSizeForComponentForTesting(0), CGSizeMake(100, 32));
  EXPECT_EQ(picker->rowSizeForComponentForTesting(1), CGSizeMake(320 - 100 - 5, 32));

  wheels->rows = {2, 3};
  picker->reloadComponent(0);
  EXPECT_EQ(picker->numberOfRowsInComponent(0), 2);
  EXPECT_TRUE(wheels->selections.empty());
}

TEST_F(PickerTest, AReloadThatLeavesTheWheelWhereItWasShowsTheNewRows) {
  // A list that arrives while the wheel rests on its first row, as a sheet
  // filled by a request does.
  const auto titles = [&] {
    std::vector<std::string> shown;
    for (const auto& view : UIPickerViewTestApi(*picker).wheel(0)->subviews()) {
      if (auto label = std::dynamic_pointer_cast<UILabel>(view)) shown.push_back(label->text());
    }
    std::sort(shown.begin(), shown.end());
    return shown;
  };
  wheels->rows = {1, 5};
  picker->reloadAllComponents();
  picker->layoutIfNeeded();
  UIPickerViewTestApi(*picker).wheel(0)->layoutIfNeeded();
  EXPECT_EQ(titles(), std::vector<std::string>{"0-0"});

  wheels->rows = {3, 5};
  picker->reloadAllComponents();
  UIPickerViewTestApi(*picker).wheel(0)->layoutIfNeeded();
  EXPECT_EQ(titles(), (std::vector<std::string>{"0-0", "0-1", "0-2"}));
}

TEST_F(PickerTest, FingerDragAndTapInTheWindowSelect) {
  auto window = UIView::make<UIWindow>(CGRectMake(0, 0, 320, 480));
  window->makeKeyAndVisible();
  window->addSubview(picker);
  window->layoutIfNeeded();

  // Up by 70 points: the content follows 60 of them (the pan starts after
  // 10), resting on the nearest row, two down.
  window->sendTouch(UITouchPhase::Began, {50, 108});
  for (CGFloat y = 94; y >= 38; y -= 14) window->sendTouch(UITouchPhase::Moved, {50, y});
  window->sendTouch(UITouchPhase::Ended, {50, 38});
  UIScrollViewTestApi(*UIPickerViewTestApi(*picker).wheel(0)).settle();
  EXPECT_EQ(wheels->selections, (std::vector<std::pair<int, int>>{{2, 0}}));
  EXPECT_EQ(UIPickerViewTestApi(*picker).wheel(0)->contentOffset().y, restingOffset(2));

  // A tap on a row in sight turns the wheel to it.
  window->layoutIfNeeded();
  window->sendTouch(UITouchPhase::Began, {50, 170});
  window->sendTouch(UITouchPhase::Ended, {50, 170});
  RunLoop::main().advance(0.5);
  EXPECT_EQ(wheels->selections.back(), std::make_pair(4, 0));
  EXPECT_EQ(picker->selectedRowInComponent(0), 4);
}
