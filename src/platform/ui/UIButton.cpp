/*
 * Keeps one record of content per control state and shows the record of the current state through
 * subviews. A content setter fills the record, then updateContent() copies the values that apply
 * now into the label, image view and background view and asks for a layout; a change of enabled,
 * selected or highlighted takes the same path. layoutSubviews() then places the background, the
 * image and last the title. It may leave the title unplaced with titlePlacePending_ set, which
 * titleLabel() or drawRect() settles later through placeTitle().
 */
#include "platform/ui/UIButton.h"

#include <algorithm>
#include <typeinfo>

#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

namespace {

// The state's raw bits are the map key, so a combination such as selected and highlighted has a
// record of its own.
unsigned key(UIControlState state) {
  return static_cast<unsigned>(state);
}

// Fonts are immutable: the title labels that keep the default share one, as
// a screen of slot buttons makes dozens of them at once.
const std::shared_ptr<UIFont>& defaultTitleFont() {
  static const auto font = UIFont::systemFontOfSize(15);
  return font;
}

}  // namespace

std::shared_ptr<UIButton> UIButton::buttonWithType(UIButtonType type) {
  return UIView::make<UIButton>(type);
}

UIButton::UIButton(Key key) : UIButton(key, CGRectZero) {}
// The button need not cover its bounds, so what lies behind it has to be drawn too.
UIButton::UIButton(Key key, const CGRect& frame) : UIControl(key, frame) {
  setOpaque(false);
}
// A constructor that delegates cannot also initialise members, so the type is assigned in the
// body.
UIButton::UIButton(Key key, UIButtonType type) : UIButton(key, CGRectZero) {
  type_ = type;
}
UIButton::~UIButton() = default;

// Falls back value by value, not record by record: a selected state with a title but no image
// gives its own title and the normal image. A combination without a value goes straight to normal,
// so selected-and-highlighted does not try selected. A title set to "" is still a present optional
// and wins over the normal title, whereas a null pointer counts as absent.
template <class Pick>
auto UIButton::lookUp(UIControlState state, Pick pick) const -> decltype(pick(Content{})) {
  if (auto it = content_.find(key(state)); it != content_.end()) {
    if (auto value = pick(it->second)) return value;
  }
  if (auto it = content_.find(key(UIControlState::Normal)); it != content_.end()) {
    return pick(it->second);
  }
  return {};
}

// Creates an empty record when the state has none; the mere presence of a record matters to
// titleColorForState().
UIButton::Content& UIButton::contentFor(UIControlState state) {
  return content_[key(state)];
}

void UIButton::setTitle(std::string title, UIControlState state) {
  contentFor(state).title = std::move(title);
  updateContent();
}

std::string UIButton::titleForState(UIControlState state) const {
  return lookUp(state, [](const Content& c) { return c.title; }).value_or(std::string());
}

void UIButton::setTitleColor(std::shared_ptr<UIColor> color, UIControlState state) {
  contentFor(state).titleColor = std::move(color);
  updateContent();
}

std::shared_ptr<UIColor> UIButton::titleColorForState(UIControlState state) const {
  if (auto color = lookUp(state, [](const Content& c) { return c.titleColor; })) {
    // Dims a colour set by the app when a highlighted state has no record. The factor multiplies
    // the colour's own alpha, so 0.5 becomes 0.1.
    if (type_ == UIButtonType::System && (state & UIControlState::Highlighted) &&
        !content_.contains(key(state))) {
      return color->colorWithAlphaComponent(color->alpha() * 0.2);
    }
    return color;
  }
  // No colour was set for the state or for normal, so the type decides; disabled is tested before
  // highlighted and wins when both bits are set.
  if (type_ != UIButtonType::System) return UIColor::whiteColor();
  // A system button's colours follow its tint.
  if (state & UIControlState::Disabled) return UIColor::colorWithWhite(0.56, 1);
  auto tint = tintColor();
  if (state & UIControlState::Highlighted) return tint->colorWithAlphaComponent(0.2);
  return tint;
}

void UIButton::setTitleShadowColor(std::shared_ptr<UIColor> color, UIControlState state) {
  contentFor(state).titleShadowColor = std::move(color);
  updateContent();
}

