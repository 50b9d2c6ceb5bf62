/*
 * Draws the indicators that a pull or a running refresh shows. Each create() builds the subviews
 * first and then pins them through resetLayoutSubViews; layoutSubviews applies those constraints
 * at the current size. RefreshControl drives the states: canEngageRefresh when the pull is long
 * enough, startRefreshing when loading begins, and a return to rest afterwards. The top view and
 * RefreshView turn an arrow, while the bottom view swaps two labels.
 */
#include "ui/RefreshViews.h"

#include <cmath>
#include <numbers>

#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CAAnimation.h"
#include "platform/ui/CALayerAnimations.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIViewAnimation.h"
#include "ui/UIColorQorvCategory.h"

namespace {

using A = NSLayoutAttribute;
using C = std::shared_ptr<NSLayoutConstraint>;

// Ties attribute a of v to attribute `to` with the offset k. With NotAnAttribute there is nothing
// to relate to, and k is the size itself.
C pin(const std::shared_ptr<UIView>& v, A a, A to, CGFloat k) {
  return NSLayoutConstraint::constraintWithItem(v, a, to, k);
}

// RefreshControl sets a clear background on the views it makes, so this grey lasts only where a
// view is created some other way.
void commonLook(UIView& view) {
  view.setBackgroundColor(
      UIColor::colorWithRed(237 / 255.0, 237 / 255.0, 237 / 255.0, 237 / 255.0));
}

std::shared_ptr<UIActivityIndicatorView> orangeSpinner() {
  auto spinner = UIView::make<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::White);
  spinner->setColor(UIColor::colorWithRed(1.0, 0.5, 0, 1));
  // Stopping the spinner also hides it, which is why the views never hide it themselves.
  spinner->setHidesWhenStopped(true);
  return spinner;
}

std::shared_ptr<UILabel> smallLabel() {
  auto label = UIView::make<UILabel>();
  label->setBackgroundColor(UIColor::clearColor());
  label->setFont(UIFont::systemFontOfSize(13));
  label->setTextColor(colorWithHex("#686868"));
  return label;
}

// The angle is absolute, not added to the present one. canEngageRefresh can therefore run on many
// offset changes in a row and the arrow still ends at the same half turn.
void animateRotation(const std::shared_ptr<UIView>& view, CGFloat angle) {
  UIViewAnimation::animateWithDuration(0.25, platform::weakBind(view, [angle](UIView& v) {
                                         v.setTransform(CGAffineTransformMakeRotation(angle));
                                       }));
}

}  // namespace

bool applicationWantsImages() {
  auto delegate = UIApplication::sharedApplication()->delegate();
  auto answer = std::dynamic_pointer_cast<TLImageSwitch>(delegate);
  // Images are wanted unless the application delegate implements TLImageSwitch and says no; a
  // missing delegate counts as yes.
  return answer ? answer->imageYesOrNo() : true;
}

// --- RefreshTopView ---

std::shared_ptr<RefreshTopView> RefreshTopView::create(const CGRect& frame) {
  auto view = UIView::make<RefreshTopView>(frame);
  commonLook(*view);
  view->spinner_ = orangeSpinner();
  view->addSubview(view->spinner_);
  view->arrow_ = UIView::make<UIImageView>();
  // The arrow is decided once, when the view is made.
  if (applicationWantsImages()) view->arrow_->setImage(UIImage::imageNamed(kArrowImage));
  view->addSubview(view->arrow_);
  view->promptLabel_ = smallLabel();
  view->addSubview(view->promptLabel_);
  // Comes after the three subviews exist, since the constraints name each of them.
  view->resetLayoutSubViews();
  return view;
}

void RefreshTopView::resetLayoutSubViews() {
  // The old constraints go first, because RefreshControl calls this after every move of the view
  // and they would pile up. In a view 320 wide and 115 high, the spinner and the arrow both have
  // their top left corner at (120, 70), so one replaces the other in place, and the label starts
  // at the centre, 160.
  NSLayoutConstraint::removeAllConstraints(*this);
  NSLayoutConstraint::addConstraints(
      *this,
      {pin(spinner_, A::Bottom, A::Bottom, -10), pin(spinner_, A::Right, A::CenterX, -5),
       pin(spinner_, A::Width, A::NotAnAttribute, 35),
       pin(spinner_, A::Height, A::NotAnAttribute, 35), pin(arrow_, A::Bottom, A::Bottom, -13),
       pin(arrow_, A::Right, A::CenterX, -8), pin(arrow_, A::Width, A::NotAnAttribute, 32),
       pin(arrow_, A::Height, A::NotAnAttribute, 32), pin(promptLabel_, A::Left, A::CenterX, 0),
       pin(promptLabel_, A::Bottom, A::Bottom, -13), pin(promptLabel_, A::Right, A::Right, 0),
       pin(promptLabel_, A::Height, A::NotAnAttribute, 32)});
}

void RefreshTopView::layoutSubviews() {
  UIView::layoutSubviews();
  NSLayoutConstraint::layoutWithConstraints(*this);
}

void RefreshTopView::resetViews() {
  arrow_->setHidden(false);
  animateRotation(arrow_, 0);
  if (spinner_->isAnimating()) spinner_->stopAnimating();
  promptLabel_->setTextColor(colorWithHex("#686868"));
}

void RefreshTopView::canEngageRefresh() {
  animateRotation(arrow_, std::numbers::pi);
}
void RefreshTopView::didDisengageRefresh() {
  resetViews();
}

void RefreshTopView::startRefreshing() {
  arrow_->setHidden(true);
  // The arrow is turned back while hidden, so it is upright when resetViews shows it again.
  animateRotation(arrow_, 0);
  spinner_->startAnimating();
  promptLabel_->setText(kLoadingText);
}

