/*
 * Keeps the state of a loading wheel: its style, colour, and whether it runs and shows. Starting
 * and stopping flip one flag, adjust visibility and ask for a redraw; the drawing itself is done
 * elsewhere from this state.
 */
#include "platform/ui/UIActivityIndicatorView.h"

#include "platform/graphics/UIColor.h"

UIActivityIndicatorView::UIActivityIndicatorView(Key key)
    : UIActivityIndicatorView(key, UIActivityIndicatorViewStyle::White) {}

UIActivityIndicatorView::UIActivityIndicatorView(Key key, UIActivityIndicatorViewStyle style)
    : UIActivityIndicatorView(key, CGRectZero) {
  // The style must be set before sizeThatFits reads it: WhiteLarge gives a 37 point frame, the
  // others 20.
  style_ = style;
  const CGSize size = sizeThatFits(CGSizeZero);
  setFrame({{0, 0}, size});
}

UIActivityIndicatorView::UIActivityIndicatorView(Key key, const CGRect& frame)
    : UIView(key, frame) {
  setUserInteractionEnabled(false);
  setOpaque(false);
  UIView::setHidden(true);  // stopped, and hidden while stopped
}

UIActivityIndicatorView::~UIActivityIndicatorView() = default;

void UIActivityIndicatorView::setActivityIndicatorViewStyle(UIActivityIndicatorViewStyle style) {
  style_ = style;
  // Redraws but leaves the frame alone, even when sizeThatFits now gives another size.
  setNeedsDisplay();
}

std::shared_ptr<UIColor> UIActivityIndicatorView::color() const {
  // An explicit colour wins over the style's; setting null brings the style's colour back.
  if (color_) return color_;
  return style_ == UIActivityIndicatorViewStyle::Gray ? UIColor::grayColor()
                                                      : UIColor::whiteColor();
}

void UIActivityIndicatorView::setColor(std::shared_ptr<UIColor> color) {
  color_ = std::move(color);
  setNeedsDisplay();
}

void UIActivityIndicatorView::startAnimating() {
  animating_ = true;
  if (hidesWhenStopped_) setHidden(false);
  setNeedsDisplay();
}

void UIActivityIndicatorView::stopAnimating() {
  animating_ = false;
  if (hidesWhenStopped_) setHidden(true);
  setNeedsDisplay();
}

void UIActivityIndicatorView::setHidesWhenStopped(bool hides) {
  hidesWhenStopped_ = hides;
  // A running wheel stays visible; the new setting then takes effect at stopAnimating.
  if (!animating_) setHidden(hides);
}

CGSize UIActivityIndicatorView::sizeThatFits(CGSize) const {
  return style_ == UIActivityIndicatorViewStyle::WhiteLarge ? CGSize{37, 37} : CGSize{20, 20};
}
