/*
 * Builds the order list's two-part filter bar and the lists that drop down from it, and turns taps
 * into calls on the delegates. In the bar, setUp runs addHalf once per half, and the tags given to
 * the buttons there are what clickButton later converts to an index. In a drop-down, the
 * constructor stores the texts, setUp builds a UITableView that uses this view as data source and
 * delegate, and the table then asks back for row count, heights and cells. The bar takes its
 * frames from its bounds during setUp, so its width must be right beforehand.
 */
#include "ordering/orders/MyOrderBars.h"

#include <algorithm>
#include <string>

#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIViewTLCategory.h"

namespace {

constexpr CGFloat kLabelFontSize = 15;
constexpr CGFloat kArrowWidth = 12, kArrowHeight = 10;
constexpr CGFloat kMoreSide = 25;
constexpr const char* kLineColor = "#EFEFEF";
constexpr const char* kShadowColor = "#F1F1F1";

}  // namespace

// --- MyOrderSegmented ---

void MyOrderSegmented::setUp() {
  UIView::setUp();
  // The frames of both halves derive from this one value: a bar 320 wide gives 160.
  commonWidth_ = bounds().width() / 2;
  setBackgroundColor(UIColor::whiteColor());
  layer()->setBorderWidth(1);
  layer()->setBorderColor(colorWithHex(kLineColor));
  const CGFloat cw = commonWidth_;
  // The category label stays clear of its arrow (10 to 22) on both sides,
  // as the state label does within cw − 44.
  categoryLabel_ = addHalf(0, cw, 10, cw - 44, kCategoryTag, kCategoryText, "orders.category");
  auto divider = UIView::make<UIView>(CGRectMake(cw, 0, 1, kHeight));
  divider->setBackgroundColor(colorWithHex(kLineColor));
  addSubview(divider);
  // The divider takes the first point of the right half, so this button starts at cw + 1 and is
  // one point narrower. With cw = 160 it spans 161 to 320, and its arrow runs from 137 to 149
  // inside it, 10 short of the right edge, mirroring the category arrow.
  stateLabel_ =
      addHalf(cw + 1, cw - 1, cw - 1 - 22, cw - 44, kStateTag, kStateText, "orders.state");
}

std::shared_ptr<UILabel> MyOrderSegmented::addHalf(CGFloat x, CGFloat width, CGFloat arrowX,
                                                   CGFloat labelWidth, int tag, const char* text,
                                                   const char* identifier) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame(CGRectMake(x, 0, width, kHeight));
  button->setBackgroundColor(UIColor::clearColor());
  // clickButton tells the halves apart by this tag alone, so the two tags must stay consecutive,
  // starting at kCategoryTag.
  button->setTag(tag);
  button->setAccessibilityIdentifier(identifier);
  button->addTarget(sharedSelf<MyOrderSegmented>(), &MyOrderSegmented::clickButton,
                    UIControlEvents::TouchUpInside);
  // The arrow is a subview of the button, so its origin is relative to the button; y is (44 − 10)
  // / 2 = 17, which centres it.
  auto arrow = UIView::make<UIImageView>(
      CGRectMake(arrowX, (kHeight - kArrowHeight) / 2, kArrowWidth, kArrowHeight));
  arrow->setImage(UIImage::imageNamed(kArrowImage));
  button->addSubview(arrow);
  addSubview(button);

  // The label and the icon below it are added to the bar, not to the button, so they are centred
  // on the button's position in the bar. The font must be set before the text is measured, as the
  // measuring reads it from the label.
  auto label = UIView::make<UILabel>(CGRectZero);
  label->setFont(UIFont::systemFontOfSize(kLabelFontSize));
  label->setTextAlignment(NSTextAlignment::Center);
  label->setText(text);
  // Sized once: a later text keeps this size.
  const CGSize size = platform::boundingSizeOfText(
      text, *label->font(), CGSizeMake(std::max<CGFloat>(labelWidth, 1), kHeight * 2 / 3));
  // The measuring box is at least 1 wide, because cw − 44 turns negative on a bar narrower than
  // 88.
  label->setFrame(CGRectMake(0, 5, size.width, size.height));
  setCenterX(*label, button->center().x);
  addSubview(label);

  auto more = UIView::make<UIImageView>(CGRectMake(0, bottom(*label), kMoreSide, kMoreSide));
  more->setImage(UIImage::imageNamed(kMoreImage));
  setCenterX(*more, label->center().x);
  addSubview(more);
  return label;
}