// --- RefreshBottomView ---

std::shared_ptr<RefreshBottomView> RefreshBottomView::create(const CGRect& frame) {
  auto view = UIView::make<RefreshBottomView>(frame);
  commonLook(*view);
  view->spinner_ = orangeSpinner();
  view->addSubview(view->spinner_);
  view->loadingLabel_ = smallLabel();
  view->addSubview(view->loadingLabel_);
  view->promptLabel_ = smallLabel();
  view->promptLabel_->setTextAlignment(NSTextAlignment::Center);
  view->addSubview(view->promptLabel_);
  view->resetLayoutSubViews();
  // Gives the labels their texts and hides the loading one, so a new view starts at rest.
  view->resetViews();
  return view;
}

void RefreshBottomView::resetLayoutSubViews() {
  // The items hang from the top edge here, since this view begins where the content ends.
  // promptLabel_ spans the full width of the first 45 points and overlaps the spinner and
  // loadingLabel_, so the two labels must not be visible together.
  NSLayoutConstraint::removeAllConstraints(*this);
  NSLayoutConstraint::addConstraints(
      *this,
      {pin(spinner_, A::Top, A::Top, 13), pin(spinner_, A::Right, A::CenterX, -5),
       pin(spinner_, A::Width, A::NotAnAttribute, 35),
       pin(spinner_, A::Height, A::NotAnAttribute, 35), pin(loadingLabel_, A::Left, A::CenterX, 0),
       pin(loadingLabel_, A::Top, A::Top, 13), pin(loadingLabel_, A::Right, A::Right, 0),
       pin(loadingLabel_, A::Height, A::NotAnAttribute, 32),
       // "H:|-0-[promptLabel]-0-|" and "V:|-0-[promptLabel(==45)]"
       pin(promptLabel_, A::Left, A::Left, 0), pin(promptLabel_, A::Right, A::Right, 0),
       pin(promptLabel_, A::Top, A::Top, 0), pin(promptLabel_, A::Height, A::NotAnAttribute, 45)});
  UIViewAnimation::animateWithDuration(0.25, platform::weakBind(this, &UIView::layoutIfNeeded));
}

void RefreshBottomView::layoutSubviews() {
  UIView::layoutSubviews();
  NSLayoutConstraint::layoutWithConstraints(*this);
}

void RefreshBottomView::resetViews() {
  promptLabel_->setHidden(false);
  // Undoes the text that canEngageRefresh puts in. The loading text is set here too, so
  // startRefreshing only has to swap which label is visible.
  promptLabel_->setText("上拉加载更多");
  promptLabel_->setTextColor(colorWithHex("#686868"));
  loadingLabel_->setHidden(true);
  loadingLabel_->setText(RefreshTopView::kLoadingText);
  loadingLabel_->setTextColor(colorWithHex("#686868"));
  if (spinner_->isAnimating()) spinner_->stopAnimating();
}

void RefreshBottomView::canEngageRefresh() {
  promptLabel_->setText("松开即可加载");
}

void RefreshBottomView::startRefreshing() {
  promptLabel_->setHidden(true);
  loadingLabel_->setHidden(false);
  spinner_->startAnimating();
}

// --- RefreshView ---

std::shared_ptr<RefreshView> RefreshView::create(const CGRect& frame) {
  auto view = UIView::make<RefreshView>(frame);
  commonLook(*view);
  // The arrow image is set without asking applicationWantsImages, unlike in RefreshTopView.
  view->arrow_ = UIView::make<UIImageView>(UIImage::imageNamed(RefreshTopView::kArrowImage));
  view->addSubview(view->arrow_);
  view->resetLayoutSubViews();
  return view;
}

void RefreshView::resetLayoutSubViews() {
  NSLayoutConstraint::removeAllConstraints(*this);
  NSLayoutConstraint::addConstraints(
      *this, {pin(arrow_, A::CenterX, A::CenterX, 0), pin(arrow_, A::Bottom, A::Bottom, -8),
              pin(arrow_, A::Width, A::NotAnAttribute, 32),
              pin(arrow_, A::Height, A::NotAnAttribute, 32)});
}

void RefreshView::layoutSubviews() {
  UIView::layoutSubviews();
  NSLayoutConstraint::layoutWithConstraints(*this);
}

void RefreshView::resetViews() {
  UIViewAnimation::animateWithDuration(
      0.25, platform::weakBind(arrow_, [](UIImageView& arrow) {
        arrow.setTransform({});
        arrow.setImage(UIImage::imageNamed(RefreshTopView::kArrowImage));
      }));
}

void RefreshView::canEngageRefresh() {
  animateRotation(arrow_, std::numbers::pi);
}

void RefreshView::startRefreshing() {
  arrow_->setImage(UIImage::imageNamed("pull_loading@2x.png"));
  auto spin = CABasicAnimation::animationWithKeyPath("transform.rotation.z");
  spin->setToValue(6.2831855f);
  spin->setDuration(0.3);
  // The rotation repeats without end, so it stops only when finishRefreshing removes it by the
  // same kSpinKey.
  spin->setRepeatCount(HUGE_VALF);
  CALayerAnimations::add(arrow_->layer(), spin, kSpinKey);
}

void RefreshView::finishRefreshing() {
  CALayerAnimations::removeAnimationForKey(arrow_->layer(), kSpinKey);
  // Removing the animation leaves the layer's own transform as it was, so the half turn from
  // canEngageRefresh has to be cleared as well, and the loading picture swapped back for the
  // arrow.
  arrow_->setTransform({});
  arrow_->setImage(UIImage::imageNamed(RefreshTopView::kArrowImage));
}