std::shared_ptr<UIColor> UIButton::titleShadowColorForState(UIControlState state) const {
  return lookUp(state, [](const Content& c) { return c.titleShadowColor; });
}

void UIButton::setAttributedTitle(std::shared_ptr<NSAttributedString> title, UIControlState state) {
  contentFor(state).attributedTitle = std::move(title);
  updateContent();
}

std::shared_ptr<NSAttributedString> UIButton::attributedTitleForState(UIControlState state) const {
  return lookUp(state, [](const Content& c) { return c.attributedTitle; });
}

void UIButton::setImage(std::shared_ptr<UIImage> image, UIControlState state) {
  contentFor(state).image = std::move(image);
  updateContent();
}

std::shared_ptr<UIImage> UIButton::imageForState(UIControlState state) const {
  return lookUp(state, [](const Content& c) { return c.image; });
}

void UIButton::setBackgroundImage(std::shared_ptr<UIImage> image, UIControlState state) {
  contentFor(state).backgroundImage = std::move(image);
  updateContent();
}

std::shared_ptr<UIImage> UIButton::backgroundImageForState(UIControlState state) const {
  return lookUp(state, [](const Content& c) { return c.backgroundImage; });
}

std::shared_ptr<UIColor> UIButton::currentTitleShadowColor() const {
  return titleShadowColorForState(state());
}

std::shared_ptr<NSAttributedString> UIButton::currentAttributedTitle() const {
  return attributedTitleForState(state());
}

std::shared_ptr<UIImage> UIButton::currentBackgroundImage() const {
  return backgroundImageForState(state());
}

void UIButton::setUp() {
  UIControl::setUp();
  // Made first and put at index 0, since the label and the image view are inserted relative to it;
  // it stays hidden until there is a background image.
  backgroundView_ = UIView::make<UIImageView>();
  backgroundView_->setHidden(true);
  insertSubview(backgroundView_, 0);
}

// Back to front: background, image, title.
UILabel& UIButton::madeTitleLabel() {
  if (!titleLabel_) {
    titleLabel_ = UIView::make<UILabel>();
    titleLabel_->setFont(defaultTitleFont());
    titleLabel_->setLineBreakMode(NSLineBreakMode::ByTruncatingMiddle);
    titleLabel_->setHidden(true);
    // Goes above the image view if there is one, else above the background. An image view made
    // later is inserted directly above the background and so lands under the title; the stacking
    // is the same whichever is made first.
    insertSubviewAboveSubview(titleLabel_, imageView_ ? imageView_ : backgroundView_);
  }
  return *titleLabel_;
}

std::shared_ptr<UILabel> UIButton::titleLabel() {
  madeTitleLabel();
  // Whoever holds the label sees it where the title goes, as of the last
  // layout; a layout still owed places it anyway (a title and its font set
  // one after the other are measured once, at the layout, if at all).
  if (titlePlacePending_ && !needsLayout()) placeTitle();
  return titleLabel_;
}

std::shared_ptr<UIImageView> UIButton::imageView() {
  if (!imageView_) {
    imageView_ = UIView::make<UIImageView>();
    imageView_->setContentMode(UIViewContentMode::Center);
    imageView_->setHidden(true);
    insertSubviewAboveSubview(imageView_, backgroundView_);
  }
  return imageView_;
}

// Has to run after any change of a record or of the state, because the subviews hold copies of the
// values and do not look them up themselves.
void UIButton::updateContent() {
  UILabel& label = madeTitleLabel();
  auto attributed = currentAttributedTitle();
  // An attributed title takes precedence over the plain one for the same state.
  if (attributed) {
    label.setAttributedText(attributed);
  } else {
    label.setText(currentTitle());
  }
  label.setTextColor(currentTitleColor());
  label.setShadowColor(currentTitleShadowColor());
  // Reads the text back from the label, so one test covers both kinds of title.
  label.setHidden(label.text().empty());
  // The image view is made once there is an image to show: most buttons
  // show only a title or a background, and a table's rows make dozens.
  if (auto image = currentImage(); image || imageView_) {
    // Once made, the view is kept: a state without an image clears and hides it.
    const auto view = imageView();
    view->setImage(std::move(image));
    view->setHidden(!view->image());
  }
  if (backgroundView_) {
    backgroundView_->setImage(currentBackgroundImage());
    backgroundView_->setHidden(!backgroundView_->image());
  }
  // Title and image share the content rect, so a new size of either can move both.
  setNeedsLayout();
}

