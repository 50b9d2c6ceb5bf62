// NoticeCell: one row of the notice list: the title (at most two lines)
// over the server's date text, on white, with drawn lines: a top line on
// the first row, and a bottom line from x 10, or from x 0 on the last row.
// The screen sets isFirstRow and isLastRow for every row it shows, so a
// reused cell redraws its lines.
//
// Ownership: a view (UIView::make), owned by its table. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UITableViewCell.h"

class NoticeModel;
class UILabel;

class NoticeCell : public UITableViewCell {
 public:
  static constexpr const char* kIdentifier = "NoticeCell";
  static constexpr const char* kLineColor = "#d7d7d7";

  NoticeCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier);
  ~NoticeCell() override;

  const std::shared_ptr<NoticeModel>& model() const { return model_; }
  void setModel(const std::shared_ptr<NoticeModel>& model);
  bool isFirstRow() const { return isFirstRow_; }
  void setIsFirstRow(bool first);
  bool isLastRow() const { return isLastRow_; }
  void setIsLastRow(bool last);
  const std::shared_ptr<UILabel>& dateLabel() const { return dateLabel_; }

  void layoutSubviews() override;
  void drawRect(CGContext& context, const CGRect& rect) override;

 protected:
  void setUp() override;

 private:
  std::shared_ptr<NoticeModel> model_;
  std::shared_ptr<UILabel> dateLabel_;
  bool isFirstRow_ = false;
  bool isLastRow_ = false;
};

// The lines every list row of these screens draws: white behind, a top line
// on the first row, a bottom line from x 10 (x 0 on the last row).
void drawListRowLines(CGContext& context, const CGRect& bounds, bool firstRow, bool lastRow);
