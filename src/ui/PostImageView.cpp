/*
 * Stacks three image views over the full bounds: the placeholder at the bottom, the loaded picture
 * above it and the mark on top. Placeholder and picture trade places through their alpha values. A
 * load returns to the placeholder state, cancels the running request and asks the loader for the
 * new one. The loader answers through didFinishLoadImg, which fits the picture and passes it to
 * reveal, or through didFailError, which brings the placeholder back. The other methods use the
 * image views and the loader without null checks, so setUp must run first.
 */
#include "ui/PostImageView.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIViewAnimation.h"
#include "ui/UIImageViewTLWebCache.h"

namespace {

std::shared_ptr<UIImageView> fillingImageView(const CGRect& bounds) {
  auto view = UIView::make<UIImageView>(bounds);
  view->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth | UIViewAutoresizing::FlexibleHeight);
  return view;
}

}  // namespace

std::shared_ptr<PostImageView> PostImageView::initWithFrame(const CGRect& frame) {
  return UIView::make<PostImageView>(frame);
}

PostImageView::PostImageView(Key key, const CGRect& frame) : UIView(key, frame) {}

// Others can hold the loader through imgLoader(), so it may outlive this view and must not keep it
// as delegate. The null check covers a view whose setUp never ran.
PostImageView::~PostImageView() {
  delegate_.reset();
  if (imgLoader_) imgLoader_->setDelegate({});
}

// The children are made here and not in the constructor because sharedSelf needs a shared_ptr that
// already owns the view.
void PostImageView::setUp() {
  UIView::setUp();
  setClipsToBounds(true);
  imgLoader_ = std::make_shared<PostImageLoader>();
  imgLoader_->setDelegate(sharedSelf<PostImageView>());

  placeHolderImgV_ = fillingImageView(bounds());
  destImgV_ = fillingImageView(bounds());
  destImgV_->setAlpha(0);
  circularMarkImgV_ = fillingImageView(bounds());
  circularMarkImgV_->setHidden(true);
  circularMarkImgV_->setImage(UIImage::imageNamed(kCircularMarkImage));
  addSubview(placeHolderImgV_);
  addSubview(destImgV_);
  addSubview(circularMarkImgV_);

  // The view owns its recognizer, so a strong reference back to the view would form a cycle and
  // keep both alive.
  std::weak_ptr<PostImageView> weak = sharedSelf<PostImageView>();
  addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(
      weak, platform::weakBind(this, &PostImageView::selfViewTapAction)));
  setUserInteractionEnabled(true);
}

void PostImageView::loadImgWithURLStr(const std::optional<std::string>& urlText,
                                      std::shared_ptr<UIImage> placeholder) {
  setPlaceHolderImg(placeholder);
  // setPlaceHolderImg leaves the image view alone when there is no image, so it is set directly
  // here; otherwise a reused view would go on showing its old placeholder.
  placeHolderImgV_->setImage(std::move(placeholder));
  placeHolderImgV_->setAlpha(1);
  destImgV_->setAlpha(0);
  // Also without a URL: a reused row must never reveal the previous
  // record's picture when that request ends late.
  imgLoader_->cancel();
  if (urlText) imgLoader_->loadImgWithURLString(*urlText, 0);
}

void PostImageView::setImage(std::shared_ptr<UIImage> image) {
  if (!image) return;
  image_ = image;
  // This call can hide the placeholder while a loaded picture is showing, so the alpha values are
  // set after it, not before.
  setPlaceHolderImg(image);
  destImgV_->setAlpha(0);
  placeHolderImgV_->setAlpha(1);
  placeHolderImgV_->setImage(std::move(image));
}

std::shared_ptr<UIImage> PostImageView::getImage() const {
  if (destImgV_->image()) return destImgV_->image();
  return placeHolderImgV_->image();
}

void PostImageView::setPlaceHolderImg(std::shared_ptr<UIImage> image) {
  placeHolderImg_ = image;
  if (!image) return;
  placeHolderImgV_->setImage(std::move(image));
  // The placeholder shows only while the loaded picture is fully transparent: alpha 0 there gives
  // 1 here, and anything above 0 gives 0.
  placeHolderImgV_->setAlpha(destImgV_->alpha() == 0 ? 1 : 0);
}

