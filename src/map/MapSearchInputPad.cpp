/*
 * Builds the search bar, opens and closes it through the map_popup helpers, and keeps it placed
 * against the keyboard. Opening puts the pad at the bottom first and then gives the field focus.
 * The field's delegate calls record in inputPadMode_ whether editing goes on, and
 * keyboardFrameChange reads that to choose the pad's y. Text leaves for the delegate from
 * searchAction or from the return key.
 */
#include "map/MapSearchInputPad.h"

#include <nlohmann/json.hpp>

#include "map/MapPopUp.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIImageTLCategory.h"

namespace {

constexpr CGFloat kFieldLeft = 10;
constexpr CGFloat kFieldTop = 5;
constexpr CGFloat kFieldHeight = 31;
constexpr CGFloat kLeftViewWidth = 35;
constexpr CGFloat kButtonWidth = 30;
constexpr const char* kFieldBackground = "map_search_bg.png";

}  // namespace

MapSearchInputPad::~MapSearchInputPad() {
  NSNotificationCenter::defaultCenter().removeObserver(this);
}

void MapSearchInputPad::setUp() {
  UIView::setUp();
  const CGFloat w = UIScreen::mainScreen()->bounds().width();
  setBackgroundColor(colorWithHex("#f8f8f8"));
  // The pad owns its mask, so the tap handler is bound weakly; a strong reference back to the pad
  // would keep both alive for good.
  maskBgView_ = map_popup::makeMask(platform::weakBind(this, &MapSearchInputPad::tapAction));

  bgView_ = UIView::make<UIView>(CGRectMake(0, 0, w, kBarHeight));
  bgView_->setBackgroundColor(UIColor::clearColor());
  addSubview(bgView_);

  searchBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
  searchBtn_->setFrame(CGRectMake(w - 40, 3, kButtonWidth, 35));
  searchBtn_->setTitle(kSearchTitle, UIControlState::Normal);
  searchBtn_->setTitleColor(UIColor::blackColor(), UIControlState::Normal);
  searchBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(15));
  searchBtn_->setAccessibilityIdentifier("map.searchSend");
  searchBtn_->addTarget(sharedSelf<MapSearchInputPad>(), &MapSearchInputPad::searchAction,
                        UIControlEvents::TouchUpInside);
  bgView_->addSubview(searchBtn_);

  textField_ = UIView::make<UITextField>(CGRectMake(kFieldLeft, kFieldTop, w - 20, kFieldHeight));
  textField_->setAutoresizingMask(UIViewAutoresizing::FlexibleBottomMargin);
  textField_->setPlaceholder(kPlaceholder);
  textField_->setLeftViewMode(UITextFieldViewMode::Always);
  textField_->setTextColor(UIColor::blackColor());
  textField_->setFont(UIFont::systemFontOfSize(16));
  textField_->setClearButtonMode(UITextFieldViewMode::WhileEditing);
  textField_->setReturnKeyType(UIReturnKeyType::Search);
  textField_->setDelegate(weakSelf<MapSearchInputPad>());
  textField_->setContentVerticalAlignment(UIControlContentVerticalAlignment::Center);
  textField_->setAccessibilityIdentifier("map.searchField");
  dressTextField(w - 20);
  // Added after the button, the field lies over it at rest: on a screen 375 wide the field runs
  // from 10 to 365 and the button from 335 to 365.
  bgView_->addSubview(textField_);
}

// Runs at each change between editing and rest. The same 35 points go to the background's
// stretching and to the empty left view, so the text starts clear of that part of the picture.
void MapSearchInputPad::dressTextField(CGFloat width) {
  CGRect frame = textField_->frame();
  frame.size.width = width;
  textField_->setFrame(frame);
  textField_->setBackground(stretched(kFieldBackground, static_cast<int>(kLeftViewWidth), 0));
  auto left = UIView::make<UIView>(CGRectMake(0, 0, kLeftViewWidth, kFieldHeight));
  left->setBackgroundColor(UIColor::clearColor());
  textField_->setLeftView(left);
}

std::shared_ptr<UIViewController> MapSearchInputPad::showInViewController() const {
  return map_popup::showInViewController(delegate());
}

void MapSearchInputPad::showKeyBoard() {
  // The pad opens before the field takes focus: a field outside the view tree cannot become first
  // responder, and the first opening also registers the keyboard observer, which must be there
  // when the keyboard starts to move.
  show(static_cast<std::int64_t>(kHeight), true);
  if (!textField_->isFirstResponder()) textField_->becomeFirstResponder();
}

void MapSearchInputPad::hideKeyBoard() {
  if (textField_->isFirstResponder()) textField_->resignFirstResponder();
}

