#include "ui/BigViewController.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>

#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIPinchGestureRecognizer.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIViewAnimation.h"
#include "ui/ImageItemModel.h"
#include "ui/TLImageItemsSource.h"
#include "ui/UIImageViewTLWebCache.h"
#include "ui/UIViewTLCategory.h"

namespace {

// The address of an element that matches the enter type; none otherwise.
std::optional<std::string> addressOf(const TLImageItemsSource::Item& item, bool urlTexts) {
  if (urlTexts) {
    if (const auto* text = std::get_if<std::string>(&item)) return *text;
    return std::nullopt;
  }
  if (const auto* model = std::get_if<std::shared_ptr<ImageItemModel>>(&item); model && *model) {
    return (*model)->imageUrl();
  }
  return std::nullopt;
}

}  // namespace

std::shared_ptr<BigViewController> BigViewController::init() {
  return std::make_shared<BigViewController>();
}

std::size_t BigViewController::pictureCount() const {
  return model_ ? model_->imageItems().size() : 0;
}

void BigViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  // Hidden as the view loads, not as it appears, so the presentation
  // already runs without it.
  UIApplication::sharedApplication()->setStatusBarHidden(true);
  loadSubView();
}

void BigViewController::viewWillDisappear(bool animated) {
  TLSubViewController::viewWillDisappear(animated);
  UIApplication::sharedApplication()->setStatusBarHidden(false);
}

void BigViewController::loadSubView() {
  const CGRect screen = UIScreen::mainScreen()->bounds();
  const CGFloat W = screen.width(), H = screen.height();
  const std::size_t count = pictureCount();

  view()->setBackgroundColor(UIColor::blackColor());
  bigScrollVew_ = UIView::make<UIScrollView>(view()->bounds());
  bigScrollVew_->setDelegate(sharedSelf<BigViewController>());
  bigScrollVew_->setPagingEnabled(true);
  bigScrollVew_->setAlwaysBounceVertical(false);
  bigScrollVew_->setBackgroundColor(UIColor::blackColor());
  // An index past the pictures would open on black: it is kept to the last
  // picture (the first for a negative one).
  const std::int64_t last = count == 0 ? 0 : static_cast<std::int64_t>(count) - 1;
  const std::int64_t first = std::clamp<std::int64_t>(index_, 0, last);
  bigScrollVew_->setContentOffset({static_cast<CGFloat>(first) * W, 0});
  bigScrollVew_->setContentSize({W * static_cast<CGFloat>(count), H});
  view()->addSubview(bigScrollVew_);
  removeAllSubViews(*bigScrollVew_);

  const auto tapAction = platform::weakBind(this, &BigViewController::BigViewTapIamgeAction);
  bigScrollVew_->addGestureRecognizer(
      std::make_shared<UITapGestureRecognizer>(weakSelf(), tapAction));

  const auto placeholder = UIImage::imageNamed(kPlaceholderImage);
  const bool urlTexts = enterType_ == kEnterTypeURLText;
  for (std::size_t i = 0; i < count; ++i) {
    auto page = UIView::make<UIImageView>(CGRect{{static_cast<CGFloat>(i) * W, 0}, {W, H}});
    page->setContentMode(UIViewContentMode::ScaleAspectFit);
    page->setTag(kFirstPageTag + static_cast<int>(i));
    if (const auto address = addressOf(model_->imageItems()[i], urlTexts)) {
      // A photo fits the screen; a tiny one keeps its own size.
      setPictureWithURL(*page, *address, placeholder, UIViewContentMode::ScaleAspectFit,
                        platform::kViewerEnlargementLimit);
    } else {
      page->setImage(placeholder);
    }
    page->setUserInteractionEnabled(true);
    page->setMultipleTouchEnabled(true);
    page->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(weakSelf(), tapAction));
    page->addGestureRecognizer(std::make_shared<UIPinchGestureRecognizer>(
        weakSelf(), platform::weakBind(this, [](BigViewController& self, UIGestureRecognizer& g) {
          self.bigViewPingImage(static_cast<UIPinchGestureRecognizer&>(g));
        })));
    bigScrollVew_->addSubview(page);
  }
}

void BigViewController::bigViewPingImage(UIPinchGestureRecognizer& recognizer) {
  const CGFloat W = UIScreen::mainScreen()->bounds().width();
  const int tag =
      static_cast<int>(std::trunc(bigScrollVew_->contentOffset().x / W + kFirstPageTag));
  auto page = view()->viewWithTag(tag);
  if (!page) return;
  const CGFloat scale = recognizer.scale();
  // A step of zero (or less) would leave a transform no later step can undo.
  if (!(scale > 0)) return;
  page->setTransform(CGAffineTransformScale(page->transform(), scale, scale));
  recognizer.setScale(1);
}

void BigViewController::BigViewTapIamgeAction() {
  // The page and the scroller both listen for taps, yet one tap closes
  // once: the recogniser that recognises first makes the other fail.
  dismissViewControllerAnimated(true);
}

void BigViewController::scrollViewDidEndDecelerating(UIScrollView&) {
  // Every page, not only the first three: server posts can carry more.
  const std::size_t count = pictureCount();
  for (std::size_t i = 0; i < count; ++i) {
    auto page = view()->viewWithTag(kFirstPageTag + static_cast<int>(i));
    if (!page) continue;
    UIViewAnimation::animateWithDuration(
        kZoomResetDuration, [&page] { page->setTransform(CGAffineTransformMakeScale(1, 1)); });
  }
}
