/*
 * Fills and lays out one bill row. setModel writes the texts, the two row flags govern the lines,
 * and layoutSubviews works out the frames from the current texts and bounds, so whatever changes a
 * width or a line's start has to ask for a new layout.
 */
#include "payments/BillCell.h"

#include <algorithm>
#include <utility>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UILabel.h"
#include "ui/UIColorQorvCategory.h"

namespace {

constexpr CGFloat kLineWidth = 0.5;
constexpr CGFloat kTextHeight = 15;

void styleLabel(UILabel& label) {
  label.setFont(UIFont::systemFontOfSize(14));
  label.setTextColor(colorWithHex("#252525"));
  label.setBackgroundColor(UIColor::clearColor());
}

// The label's text size within the row's width less 20, one line high.
CGSize fitted(const UILabel& label, CGFloat width) {
  // The floor of 0 keeps a row narrower than 20 points from asking for a negative width.
  const CGFloat most = std::max<CGFloat>(0, width - 20);
  CGSize size = label.sizeThatFits({most, kTextHeight});
  // The measured width is capped again in case it exceeds the limit: in a 320-point row a
  // 350-point result becomes 300. The height is fixed, whatever was measured.
  return {std::min(size.width, most), kTextHeight};
}

}  // namespace

BillCell::BillCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(key, style, std::move(reuseIdentifier)) {}

BillCell::~BillCell() = default;

// The bill is not looked at: each text keeps to one line, so its length cannot change the height.
CGFloat BillCell::cellHeight(const Bill&) {
  return kHeight;
}

void BillCell::setUp() {
  UITableViewCell::setUp();
  setBackgroundColor(UIColor::whiteColor());
  styleLabel(*textLabel());
  amoutLabel_ = UIView::make<UILabel>();
  timeLabel_ = UIView::make<UILabel>();
  remarkLabel_ = UIView::make<UILabel>();
  for (const auto& label : {amoutLabel_, timeLabel_, remarkLabel_}) {
    styleLabel(*label);
    contentView()->addSubview(label);
  }
  amoutLabel_->setTextAlignment(NSTextAlignment::Right);
  remarkLabel_->setTextAlignment(NSTextAlignment::Right);
  topLine_ = UIView::make<UIView>();
  bottomLine_ = UIView::make<UIView>();
  for (const auto& line : {topLine_, bottomLine_}) {
    line->setBackgroundColor(colorWithHex("#d7d7d7"));
    // Added to the cell itself, not the content view, since layoutSubviews places the lines in the
    // cell's bounds.
    addSubview(line);
  }
  topLine_->setHidden(true);
}

void BillCell::setModel(Bill bill) {
  model_ = std::move(bill);
  // A missing text becomes an empty one, so a reused cell does not keep the former bill's.
  textLabel()->setText(model_.desc.value_or(""));
  amoutLabel_->setText(model_.amout.value_or(""));
  timeLabel_->setText(model_.time.value_or(""));
  remarkLabel_->setText(model_.remark.value_or(""));
  setNeedsLayout();
  setNeedsDisplay();
}

void BillCell::setIsFirtRow(bool first) {
  isFirtRow_ = first;
  // No new layout is needed, as the line's frame is the same shown or hidden.
  topLine_->setHidden(!first);
}

void BillCell::setIsLastRow(bool last) {
  isLastRow_ = last;
  // The flag changes where the bottom line starts, which only layoutSubviews applies.
  setNeedsLayout();
}

void BillCell::layoutSubviews() {
  UITableViewCell::layoutSubviews();
  const CGSize cell = bounds().size;
  const CGSize desc = fitted(*textLabel(), cell.width);
  textLabel()->setFrame(CGRectMake(10, 10, desc.width, desc.height));
  const CGSize amount = fitted(*amoutLabel_, cell.width);
  // The fitted width sets the left edge: an amount 50 wide in a 320-point row starts at 260 and
  // ends at 310.
  amoutLabel_->setFrame(
      CGRectMake(cell.width - 10 - amount.width, 10, amount.width, amount.height));
  const CGSize time = fitted(*timeLabel_, cell.width);
  timeLabel_->setFrame(CGRectMake(15, 35, time.width, time.height));
  const CGSize remark = fitted(*remarkLabel_, cell.width);
  remarkLabel_->setFrame(
      CGRectMake(cell.width - 10 - remark.width, 35, remark.width, remark.height));
  topLine_->setFrame(CGRectMake(0, 0, cell.width, kLineWidth));
  // In a 320-point row the line is 310 wide from x 10, or the full 320 on the last row.
  const CGFloat from = isLastRow_ ? 0 : 10;
  bottomLine_->setFrame(CGRectMake(from, cell.height - kLineWidth, cell.width - from, kLineWidth));
}
