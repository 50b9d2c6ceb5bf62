/*
 * Lays out three buttons as one box and turns taps on the outer two into a new count, a new title
 * and a call to the delegate. setUp makes the buttons and connects the taps, so the actions rely
 * on it having run. The count itself lives in numIndex_; the middle button merely shows it.
 */
#include "ui/TLAdjustableButton.h"

#include <limits>
#include <string>

#include "platform/foundation/Text.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIViewTLCategory.h"

namespace {

// A null `image` makes a button without an icon, as the middle one needs for its title.
std::shared_ptr<UIButton> stepperButton(const CGRect& frame, const char* image,
                                        const char* background, const char* tapped) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame(frame);
  if (image) {
    button->setImage(UIImage::imageNamed(image), UIControlState::Normal);
    // Leaves 15 by 15 points for the icon in a 35 by 29 button.
    button->setImageEdgeInsets({7, 10, 7, 10});
  }
  button->setBackgroundImage(UIImage::imageNamed(background), UIControlState::Normal);
  button->setBackgroundImage(UIImage::imageNamed(tapped), UIControlState::Highlighted);
  return button;
}

}  // namespace

TLAdjustableButton::TLAdjustableButton(Key key, const CGRect& frame) : UIView(key, frame) {}
TLAdjustableButton::~TLAdjustableButton() = default;

void TLAdjustableButton::setUp() {
  UIView::setUp();
  const CGSize size = bounds().size;
  const CGFloat y = (size.height - kButtonHeight) / 2;
  decBtn_ = stepperButton(CGRectMake(0, y, kButtonWidth, kButtonHeight), "del_icon.png",
                          "dec_btn.png", "dec_btn_tapped.png");
  addBtn_ = stepperButton(CGRectMake(size.width - kButtonWidth, y, kButtonWidth, kButtonHeight),
                          "add_icon.png", "add_btn.png", "add_btn_tapped.png");
  // Half a point over each neighbour, so the three read as one box.
  const CGFloat contentX = right(*decBtn_) - 0.5;
  // In a control 120 wide, minus ends at 35 and plus begins at 85, so this runs from 34.5 for 51
  // points, to 85.5.
  contentBtn_ =
      stepperButton(CGRectMake(contentX, y, left(*addBtn_) - right(*decBtn_) + 1, kButtonHeight),
                    nullptr, "add_dec_btn.png", "add_dec_btn_tapped.png");
  contentBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(14));
  contentBtn_->setTitleColor(colorWithHex("#888888"), UIControlState::Normal);
  contentBtn_->setTitle(platform::text::format("%ld", numIndex_), UIControlState::Normal);
  for (const auto& button : {decBtn_, addBtn_, contentBtn_}) addSubview(button);

  auto self = sharedSelf<TLAdjustableButton>();
  decBtn_->addTarget(self, &TLAdjustableButton::decAction, UIControlEvents::TouchUpInside);
  addBtn_->addTarget(self, &TLAdjustableButton::addAction, UIControlEvents::TouchUpInside);
}

void TLAdjustableButton::decAction() {
  // Written so that no stored count can overflow.
  if (numIndex_ <= 1) {
    // setNumIndex can store zero or less; minus lifts such a count to 1.
    numIndex_ = 1;
    return;
  }
  --numIndex_;
  showCountAndTell();
}

void TLAdjustableButton::addAction() {
  // The limit test keeps the increment from overflowing, which is undefined for a signed count.
  if (canAddNumber_ && numIndex_ < std::numeric_limits<std::int64_t>::max()) ++numIndex_;
  showCountAndTell();
}

void TLAdjustableButton::showCountAndTell() {
  contentBtn_->setTitle(platform::text::format("%ld", numIndex_), UIControlState::Normal);
  // Called last, so the delegate finds the new count in numIndex and may still replace count and
  // title.
  if (auto owner = delegate_.lock()) owner->updateCurrentValue();
}
