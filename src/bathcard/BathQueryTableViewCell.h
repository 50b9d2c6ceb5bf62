// BathQueryTableViewCell: an input row for a card query: the caption
// `cardIdLabel` (system 15 points, "#535353") 10 points from the left,
// the number-pad field `cardIdTextField` ("#aaaaaa") from 85 points on, as
// high as the row, and a 0.5-point "#e5e5e5" line 48 points down. The
// query screens lay their form out themselves, so no screen makes it.
//
// Ownership: a view (UIView::make), owned by its table. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UITableViewCell.h"

class UILabel;
class UITextField;

class BathQueryTableViewCell : public UITableViewCell {
 public:
  BathQueryTableViewCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier);
  ~BathQueryTableViewCell() override;

  const std::shared_ptr<UILabel>& cardIdLabel() const { return cardIdLabel_; }
  const std::shared_ptr<UITextField>& cardIdTextField() const { return cardIdTextField_; }
  const std::shared_ptr<UIView>& lineView() const { return lineView_; }

  void layoutSubviews() override;

 protected:
  void setUp() override;

 private:
  std::shared_ptr<UILabel> cardIdLabel_;
  std::shared_ptr<UITextField> cardIdTextField_;
  std::shared_ptr<UIView> lineView_;
};
