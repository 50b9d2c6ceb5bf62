// DistrictCell: one row of the district chooser: the district's name on a
// light rounded strip filling the row's top 30 points, 10 in from each
// side. The strip takes no touches, so a tap chooses the row.
//
// Ownership: shared; made and reused by the chooser's list. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UITableViewCell.h"

class SchoolModel;
class UIButton;

class DistrictCell : public UITableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "DistrictCell";

  DistrictCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier);

  const std::shared_ptr<SchoolModel>& model() const { return model_; }
  // None changes nothing.
  void setModel(const std::shared_ptr<SchoolModel>& model);
  const std::shared_ptr<UIButton>& titleBtn() const { return titleBtn_; }
  void setTitleBtn(std::shared_ptr<UIButton> button) { titleBtn_ = std::move(button); }

  void layoutSubviews() override;

 protected:
  void setUp() override;

 private:
  std::shared_ptr<UIButton> titleBtn_;
  std::shared_ptr<SchoolModel> model_;
};