void UIButton::setTitleEdgeInsets(UIEdgeInsets insets) {
  titleEdgeInsets_ = insets;
  setNeedsLayout();
}

void UIButton::setImageEdgeInsets(UIEdgeInsets insets) {
  imageEdgeInsets_ = insets;
  setNeedsLayout();
}

// The base class takes the flag first, because updateContent() picks its values by state(); the
// two setters below keep the same order.
void UIButton::setEnabled(bool enabled) {
  UIControl::setEnabled(enabled);
  updateContent();
}

void UIButton::setSelected(bool selected) {
  UIControl::setSelected(selected);
  updateContent();
}

void UIButton::setHighlighted(bool highlighted) {
  UIControl::setHighlighted(highlighted);
  updateContent();
}

// --- layout ---------------------------------------------------------------

CGSize UIButton::titleSize() const {
  // A missing or empty title gives CGSizeZero without measuring, which titleRectForContentRect()
  // takes as nothing to place. The size knows nothing of the content rect; the callers shorten it
  // to fit.
  if (!titleLabel_ || titleLabel_->text().empty()) return CGSizeZero;
  return titleLabel_->sizeThatFits(CGSizeZero);
}

CGSize UIButton::imageSize() const {
  auto image = currentImage();
  return image ? image->size() : CGSizeZero;
}

// Left edge of the image and title taken as one block. In a rect from 0 to 100 with an image 20
// wide and a title 40 wide, left gives 0, right 40 and centre 20. A block wider than the rect is
// not clamped: an image of 120 alone, centred, starts at -10.
CGFloat UIButton::pairStartX(const CGRect& rect, CGFloat imageWidth, CGFloat titleWidth) const {
  const CGFloat total = imageWidth + titleWidth;
  switch (contentHorizontalAlignment()) {
    case UIControlContentHorizontalAlignment::Left:
    case UIControlContentHorizontalAlignment::Fill:
      return rect.minX();
    case UIControlContentHorizontalAlignment::Right:
      return rect.maxX() - total;
    case UIControlContentHorizontalAlignment::Center:
      break;
  }
  return rect.minX() + (rect.width() - total) / 2;
}

// Top edge for one item of the given height; image and title are aligned separately. An item 20
// high in a rect from 0 to 44 gets 0 at the top, 24 at the bottom and 12 in the centre.
CGFloat UIButton::alignY(const CGRect& rect, CGFloat height) const {
  switch (contentVerticalAlignment()) {
    case UIControlContentVerticalAlignment::Top:
    case UIControlContentVerticalAlignment::Fill:
      return rect.minY();
    case UIControlContentVerticalAlignment::Bottom:
      return rect.maxY() - height;
    case UIControlContentVerticalAlignment::Center:
      break;
  }
  return rect.minY() + (rect.height() - height) / 2;
}

CGRect UIButton::backgroundRectForBounds(const CGRect& bounds) const {
  return bounds;
}

// Image and title are both placed inside this rect, so an override moves the two together.
CGRect UIButton::contentRectForBounds(const CGRect& bounds) const {
  return bounds;
}

CGRect UIButton::imageRectForContentRect(const CGRect& contentRect) const {
  const CGSize image = imageSize();
  // Without an image the rect is an empty one at the centre of the content.
  if (image == CGSizeZero) return {{contentRect.midX(), contentRect.midY()}, {0, 0}};
  const CGRect rect = UIEdgeInsetsInsetRect(contentRect, imageEdgeInsets_);
  // Counts only the title width that the image leaves free, as the title's own rect does, so the
  // block fits. In a rect 100 wide with an image of 30 and a title of 90, the title counts as 70
  // and the centred image starts at 0; with the full 90 it would start at -10.
  const CGFloat titleWidth =
      std::min(titleSize().width, std::max<CGFloat>(0, rect.width() - image.width));
  const bool fill = contentVerticalAlignment() == UIControlContentVerticalAlignment::Fill;
  // Vertical fill stretches the image's height alone; its width stays its own.
  const CGFloat height = fill ? rect.height() : image.height;
  return {{pairStartX(rect, image.width, titleWidth), alignY(rect, height)}, {image.width, height}};
}

