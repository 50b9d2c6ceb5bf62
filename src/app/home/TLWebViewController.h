// TLWebViewController: the in-app web page screen. Its opener sets an
// address or HTML text and the bar title (TLWebPageScreen); the screen
// shows the page under its own bar, walks back through the pages visited
// inside it, and closes at once with "关闭". In image mode (the bus
// notices) the address is shown as one picture stretched over the page's
// place instead.
//
// The content loads at every appearance: the address wins over the HTML
// text, an empty address or text counts as none, and with neither nothing loads and
// the title stays unset. The page view follows only what the platform's web
// view follows (http, https, about:blank, the app's resource files); the
// screen never widens that. The grey indicator turns while a page loads.
// Pages wider than the view are not scaled down: the platform's web view
// stores the scale-to-fit flag and lays pages out at the view's width.
//
// Ownership: shared; pushed on a navigation controller, which owns it. It
// owns its views; the web view and the close button refer to it weakly.
// Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/TLSubViewController.h"
#include "base/screens/TLWebPageScreen.h"
#include "platform/ui/UIWebView.h"

class NSNotification;
class TLImageView;
class UIActivityIndicatorView;
class UIButton;

class TLWebViewController : public TLSubViewController,
                            public TLWebPageScreen,
                            public UIWebViewDelegate {
 public:
  static constexpr const char* kCloseTitle = "关闭";
  // The one title whose pages are scaled to fit.
  static constexpr const char* kBusDetailTitle = "班车详情";

  TLWebViewController();
  ~TLWebViewController() override;

  void setWebUrl(const std::string& url) override { webUrl_ = url; }
  void setHtmlString(const std::string& html) override { htmlString_ = html; }
  void setHtmlStringTilte(const std::string& title) override { htmlStringTilte_ = title; }
  void setIsBusView(bool busView) override { isBusView_ = busView; }
  const std::string& webUrl() const { return webUrl_; }
  const std::string& htmlString() const { return htmlString_; }
  const std::string& htmlStringTilte() const { return htmlStringTilte_; }
  bool isBusView() const { return isBusView_; }

  void finishLoadView() override;
  void viewDidAppear(bool animated) override;
  // Back one page inside the screen while there is one, else leaves.
  void goBackByNavigationBar() override;
  void closeButtonTapped();

  // Login answers the screen could follow; it observes none, so nothing
  // reaches them, and they would do nothing.
  void handleUserLoginSuccessNotifi(const NSNotification&) {}
  void handleUserLoginFailedNotifi(const NSNotification&) {}
  void handleCheckUserinfoFinishedNotifi(const NSNotification& notification);

  const std::shared_ptr<UIWebView>& webView() const { return webView_; }
  const std::shared_ptr<TLImageView>& imgView() const { return imgView_; }
  const std::shared_ptr<UIActivityIndicatorView>& waitIndicator() const { return waitIndicator_; }
  const std::shared_ptr<UIButton>& closeButton() const { return closeButton_; }

  void webViewDidStartLoad(UIWebView&) override;
  void webViewDidFinishLoad(UIWebView&) override;
  void didFailLoadWithError(UIWebView&, const NSError&) override;

 private:
  void loadContent();

  std::string webUrl_;
  std::string htmlString_;
  std::string htmlStringTilte_;
  bool isBusView_ = false;
  std::shared_ptr<UIWebView> webView_;
  std::shared_ptr<TLImageView> imgView_;
  std::shared_ptr<UIActivityIndicatorView> waitIndicator_;
  std::shared_ptr<UIButton> closeButton_;
};
