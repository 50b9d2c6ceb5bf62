// GuideScrollViewTestApi: finds the guide's picture pages among its scroll
// view's subviews, in the order the guide stacked them.
//
// Ownership: a short-lived value on a test's stack over a guide the test
// holds. Thread: main.
#pragma once

#include <memory>

#include "app/frame/GuideScrollView.h"
#include "app/frame/GuideView.h"

class GuideScrollViewTestApi {
 public:
  explicit GuideScrollViewTestApi(const GuideScrollView& guide) : guide_(guide) {}

  // The page `index` (0 to 2); none past the last.
  std::shared_ptr<GuideView> page(int index) const {
    int found = 0;
    for (const auto& subview : guide_.scrollView()->subviews()) {
      auto page = std::dynamic_pointer_cast<GuideView>(subview);
      if (page && found++ == index) return page;
    }
    return nullptr;
  }

 private:
  const GuideScrollView& guide_;
};
