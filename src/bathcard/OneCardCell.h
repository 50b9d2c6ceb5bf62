// OneCardCell: a row of a list of bath-card services, drawn in code: its
// title in the system font of 15 points and "#252525" 10 points from the
// left, a 0.5-point "#d7d7d7" line across the top on the first row, one
// along the bottom (from 10 points in, from the edge on the last row) and
// the arrow "right_arrow_icon.png" at the right end. The hub lays its
// entries out itself, so no screen makes this row.
//
// Ownership: a view (UIView::make), owned by its table. Thread: main.
#pragma once

#include <string>

#include "platform/ui/UITableViewCell.h"

class OneCardCell : public UITableViewCell {
 public:
  static constexpr const char* kArrowImage = "right_arrow_icon.png";
  static constexpr const char* kLineColor = "#d7d7d7";
  static constexpr CGFloat kArrowSide = 25;

  OneCardCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier);
  ~OneCardCell() override;

  bool isFirstRow() const { return isFirstRow_; }
  void setIsFirstRow(bool first);
  bool isLastRow() const { return isLastRow_; }
  void setIsLastRow(bool last);

  void layoutSubviews() override;
  void drawRect(CGContext& context, const CGRect& rect) override;

 protected:
  void setUp() override;

 private:
  bool isFirstRow_ = false;
  bool isLastRow_ = false;
};
