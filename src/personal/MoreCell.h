// MoreCell: one row of the more page, a settings row of the account security
// list's look (49 points, round 30-point icon, title, white ground and its
// lines) with a grey detail text at its right end. Without the detail an
// arrow is drawn there instead. A new cell shows its (empty) detail label
// and the arrow until it is told otherwise.
//
// Ownership: a view (UIView::make), owned by its table. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "security/SecurityCell.h"

class UILabel;

class MoreCell : public SecurityCell {
 public:
  static constexpr const char* kIdentifier = "MoreCell";
  static constexpr const char* kArrowImage = "right_arrow_icon.png";

  MoreCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier);
  ~MoreCell() override;

  const std::shared_ptr<UILabel>& detailLabel() const { return detailLabel_; }
  bool isShowDetail() const { return isShowDetail_; }
  // Shows the detail and no arrow, or the arrow and no detail.
  void setIsShowDetail(bool show);

  void layoutSubviews() override;
  void drawRect(CGContext& context, const CGRect& rect) override;

 protected:
  void setUp() override;

 private:
  std::shared_ptr<UILabel> detailLabel_;
  bool isShowDetail_ = false;
};
