/*
 * Builds the bar's subviews in setupSubViews() and changes them afterwards through setters. The
 * back button goes in through setLeftView(), the same path a screen uses to replace it. Positions
 * come from the bounds at the time of the call; later width changes are left to the autoresizing
 * masks. A back tap runs from the button to backButtonTap() and on to the delegate, if it still
 * exists.
 */
#include "base/TLNavigationBar.h"

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

namespace {

constexpr CGFloat kSideInset = 5;
constexpr CGFloat kTitleInset = 70;

// Takes a channel level from 0 to 255; dividing by 255.0 keeps the fraction, so 0xe7 (231) becomes
// about 0.906.
std::shared_ptr<UIColor> gray(int value) {
  return UIColor::colorWithRed(value / 255.0, value / 255.0, value / 255.0, 1);
}

// Clear, non-opaque and sized to its text, as the kit's label helper makes
// it; the kit stands above this layer.
std::shared_ptr<UILabel> clearLabel(const std::string& text, std::shared_ptr<UIFont> font) {
  auto label = UIView::make<UILabel>();
  label->setBackgroundColor(UIColor::clearColor());
  label->setOpaque(false);
  label->setFont(std::move(font));
  label->setText(text);
  label->sizeToFit();
  return label;
}

}  // namespace

std::shared_ptr<TLNavigationBar> TLNavigationBar::initWithFrame(const CGRect& frame) {
  auto bar = UIView::make<TLNavigationBar>(frame);
  // Building waits until make() has returned, because setupSubViews() reads the bounds and calls
  // sharedSelf().
  bar->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth);
  bar->setupSubViews();
  return bar;
}

TLNavigationBar::~TLNavigationBar() = default;

// Meant to run once per bar: each run adds a new background, title and hairline without removing
// earlier ones.
void TLNavigationBar::setupSubViews() {
  const CGFloat width = bounds().size.width;
  const CGFloat height = bounds().size.height;

  backgroundView_ = UIView::make<UIImageView>(bounds());
  backgroundView_->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth);
  addSubview(backgroundView_);

  titleLable_ = clearLabel("", UIFont::systemFontOfSize(18));
  addSubview(titleLable_);
  titleLable_->setTextAlignment(NSTextAlignment::Center);
  // Equal insets keep the title centred: a bar 320 wide leaves it 180. This replaces the size
  // clearLabel() fitted to the empty text.
  titleLable_->setFrame(CGRectMake(kTitleInset, 0, width - 2 * kTitleInset, height));
  titleLable_->setTextColor(UIColor::colorWithRed(0x38 / 255.0, 0x3c / 255.0, 0x43 / 255.0, 1));
  titleLable_->setAutoresizingMask(UIViewAutoresizing::FlexibleLeftMargin |
                                   UIViewAutoresizing::FlexibleRightMargin);

  backButton_ = UIButton::buttonWithType(UIButtonType::Custom);
  // Only the size matters here; setLeftView() replaces the origin, so x ends up as 5.
  backButton_->setFrame(CGRectMake(0, 0, height, height));
  backButton_->setImage(UIImage::imageNamed(kBackImage), UIControlState::Normal);
  backButton_->setImage(UIImage::imageNamed(kBackHighlightedImage), UIControlState::Highlighted);
  backButton_->addTarget(sharedSelf<TLNavigationBar>(), &TLNavigationBar::backButtonTap,
                         UIControlEvents::TouchUpInside);
  backButton_->setImageEdgeInsets(UIEdgeInsetsMake(0, -10, 0, 0));
  backButton_->setAccessibilityIdentifier(kBackButtonId);
  setLeftView(backButton_);

  auto line = UIView::make<UIView>(CGRectMake(0, height - 0.5, width, 0.5));
  line->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth);
  line->setBackgroundColor(gray(0xe7));
  addSubview(line);
}

// The view must already have its size, since only its origin is computed: 24 high in a bar 44 high
// gives y 10.
void TLNavigationBar::setLeftView(std::shared_ptr<UIView> view) {
  if (leftView_) leftView_->removeFromSuperview();
  leftView_ = std::move(view);
  if (!leftView_) return;
  addSubview(leftView_);
  const CGSize size = leftView_->frame().size;
  leftView_->setFrame(
      CGRectMake(kSideInset, (bounds().size.height - size.height) / 2, size.width, size.height));
}

void TLNavigationBar::setRightView(std::shared_ptr<UIView> view) {
  if (rightView_) rightView_->removeFromSuperview();
  rightView_ = std::move(view);
  if (!rightView_) return;
  addSubview(rightView_);
  const CGSize size = rightView_->frame().size;
  // For a bar 320 wide and a view 40 wide, x is 275.
  rightView_->setFrame(CGRectMake(bounds().size.width - size.width - kSideInset,
                                  (bounds().size.height - size.height) / 2, size.width,
                                  size.height));
  rightView_->setAutoresizingMask(UIViewAutoresizing::FlexibleLeftMargin);
}

void TLNavigationBar::setTitleText(std::string text) {
  titleText_ = std::move(text);
  // The label exists only once setupSubViews() has run; before that the text is just kept for
  // titleText().
  if (titleLable_) titleLable_->setText(titleText_);
}

void TLNavigationBar::setBackgroundImage(std::shared_ptr<UIImage> image) {
  backgroundImage_ = std::move(image);
  if (backgroundView_) backgroundView_->setImage(backgroundImage_);
}

void TLNavigationBar::backButtonTap() {
  // Locking keeps the delegate alive for the length of the call; a tap after it has gone does
  // nothing.
  if (auto delegate = delegate_.lock()) delegate->goBackByNavigationBar(this);
}
