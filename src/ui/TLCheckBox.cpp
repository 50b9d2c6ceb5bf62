/*
 * Keeps an icon and a label side by side, with a checked flag that layout turns into a picture.
 * initWithTitle must build the box, because sizing and layout use both parts without a null test.
 * A touch flips the flag, asks the delegate, and flips it back when the answer is none.
 */
#include "ui/TLCheckBox.h"

#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIViewTLCategory.h"

TLCheckBox::TLCheckBox(Key key) : UIView(key) {}
TLCheckBox::~TLCheckBox() = default;

std::shared_ptr<TLCheckBox> TLCheckBox::initWithTitle(const std::string& title) {
  auto box = UIView::make<TLCheckBox>();
  box->setBackgroundColor(UIColor::clearColor());
  box->unCheckImg_ = UIImage::imageNamed(kUnCheckImage);
  box->checkImg_ = UIImage::imageNamed(kCheckImage);

  box->iconView_ = UIView::make<UIImageView>(CGRectMake(0, 0, 30, 20));
  box->iconView_->setImage(box->unCheckImg_);
  box->iconView_->setContentMode(UIViewContentMode::Center);
  // Its touches travel on to the box.
  box->iconView_->setUserInteractionEnabled(true);
  box->addSubview(box->iconView_);

  box->titleLabel_ = UIView::make<UILabel>(CGRectMake(right(*box->iconView_) + kGap, 0, 20, 20));
  box->titleLabel_->setText(title);
  box->titleLabel_->setBackgroundColor(UIColor::clearColor());
  box->titleLabel_->setFont(UIFont::boldSystemFontOfSize(15));
  box->titleLabel_->setTextColor(colorWithHex("#252525"));
  box->titleLabel_->setNumberOfLines(0);
  box->addSubview(box->titleLabel_);

  // The field starts false, and touchesEnded would ignore the box without this.
  box->enabled_ = true;
  // Comes last because it measures the label and needs the icon's size.
  box->setTitle(title);
  return box;
}

void TLCheckBox::sizeTitleLabel() {
  setSize(*titleLabel_,
          platform::boundingSizeOfText(titleLabel_->text(), *titleLabel_->font(), bounds().size));
  setLeft(*titleLabel_, right(*iconView_) + kGap);
}

void TLCheckBox::setTitle(std::string title) {
  titleLabel_->setText(title);
  sizeTitleLabel();
  setTop(*titleLabel_, 0);
  const CGFloat boxHeight = std::max(height(*iconView_), height(*titleLabel_));
  title_ = std::move(title);
  // An icon 30 by 20 and a text 40 by 18 give a box 75 by 20.
  setFrame(CGRectMake(0, 0, width(*iconView_) + width(*titleLabel_) + kGap, boxHeight));
}

void TLCheckBox::setTitleLabel(std::shared_ptr<UILabel> label) {
  // A null label is refused because layout dereferences titleLabel_.
  if (label) titleLabel_ = std::move(label);
}

void TLCheckBox::setChecked(bool checked) {
  checked_ = checked;
  setNeedsLayout();
}

void TLCheckBox::setCheckInonUpImg(std::shared_ptr<UIImage> up, std::shared_ptr<UIImage> down) {
  unCheckImg_ = std::move(up);
  checkImg_ = std::move(down);
  setNeedsLayout();
}

void TLCheckBox::setCheckInonUpImg(std::shared_ptr<UIImage> up, std::shared_ptr<UIImage> down,
                                   CGFloat height) {
  // The layout requested below moves the text along: an icon at x 0 cut from 30 to 20 wide brings
  // the text from 35 to 25.
  setSize(*iconView_, {height, height});
  setCheckInonUpImg(std::move(up), std::move(down));
}

void TLCheckBox::alignmentCenterCheckBox() {
  // Later layouts reset the icon's vertical centre but not its horizontal one, so the sideways
  // centring lasts.
  iconView_->setCenter({width(*this) / 2, height(*this) / 2});
}

void TLCheckBox::setFrame(const CGRect& frame) {
  UIView::setFrame(frame);
  setNeedsLayout();
}

void TLCheckBox::layoutSubviews() {
  UIView::layoutSubviews();
  const CGFloat middle = height(*this) / 2;
  setCenterY(*iconView_, middle);
  // Sized before it is centred, since the new height decides where the top goes.
  sizeTitleLabel();
  setCenterY(*titleLabel_, middle);
  iconView_->setImage(checked_ ? checkImg_ : unCheckImg_);
}

void TLCheckBox::touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
  UIView::touchesEnded(touches, event);
  // A chosen radio box stays chosen when touched again; an evaluation box goes on and is cleared.
  if (checked_ && !isevaluate_) return;
  if (!enabled_) return;
  auto owner = delegate_.lock();
  if (!owner) return;
  const bool was = checked_;
  // Set before asking, so a delegate that reads checked() sees the new state.
  setChecked(!was);
  if (!owner->checkView(*this, !was)) setChecked(was);
}
