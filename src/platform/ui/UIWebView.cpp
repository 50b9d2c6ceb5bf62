/*
 * Shows one HTML page at a time inside a scroll view and keeps the list of pages to go back
 * through. Loads, link taps and going back meet in navigate(), which checks the address, asks the
 * delegate, stops the load in progress and then takes the page from the given HTML, a resource
 * file or the network. show() builds the document from it and fail() reports an error to the
 * delegate. The document is rendered for the view's width and painted by this view itself, shifted
 * by the scroll view's offset.
 */
#include "platform/ui/UIWebView.h"

#include <algorithm>
#include <filesystem>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/CGContext.h"
#include "platform/net/HTTPClient.h"
#include "platform/net/HTTPRequest.h"
#include "platform/script/JSContext.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWebViewDocument.h"

namespace {

const char* const kBlankPage = "about:blank";

NSError refusal(const std::string& url) {
  return {platform::HTTPError::kDomain, platform::HTTPError::kUnsupportedURL,
          "The web view does not follow this address: " + url};
}

}  // namespace

UIWebView::UIWebView(Key key) : UIWebView(key, CGRectZero) {}

UIWebView::UIWebView(Key key, const CGRect& frame) : UIView(key, frame) {
  scrollView_ = UIView::make<UIScrollView>(bounds());
  scrollView_->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth |
                                   UIViewAutoresizing::FlexibleHeight);
  // The page is painted by this view, beneath its scroll view, so the scroll view must stay
  // see-through.
  scrollView_->setBackgroundColor(nullptr);
  // One entry from the start keeps history_[index_] valid before any load; navigate() pushes again
  // whenever it clears or pops.
  history_.push_back({kBlankPage, std::string()});
}

UIWebView::~UIWebView() {
  stop();
}

const std::shared_ptr<UIScrollView>& UIWebView::scrollView() {
  return scrollView_;
}

void UIWebView::setUp() {
  UIView::setUp();
  addSubview(scrollView_);
  // Scrolling moves no subview that holds the page, so each change of offset has to repaint this
  // view.
  scrollView_->addContentOffsetObserver(weakSelf(),
                                        platform::weakBind(this, &UIWebView::setNeedsDisplay));
  auto tap = std::make_shared<UITapGestureRecognizer>(
      weakSelf(),
      platform::weakBind(this, [](const std::shared_ptr<UIWebView>& self, UIGestureRecognizer& r) {
        if (r.state() == UIGestureRecognizerState::Ended) self->tapAtPoint(r.locationInView(self));
      }));
  // Touches still go on to the scroll view while the recognizer watches for a tap.
  tap->setCancelsTouchesInView(false);
  addGestureRecognizer(tap);
}

// Both paths are resolved before they are compared, so dots and links cannot hide where the file
// lies. With resources in /app/res, /app/res/help/a.html gives help/a.html and is accepted, while
// /app/res/../x gives ../x and is refused. The file need not exist; navigate() reports a missing
// one when it reads it.
std::optional<std::string> UIWebView::resourceFileForURL(const std::string& url) {
  const auto address = NSURL::URLWithString(url);
  const auto path = address ? address->fileSystemPath() : std::nullopt;
  if (!path) return std::nullopt;
  std::error_code ec;
  const auto file = std::filesystem::weakly_canonical(*path, ec);
  const auto root = std::filesystem::weakly_canonical(platform::AppFolders::resources(), ec);
  if (ec || root.empty()) return std::nullopt;
  const auto rel = file.lexically_relative(root);
  if (rel.empty() || rel.native().rfind("..", 0) == 0) return std::nullopt;
  return file.string();
}

bool UIWebView::isAllowedURL(const std::string& url) {
  const auto address = NSURL::URLWithString(url);
  if (!address) return false;
  if (address->isWebAddress() || address->absoluteString() == kBlankPage) return true;
  return resourceFileForURL(url).has_value();
}

std::string UIWebView::currentURL() const {
  return history_[index_].url;
}

CGFloat UIWebView::documentHeight() const {
  return document_ ? document_->height() : 0;
}

const std::string& UIWebView::pageTitleForTesting() const {
  static const std::string none;
  return document_ ? document_->title() : none;
}

