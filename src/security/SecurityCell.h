// SecurityCell: one row of the account security list, 49 points: a round
// 30-point icon, the title, a white ground with 0.5-point "#d7d7d7" lines (a
// top line on the first row; the bottom line from x 0 on a last row, from
// x 10 otherwise). A row never shows a selection.
//
// Ownership: a view (UIView::make), owned by its table. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UITableViewCell.h"

class UIImageView;

class SecurityCell : public UITableViewCell {
 public:
  static constexpr const char* kIdentifier = "SecurityCell";

  SecurityCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier);
  ~SecurityCell() override;

  static CGFloat cellHeight() { return 49; }

  const std::shared_ptr<UIImageView>& iconView() const { return iconView_; }
  bool isFirstRow() const { return isFirstRow_; }
  void setIsFirstRow(bool first);
  bool isLastRow() const { return isLastRow_; }
  void setIsLastRow(bool last);

  void setSelected(bool selected, bool animated) override;
  void layoutSubviews() override;
  void drawRect(CGContext& context, const CGRect& rect) override;

 protected:
  void setUp() override;

 private:
  std::shared_ptr<UIImageView> iconView_;
  bool isFirstRow_ = false;
  bool isLastRow_ = false;
};
