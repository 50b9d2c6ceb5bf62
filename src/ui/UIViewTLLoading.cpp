/*
 * Builds a status box or a small indicator, adds it to the host as the front-most subview and
 * returns it to the caller. The three boxes get their text, and the finished ones an icon, before
 * placeAtScreenCentre lays them out and measures them.
 */
#include "ui/UIViewTLLoading.h"

#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "ui/TLActivityIndicatorView.h"
#include "ui/TLLoadedView.h"
#include "ui/TLLoadingView.h"
#include "ui/UIViewTLCategory.h"

namespace {

void placeAtScreenCentre(UIView& host, const std::shared_ptr<UIView>& box) {
  // Layout comes first because the box's width and height are read below. A 100 × 80 box on a 320
  // × 568 screen gets the origin (110, 244).
  box->layoutSubviews();
  host.addSubview(box);
  host.bringSubviewToFront(box);
  const CGSize screen = UIScreen::mainScreen()->bounds().size;
  setOrigin(*box, {(screen.width - width(*box)) / 2, (screen.height - height(*box)) / 2});
}

void setText(UILabel& label, const std::string& text) {
  if (text.empty()) {
    // The label is only hidden; whatever text it held stays in it.
    label.setHidden(true);
  } else {
    label.setText(text);
    label.setHidden(false);
  }
}

std::shared_ptr<TLLoadedView> loadedBox(UIView& host, const std::string& text, const char* icon) {
  auto box = TLLoadedView::create();
  setText(*box->titleLabel(), text);
  box->iconView()->setImage(UIImage::imageNamed(icon));
  placeAtScreenCentre(host, box);
  return box;
}

}  // namespace

std::shared_ptr<TLLoadingView> tlLoadingAtCenter(UIView& host, const std::string& text) {
  auto box = TLLoadingView::create();
  setText(*box->titleLabel(), text);
  placeAtScreenCentre(host, box);
  return box;
}

std::shared_ptr<TLLoadedView> tlLoadingSuccessAtCenter(UIView& host, const std::string& text) {
  return loadedBox(host, text, TLLoadedView::kSuccessImage);
}

std::shared_ptr<TLLoadedView> tlLoadingFailedAtCenter(UIView& host, const std::string& text) {
  return loadedBox(host, text, TLLoadedView::kFailedImage);
}

std::shared_ptr<TLActivityIndicatorView> tlActivityAtCenter(UIView& host) {
  auto indicator = TLActivityIndicatorView::create();
  indicator->setRemovesWhenStopped(true);
  host.addSubview(indicator);
  indicator->setFrame(CGRectMake(0, 0, 20, 20));
  // Unlike the boxes, this is centred by the host's own size: a 100 × 60 host gives the origin
  // (40, 20).
  const CGSize h = host.frame().size;
  setOrigin(*indicator, {(h.width - 20) / 2, (h.height - 20) / 2});
  host.bringSubviewToFront(indicator);
  return indicator;
}
