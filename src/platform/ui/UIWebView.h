// UIWebView: shows a web page inside the app: fetched with the platform's
// HTTP client, laid out and drawn with litehtml on the graphics layer.
//
// Scripts run only on the app's own pages: a page loaded from a file inside
// the resources folder gets a script context of its own
// (javaScriptContext()), in which its inline <script> elements run in
// document order before webViewDidFinishLoad; a tap on an element with an
// onclick attribute (or inside one) runs that attribute's text there. No
// script file is ever loaded. Pages from http or https, and pages loaded
// from a string, run nothing and have no context. A script exception on
// the page is logged (until the page's owner sets its own handler).
//
// What it follows: http and https addresses, about:blank, and the app's
// own resource files (file:// inside the resources folder). Any other
// address (a file elsewhere, a custom scheme such as "talvenor://" or
// "javascript:") is refused before anything is fetched: the delegate is
// asked nothing, and hears didFailLoadWithError with
// HTTPError::kUnsupportedURL. Pictures of the page follow the same rules.
//
// Links and pictures of a page resolve against the page's address as
// browsers resolve them (NSURL::URLWithString(text, base)).
//
// A load or link adds a history entry, except when it loads the page shown
// now again (same address, same text): that takes the current entry's place.
//
// Every navigation (a load, a tapped link, back) first asks
// the delegate's shouldStartLoadWithRequest; a "no" leaves the page as it
// is. The page scrolls vertically in scrollView(), whose content size is
// the document's height.
//
// Ownership: shared like any view; the delegate is weak; exchanges in
// flight report to a weak reference. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/NSError.h"
#include "platform/ui/UIView.h"

class JSContext;
class UIScrollView;
class UIWebView;

enum class UIWebViewNavigationType {
  LinkClicked,
  FormSubmitted,
  BackForward,
  Reload,
  FormResubmitted,
  Other,
};

class UIWebViewDelegate {
 public:
  virtual ~UIWebViewDelegate() = default;
  // None: load it.
  virtual std::optional<bool> shouldStartLoadWithRequest(UIWebView&, const std::string& /*url*/,
                                                         UIWebViewNavigationType) {
    return std::nullopt;
  }
  virtual void webViewDidStartLoad(UIWebView&) {}
  virtual void webViewDidFinishLoad(UIWebView&) {}
  virtual void didFailLoadWithError(UIWebView&, const NSError&) {}
};

class UIWebView : public UIView {
 public:
  static constexpr double kTimeOutSeconds = 30;

  explicit UIWebView(Key key);
  UIWebView(Key key, const CGRect& frame);
  ~UIWebView() override;

  std::shared_ptr<UIWebViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<UIWebViewDelegate>& delegate) { delegate_ = delegate; }

  void loadRequest(const std::string& url);
  void loadHTMLString(const std::string& html, const std::string& baseURL);
  bool canGoBack() const { return index_ > 0; }
  void goBack();
  // Drops the exchange in flight (no report follows).
  void stop();

  bool scalesPageToFit() const { return scalesPageToFit_; }
  void setScalesPageToFit(bool scales) { scalesPageToFit_ = scales; }
  const std::shared_ptr<UIScrollView>& scrollView();

  // The page shown now ("about:blank" for a string without a base).
  std::string currentURL() const;
  // The page's height in points as laid out at the view's width.
  CGFloat documentHeight() const;
  // The page title, from <title>.
  const std::string& pageTitleForTesting() const;

  // Whether the view would follow `url` at all (read by NSURL::URLWithString).
  static bool isAllowedURL(const std::string& url);
  // The file inside the resources folder that a file: address names.
  static std::optional<std::string> resourceFileForURL(const std::string& url);

  // The script context of the page shown now; none for pages that run no
  // scripts. A new page gets a new one.
  std::shared_ptr<JSContext> javaScriptContext() const { return context_; }

  // A tap at `point` (view coordinates): runs the onclick text there, then
  // follows a link there. The tap recognizer calls it; so can the UI driver.
  bool tapAtPoint(CGPoint point);

  // For the UI driver: the texts the page shows (one line per element
  // holding text), and where the element showing `text` lies now, in view
  // coordinates (as scrolled).
  std::string visibleText() const;
  std::optional<CGRect> rectOfText(std::string_view text) const;

  // The page's size as laid out at the view's width (the size asked for
  // plays no part), never smaller than the view itself: a frame made that
  // tall shows the whole page.
  CGSize sizeThatFits(CGSize size) const override;
  void layoutSubviews() override;
  void drawRect(CGContext& context, const CGRect& rect) override;

  struct Document;

 protected:
  // The scroll view and the tap that follows links.
  void setUp() override;

 private:
  friend class UIWebViewTestApi;
  struct Entry {
    std::string url;
    // Set for pages loaded from a string.
    std::optional<std::string> html;
  };

  void navigate(const Entry& entry, UIWebViewNavigationType type, bool addToHistory);
  void fetch(const std::string& url, UIWebViewNavigationType type);
  void show(const std::string& html, const std::string& baseURL, bool runsScripts = false);
  void fail(const NSError& error);
  void imageArrived();
  // Lays the page out at the view's width when it was laid out at another.
  void layOutDocument() const;
  friend struct Document;

  std::weak_ptr<UIWebViewDelegate> delegate_;
  bool scalesPageToFit_ = false;
  std::shared_ptr<UIScrollView> scrollView_;
  std::vector<Entry> history_;
  std::size_t index_ = 0;
  std::shared_ptr<NSObject> exchange_;
  std::unique_ptr<Document> document_;
  std::shared_ptr<JSContext> context_;
  // The width the page was last laid out at; asking for its size lays it out.
  mutable int layoutWidth_ = -1;
};