void UIWebView::loadRequest(const std::string& url) {
  navigate({url, std::nullopt}, UIWebViewNavigationType::Other, true);
}

void UIWebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
  navigate({baseURL.empty() ? std::string(kBlankPage) : baseURL, html},
           UIWebViewNavigationType::Other, true);
}

void UIWebView::goBack() {
  if (!canGoBack()) return;
  --index_;
  navigate(history_[index_], UIWebViewNavigationType::BackForward, false);
}

void UIWebView::stop() {
  if (auto request = std::dynamic_pointer_cast<platform::HTTPRequest>(exchange_)) request->cancel();
  exchange_.reset();
  if (document_) document_->cancelFetches();
}

void UIWebView::navigate(const Entry& entry, UIWebViewNavigationType type, bool addToHistory) {
  if (!entry.html && !isAllowedURL(entry.url)) {
    fail(refusal(entry.url));
    return;
  }
  auto delegate = delegate_.lock();
  // A delegate that gives no answer counts as agreeing. A refusal returns before stop(), so the
  // page shown and a load in progress carry on.
  if (delegate && !delegate->shouldStartLoadWithRequest(*this, entry.url, type).value_or(true)) {
    return;
  }
  stop();
  if (addToHistory) {
    // A new page drops the entries ahead of the current one: with A, B, C and index_ at B, loading
    // D leaves A, B, D.
    history_.resize(index_ + 1);
    // The blank page the view starts with is no place to go back to.
    if (index_ == 0 && history_[0].url == kBlankPage && !document_) history_.clear();
    // Loading the page shown again (a screen that reloads its page when it
    // comes back) takes its place, so back does not show it a second time.
    if (!history_.empty() && history_.back().url == entry.url &&
        history_.back().html == entry.html) {
      history_.pop_back();
    }
    history_.push_back(entry);
    // Taken from the size, because the steps above may have shortened the list.
    index_ = history_.size() - 1;
  }
  if (delegate) delegate->webViewDidStartLoad(*this);
  const auto address = NSURL::URLWithString(entry.url);
  // Given HTML comes first because its base address was not checked and may not parse; in the
  // later branches isAllowedURL() has already parsed the address, so it is not null.
  if (entry.html) {
    show(*entry.html, entry.url);
  } else if (address->absoluteString() == kBlankPage) {
    show("", entry.url);
  } else if (auto file = resourceFileForURL(entry.url)) {
    std::string bytes;
    if (!platform::readFile(*file, bytes)) {
      fail({platform::HTTPError::kDomain, -1100, "No such file: " + entry.url});
      return;
    }
    // Only pages read from the resources run their scripts; given HTML and fetched pages use the
    // default, which runs none.
    show(bytes, entry.url, true);
  } else {
    fetch(address->absoluteString(), type);
  }
}

void UIWebView::fetch(const std::string& url, UIWebViewNavigationType) {
  auto request = platform::HTTPRequest::requestWithURL(url);
  request->setTimeOutSeconds(kTimeOutSeconds);
  request->setCompletionBlock(
      platform::weakBind(this, [](UIWebView& self, platform::HTTPRequest& r) {
        // Cleared before show() or fail(), whose delegate calls may start another load; clearing
        // afterwards would drop that new request.
        self.exchange_.reset();
        // An error status still arrives as a completed request, so a 404 is turned into a failure
        // here and the page shown before stays.
        if (r.responseStatusCode() >= 400) {
          self.fail({platform::HTTPError::kDomain, platform::HTTPError::kBadServerResponse,
                     "The server answered " + std::to_string(r.responseStatusCode())});
          return;
        }
        self.show(r.responseData(), r.url());
      }));
  request->setFailedBlock(platform::weakBind(this, [](UIWebView& self, platform::HTTPRequest& r) {
    self.exchange_.reset();
    const auto error = r.error().value_or(platform::HTTPError{});
    self.fail({error.domain, error.code, error.localizedDescription});
  }));
  // Stored before the start, so that a callback running inside start() finds it and its reset is
  // not overwritten.
  exchange_ = request;
  platform::HTTPClient::shared()->start(request);
}