void MapSearchInputPad::show(std::int64_t height, bool animated) {
  // Counted even when the pad is already up, so a slide-out still under way finds its count out of
  // date and does not remove the pad.
  openings_.opened();
  const auto screen = showInViewController();
  const auto self = sharedSelf<MapSearchInputPad>();
  // During a slide-out the mask still has its superview, so opening again reuses both views where
  // they are and only resets their frames.
  if (!maskBgView_->superview()) {
    map_popup::putOnScreen(screen, *maskBgView_, self);
    if (!observing_) {
      observing_ = true;
      NSNotificationCenter::defaultCenter().addObserver(
          weakSelf(), UIKeyboardWillChangeFrameNotification,
          platform::weakBind(this, &MapSearchInputPad::keyboardFrameChange));
    }
  }
  maskBgView_->setFrame(UIScreen::mainScreen()->bounds());
  const CGRect mask = maskBgView_->frame();
  const auto h = static_cast<CGFloat>(height);
  // Starts just below the mask's bottom edge: with a mask 667 high and a height of 86, y is 667
  // here and 581 once open.
  setFrame(CGRectMake(0, mask.height(), mask.width(), h));
  bgView_->setFrame(CGRectMake(0, 0, bgView_->frame().width(), kBarHeight));
  if (animated) {
    map_popup::slideIn(*maskBgView_, *this, {frame().origin.x, mask.height() - h});
  } else {
    setFrame(CGRectMake(frame().origin.x, mask.height() - h, mask.width(), h));
    maskBgView_->setAlpha(map_popup::kMaskAlpha);
  }
}

void MapSearchInputPad::dismiss(bool animated) {
  map_popup::dismiss(maskBgView_, sharedSelf<MapSearchInputPad>(), animated, openings_.closing());
}

// Takes both views off at once, with no slide and no look at later openings.
void MapSearchInputPad::postCleanup() {
  removeFromSuperview();
  maskBgView_->removeFromSuperview();
}

// Mode 0 is only recorded. Any other mode puts the pad back at the bottom without a slide and
// drops the focus; the mode is stored first, so a keyboard notice caused by that already finds it.
void MapSearchInputPad::changeState(std::int32_t mode) {
  inputPadMode_ = mode;
  if (mode == 0) return;
  show(static_cast<std::int64_t>(kHeight), false);
  hideKeyBoard();
}

void MapSearchInputPad::searchAction() {
  changeState(1);
  if (auto d = delegate()) d->searchButtonClicked(textField_->text());
}

void MapSearchInputPad::tapAction() {
  // Must come before dismiss: changeState calls show, which counts an opening, and a closing()
  // taken earlier would then be out of date and leave the pad on screen.
  changeState(1);
  dismiss(true);
}

void MapSearchInputPad::keyboardFrameChange(const NSNotification& note) {
  const CGFloat k =
      platform::Keyboard::frameFromUserInfo(note.userInfo(), UIKeyboardFrameEndUserInfoKey)
          .height();
  const CGFloat maskHeight = maskBgView_->frame().height();
  // With a mask 667 high and a keyboard of 258, editing gives 667 − 258 − 41 = 368, so the bar
  // ends at 409, the keyboard's top; at rest y is 667 − 86 = 581.
  const CGFloat y = inputPadMode_ == 0 ? maskHeight - k - kBarHeight : maskHeight - kHeight;
  setFrame(CGRectMake(frame().origin.x, y, frame().width(), frame().height()));
  bgView_->setFrame(CGRectMake(0, 0, bgView_->frame().width(), kBarHeight));
}

std::optional<bool> MapSearchInputPad::textFieldShouldBeginEditing(UITextField&) {
  // Set already at this stage, so that a keyboard notice arriving before textFieldDidBeginEditing
  // is placed by the editing rule.
  inputPadMode_ = 0;
  return true;
}

void MapSearchInputPad::textFieldDidBeginEditing(UITextField&) {
  // On a width of 375 the field becomes 315 wide and ends at 325, which leaves 10 points before
  // the button at 335.
  dressTextField(frame().width() - 20 - searchBtn_->frame().width() - 10);
  searchBtn_->setHidden(false);
  inputPadMode_ = 0;
}

std::optional<bool> MapSearchInputPad::textFieldShouldEndEditing(UITextField&) {
  inputPadMode_ = 1;
  return true;
}

void MapSearchInputPad::textFieldDidEndEditing(UITextField&) {
  dressTextField(frame().width() - 20);
  searchBtn_->setHidden(true);
  inputPadMode_ = 1;
}

std::optional<bool> MapSearchInputPad::textFieldShouldReturn(UITextField& field) {
  const std::string text = field.text();
  // With nothing typed the keyboard stays up and the delegate hears nothing.
  if (text.empty()) return true;
  inputPadMode_ = 1;
  hideKeyBoard();
  if (auto d = delegate()) d->searchButtonClicked(text);
  return true;
}
