// A fixture for widget tests that drive touches through a key window: a
// fresh application and a 320 × 480 window before each test, the
// application reset after it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/foundation/SharedObject.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIWindow.h"

class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::endSharedObjectForTesting<UIApplication>();
    window_ = UIView::make<UIWindow>(CGRectMake(0, 0, 320, 480));
    window_->makeKeyAndVisible();
  }
  void TearDown() override { platform::endSharedObjectForTesting<UIApplication>(); }

  // A finger down at `from` and up at `to`, in `view`'s coordinates.
  void touch(const UIView& view, CGPoint from, CGPoint to) {
    window_->sendTouch(UITouchPhase::Began, view.convertPointToView(from, nullptr));
    if (to != from) window_->sendTouch(UITouchPhase::Moved, view.convertPointToView(to, nullptr));
    window_->sendTouch(UITouchPhase::Ended, view.convertPointToView(to, nullptr));
  }
  void tap(const UIView& view, CGPoint point) { touch(view, point, point); }

  std::shared_ptr<UIWindow> window_;
};
