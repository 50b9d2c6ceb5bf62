// UIPickerViewTestApi: turns a picker's wheels as a finger would, so a
// test sees the drag, the momentum and the rest a user's spin gives
// (didSelectRow included).
//
// Ownership: a short-lived value on a test's stack that refers to a picker
// the test holds. Thread: main.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/ui/UIPickerView.h"
#include "platform/ui/UIScrollView.h"
#include "support/UIScrollViewTestApi.h"

class UIPickerViewTestApi {
 public:
  explicit UIPickerViewTestApi(UIPickerView& picker) : picker_(picker) {}

  // Turns the wheel of `component` to rest on `row`; `flick` adds momentum
  // (finger points per second) that the wheel must spend first.
  void spinToRow(int row, int component, CGFloat flick = 0) {
    picker_.ensureComponents();
    picker_.layoutIfNeeded();
    const int rows = picker_.numberOfRowsInComponent(component);
    auto wheel = this->wheel(component);
    if (!wheel || rows == 0) return;
    const CGFloat target =
        picker_.offsetForRow(*picker_.component(component), std::clamp(row, 0, rows - 1));
    // Let go where momentum (content speed -flick, decaying at the wheel's
    // rate) would carry the wheel onto the target.
    const double lambda = -1000 * std::log(wheel->decelerationRate());
    const CGFloat release = target + flick / lambda;
    UIScrollViewTestApi(*wheel).fling({0, wheel->contentOffset().y - release}, {0, flick});
  }

  // The scroll view that turns `component`'s rows; null past the last.
  std::shared_ptr<UIScrollView> wheel(int component) {
    picker_.ensureComponents();
    for (const auto& view : picker_.subviews()) {
      auto wheel = std::dynamic_pointer_cast<UIScrollView>(view);
      if (wheel && picker_.indexOfWheel(*wheel) == component) return wheel;
    }
    return nullptr;
  }

 private:
  UIPickerView& picker_;
};
