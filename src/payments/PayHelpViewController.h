// PayHelpViewController: the pushed page "使用帮助", which shows the app's
// own bundled page "test.html" in a web view and lets the page's scripts
// reach the app through an OrvikJsBridgeModel (global "OrvikBridge").
// Nothing in the app opens it; it is registered in the screen table by its
// class name, and tests open it there.
//
// When the view has loaded it also tries the script engine once in a
// context of its own ("20", then "40" in the log). At each finished load it
// takes the page's script context and sets its exception handler; the
// bridge goes in only when the page is the bundled "test.html", so a page
// reached from there (a network page, or another bundled page) gets no
// native methods.
//
// Ownership: shared, owned by the navigation stack; it owns the web view
// and holds the page's context, which owns the bridge. Thread: main.
#pragma once

#include <memory>

#include "base/TLSubViewController.h"
#include "platform/ui/UIWebView.h"

class JSContext;

class PayHelpViewController : public TLSubViewController, public UIWebViewDelegate {
 public:
  static constexpr const char* kTitle = "使用帮助";
  static constexpr const char* kPageFile = "test.html";
  static constexpr const char* kExceptionFormat = "异常信息：%@";
  static constexpr double kTopOffset = 65;

  ~PayHelpViewController() override;

  void viewDidLoad() override;
  void setupUI();

  // Made on first use: below the top strip, the screen wide, loading the
  // bundled page.
  const std::shared_ptr<UIWebView>& webView();
  void setWebView(std::shared_ptr<UIWebView> webView) { webView_ = std::move(webView); }
  const std::shared_ptr<JSContext>& jsContext() const { return jsContext_; }
  void setJsContext(std::shared_ptr<JSContext> context) { jsContext_ = std::move(context); }

  void webViewDidFinishLoad(UIWebView& webView) override;

  // Whether `url` names the bundled help page itself.
  static bool isHelpPage(const std::string& url);

 private:
  std::shared_ptr<UIWebView> webView_;
  std::shared_ptr<JSContext> jsContext_;
};
