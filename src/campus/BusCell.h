// BusCell: one bus notice, 75 points, drawn by hand on white: the title
// (15 points, "#252525", cut with an ellipsis) at (10, h / 2 - 10,
// W - 55, 20), the server's time text at y 46, the arrow, and the lines (a
// top line on the first row only; the bottom line from x 10, or from x 0 on
// the last row). Its accessibility label is the title. A nil model leaves
// the shown one in place.
//
// Ownership: a view (UIView::make), owned by its table. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UITableViewCell.h"

class BusModel;

class BusCell : public UITableViewCell {
 public:
  static constexpr const char* kIdentifier = "BusCell";
  static constexpr int kCellHeight = 75;
  static int cellHeight() { return kCellHeight; }

  BusCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier);
  ~BusCell() override;

  const std::shared_ptr<BusModel>& model() const { return model_; }
  void setModel(const std::shared_ptr<BusModel>& model);
  bool isFirstRow() const { return isFirstRow_; }
  void setIsFirstRow(bool first);
  bool isLastRow() const { return isLastRow_; }
  void setIsLastRow(bool last);

  void drawRect(CGContext& context, const CGRect& rect) override;

 private:
  std::shared_ptr<BusModel> model_;
  bool isFirstRow_ = false;
  bool isLastRow_ = false;
};
