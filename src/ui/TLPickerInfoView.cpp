/*
 * Builds a bottom sheet with a header bar and a picker, and slides it up over a dimming mask
 * inside the view of the delegate's controller. The sheet stands between the platform picker and
 * the screen: it answers the picker's questions from the data source, the delegate or dataArr_,
 * and passes settled rows on. show() reloads the wheels, announces itself, attaches the mask and
 * then the sheet, and animates; dismiss() announces first, then reverses this. The mask's height
 * is the base for the sheet's position in show(), dismiss() and layoutSubviews(), so it has to be
 * set before they place anything.
 */
#include "ui/TLPickerInfoView.h"

#include "net/TLUtil.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/SharedObject.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIViewAnimation.h"
#include "platform/ui/UIViewController.h"
#include "ui/UIColorQorvCategory.h"

namespace {

constexpr const char* kBarColor = "#eeeeee";
constexpr const char* kButtonTitleColor = "#f46767";

// Gives both header buttons the same look; the caller places them and adds their targets.
std::shared_ptr<UIButton> barButton(const char* title, const CGRect& frame) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame(frame);
  button->setBackgroundColor(UIColor::clearColor());
  button->setTitle(title, UIControlState::Normal);
  button->setTitleColor(colorWithHex(kButtonTitleColor), UIControlState::Normal);
  button->titleLabel()->setFont(UIFont::systemFontOfSize(14));
  return button;
}

}  // namespace

std::shared_ptr<TLPickerInfoView> TLPickerInfoView::init() {
  const CGFloat width = UIScreen::mainScreen()->bounds().size.width;
  auto sheet = UIView::make<TLPickerInfoView>(CGRectMake(0, 0, width, kSheetHeight));
  // Subviews are built after make() has returned, because setupSubViews calls sharedSelf, which
  // needs a shared_ptr to own the sheet already.
  sheet->setupSubViews();
  return sheet;
}

// The frame is ignored, so a caller cannot change the sheet's size or place through it.
std::shared_ptr<TLPickerInfoView> TLPickerInfoView::initWithFrame(const CGRect&) {
  return init();
}

std::shared_ptr<TLPickerInfoView> TLPickerInfoView::sharedTLInfoPickerView() {
  static platform::SharedObject<TLPickerInfoView> slot({
      .stage = platform::SharedObjectStage::Manager,
      .make = [] { return init(); },
  });
  return slot.get();
}

TLPickerInfoView::~TLPickerInfoView() {
  // The sheet cannot go while a view holds it, but its mask may still be up.
  if (mask_ && mask_->superview()) mask_->removeFromSuperview();
}

void TLPickerInfoView::setupSubViews() {
  const CGFloat width = frame().size.width;
  setBackgroundColor(UIColor::whiteColor());

  topBar_ = UIView::make<UIView>(CGRectMake(0, 0, width, kBarHeight));
  topBar_->setBackgroundColor(colorWithHex(kBarColor));
  addSubview(topBar_);
  auto close = barButton(kCloseTitle, CGRectMake(10, 9, 33, 26));
  // The header's parts meet without overlapping. On a 320-wide screen the close button covers 10
  // to 43, the title 43 to 277 (width 320 - 86 = 234) and this button 277 to 310.
  auto finish = barButton(kFinishTitle, CGRectMake(width - 43, 9, 33, 26));
  auto self = sharedSelf<TLPickerInfoView>();
  close->addTarget(self, &TLPickerInfoView::closeAction, UIControlEvents::TouchUpInside);
  finish->addTarget(self, &TLPickerInfoView::finishAction, UIControlEvents::TouchUpInside);
  topBar_->addSubview(close);
  topBar_->addSubview(finish);
  titleLabel_ = UIView::make<UILabel>(CGRectMake(43, 9, width - 86, 26));
  titleLabel_->setBackgroundColor(UIColor::whiteColor());
  titleLabel_->setFont(UIFont::systemFontOfSize(12));
  titleLabel_->setTextColor(UIColor::blackColor());
  titleLabel_->setTextAlignment(NSTextAlignment::Center);
  titleLabel_->setText(title_);
  titleLabel_->setHidden(!showTitle_);
  topBar_->addSubview(titleLabel_);

  // The mask is made here without a frame or a parent; show() gives it both. It is a sibling of
  // the sheet, not a child, so it can cover the screen and fade separately from the slide.
  mask_ = UIView::make<UIView>();
  mask_->setBackgroundColor(UIColor::blackColor());
  mask_->setAccessibilityIdentifier(kMaskId);
  // The recognizer belongs to the mask and the mask to the sheet, so a strong reference here would
  // form a cycle and keep the sheet from being destroyed.
  std::weak_ptr<TLPickerInfoView> weak = self;
  mask_->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(
      weak, platform::weakBind(weak, &TLPickerInfoView::tapAction)));

  picker_ = UIView::make<UIPickerView>(
      CGRectMake(0, kBarHeight, width, frame().size.height - kBarHeight));
  picker_->setShowsSelectionIndicator(true);
  picker_->setDataSource(self);
  picker_->setDelegate(self);
  addSubview(picker_);
}

