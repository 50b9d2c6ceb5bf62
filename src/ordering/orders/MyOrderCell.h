// MyOrderCell: one row of the order list: the order's number and time, its
// picture, total and state name, and up to two buttons chosen by its state
// (1 "取消订单" / "去支付", 2 "申请退款" / "提醒发货", 3 "申请退款" /
// "确认收货", any other none). The buttons are chosen at every layout, so a
// reused cell never keeps its former order's buttons.
//
// A button asks first where its action needs it: button one always
// ("系统提示", tag 1001), button two in state 3 ("温馨提示", tag 1002); state
// 1's "去支付" goes to the delegate at once, state 2's "提醒发货" only
// answers with a one-button note. Only "确定" (index 1) of a two-button
// alert reaches the delegate. The total is exact: fen to yuan in decimal.
//
// The buttons carry the accessibility ids "order.<orderId>.one" and
// "order.<orderId>.two", so scripts tap them by order.
//
// Ownership: a cell (UIView::make), owned by the list's table; the delegate
// is held weakly. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/ui/UIAlertView.h"
#include "platform/ui/UITableViewCell.h"

class MyOrderModel;
class NSAttributedString;
class TLImageView;
class UIButton;
class UIColor;
class UILabel;

class MyOrderCellDelegate {
 public:
  virtual ~MyOrderCellDelegate() = default;
  virtual void clickBtnOneWithModel(const std::shared_ptr<MyOrderModel>&) {}
  virtual void clickBtnTwoWithModel(const std::shared_ptr<MyOrderModel>&) {}
};

class MyOrderCell : public UITableViewCell, public UIAlertViewDelegate {
 public:
  static constexpr const char* kIdentifier = "MyOrderCell";
  static constexpr CGFloat kHeight = 180;
  static constexpr int kAlertTagOne = 1001;
  static constexpr int kAlertTagTwo = 1002;
  static constexpr const char* kPlaceholderImage = "default_Pravel";
  static constexpr const char* kSystemTitle = "系统提示";
  static constexpr const char* kNoticeTitle = "温馨提示";
  static constexpr const char* kCancelOrderMessage = "您真的要取消订单吗？";
  static constexpr const char* kRefundMessage = "您真的需要申请退款吗？";
  static constexpr const char* kRemindMessage = "我们已收到提醒，会尽快发货！";
  static constexpr const char* kReceiveMessage = "您确定确认收货吗?";
  static constexpr const char* kCancelTitle = "取消";
  static constexpr const char* kConfirmTitle = "确定";

  using UITableViewCell::UITableViewCell;

  const std::shared_ptr<MyOrderModel>& model() const { return model_; }
  // Without a record the texts stay as they were.
  void setModel(const std::shared_ptr<MyOrderModel>& model);
  std::shared_ptr<MyOrderCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<MyOrderCellDelegate>& d) { delegate_ = d; }

  void layoutSubviews() override;
  // Titles and shows the buttons for `state`; hides both for any other.
  void setBtnstype(std::int64_t state);

  void clickBtnOneAction();
  void clickBtnTwoAction();
  void clickedButtonAtIndex(UIAlertView& alert, int buttonIndex) override;

  // "总金额: 12.50" for "1250"; "总金额: --" for an unreadable or missing amount.
  static std::string amountText(const std::optional<std::string>& paymentFen);

  // A view set here is the one the cell fills and places from then on;
  // putting it in the row is the caller's.
  const std::shared_ptr<UILabel>& myOrderId() const { return myOrderId_; }
  void setMyOrderId(std::shared_ptr<UILabel> label) { myOrderId_ = std::move(label); }
  const std::shared_ptr<UILabel>& myOrderTime() const { return myOrderTime_; }
  void setMyOrderTime(std::shared_ptr<UILabel> label) { myOrderTime_ = std::move(label); }
  const std::shared_ptr<UIView>& vi_line() const { return vi_line_; }
  const std::shared_ptr<TLImageView>& myOrderImg() const { return myOrderImg_; }
  void setMyOrderImg(std::shared_ptr<TLImageView> view) { myOrderImg_ = std::move(view); }
  const std::shared_ptr<UILabel>& myOrderAmount() const { return myOrderAmount_; }
  void setMyOrderAmount(std::shared_ptr<UILabel> label) { myOrderAmount_ = std::move(label); }
  const std::shared_ptr<UILabel>& myOrderState() const { return myOrderState_; }
  void setMyOrderState(std::shared_ptr<UILabel> label) { myOrderState_ = std::move(label); }
  const std::shared_ptr<UILabel>& myOrderNumber() const { return myOrderNumber_; }
  void setMyOrderNumber(std::shared_ptr<UILabel> label) { myOrderNumber_ = std::move(label); }
  const std::shared_ptr<UIButton>& btn_one() const { return btn_one_; }
  const std::shared_ptr<UIButton>& btn_two() const { return btn_two_; }
  const std::shared_ptr<UIView>& vi_bottom() const { return vi_bottom_; }

 protected:
  void setUp() override;

 private:
  std::int64_t state() const;
  void refreshBtnText(UIButton& button, const std::string& title);
  void setAlertView(const std::string& title, const std::string& message, const std::string& cancel,
                    const std::string& other, int tag);

  std::shared_ptr<MyOrderModel> model_;
  // The order an open alert asks about.
  std::shared_ptr<MyOrderModel> alertModel_;
  std::weak_ptr<MyOrderCellDelegate> delegate_;
  std::shared_ptr<UILabel> myOrderId_, myOrderTime_, myOrderAmount_, myOrderState_, myOrderNumber_;
  std::shared_ptr<UIView> vi_line_, vi_bottom_;
  std::shared_ptr<TLImageView> myOrderImg_;
  std::shared_ptr<UIButton> btn_one_, btn_two_;
};
