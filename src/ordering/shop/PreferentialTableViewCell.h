// PreferentialTableViewCell: one row of the shop's messages card: a small
// icon and the message in white, as many lines as it needs. getSizeHeight
// gives the row's height for a message: the text in the system font of 14
// within W × 0.6875 (W the screen's width) and at most 500 high, cut at
// its last visible line; under 30 points the row is 40, else that height
// plus 10.
//
// Ownership: a cell (UIView::make), owned by the card's table; it keeps
// its message. Thread: main.
#pragma once

#include <memory>

#include "platform/ui/UITableViewCell.h"

class EAdviceModel;
class UIImageView;
class UILabel;

class PreferentialTableViewCell : public UITableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "listCell";
  static constexpr CGFloat kFontSize = 14;
  static constexpr CGFloat kMaxTextHeight = 500;

  using UITableViewCell::UITableViewCell;
  ~PreferentialTableViewCell() override;

  static CGFloat getSizeHeight(const EAdviceModel& model);
  // The text's height at `width`, at most 500.
  static CGFloat textHeight(const EAdviceModel& model, CGFloat width);

  void setModel(const std::shared_ptr<EAdviceModel>& model);
  const std::shared_ptr<EAdviceModel>& model() const { return model_; }

  const std::shared_ptr<UIImageView>& leftImageView() const { return leftImageView_; }
  const std::shared_ptr<UILabel>& contentLabel() const { return contentLabel_; }

  void layoutSubviews() override;

 protected:
  void setUp() override;

 private:
  std::shared_ptr<UIImageView> leftImageView_;
  std::shared_ptr<UILabel> contentLabel_;
  std::shared_ptr<EAdviceModel> model_;
};
