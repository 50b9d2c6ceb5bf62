// CommodityOrderHeaderView: the delivery details at the top of the order
// forms and of a goods order's detail: receiver, phone, school, building,
// room number and remark, one 40-point row each. It builds its subviews and
// hands the building button's tap to its owner; the owner fills the fields,
// opens the building picker, sets the building title, reads the texts back
// and applies every check and length cap. The building title reads
// kChooseBuildingTitle until the owner sets a building, which is how owners
// tell that none was chosen.
//
// Whatever frame it is made with, it lies at the origin with the screen's
// width and kHeight. The remark placeholder shows only while isOrder is set.
//
// Ownership: a view (UIView::make), owned by its owner's table as its
// header; the delegate (the owner) is held weakly. Thread: main.
#pragma once

#include <memory>

#include "platform/ui/UIView.h"

class UIButton;
class UILabel;
class UITextField;

class CommodityOrderHeaderViewDelegate {
 public:
  virtual ~CommodityOrderHeaderViewDelegate() = default;
  virtual void dormitoryButtonDelegateAction(UIButton& /*button*/) {}
};

class CommodityOrderHeaderView : public UIView {
 public:
  static constexpr CGFloat kHeight = 240;
  static constexpr CGFloat kRowHeight = 40;
  static constexpr const char* kChooseBuildingTitle = "请选择宿舍楼";
  static constexpr const char* kRemarkPlaceholder = "有什么想对小哥说的吗";
  static constexpr const char* kTextColor = "#535353";
  // Accessibility ids of the inputs, for scripts.
  static constexpr const char* kReceiverId = "orderForm.receiver";
  static constexpr const char* kPhoneId = "orderForm.phone";
  static constexpr const char* kBuildingId = "orderForm.building";
  static constexpr const char* kRoomId = "orderForm.room";
  static constexpr const char* kRemarkId = "orderForm.remark";

  using UIView::UIView;
  ~CommodityOrderHeaderView() override;

  const std::shared_ptr<UITextField>& receivingPersonField() const { return receivingPersonField_; }
  const std::shared_ptr<UITextField>& phoneNumberField() const { return phoneNumberField_; }
  const std::shared_ptr<UILabel>& schoolNameLabel() const { return schoolNameLabel_; }
  const std::shared_ptr<UIButton>& dormitoryButton() const { return dormitoryButton_; }
  const std::shared_ptr<UITextField>& dormitoryNumberField() const { return dormitoryNumberField_; }
  const std::shared_ptr<UITextField>& beizhuField() const { return beizhuField_; }

  std::shared_ptr<CommodityOrderHeaderViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<CommodityOrderHeaderViewDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  bool isOrder() const { return isOrder_; }
  void setIsOrder(bool isOrder);

  // The building button's action.
  void dormitoryButtonAcyion();

 protected:
  void setUp() override;

 private:
  std::shared_ptr<UITextField> receivingPersonField_, phoneNumberField_, dormitoryNumberField_,
      beizhuField_;
  std::shared_ptr<UILabel> schoolNameLabel_;
  std::shared_ptr<UIButton> dormitoryButton_;
  std::weak_ptr<CommodityOrderHeaderViewDelegate> delegate_;
  bool isOrder_ = false;
};
