// DistrictHeadView: the district chooser's title strip, "请选择所在校区" in
// white, centred.
//
// Ownership: shared (UIView::make), owned by the chooser. Thread: main.
#pragma once

#include <memory>

#include "platform/ui/UIView.h"

class UILabel;

class DistrictHeadView : public UIView {
 public:
  static constexpr const char* kTitle = "请选择所在校区";

  using UIView::UIView;

  const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
  void layoutSubviews() override;

 protected:
  void setUp() override;

 private:
  std::shared_ptr<UILabel> titleLabel_;
};
