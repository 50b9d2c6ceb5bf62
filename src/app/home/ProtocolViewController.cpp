/*
 * Builds a page area below the top strip, asks for the agreement's HTML and hands the answer to a
 * web view. Control runs from viewDidLoad() through setupUI() to loadData(), then comes back
 * through the request's callbacks and finally the web view's own. The views must exist before the
 * request goes out, because both request callbacks use the indicator without a null check.
 */
#include "app/home/ProtocolViewController.h"

#include <nlohmann/json.hpp>

#include "app/home/ProtocolDAO.h"
#include "net/TLModel.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIScreen.h"

ProtocolViewController::ProtocolViewController() = default;

ProtocolViewController::~ProtocolViewController() {
  // The web view is null when the view never loaded. The delegate is cleared before the stop, so
  // stopping cannot call back into a screen that is being destroyed.
  if (webView_) {
    webView_->setDelegate({});
    webView_->stop();
  }
}

void ProtocolViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  setupUI();
  loadData();
}

void ProtocolViewController::setupUI() {
  setTitle(kTitle);
  const CGRect screen = UIScreen::mainScreen()->bounds();
  const CGFloat w = screen.width(), h = screen.height();
  containerView_ = UIView::make<UIView>(CGRectMake(0, kTopStripHeight, w, h - kTopStripHeight));
  containerView_->setBackgroundColor(UIColor::clearColor());
  view()->addSubview(containerView_);

  webView_ = UIView::make<UIWebView>(containerView_->bounds());
  webView_->setBackgroundColor(UIColor::clearColor());
  webView_->setDelegate(weakSelf<ProtocolViewController>());
  webView_->setAccessibilityIdentifier("agreement.page");
  containerView_->addSubview(webView_);

  waitIndicator_ = UIView::make<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::Gray);
  waitIndicator_->setCenter({w / 2, h / 2 - 10});
  containerView_->addSubview(waitIndicator_);
  // Started by hand, since the web view's callbacks begin only once there is HTML to load.
  waitIndicator_->startAnimating();
}

void ProtocolViewController::loadData() {
  // The request object is made once and reused, so calling this again sends a new request through
  // the same delegate link.
  if (!protocolDAO_) {
    protocolDAO_ = std::make_shared<ProtocolDAO>();
    protocolDAO_->setDelegate(weakSelf<ProtocolViewController>());
  }
  protocolDAO_->getUserAgreement();
}

void ProtocolViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  if (&dao != protocolDAO_.get() || !userInfo.is_object()) return;
  const auto content = TLModel::textForKey(userInfo, "content");
  // A reply without the text also clears the HTML kept from an earlier one.
  htmlString_ = content.value_or(std::string());
  // A reply without the agreement leaves the page blank; the indicator must
  // not turn on for ever over it.
  if (!content) {
    waitIndicator_->stopAnimating();
    return;
  }
  webView_->loadHTMLString(htmlString_, std::string());
}

void ProtocolViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (&dao == protocolDAO_.get()) waitIndicator_->stopAnimating();
}

void ProtocolViewController::webViewDidStartLoad(UIWebView&) {
  waitIndicator_->startAnimating();
}

void ProtocolViewController::webViewDidFinishLoad(UIWebView&) {
  waitIndicator_->stopAnimating();
}

void ProtocolViewController::didFailLoadWithError(UIWebView&, const NSError&) {
  waitIndicator_->stopAnimating();
}
