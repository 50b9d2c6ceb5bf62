/*
 * Builds the order header as six rows of 40 points, stacked to fill the 240 points of kHeight.
 * setUp creates the rows from top to bottom with three local helpers for caption, text field and
 * divider, and keeps pointers to the inputs so that the owner can fill them and read them back.
 * setIsOrder and the building button's action go through those pointers, so both need setUp to
 * have run. Nothing here checks or stores what is typed.
 */
#include "ordering/forms/CommodityOrderHeaderView.h"

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITextField.h"
#include "ui/UIColorQorvCategory.h"

namespace {

constexpr CGFloat kLabelX = 10;
constexpr CGFloat kLabelWidth = 60;
// Inputs start at 10 + 60 = 70, right where the captions end, so a row's two parts never overlap.
constexpr CGFloat kInputX = kLabelX + kLabelWidth;
constexpr CGFloat kFontSize = 16;

}  // namespace

CommodityOrderHeaderView::~CommodityOrderHeaderView() = default;

void CommodityOrderHeaderView::setUp() {
  UIView::setUp();
  const CGFloat W = UIScreen::mainScreen()->bounds().width();
  setFrame(CGRectMake(0, 0, W, kHeight));
  setBackgroundColor(UIColor::clearColor());

  // Added before the rows, so it lies beneath them.
  auto strip = UIView::make<UIView>(CGRectMake(0, 0, W, 50));
  strip->setBackgroundColor(UIColor::whiteColor());
  addSubview(strip);

  const auto rowLabel = [&](const char* text, CGFloat y) {
    auto label = UIView::make<UILabel>(CGRectMake(kLabelX, y, kLabelWidth, kRowHeight));
    label->setText(text);
    label->setFont(UIFont::systemFontOfSize(kFontSize));
    label->setTextColor(colorWithHex(kTextColor));
    label->setTextAlignment(NSTextAlignment::Left);
    addSubview(label);
  };
  // A null placeholder leaves the field's own one untouched. The field is returned so that the
  // caller can keep it.
  const auto field = [&](CGFloat y, const char* placeholder, const char* id) {
    auto made = UIView::make<UITextField>(CGRectMake(kInputX, y, W - kInputX, kRowHeight));
    if (placeholder) made->setPlaceholder(placeholder);
    made->setFont(UIFont::systemFontOfSize(kFontSize));
    made->setAccessibilityIdentifier(id);
    addSubview(made);
    return made;
  };
  // Here y is the bottom of the row being closed, which is also the top of the next: line(40) ends
  // the row that starts at 0.
  const auto line = [&](CGFloat y, const char* color) {
    auto made = UIView::make<UIView>(CGRectMake(kLabelX, y, W - kLabelX, 0.5));
    made->setBackgroundColor(colorWithHex(color));
    addSubview(made);
  };

  rowLabel("收货人", 0);
  receivingPersonField_ = field(0, "请输入收货人姓名", kReceiverId);
  receivingPersonField_->setTextColor(colorWithHex(kTextColor));
  line(40, "#e5e5e5");

  rowLabel("电话", 40);
  phoneNumberField_ = field(40, "请输入收货电话", kPhoneId);
  phoneNumberField_->setTextColor(colorWithHex(kTextColor));
  line(80, "#e5e5e5");

  rowLabel("学校", 80);
  // A label instead of a field: the school is shown to the user but can't be typed over.
  schoolNameLabel_ = UIView::make<UILabel>(CGRectMake(kInputX, 80, W - kInputX, kRowHeight));
  schoolNameLabel_->setFont(UIFont::systemFontOfSize(kFontSize));
  schoolNameLabel_->setTextColor(colorWithHex(kTextColor));
  addSubview(schoolNameLabel_);
  line(120, "#e5e5e5");

  rowLabel("宿舍楼", 120);
  dormitoryButton_ = UIButton::buttonWithType(UIButtonType::Custom);
  dormitoryButton_->setFrame(CGRectMake(kInputX, 120, W - kInputX, kRowHeight));
  dormitoryButton_->setBackgroundColor(UIColor::clearColor());
  dormitoryButton_->setTitle(kChooseBuildingTitle, UIControlState::Normal);
  dormitoryButton_->setTitleColor(colorWithHex(kTextColor), UIControlState::Normal);
  dormitoryButton_->titleLabel()->setFont(UIFont::systemFontOfSize(kFontSize));
  dormitoryButton_->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Left);
  // A button places its title after its image, so the negative left inset pulls the title back
  // towards the left edge, in line with the text fields.
  dormitoryButton_->setTitleEdgeInsets(UIEdgeInsetsMake(0, -25, 0, 35));
  dormitoryButton_->setImage(UIImage::imageNamed("down_arrow_icon.png"), UIControlState::Normal);
  // The button is W - 70 wide. Taking off W - 105 on the left and 10 on the right leaves 25 points
  // for the arrow at the right end, whatever the screen width; the title's -25 matches this.
  dormitoryButton_->setImageEdgeInsets(UIEdgeInsetsMake(0, W - 105, 0, 10));
  dormitoryButton_->setAccessibilityIdentifier(kBuildingId);
  dormitoryButton_->addTarget(sharedSelf<CommodityOrderHeaderView>(),
                              &CommodityOrderHeaderView::dormitoryButtonAcyion,
                              UIControlEvents::TouchUpInside);
  addSubview(dormitoryButton_);
  line(160, "#e5e5e5");

  rowLabel("宿舍号", 160);
  dormitoryNumberField_ = field(160, "请填写您的宿舍号", kRoomId);
  dormitoryNumberField_->setTextColor(colorWithHex(kTextColor));
  line(200, "#d7d7d7");

  rowLabel("备注", 200);
  // No placeholder yet: setIsOrder decides which text the remark field shows.
  beizhuField_ = field(200, nullptr, kRemarkId);
}

void CommodityOrderHeaderView::setIsOrder(bool isOrder) {
  isOrder_ = isOrder;
  beizhuField_->setPlaceholder(isOrder ? kRemarkPlaceholder : "");
}

// The weak delegate is locked for the length of the call, so the owner can't go away in the middle
// of it. With no owner left, the tap does nothing.
void CommodityOrderHeaderView::dormitoryButtonAcyion() {
  if (auto owner = delegate()) owner->dormitoryButtonDelegateAction(*dormitoryButton_);
}
