// UIWebViewTestApi: tells whether a web view still waits for its page, so a
// test can wait for the load to end where the delegate is not its own.
//
// Ownership: a short-lived value on a test's stack that refers to a web
// view the test holds. Thread: main.
#pragma once

#include "platform/ui/UIWebView.h"

class UIWebViewTestApi {
 public:
  explicit UIWebViewTestApi(const UIWebView& web) : web_(web) {}

  bool isLoading() const { return web_.exchange_ != nullptr; }

 private:
  const UIWebView& web_;
};
