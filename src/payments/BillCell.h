// BillCell: a 60-point row of a bill list: the description (the cell's text
// label) and the amount on the first line, the time and the remark on the
// second, each sized to its text and the amount and remark right-aligned;
// a white background with 0.5-point "#d7d7d7" lines, along the top when it
// is the first row and along the bottom from x 10 (from x 0 on the last
// row). Nothing makes one yet: the bath-card bills use their own cell. A
// bill reaches it as its four texts (the bath-card BillModel, which lives
// above the payments, fills them).
//
// Ownership: a view (UIView::make), owned by its table. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UITableViewCell.h"

class UILabel;

class BillCell : public UITableViewCell {
 public:
  using Text = std::optional<std::string>;
  struct Bill {
    Text desc, amout, time, remark;
  };
  static constexpr CGFloat kHeight = 60;

  BillCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier);
  ~BillCell() override;

  static CGFloat cellHeight(const Bill& bill);

  const Bill& model() const { return model_; }
  // Fills the labels and lays the row out again.
  void setModel(Bill bill);
  bool isFirtRow() const { return isFirtRow_; }
  void setIsFirtRow(bool first);
  bool isLastRow() const { return isLastRow_; }
  void setIsLastRow(bool last);

  const std::shared_ptr<UILabel>& amoutLabel() const { return amoutLabel_; }
  const std::shared_ptr<UILabel>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<UILabel>& remarkLabel() const { return remarkLabel_; }
  const std::shared_ptr<UIView>& topLine() const { return topLine_; }
  const std::shared_ptr<UIView>& bottomLine() const { return bottomLine_; }

  void layoutSubviews() override;

 protected:
  void setUp() override;

 private:
  Bill model_;
  bool isFirtRow_ = false;
  bool isLastRow_ = false;
  std::shared_ptr<UILabel> amoutLabel_;
  std::shared_ptr<UILabel> timeLabel_;
  std::shared_ptr<UILabel> remarkLabel_;
  std::shared_ptr<UIView> topLine_;
  std::shared_ptr<UIView> bottomLine_;
};