void TLPickerInfoView::setShowTopBar(bool show) {
  showTopBar_ = show;
  topBar_->setHidden(!show);
  // The layout is run at once, so the sheet's height and the picker's offset match the bar's new
  // state when this returns.
  setNeedsLayout();
  layoutIfNeeded();
}

void TLPickerInfoView::setShowTitle(bool show) {
  showTitle_ = show;
  titleLabel_->setHidden(!show);
}

void TLPickerInfoView::setTitle(std::string title) {
  // Kept in title_ as well as in the label; the label stays hidden until setShowTitle(true).
  title_ = std::move(title);
  titleLabel_->setText(title_);
}

std::shared_ptr<UIViewController> TLPickerInfoView::showInViewController() const {
  auto d = delegate();
  if (!d) return nullptr;
  // A delegate that is itself a controller is used directly. One that is a view is climbed
  // superview by superview until some view's next responder is a controller. Any other delegate,
  // or a view outside a controller, gives null.
  if (auto controller = std::dynamic_pointer_cast<UIViewController>(d)) return controller;
  for (auto view = std::dynamic_pointer_cast<UIView>(d); view; view = view->superview()) {
    if (auto controller = std::dynamic_pointer_cast<UIViewController>(view->nextResponder())) {
      return controller;
    }
  }
  return nullptr;
}

void TLPickerInfoView::show() {
  // Keeps the sheet alive to the end of the call even if the delegate or an observer drops its
  // last other reference.
  auto keepAlive = sharedSelf<TLPickerInfoView>();
  // Reloaded before the delegate is told, so a row the delegate selects in its callback is not
  // followed by a reload from here.
  picker_->reloadAllComponents();
  if (auto d = delegate()) d->pickerViewWillApper(*this);
  NSNotificationCenter::defaultCenter().postNotificationName(kWillAppearNotification, keepAlive);
  auto controller = showInViewController();

  CGRect maskFrame = UIScreen::mainScreen()->bounds();
  // Up to version 6.9 the mask is 20 points shorter, and the sheet's resting place moves up with
  // it, being measured from the mask's height.
  if (TLUtil.osVersionTimesTen() <= 69) maskFrame.size.height -= 20;
  mask_->setFrame(maskFrame);
  // Both views are detached first, so showing a sheet that is already up starts over. The mask is
  // then added before the sheet, which puts the sheet on top, where it can receive touches.
  if (mask_->superview()) mask_->removeFromSuperview();
  if (superview()) removeFromSuperview();
  // Without a controller nothing is attached, although the delegate and the observers have already
  // been told.
  if (controller) {
    controller->view()->addSubview(mask_);
    controller->view()->addSubview(keepAlive);
  }
  const CGFloat maskHeight = maskFrame.size.height;
  // The sheet starts just below the mask and rises by its own height: with a mask 568 high it
  // moves from y = 568 to 568 - 260 = 308.
  setFrame(CGRectMake(0, maskHeight, maskFrame.size.width, kSheetHeight));
  mask_->setAlpha(0);
  const CGFloat height = frame().size.height;
  UIViewAnimation::animateWithDuration(
      kSlideDuration, platform::weakBind(keepAlive, [maskHeight, height](TLPickerInfoView& sheet) {
        sheet.mask_->setAlpha(kMaskAlpha);
        CGRect f = sheet.frame();
        f.origin.y = maskHeight - height;
        sheet.setFrame(f);
      }));
}

void TLPickerInfoView::dismiss(bool animated) {
  auto keepAlive = sharedSelf<TLPickerInfoView>();
  NSNotificationCenter::defaultCenter().postNotificationName(kWillDisappearNotification, keepAlive);
  // The delegate is told while the sheet is still in place, so it can read the selected rows here.
  if (auto d = delegate()) d->pickerViewWillDisapper(*this);
  if (!animated) {
    removeFromSuperview();
    mask_->removeFromSuperview();
    return;
  }
  // The first block slides the sheet down to the mask's lower edge and fades the mask. The second,
  // run on completion, detaches both; detaching them earlier would cut the slide short.
  UIViewAnimation::animateWithDuration(kSlideDuration,
                                       platform::weakBind(keepAlive,
                                                          [](TLPickerInfoView& sheet) {
                                                            sheet.mask_->setAlpha(0);
                                                            CGRect f = sheet.frame();
                                                            f.origin.y =
                                                                sheet.mask_->frame().size.height;
                                                            sheet.setFrame(f);
                                                          }),
                                       platform::weakBind(keepAlive, [](TLPickerInfoView& sheet) {
                                         sheet.removeFromSuperview();
                                         sheet.mask_->removeFromSuperview();
                                       }));
}

