/*
 * Shows whatever its opener has set: a web address, a picture address or HTML text.
 * finishLoadView() builds the views, and each appearance runs loadContent(), which picks the
 * source from the stored strings and the image-mode flag. The web view then drives the indicator
 * through its delegate callbacks. Leaving takes two routes: the bar's back action walks through
 * the web view's history first, while the close button pops the screen directly.
 */
#include "app/home/TLWebViewController.h"

#include <nlohmann/json.hpp>

#include "base/TLNavigationBar.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "ui/TLImageView.h"
#include "ui/UIColorQorvCategory.h"

TLWebViewController::TLWebViewController() = default;

TLWebViewController::~TLWebViewController() {
  // The web view exists only after the view was built. Clearing the delegate first keeps stop()
  // from calling into a half-destroyed screen.
  if (webView_) {
    webView_->setDelegate({});
    webView_->stop();
  }
}

void TLWebViewController::finishLoadView() {
  const CGRect screen = UIScreen::mainScreen()->bounds();
  const CGFloat w = screen.width(), h = screen.height();
  auto self = sharedSelf<TLWebViewController>();

  auto clear = UIView::make<UIView>(view()->bounds());
  clear->setBackgroundColor(UIColor::clearColor());
  view()->addSubview(clear);

  closeButton_ = UIButton::buttonWithType(UIButtonType::Custom);
  closeButton_->setFrame(CGRectMake(0, 0, 40, 40));
  closeButton_->setTitle(kCloseTitle, UIControlState::Normal);
  closeButton_->setTitleColor(colorWithHex("#888888"), UIControlState::Normal);
  closeButton_->titleLabel()->setFont(UIFont::systemFontOfSize(16));
  closeButton_->setAccessibilityIdentifier("web.close");
  closeButton_->addTarget(self, &TLWebViewController::closeButtonTapped,
                          UIControlEvents::TouchUpInside);
  if (navBar_) navBar_->setRightView(closeButton_);

  const CGRect pageFrame = CGRectMake(0, kTopStripHeight, w, h - kTopStripHeight);
  webView_ = UIView::make<UIWebView>(pageFrame);
  webView_->setBackgroundColor(UIColor::clearColor());
  webView_->setDelegate(weakSelf<TLWebViewController>());
  webView_->setAccessibilityIdentifier("web.page");
  view()->addSubview(webView_);

  // Shares the web view's frame and is added after it, so it lies on top and stays hidden until
  // image mode needs it. The indicator is added last and so is drawn above both.
  imgView_ = TLImageView::initWithFrame(pageFrame);
  imgView_->setHidden(true);
  view()->addSubview(imgView_);

  waitIndicator_ = UIView::make<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::Gray);
  waitIndicator_->setCenter({w / 2, h / 2 - 10});
  view()->addSubview(waitIndicator_);
}

void TLWebViewController::viewDidAppear(bool animated) {
  TLSubViewController::viewDidAppear(animated);
  loadContent();
}

void TLWebViewController::loadContent() {
  // The views are built together, so this one check also covers the image view and the indicator
  // used below.
  if (!webView_) return;
  if (!webUrl_.empty()) {
    setTitle(htmlStringTilte_);
    if (isBusView_) {
      imgView_->setImageWithURL(webUrl_);
      imgView_->setContentMode(UIViewContentMode::ScaleToFill);
      webView_->setHidden(true);
      imgView_->setHidden(false);
      // The web view loads nothing in image mode, so none of its callbacks would stop the
      // indicator.
      waitIndicator_->stopAnimating();
    } else {
      // The web view refuses an address it does not follow and keeps what
      // it shows, as the screen does for a page that fails.
      webView_->loadRequest(webUrl_);
    }
  } else if (!htmlString_.empty()) {
    setTitle(htmlStringTilte_);
    webView_->loadHTMLString(htmlString_, std::string());
  }
  // Set on every pass, even when nothing was loaded, and by exact comparison with the title, so a
  // title that differs by one character turns the flag off.
  webView_->setScalesPageToFit(htmlStringTilte_ == kBusDetailTitle);
}

void TLWebViewController::goBackByNavigationBar() {
  // After following two links from the first page, two back taps return through the history and
  // the third leaves the screen.
  if (webView_ && webView_->canGoBack()) {
    webView_->goBack();
    return;
  }
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void TLWebViewController::handleCheckUserinfoFinishedNotifi(const NSNotification& notification) {
  // Whether the check failed is read and, as for the other two, not acted on.
  const auto& info = notification.userInfo();
  // User info that is no object, or a flag that is absent or no boolean, reads as false; the type
  // test comes before get<bool>(), which throws on other types.
  const auto flag = info.is_object() ? info.find("fail") : info.end();
  [[maybe_unused]] const bool fail = flag != info.end() && flag->is_boolean() && flag->get<bool>();
}

void TLWebViewController::closeButtonTapped() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void TLWebViewController::webViewDidStartLoad(UIWebView&) {
  waitIndicator_->startAnimating();
}

void TLWebViewController::webViewDidFinishLoad(UIWebView&) {
  waitIndicator_->stopAnimating();
}

void TLWebViewController::didFailLoadWithError(UIWebView&, const NSError&) {
  // A failed load gets no finish callback to rely on, so the indicator is stopped here as well.
  waitIndicator_->stopAnimating();
}