void MyOrderSegmented::clickButton(UIControl& sender) {
  // Tag 1000 gives 0 and 1001 gives 1. The locked pointer keeps the delegate alive during the
  // call.
  if (auto d = delegate()) d->clickButtonAtIndex(sender.tag() - kCategoryTag);
}

// --- MyOrderTableCell ---

void MyOrderTableCell::setUp() {
  UITableViewCell::setUp();
  const CGFloat screenWidth = UIScreen::mainScreen()->bounds().width();
  // Widths come from the screen rather than the cell: on a screen 320 wide the title gets 80 and
  // the line below it 160.
  titleLabel_ = UIView::make<UILabel>(CGRectMake(0, 4, screenWidth / 4, 36));
  titleLabel_->setFont(UIFont::systemFontOfSize(kLabelFontSize));
  titleLabel_->setTextAlignment(NSTextAlignment::Center);
  contentView()->addSubview(titleLabel_);
  // At y 43 with height 1, the line fills the last point of a row of kRowHeight (44), so the two
  // values must change together.
  auto line = UIView::make<UIView>(CGRectMake(0, 43, screenWidth / 2, 1));
  line->setBackgroundColor(colorWithHex(kLineColor));
  line->layer()->setShadowColor(colorWithHex(kShadowColor));
  line->layer()->setShadowOffset(CGSizeMake(0, 3));
  contentView()->addSubview(line);
}

// --- MyOrderTable ---

MyOrderTable::MyOrderTable(Key key, const CGRect& frame, int type, std::vector<std::string> list)
    : UIView(key, frame), myOrderType_(type), myOrderList_(std::move(list)) {}

void MyOrderTable::setUp() {
  UIView::setUp();
  setBackgroundColor(colorWithHex("#F7F7F7"));
  conetntTable_ = UIView::make<UITableView>(CGRectMake(1, 0, bounds().width(), bounds().height()));
  conetntTable_->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth |
                                     UIViewAutoresizing::FlexibleHeight);
  // Each cell draws its own line at the bottom, so the table's separators would double it.
  conetntTable_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  conetntTable_->layer()->setBorderWidth(1);
  conetntTable_->layer()->setBorderColor(colorWithHex(kLineColor));
  conetntTable_->layer()->setShadowColor(colorWithHex(kShadowColor));
  conetntTable_->layer()->setShadowOffset(CGSizeMake(0, 3));
  // Registering the class lets the table create a cell under kIdentifier when it has none to
  // reuse.
  conetntTable_->registerClass<MyOrderTableCell>(kIdentifier);
  // Weak, because this view owns the table: a strong reference back would form a cycle.
  conetntTable_->setDataSource(weakSelf<MyOrderTable>());
  conetntTable_->setDelegate(weakSelf<MyOrderTable>());
  addSubview(conetntTable_);
}

int MyOrderTable::numberOfRowsInSection(UITableView&, int) {
  return static_cast<int>(myOrderList_.size());
}

std::shared_ptr<UITableViewCell> MyOrderTable::cellForRowAtIndexPath(UITableView& table,
                                                                     const NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<MyOrderTableCell>(
      table.dequeueReusableCellWithIdentifier(kIdentifier));
  if (!cell) return cell;
  // A negative row is read as 0, and a row past the end shows an empty text, so the list is not
  // indexed out of range.
  const auto row = static_cast<std::size_t>(std::max(path.row(), 0));
  cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
  cell->titleLabel()->setText(row < myOrderList_.size() ? myOrderList_[row] : "");
  // Set on every call, since a reused cell still carries its former row's id. A drop-down with id
  // "x" names row 2 "x.2".
  cell->setAccessibilityIdentifier(accessibilityIdentifier() + "." + std::to_string(path.row()));
  return cell;
}

std::optional<CGFloat> MyOrderTable::heightForRowAtIndexPath(UITableView&, const NSIndexPath&) {
  return kRowHeight;
}

void MyOrderTable::didSelectRowAtIndexPath(UITableView&, const NSIndexPath& path) {
  // The view passes itself along so that one delegate can serve several drop-downs and tell them
  // apart; the row is an index into myOrderList().
  if (auto d = delegate()) d->clickIndex(path.row(), *this);
}