void TLPickerInfoView::layoutSubviews() {
  UIView::layoutSubviews();
  // The sheet is pinned to the mask's bottom edge. With a mask 568 high it sits at y = 308, 260
  // high, with the bar; without the bar it is 216 high at y = 352 and the picker moves up to 0.
  const CGFloat height = showTopBar_ ? kSheetHeight : kPickerHeight;
  const CGRect want =
      CGRectMake(0, mask_->frame().size.height - height, frame().size.width, height);
  // Frames are written only when they differ, so a layout pass over a settled sheet changes
  // nothing.
  if (frame() != want) setFrame(want);
  CGRect pickerFrame = picker_->frame();
  pickerFrame.origin.y = showTopBar_ ? kBarHeight : 0;
  if (picker_->frame() != pickerFrame) picker_->setFrame(pickerFrame);
}

void TLPickerInfoView::tapAction() {
  // tapedDismiss_ governs the mask alone; the close and finish buttons dismiss regardless.
  if (tapedDismiss_) dismiss(true);
}

void TLPickerInfoView::closeAction() {
  dismiss(true);
}

void TLPickerInfoView::finishAction() {
  auto keepAlive = sharedSelf<TLPickerInfoView>();
  // On finish the delegate hears twice: this call first, then pickerViewWillDisapper from
  // dismiss(). Closing or tapping the mask brings the second alone, which is how a delegate can
  // tell a confirmed choice from an abandoned one.
  if (auto d = delegate()) d->pickerViewDidSelectedFinish(*this);
  dismiss(true);
}

void TLPickerInfoView::reloadAllComponents() {
  picker_->reloadAllComponents();
}
void TLPickerInfoView::reloadComponent(int component) {
  picker_->reloadComponent(component);
}
int TLPickerInfoView::numberOfComponents() {
  return picker_->numberOfComponents();
}
int TLPickerInfoView::selectedRowInComponent(int component) {
  return picker_->selectedRowInComponent(component);
}
void TLPickerInfoView::selectRow(int row, int component, bool animated) {
  picker_->selectRow(row, component, animated);
}

int TLPickerInfoView::numberOfComponentsInPickerView(UIPickerView&) {
  // The data source's answer comes first, then the number of columns in dataArr_, then a single
  // column.
  if (auto s = dataSource()) {
    if (auto n = s->numberOfComponentsInPickerView(*this)) return *n;
  }
  if (!dataArr_.empty()) return static_cast<int>(dataArr_.size());
  return 1;
}

int TLPickerInfoView::numberOfRowsInComponent(UIPickerView&, int component) {
  if (auto s = dataSource()) {
    // A count of 0 becomes one row, whose text is empty unless the delegate or dataArr_ supplies
    // one.
    if (auto n = s->numberOfRowsInComponent(*this, component)) return *n == 0 ? 1 : *n;
  }
  if (component >= 0 && static_cast<std::size_t>(component) < dataArr_.size()) {
    return static_cast<int>(dataArr_[static_cast<std::size_t>(component)].size());
  }
  return 1;
}

std::string TLPickerInfoView::rowText(int row, int component) {
  if (auto d = delegate()) {
    if (auto text = d->titleForRow(*this, row, component)) return *text;
  }
  // Both indexes are tested for negatives before the casts, since a negative int cast to size_t
  // would turn into a huge index.
  if (component < 0 || static_cast<std::size_t>(component) >= dataArr_.size() || row < 0) {
    return "";
  }
  const auto& column = dataArr_[static_cast<std::size_t>(component)];
  // A row outside the column reads as empty rather than past the end.
  return static_cast<std::size_t>(row) < column.size() ? column[static_cast<std::size_t>(row)] : "";
}

std::shared_ptr<UIView> TLPickerInfoView::viewForRow(UIPickerView&, int row, int component,
                                                     const std::shared_ptr<UIView>& reusingView) {
  // A recycled view that is not a label, or none at all, leads to a new label. Text and
  // interaction are set again either way, because a recycled label still carries another row's.
  auto label = std::dynamic_pointer_cast<UILabel>(reusingView);
  if (!label) {
    label = UIView::make<UILabel>();
    label->setTextAlignment(NSTextAlignment::Center);
    label->setBackgroundColor(UIColor::clearColor());
    label->setFont(UIFont::boldSystemFontOfSize(15));
  }
  label->setText(rowText(row, component));
  label->setUserInteractionEnabled(!label->text().empty());
  return label;
}

void TLPickerInfoView::didSelectRow(UIPickerView&, int row, int component) {
  auto s = dataSource();
  if (!s) return;
  auto rows = s->numberOfRowsInComponent(*this, component);
  // The raw count is asked for again, not the padded one the picker was given. For an empty column
  // the picker shows row 0, but 0 >= 0 ends the call here, so the filler row is not reported as a
  // choice.
  if (!rows || row >= *rows) return;
  if (auto d = delegate()) d->didSelectRow(*this, row, component);
}
