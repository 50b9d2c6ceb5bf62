// RoomCell: one teaching building of the idle-classroom list, 49 points:
// the building's name at the left (100 by 15 points), "总共%ld间" sized to
// its text with its right edge 35 points from the cell's, the arrow, and
// the drawn lines (a top line on row 0 only; the bottom line from x 10, or
// from x 0 on the last row). A nil model leaves the shown one in place.
//
// Ownership: a view (UIView::make), owned by its table. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UITableViewCell.h"

class RoomModel;
class UILabel;

class RoomCell : public UITableViewCell {
 public:
  static constexpr const char* kIdentifier = "RoomCell";
  static constexpr int kCellHeight = 49;
  static int cellHeight() { return kCellHeight; }

  RoomCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier);
  ~RoomCell() override;

  const std::shared_ptr<RoomModel>& model() const { return model_; }
  void setModel(const std::shared_ptr<RoomModel>& model);
  bool isFirtRow() const { return isFirtRow_; }
  void setIsFirtRow(bool first);
  bool isLastRow() const { return isLastRow_; }
  void setIsLastRow(bool last);
  const std::shared_ptr<UILabel>& contentLabel() const { return contentLabel_; }

  void layoutSubviews() override;
  void drawRect(CGContext& context, const CGRect& rect) override;

 protected:
  void setUp() override;

 private:
  std::shared_ptr<RoomModel> model_;
  std::shared_ptr<UILabel> contentLabel_;
  bool isFirtRow_ = false;
  bool isLastRow_ = false;
};