void PostImageView::setContentMode(UIViewContentMode mode) {
  UIView::setContentMode(mode);
  placeHolderImgV_->setContentMode(mode);
  // The fit depends on the picture and the box as well as the mode, so it is worked out again
  // here, on layout and when a picture arrives.
  fitPicture(*destImgV_, mode);
}

void PostImageView::layoutSubviews() {
  UIView::layoutSubviews();
  // The box may have changed since the picture came.
  fitPicture(*destImgV_, contentMode());
}

void PostImageView::setCircularCorer(bool shown) {
  circularCorer_ = shown;
  circularMarkImgV_->setHidden(!shown);
}

void PostImageView::setCircularCorerMaskImg(std::shared_ptr<UIImage> image) {
  circularCorerMaskImg_ = image;
  circularMarkImgV_->setImage(std::move(image));
}

void PostImageView::setImgLoader(std::shared_ptr<PostImageLoader> loader) {
  if (loader) imgLoader_ = std::move(loader);
}
void PostImageView::setDestImgV(std::shared_ptr<UIImageView> view) {
  if (view) destImgV_ = std::move(view);
}
void PostImageView::setPlaceHolderImgV(std::shared_ptr<UIImageView> view) {
  if (view) placeHolderImgV_ = std::move(view);
}
void PostImageView::setCircularMarkImgV(std::shared_ptr<UIImageView> view) {
  if (view) circularMarkImgV_ = std::move(view);
}

void PostImageView::selfViewTapAction() {
  if (auto d = delegate_.lock()) d->touchImageView(*this);
}

void PostImageView::didFinishLoadImg(PostImageLoader&, const std::shared_ptr<UIImage>& image,
                                     std::int64_t, bool fromCache) {
  auto keepAlive = sharedSelf<PostImageView>();
  // The delegate is called before contentMode() and animationType_ are read, so a change it makes
  // to either one already applies to this picture.
  if (auto d = delegate_.lock()) d->willRenderLoadedImg(*this, image);
  destImgV_->setImage(image);
  fitPicture(*destImgV_, contentMode());
  reveal(fromCache);
  if (image) {
    NSNotificationCenter::defaultCenter().postNotificationName(
        kLoadImgSuccessNotification, keepAlive, nlohmann::json(),
        NSNotification::Objects().set(kLoadImgSuccessImageKey, image));
  }
  loadedImgSuccess_ = true;
}

void PostImageView::reveal(bool fromCache) {
  const std::int32_t type = fromCache ? 0 : animationType_;
  if (type == 2) {
    // The start values are set outside the block, so the fade runs from the placeholder alone to
    // the picture alone, even if an earlier picture was still showing.
    destImgV_->setAlpha(0);
    placeHolderImgV_->setAlpha(1);
    // The block runs inside the call; it names the views weakly all the same,
    // since the animation system keeps its blocks until they end.
    std::weak_ptr<UIImageView> dest = destImgV_, placeholder = placeHolderImgV_;
    UIViewAnimation::animateWithDuration(kCrossFadeDuration, [dest, placeholder] {
      if (auto d = dest.lock()) d->setAlpha(1);
      if (auto p = placeholder.lock()) p->setAlpha(0);
    });
    return;
  }
  // Type 1 shares this immediate swap with the types that have no animation; its growth then acts
  // on the view as a whole.
  destImgV_->setAlpha(1);
  placeHolderImgV_->setAlpha(0);
  if (type != 1) return;
  // The transform scales the whole view, mark included: one 200 points wide starts at 0.02 points.
  // A scale of exactly 0 would give a matrix without an inverse.
  setTransform(CGAffineTransformMakeScale(kGrowStartScale, kGrowStartScale));
  UIViewAnimation::animateWithDuration(kGrowDuration,
                                       platform::weakBind(this, [](PostImageView& self) {
                                         self.setTransform(CGAffineTransformIdentity);
                                       }));
}

// For a blank text the loader calls this synchronously, while loadImgWithURLStr is still running.
void PostImageView::didFailError(PostImageLoader&, const std::optional<platform::HTTPError>&,
                                 std::int64_t) {
  destImgV_->setAlpha(0);
  placeHolderImgV_->setAlpha(1);
  loadedImgSuccess_ = false;
}