CGRect UIButton::titleRectForContentRect(const CGRect& contentRect) const {
  const CGSize title = titleSize();
  if (title == CGSizeZero) return {{contentRect.midX(), contentRect.midY()}, {0, 0}};
  // Only the title's insets apply here, while the image uses its own, so either can shift without
  // the other. With an image of 20 and a title of 40 centred in 100, a left inset of 10 leaves 10
  // to 100, the block starts at 25 and the title at 45 instead of 40: a centred title moves by
  // half the inset.
  const CGRect rect = UIEdgeInsetsInsetRect(contentRect, titleEdgeInsets_);
  const CGFloat imageWidth = imageSize().width;
  CGFloat width = std::min(title.width, std::max<CGFloat>(0, rect.width() - imageWidth));
  if (contentHorizontalAlignment() == UIControlContentHorizontalAlignment::Fill) {
    // Horizontal fill gives the title all the width beside the image, even when its text needs
    // less: 70 in a rect of 100 with an image of 30.
    width = std::max<CGFloat>(0, rect.width() - imageWidth);
  }
  const bool fill = contentVerticalAlignment() == UIControlContentVerticalAlignment::Fill;
  const CGFloat height = fill ? rect.height() : std::min(title.height, rect.height());
  return {{pairStartX(rect, imageWidth, width) + imageWidth, alignY(rect, height)},
          {width, height}};
}

// The same test the renderer makes before it lays out and draws a label's
// text, made here for the button itself as the label's backdrop: the title
// in the opaque colour of the plain background, square, wholly inside the
// bounds and over nothing else that shows. A subclass may draw under it.
bool UIButton::titleCannotShow() const {
  // False is the cautious answer throughout: the title is then measured and placed as usual.
  if (!titleLabel_ || typeid(*this) != typeid(UIButton)) return false;
  const UILabel& label = *titleLabel_;
  const auto color = label.currentTextColor();
  if (!color || !platform::textBlendsIntoBackdrop(label, *color, *this)) return false;
  // Where the title would go stays inside the bounds, and so does the place
  // the label is left at.
  if (titleEdgeInsets_.top < 0 || titleEdgeInsets_.left < 0 || titleEdgeInsets_.bottom < 0 ||
      titleEdgeInsets_.right < 0 || !bounds().contains(contentRectForBounds(bounds())) ||
      !bounds().contains(label.frame())) {
    return false;
  }
  // Subviews run from back to front, so reaching the label means nothing visible lies under it;
  // siblings above it do not matter. Hidden or fully transparent ones are passed over, such as the
  // background view without an image.
  for (const auto& sibling : subviews()) {
    if (sibling.get() == &label) return true;
    if (!sibling->isHidden() && sibling->alpha() > 0) return false;
  }
  return false;
}

void UIButton::placeTitle() {
  // Clears the debt, so later calls of titleLabel() do not measure the text again.
  titlePlacePending_ = false;
  if (titleLabel_) titleLabel_->setFrame(titleRectForContentRect(contentRectForBounds(bounds())));
}

void UIButton::layoutSubviews() {
  UIControl::layoutSubviews();
  if (backgroundView_) backgroundView_->setFrame(backgroundRectForBounds(bounds()));
  const CGRect content = contentRectForBounds(bounds());
  if (imageView_) imageView_->setFrame(imageRectForContentRect(content));
  if (!titleLabel_) return;
  // The images are placed first: whether the title shows depends on them.
  titlePlacePending_ = !titleLabel_->text().empty() && titleCannotShow();
  // An empty title is never pending: it gets its empty rect at once, which costs no measuring.
  if (!titlePlacePending_) titleLabel_->setFrame(titleRectForContentRect(content));
}

void UIButton::drawRect(CGContext& context, const CGRect& rect) {
  UIControl::drawRect(context, rect);
  // The background or the layer changed since the layout: the title shows.
  if (titlePlacePending_ && !titleCannotShow()) placeTitle();
}

// Ignores the offered size and the edge insets. Widths add up and the larger height counts: an
// image of 20 by 20 and a title of 40 by 18 give 60 by 20.
CGSize UIButton::sizeThatFits(CGSize) const {
  const CGSize title = titleSize(), image = imageSize();
  return {image.width + title.width, std::max(image.height, title.height)};
}
