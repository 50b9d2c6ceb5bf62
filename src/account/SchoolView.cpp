/*
 * Builds a form field from a stretched background, an arrow inside it and a text field on top,
 * then switches between choosing and typing by changing the text field's touches and width. setUp
 * creates the subviews that the other methods work on. Taps go out through the weak delegate,
 * while the view itself is the delegate of its text field and its tap recognizer.
 */
#include "account/SchoolView.h"

#include <utility>

#include "platform/foundation/WeakBind.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/KeybordManager.h"
#include "ui/UIColorQorvCategory.h"

namespace {

constexpr CGFloat kTextLeft = 13;
constexpr CGFloat kArrowSize = 25;
constexpr CGFloat kArrowRight = 43;

void setWidth(UIView& view, CGFloat width) {
  CGRect frame = view.frame();
  frame.size.width = width;
  view.setFrame(frame);
}

}  // namespace

SchoolView::SchoolView(Key key, const CGRect& frame) : UIView(key, frame) {}

SchoolView::~SchoolView() = default;

void SchoolView::setUp() {
  UIView::setUp();
  const CGFloat w = bounds().size.width;
  const CGFloat h = bounds().size.height;

  auto background = UIView::make<UIImageView>(CGRect{{0, 0}, {w, h}});
  if (auto image = UIImage::imageNamed(kBackgroundImage)) {
    background->setImage(image->stretchableImageWithLeftCapWidth(5, 5));
  }
  addSubview(background);

  // In a 300 by 44 field the arrow starts at x 257 and y 9.5 and ends 18 short of the right edge.
  arrowView_ = UIView::make<UIImageView>(
      CGRect{{w - kArrowRight, (h - kArrowSize) / 2}, {kArrowSize, kArrowSize}});
  arrowView_->setImage(UIImage::imageNamed(kArrowImage));
  background->addSubview(arrowView_);

  // At width 300 the text runs from 13 to 233, which keeps it clear of the arrow at 257.
  nameField_ = UIView::make<UITextField>(CGRect{{kTextLeft, 0}, {w - kPickerInset, h}});
  nameField_->setText("");
  nameField_->setTextColor(colorWithHex(kTextColor));
  nameField_->setFont(UIFont::systemFontOfSize(15));
  nameField_->setUserInteractionEnabled(false);
  // Weak, because this view owns the text field and a strong reference back would keep both alive.
  nameField_->setDelegate(weakSelf<SchoolView>());
  nameField_->setReturnKeyType(UIReturnKeyType::Done);
  nameField_->setClearButtonMode(UITextFieldViewMode::WhileEditing);
  nameField_->setAutocapitalizationType(UITextAutocapitalizationType::None);
  nameField_->setContentVerticalAlignment(UIControlContentVerticalAlignment::Center);
  setPlaceholder("");
  addSubview(nameField_);

  auto tap = std::make_shared<UITapGestureRecognizer>(
      weakSelf<SchoolView>(), platform::weakBind(this, &SchoolView::tapAction));
  tap->setDelegate(weakSelf<SchoolView>());
  addGestureRecognizer(tap);
}

void SchoolView::setShowArrow(bool show) {
  showArrow_ = show;
  if (arrowView_) arrowView_->setHidden(!show);
}

// The width is worked out from the frame at the time of the call, so after a resize it stays as it
// was until the next call. At 300 wide, editing gives 275 and picking 220. The arrow's visibility
// is not touched; setShowArrow handles that.
void SchoolView::setCanEdit(bool edit) {
  canEdit_ = edit;
  if (!nameField_) return;
  nameField_->setUserInteractionEnabled(edit);
  setWidth(*nameField_, frame().size.width - (edit ? kEditInset : kPickerInset));
}

void SchoolView::setPlaceholder(const std::string& text) {
  NSTextAttributes attributes;
  attributes.foregroundColor = colorWithHex(kPlaceholderColor);
  // nameField_ must exist by now, so setUp calls this only after creating it.
  nameField_->setAttributedPlaceholder(std::make_shared<NSAttributedString>(text, attributes));
}

void SchoolView::tapAction() {
  // With the delegate gone the tap does nothing, and the delegate's answer is ignored.
  if (auto delegate = delegate_.lock()) delegate->showDetail(uniqId_);
}

void SchoolView::hideKeyBoard() {
  if (nameField_) nameField_->resignFirstResponder();
}

std::optional<bool> SchoolView::textFieldShouldBeginEditing(UITextField& field) {
  KeybordManager::announceEditing(field.sharedSelf());
  return true;
}

std::optional<bool> SchoolView::textFieldShouldEndEditing(UITextField&) {
  return true;
}

std::optional<bool> SchoolView::textFieldShouldReturn(UITextField& field) {
  // Giving up first responder is what closes the keyboard on Done.
  field.resignFirstResponder();
  return true;
}
