/*
 * Shows a notice's title and date over a background and border lines painted in drawRect(). The
 * setters store their value and ask for a redraw, and setModel() asks for a layout as well,
 * because the title's frame depends on its text. The cell and its labels have clear backgrounds,
 * so the painted white and the lines show through.
 */
#include "app/home/NoticeCell.h"

#include "app/home/NoticeModel.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UILabel.h"
#include "ui/UIColorQorvCategory.h"

void drawListRowLines(CGContext& context, const CGRect& bounds, bool firstRow, bool lastRow) {
  const CGFloat w = bounds.width(), h = bounds.height();
  context.setFillColor(*UIColor::whiteColor());
  context.fillRect(bounds);
  context.setStrokeColor(*colorWithHex(NoticeCell::kLineColor));
  context.setLineWidth(0.5);
  if (firstRow) {
    context.moveToPoint(0, 0.25);
    context.addLineToPoint(w, 0.25);
  }
  context.moveToPoint(lastRow ? 0 : 10, h - 0.5);
  context.addLineToPoint(w, h - 0.5);
  context.strokePath();
}

NoticeCell::NoticeCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(key, style, std::move(reuseIdentifier)) {}

NoticeCell::~NoticeCell() = default;

void NoticeCell::setUp() {
  UITableViewCell::setUp();
  setBackgroundColor(UIColor::clearColor());
  setSelectionStyle(UITableViewCellSelectionStyle::None);
  auto title = textLabel();
  title->setFont(UIFont::systemFontOfSize(15));
  title->setTextColor(colorWithHex("#252525"));
  title->setBackgroundColor(UIColor::clearColor());
  title->setNumberOfLines(2);
  dateLabel_ = UIView::make<UILabel>();
  dateLabel_->setFont(UIFont::systemFontOfSize(12));
  dateLabel_->setTextColor(colorWithHex("#999999"));
  dateLabel_->setBackgroundColor(UIColor::clearColor());
  contentView()->addSubview(dateLabel_);
}

void NoticeCell::setModel(const std::shared_ptr<NoticeModel>& model) {
  model_ = model;
  // A null notice or an absent text gives an empty label, so a reused cell does not keep the words
  // of its former row.
  textLabel()->setText(model ? model->title().value_or("") : "");
  dateLabel_->setText(model ? model->time().value_or("") : "");
  setNeedsLayout();
  setNeedsDisplay();
}

void NoticeCell::setIsFirstRow(bool first) {
  isFirstRow_ = first;
  setNeedsDisplay();
}

void NoticeCell::setIsLastRow(bool last) {
  isLastRow_ = last;
  setNeedsDisplay();
}

void NoticeCell::layoutSubviews() {
  // The base class lays out first, so that the frames set below replace the one it gives the text
  // label.
  UITableViewCell::layoutSubviews();
  const CGFloat w = bounds().width(), h = bounds().height();
  constexpr CGFloat kDateHeight = 15;
  auto title = textLabel();
  const CGSize room = CGSizeMake(w - 20, h - 10 - kDateHeight);
  CGSize fitted = title->sizeThatFits(room);
  // The measured size is capped to the room offered. The frame takes the fitted height, not the
  // full room, because a label centres its text vertically and a one-line title would otherwise
  // sink.
  fitted.width = std::min(fitted.width, room.width);
  fitted.height = std::min(fitted.height, room.height);
  title->setFrame(CGRectMake(10, 10, fitted.width, fitted.height));
  dateLabel_->setFrame(CGRectMake(10, h - 9 - kDateHeight, w - 20, kDateHeight));
}

void NoticeCell::drawRect(CGContext& context, const CGRect&) {
  drawListRowLines(context, bounds(), isFirstRow_, isLastRow_);
}
