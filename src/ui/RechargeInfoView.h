// RechargeInfoView: the stack of explanation paragraphs that the recharge
// and card-loss screens show under their forms, built from the lines the
// server sends. The first line leads in the larger font; each later line
// is an item after the "recharge_intro_icon.png" bullet. Paragraphs are 10
// points apart, and the last is followed by 10 points too.
//
// The title given with the lines is kept in `titleLabel` but never shown.
//
// Ownership: a view (UIView::make with a frame), owned by its superview; it
// owns its paragraphs. Thread: main.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIView.h"

class UILabel;

class RechargeInfoView : public UIView {
 public:
  static constexpr const char* kItemIcon = "recharge_intro_icon.png";
  static constexpr CGFloat kParagraphSpacing = 10;

  using UIView::UIView;
  ~RechargeInfoView() override;

  const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
  // Holds the paragraphs; as tall as the stack, 0 wide, not clipping.
  const std::shared_ptr<UIView>& contentView() const { return contentView_; }
  const std::vector<std::string>& dataArr() const { return dataArr_; }

  // Replaces every paragraph with those of `lines` (each trimmed).
  void setDataArr(std::vector<std::string> lines);
  // The same, and the view becomes as tall as the paragraphs.
  void setDataArr(std::vector<std::string> lines, std::string title);
  void updateContentView();

 protected:
  void setUp() override;

 private:
  std::shared_ptr<UILabel> titleLabel_;
  std::shared_ptr<UIView> contentView_;
  std::vector<std::string> dataArr_;
};
