// UIDriverTestApi: lets a test tap a view it holds through the UI driver,
// with the driver's checks that a finger could reach it. Scripts name views
// by their text or id instead.
//
// Ownership: a short-lived value on a test's stack that refers to a driver
// the test holds. Thread: main.
#pragma once

#include <memory>

#include "platform/driver/UIDriver.h"

namespace platform {

class UIDriverTestApi {
 public:
  explicit UIDriverTestApi(UIDriver& driver) : driver_(driver) {}

  // A tap at the centre of what a finger would touch of `view`.
  DriverResult tapView(const std::shared_ptr<UIView>& view) { return driver_.touchView(view, 0); }

 private:
  UIDriver& driver_;
};

}  // namespace platform
