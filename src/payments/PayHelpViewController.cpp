#include "payments/PayHelpViewController.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "base/TLBrand.h"
#include "payments/OrvikJsBridgeModel.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/script/JSContext.h"
#include "platform/ui/UIScreen.h"
#include "ui/UIColorQorvCategory.h"

namespace {

std::filesystem::path helpPageFile() {
  return platform::AppFolders::resources() / PayHelpViewController::kPageFile;
}

}  // namespace

PayHelpViewController::~PayHelpViewController() = default;

void PayHelpViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  if (realTopView()) realTopView()->setBackgroundColor(talvenor::brandYellow());
  setupUI();
}

void PayHelpViewController::setupUI() {
  setTitle(kTitle);
  // The self-test comes before the page: the page loads from a file at
  // once, and its context is the one to keep.
  jsContext_ = JSContext::create();
  if (jsContext_) {
    // The engine's numbers are doubles; whole ones print as such.
    jsContext_->evaluateScript("var num = 10");
    jsContext_->evaluateScript("var squareFunc = function(value) { return value * 2 }");
    const JSValue squared = jsContext_->evaluateScript("squareFunc(num)");
    const JSValue called =
        jsContext_->objectForKeyedSubscript("squareFunc").callWithArguments({"20"});
    platform::log(platform::text::format("%@", squared.toJSON()));
    platform::log(platform::text::format("%@", called.toJSON()));
  }
  view()->addSubview(webView());
}

const std::shared_ptr<UIWebView>& PayHelpViewController::webView() {
  if (!webView_) {
    const CGRect screen = UIScreen::mainScreen()->bounds();
    webView_ = UIView::make<UIWebView>(
        CGRectMake(0, kTopOffset, screen.width(), screen.height() - kTopOffset));
    webView_->setScalesPageToFit(true);
    webView_->setDelegate(weakSelf<PayHelpViewController>());
    webView_->loadRequest("file://" + helpPageFile().string());
  }
  return webView_;
}

bool PayHelpViewController::isHelpPage(const std::string& url) {
  const auto file = UIWebView::resourceFileForURL(url);
  if (!file) return false;
  std::error_code ec;
  return std::filesystem::equivalent(*file, helpPageFile(), ec) && !ec;
}

void PayHelpViewController::webViewDidFinishLoad(UIWebView& webView) {
  jsContext_ = webView.javaScriptContext();
  if (!jsContext_) return;
  // Only the bundled page gets native methods: a page reached from it,
  // from the network or from the resources, must not.
  if (isHelpPage(webView.currentURL())) {
    OrvikJsBridgeModel::installIn(jsContext_, webView.sharedSelf<UIWebView>());
  }
  jsContext_->setExceptionHandler([](JSContext& context, const JSValue& exception) {
    context.setException(exception);
    platform::log(platform::text::format(kExceptionFormat, exception.toString()));
  });
}