void UIWebView::show(const std::string& html, const std::string& baseURL, bool runsScripts) {
  document_ = std::make_unique<Document>(html, baseURL, sharedSelf<UIWebView>());
  context_.reset();
  if (runsScripts) {
    auto context = JSContext::create();
    if (context) {
      const std::string page = std::filesystem::path(baseURL).filename().string();
      // The page name is captured by value, since the handler outlives this call and its baseURL.
      context->setExceptionHandler([page](JSContext& c, const JSValue& exception) {
        platform::log("UIWebView: a script of " + page + " failed: " + exception.toString());
        c.setException(exception);
      });
      context_ = context;
      for (const auto& script : document_->inlineScripts()) context->evaluateScript(script);
    }
  }
  // No real width is -1, so the new document is rendered even when the view's width has not
  // changed.
  layoutWidth_ = -1;
  setNeedsLayout();
  layoutIfNeeded();
  scrollView()->setContentOffset(CGPointZero);
  setNeedsDisplay();
  // Told last, so a delegate that asks for documentHeight() gets the laid-out page.
  if (auto delegate = delegate_.lock()) delegate->webViewDidFinishLoad(*this);
}

void UIWebView::fail(const NSError& error) {
  if (auto delegate = delegate_.lock()) delegate->didFailLoadWithError(*this, error);
}

void UIWebView::imageArrived() {
  // Forgets the rendered width; otherwise the next layout would find it unchanged and skip the
  // render.
  layoutWidth_ = -1;
  setNeedsLayout();
  setNeedsDisplay();
}

// Renders only when the width in whole points differs from the last one, so repeated calls cost
// little.
void UIWebView::layOutDocument() const {
  const int width = static_cast<int>(bounds().width());
  if (document_ && width != layoutWidth_) {
    layoutWidth_ = width;
    document_->render(width);
  }
}

// Ignores the size asked for and never goes below the current height: at 320 by 100, a document
// 480 high gives 320 by 480, one 60 high gives 320 by 100.
CGSize UIWebView::sizeThatFits(CGSize) const {
  layOutDocument();
  const CGSize own = bounds().size;
  return {own.width, std::max(own.height, documentHeight())};
}

void UIWebView::layoutSubviews() {
  UIView::layoutSubviews();
  layOutDocument();
  scrollView()->setContentSize(CGSizeMake(bounds().width(), documentHeight()));
}

void UIWebView::drawRect(CGContext& context, const CGRect& rect) {
  if (!document_) return;
  // The bounds may have changed without a layout pass yet; this renders for the new width before
  // painting.
  if (layoutWidth_ != static_cast<int>(bounds().width())) layoutSubviews();
  const CGPoint offset = scrollView_->contentOffset();
  context.saveGState();
  context.clipToRect(bounds());
  document_->draw(context, {-offset.x, -offset.y}, rect);
  context.restoreGState();
}

// Adds the scroll offset to get a document position: a tap at y 30 with the page scrolled by 200
// looks at y 230. An onclick script runs first, and a link at the same place is still followed if
// the page is unchanged.
bool UIWebView::tapAtPoint(CGPoint point) {
  if (!document_) return false;
  const CGPoint offset = scrollView_->contentOffset();
  const int x = static_cast<int>(point.x + offset.x), y = static_cast<int>(point.y + offset.y);
  bool handled = false;
  // The local copy keeps the context alive while its script runs, even if that script loads a page
  // and show() resets context_.
  if (auto context = context_) {
    if (const auto onclick = document_->onclickAt(x, y)) {
      const Document* page = document_.get();
      context->evaluateScript(*onclick);
      handled = true;
      // The script's native calls may have moved the view to another page.
      if (document_.get() != page) return true;
    }
  }
  const auto link = document_->linkAt(x, y);
  if (!link) return handled;
  navigate({*link, std::nullopt}, UIWebViewNavigationType::LinkClicked, true);
  return true;
}

std::string UIWebView::visibleText() const {
  return document_ ? document_->visibleText() : std::string();
}

// The opposite shift to tapAtPoint(): the box is moved into the view's coordinates, and lies
// outside the bounds when that text is scrolled away.
std::optional<CGRect> UIWebView::rectOfText(std::string_view text) const {
  if (!document_) return std::nullopt;
  const auto box = document_->rectOfText(text);
  if (!box) return std::nullopt;
  const CGPoint offset = scrollView_->contentOffset();
  return box->offsetBy(-offset.x, -offset.y);
}
