/*
 * Connects an image view to the free image-loading functions and remembers in loadImage_ whether
 * it has a load to drop. The shorter setImageWithURL() forms fill in defaults and pass on to
 * longer ones, which call the free functions. The spinner form starts the spinner, then loads with
 * callbacks that stop it on success or failure. Leaving the superview and destruction both cancel,
 * but only while loadImage_ is set.
 */
#include "ui/TLImageView.h"

#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UILabel.h"
#include "ui/UIImageViewTLWebCache.h"

std::shared_ptr<TLImageView> TLImageView::init() {
  return UIView::make<TLImageView>();
}

std::shared_ptr<TLImageView> TLImageView::initWithFrame(const CGRect& frame) {
  auto view = UIView::make<TLImageView>(frame);
  // UIKit image views ignore touches by default, so this factory turns them on; init() leaves the
  // setting as it was.
  view->setUserInteractionEnabled(true);
  return view;
}

std::shared_ptr<TLImageView> TLImageView::initWithImage(std::shared_ptr<UIImage> image) {
  auto view = UIView::make<TLImageView>(std::move(image));
  view->setUserInteractionEnabled(true);
  return view;
}

TLImageView::~TLImageView() {
  // The flag is cleared by a cancel and not by a finished load, so this may run after the picture
  // has arrived.
  if (loadImage_) cancelCurrentImageLoad();
}

void TLImageView::setUp() {
  UIImageView::setUp();
  setOpaque(false);
  titleLabel_ = UIView::make<UILabel>(CGRectZero);
  titleLabel_->setBackgroundColor(UIColor::clearColor());
  titleLabel_->setFont(UIFont::systemFontOfSize(kTitleFontSize));
  titleLabel_->setTextColor(UIColor::whiteColor());
  // Placed once from the frame at set-up; later size changes leave it there.
  const CGRect f = frame();
  // The label sits 12 points in from each side and 5 above the bottom: a 200 by 100 view gives it
  // origin (12, 81) and size 176 by 14.
  titleLabel_->setFrame(
      {{12, f.size.height - kTitleFontSize - 5}, {f.size.width - 24, kTitleFontSize}});
  addSubview(titleLabel_);
}

void TLImageView::setImageWithURL(const std::string& url) {
  setImageWithURL(url, nullptr);
}

void TLImageView::setImageWithURL(const std::string& url, std::shared_ptr<UIImage> placeholder) {
  setImageWithURL(url, std::move(placeholder), 0);
}

void TLImageView::setImageWithURL(const std::string& url, std::shared_ptr<UIImage> placeholder,
                                  TLWebImageOptions options) {
  loadImage_ = true;
  ::setImageWithURL(static_cast<UIImageView&>(*this), url, std::move(placeholder), options);
}

void TLImageView::loadShowingIndicator(const std::string& url, std::shared_ptr<UIImage> placeholder,
                                       TLWebImageOptions options, bool showLoadingIndicator) {
  if (showLoadingIndicator) {
    if (!indicatorView_) {
      indicatorView_ = UIView::make<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::Gray);
      // A stopped spinner disappears while staying a subview, so the next load can start the same
      // one again.
      indicatorView_->setHidesWhenStopped(true);
      indicatorView_->sizeToFit();
    }
    // The middle of the view itself, wherever the view sits in its superview.
    const CGRect b = bounds();
    indicatorView_->setCenter({b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2});
    addSubview(indicatorView_);
    // Started before the load, because a memory hit can answer during the call below; started
    // afterwards, the spinner would miss its stop.
    indicatorView_->startAnimating();
  }
  setImageWithURL(url, std::move(placeholder), options,
                  platform::weakBind(this, &TLImageView::stopIndicator),
                  platform::weakBind(this, &TLImageView::stopIndicator));
}

void TLImageView::setImageWithURL(const std::string& url, std::shared_ptr<UIImage> placeholder,
                                  TLWebImageOptions options, TLWebImageSuccessBlock success,
                                  TLWebImageFailureBlock failure) {
  ::setImageWithURL(static_cast<UIImageView&>(*this), url, std::move(placeholder), options,
                    std::move(success), std::move(failure));
  // Marked after the binding has cancelled the previous load, so the flag
  // stands for the load now running (a memory hit has already ended it).
  loadImage_ = true;
}

void TLImageView::setImageWithURL(const std::string& url, std::shared_ptr<UIImage> placeholder,
                                  TLWebImageOptions options, TLWebImageSuccessBlock success) {
  setImageWithURL(url, std::move(placeholder), options, std::move(success), nullptr);
}

// The member has the same name as the free function, so the call needs the leading :: to reach the
// binding instead of calling itself. Clearing the flag keeps a later removal or destruction from
// cancelling again.
void TLImageView::cancelCurrentImageLoad() {
  ::cancelCurrentImageLoad(static_cast<UIImageView&>(*this));
  loadImage_ = false;
}

void TLImageView::willMoveToSuperview(const std::shared_ptr<UIView>& newSuperview) {
  UIImageView::willMoveToSuperview(newSuperview);
  // Null means the view is being taken out. A direct move to another superview passes that view
  // here, so the load carries on.
  if (!newSuperview && loadImage_) cancelCurrentImageLoad();
}

void TLImageView::stopIndicator() {
  // A load made without a spinner has the same callbacks, so there may be none to stop.
  if (indicatorView_) indicatorView_->stopAnimating();
}
