/*
 * Draws one bath-card record as four fixed rows, each a caption and a value. setUp creates the
 * labels once, setModel fills the values and layoutSubviews places both from kLines. Row order in
 * kLines must match the order in setModel and in the header's accessors, as the index alone ties
 * them together.
 */
#include "bathcard/BathResultTableViewCell.h"

#include "bathcard/SearchBath.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UILabel.h"
#include "ui/UIColorQorvCategory.h"

namespace {

struct Line {
  const char* caption;
  CGFloat y, captionWidth, valueX;
};
constexpr Line kLines[4] = {
    {"卡片编号:", 15, 80, 100},
    {"姓名:", 58, 80, 60},
    {"学号:", 110, 80, 60},
    {"洗浴卡账号:", 160, 100, 110},
};

std::shared_ptr<UILabel> makeLabel(const std::string& text) {
  auto label = UIView::make<UILabel>();
  label->setText(text);
  label->setFont(UIFont::systemFontOfSize(15));
  label->setTextColor(colorWithHex("#535353"));
  // In the second and third rows the caption's box reaches x 95 while the value starts at 60, so
  // an opaque background would cover part of it.
  label->setBackgroundColor(UIColor::clearColor());
  return label;
}

}  // namespace

BathResultTableViewCell::BathResultTableViewCell(Key key, UITableViewCellStyle style,
                                                 std::string reuseIdentifier)
    : UITableViewCell(key, style, std::move(reuseIdentifier)) {}

BathResultTableViewCell::~BathResultTableViewCell() = default;

void BathResultTableViewCell::setUp() {
  UITableViewCell::setUp();
  setBackgroundColor(UIColor::clearColor());
  for (std::size_t i = 0; i < 4; ++i) {
    captions_[i] = makeLabel(kLines[i].caption);
    values_[i] = makeLabel("");
    contentView()->addSubview(captions_[i]);
    contentView()->addSubview(values_[i]);
  }
}

// Writes all four values, empty ones too, so a reused cell keeps nothing of its previous record.
void BathResultTableViewCell::setModel(const SearchBathModel& model) {
  values_[0]->setText(model.bathCardid().value_or(""));
  values_[1]->setText(model.studentName().value_or(""));
  values_[2]->setText(model.studentID().value_or(""));
  values_[3]->setText(model.bathAccount().value_or(""));
}

void BathResultTableViewCell::layoutSubviews() {
  UITableViewCell::layoutSubviews();
  const CGFloat width = bounds().size.width;
  for (std::size_t i = 0; i < 4; ++i) {
    const Line& line = kLines[i];
    captions_[i]->setFrame(CGRectMake(15, line.y, line.captionWidth, 15));
    values_[i]->setFrame(CGRectMake(line.valueX, line.y, width - line.valueX, 15));
  }
}
