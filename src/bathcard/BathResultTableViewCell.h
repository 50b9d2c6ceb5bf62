// BathResultTableViewCell: one bath card of the query result, 192 points
// high: "卡片编号:", "姓名:", "学号:" and "洗浴卡账号:", each with its value
// on the same line, in the system font of 15 points and "#535353".
//
// Ownership: a view (UIView::make), owned by its table. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UITableViewCell.h"

class SearchBathModel;
class UILabel;

class BathResultTableViewCell : public UITableViewCell {
 public:
  static constexpr const char* kIdentifier = "cellresult";
  static constexpr CGFloat kHeight = 192;

  BathResultTableViewCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier);
  ~BathResultTableViewCell() override;

  void setModel(const SearchBathModel& model);

  const std::shared_ptr<UILabel>& cardIdResultLabel() const { return values_[0]; }
  const std::shared_ptr<UILabel>& nameResultLabel() const { return values_[1]; }
  const std::shared_ptr<UILabel>& studentNumberResultLabel() const { return values_[2]; }
  const std::shared_ptr<UILabel>& bathAccountResultLabel() const { return values_[3]; }

  void layoutSubviews() override;

 protected:
  void setUp() override;

 private:
  std::shared_ptr<UILabel> captions_[4];
  std::shared_ptr<UILabel> values_[4];
};
