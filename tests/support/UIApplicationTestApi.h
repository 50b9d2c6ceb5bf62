// UIApplicationTestApi: what the phone's system does to a running app and
// the desktop never does: a memory warning, posted by the application as
// UIApplicationDidReceiveMemoryWarningNotification.
//
// Ownership: a short-lived value on a test's stack that refers to the
// application. Thread: main.
#pragma once

#include "platform/ui/UIApplication.h"

class UIApplicationTestApi {
 public:
  explicit UIApplicationTestApi(UIApplication& app) : app_(app) {}

  void receiveMemoryWarning() { app_.post(UIApplicationDidReceiveMemoryWarningNotification); }

 private:
  UIApplication& app_;
};
