// IdleRoomCell: one row of a tab of the idle-classroom day screen, drawn by
// hand: the room's name (or "教室") at the left and four period columns.
// At width W the gap is (W - 248) / 4 cut toward zero and column i starts
// at 72 + i(44 + gap). The header row (38 points) centres its four times in
// "#686868", cut with an ellipsis; a room row (43 points) draws
// "room_used_icon.png" for a status '1'-'9', 'Y', 'y', 'T' or 't' and
// "room_idle_icon.png" for anything else. Nothing is drawn without a model;
// a nil model leaves the shown one in place.
//
// Ownership: a view (UIView::make), owned by its table. Thread: main.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/UITableViewCell.h"

class IdleRoomModel;

class IdleRoomCell : public UITableViewCell {
 public:
  static constexpr const char* kIdentifier = "RoomCell";
  static constexpr const char* kUsedImage = "room_used_icon.png";
  static constexpr const char* kIdleImage = "room_idle_icon.png";
  static constexpr CGFloat kColumnWidth = 44;

  IdleRoomCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier);
  ~IdleRoomCell() override;

  // 38 for a header row, 43 for a room row.
  static int cellHeight(const IdleRoomModel& model);
  // Where period column `index` starts in a row `width` wide.
  static CGFloat columnX(CGFloat width, int index);
  // Whether a status character marks the period used.
  static bool isUsedState(std::string_view state);

  const std::shared_ptr<IdleRoomModel>& model() const { return model_; }
  void setModel(const std::shared_ptr<IdleRoomModel>& model);

  void layoutSubviews() override;
  void drawRect(CGContext& context, const CGRect& rect) override;

 protected:
  void setUp() override;

 private:
  std::shared_ptr<IdleRoomModel> model_;
};
