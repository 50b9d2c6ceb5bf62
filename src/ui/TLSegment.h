// TLSegment: one tab of TLSegmentedControl: a centred title over a normal
// and a selected background. The tag holds the tab's index.
//
// The subtitle label is made and sized but never shown: only its width
// takes part in centring the title (the screens pass "0", which moves the
// title left by half a digit).
//
// Ownership: a view, owned by its control. Thread: main.
#pragma once

#include <memory>

#include "platform/ui/UIView.h"

class UIImageView;
class UILabel;

class TLSegment : public UIView {
 public:
  TLSegment(Key key, const CGRect& frame);
  ~TLSegment() override;

  const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<UILabel>& subTitleLabel() const { return subTitleLabel_; }
  const std::shared_ptr<UIImageView>& bgView() const { return bgView_; }
  const std::shared_ptr<UIImageView>& selectedBgView() const { return selectedBgView_; }

  // Sizes and places the labels and backgrounds for the present texts and frame.
  void updateRect();

 protected:
  void setUp() override;

 private:
  std::shared_ptr<UILabel> titleLabel_;
  std::shared_ptr<UILabel> subTitleLabel_;
  std::shared_ptr<UIImageView> bgView_;
  std::shared_ptr<UIImageView> selectedBgView_;
};
