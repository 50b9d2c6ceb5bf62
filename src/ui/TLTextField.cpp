#include "ui/TLTextField.h"

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "ui/UIColorQorvCategory.h"

namespace {

std::shared_ptr<UIView> marginView(CGFloat height) {
  auto view = UIView::make<UIView>(CGRect{{0, 0}, {TLTextField::kMarginWidth, height}});
  view->setBackgroundColor(UIColor::clearColor());
  return view;
}

}  // namespace

std::shared_ptr<TLTextField> TLTextField::initWithFrame(const CGRect& frame) {
  auto field = UIView::make<TLTextField>(frame);
  field->setTextColor(colorWithHex(kTextColor));
  if (auto image = UIImage::imageNamed(kBackgroundImage)) {
    // Stretched at its middle: caps wider than half the picture would
    // stretch its far edge across the field.
    const CGSize size = image->size();
    field->setBackground(image->stretchableImageWithLeftCapWidth(
        static_cast<int>(size.width / 2), static_cast<int>(size.height / 2)));
  }
  field->setLeftView(marginView(frame.size.height));
  field->setLeftViewMode(UITextFieldViewMode::Always);
  field->setRightView(marginView(frame.size.height));
  field->setRightViewMode(UITextFieldViewMode::UnlessEditing);
  field->setClearButtonMode(UITextFieldViewMode::WhileEditing);
  field->setReturnKeyType(UIReturnKeyType::Done);
  field->setAutocapitalizationType(UITextAutocapitalizationType::None);
  field->setContentVerticalAlignment(UIControlContentVerticalAlignment::Center);
  // The field is its own target, so Done closes the keyboard whatever the
  // delegate does.
  field->addTarget(field, &TLTextField::hideKeyBoard, UIControlEvents::EditingDidEndOnExit);
  return field;
}

void TLTextField::hideKeyBoard() {
  resignFirstResponder();
}
