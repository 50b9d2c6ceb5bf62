// SelectView: the cart's coupon row: "优惠劵" on the left, "选择优惠券"
// (after a choice the coupon's name, in red) and an arrow on the right. It
// places its subviews from its own size on every layout pass. The cart screen
// adds the tap and writes the chosen name.
//
// Ownership: a view (UIView::make with its frame), owned by the cart
// screen. Thread: main.
#pragma once

#include <memory>

#include "platform/ui/UIView.h"

class UIImageView;
class UILabel;

class SelectView : public UIView {
 public:
  static constexpr CGFloat kHeight = 50;
  static constexpr const char* kTicketText = "优惠劵";
  static constexpr const char* kChooseText = "选择优惠券";
  static constexpr const char* kArrowImage = "right_arrow_icon@2x";

  using UIView::UIView;

  void layoutSubviews() override;

  const std::shared_ptr<UILabel>& ticketLabel() const { return ticketLabel_; }
  const std::shared_ptr<UILabel>& selectTicketLabel() const { return selectTicketLabel_; }
  const std::shared_ptr<UIImageView>& arrowImageView() const { return arrowImageView_; }

 protected:
  void setUp() override;

 private:
  std::shared_ptr<UILabel> ticketLabel_;
  std::shared_ptr<UILabel> selectTicketLabel_;
  std::shared_ptr<UIImageView> arrowImageView_;
};
