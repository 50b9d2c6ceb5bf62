/*
 * Lays out a detail row in two stages: setUp creates the label and the field once, from the bounds
 * the row has then, and each layout pass fits the label to its current text and centres both
 * vertically.
 */
#include "ui/DetailItemView.h"

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITextField.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UILabelTLCategory.h"
#include "ui/UIViewTLCategory.h"

namespace {
constexpr const char* kTextColor = "#535353";
}  // namespace

DetailItemView::DetailItemView(Key key, const CGRect& frame) : UIView(key, frame) {}
DetailItemView::~DetailItemView() = default;

void DetailItemView::setUp() {
  UIView::setUp();
  setBackgroundColor(UIColor::whiteColor());
  const CGSize rowSize = bounds().size;
  nameLabel_ = UIView::make<UILabel>(CGRectMake(10, 0, 70, rowSize.height));
  nameLabel_->setFont(UIFont::systemFontOfSize(15));
  nameLabel_->setTextColor(colorWithHex(kTextColor));
  nameLabel_->setNumberOfLines(0);
  addSubview(nameLabel_);
  // The label ends at 10 + 70 = 80, so a row 320 wide leaves the field 240.
  const CGFloat fieldX = right(*nameLabel_);
  contentField_ =
      UIView::make<UITextField>(CGRectMake(fieldX, 0, rowSize.width - fieldX, rowSize.height));
  contentField_->setFont(UIFont::systemFontOfSize(15));
  contentField_->setTextColor(colorWithHex(kTextColor));
  addSubview(contentField_);
}

CGSize DetailItemView::sizeWithText(std::string_view text, const UIFont& font, CGFloat maxW) {
  // The leading :: reaches the free function; without it the call would find this member again and
  // never end.
  return ::sizeWithText(text, font, maxW);
}

void DetailItemView::layoutSubviews() {
  UIView::layoutSubviews();
  const CGFloat maxW = UIScreen::mainScreen()->bounds().size.width - 10;
  // Sized before it is centred, because the centre depends on the new height.
  setSize(*nameLabel_, sizeWithText(nameLabel_->text(), *nameLabel_->font(), maxW));
  const CGFloat middle = height(*this) * 0.5;
  setCenterY(*nameLabel_, middle);
  setCenterY(*contentField_, middle);
}
