// FeedBackViewController: one text form in two modes, fixed when its view
// loads. Mode 0, "意见反馈" (from the personal page), sends the text as
// "feedbackSubmit" and pops silently on success. Any other mode, "申请退款"
// (from the goods-order list, which sets the order and mode 1 first through
// TLRefundReasonScreen), sends the text with the order's "orderId" and
// "typeId" as "refundGoodsOrder", shows "退款订单提交成功" and pops. Every
// failure shows "您的提交失败啦" and keeps the text for another try.
//
// The text holds at most 500 UTF-16 units: a longer paste is cut back, never
// through the middle of a character. An order without its two identifiers
// is refused before anything is sent.
//
// Ownership: shared, owned by the navigation stack; it owns its requests
// (cancelled when it goes). Thread: main.
#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "net/TLBaseDAO.h"
#include "ordering/TLRefundReasonScreen.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UITextView.h"

class FeedbackDAO;
class KeyboardAvoidingScrollView;
class RefundGoodsOrderDAO;
class TLPlaceholderTextView;
class UIButton;
class UITouch;

class FeedBackViewController : public TLSubViewController,
                               public TLRefundReasonScreen,
                               public DAODelegate,
                               public UITextViewDelegate,
                               public UIGestureRecognizerDelegate {
 public:
  static constexpr std::size_t kMaxLength = 500;
  static constexpr const char* kFeedbackTitle = "意见反馈";
  static constexpr const char* kRefundTitle = "申请退款";
  static constexpr const char* kTooLongAlert = "您的输入已经超过最大字数";
  static constexpr const char* kTooLongText = "您最多只能输入500个字哦";
  static constexpr const char* kNoFeedbackText = "您还没有留下宝贵的建议哦";
  static constexpr const char* kNoReasonText = "您还没有留下退款的原因";
  static constexpr const char* kNoOrderText = "订单信息不完整，无法申请退款";
  static constexpr const char* kRefundedText = "退款订单提交成功";
  static constexpr const char* kFailedText = "您的提交失败啦";

  ~FeedBackViewController() override;

  void setModel(std::shared_ptr<MyOrderModel> order) override { model_ = std::move(order); }
  void setFeedBackStyle(int style) override { feedBackStyle_ = style; }
  int feedBackStyle() const { return feedBackStyle_; }

  void viewDidLoad() override;

  void submitAction();
  void refundAction();
  void hideKeyBoard();

  std::optional<bool> textViewShouldBeginEditing(UITextView& view) override;
  void textViewDidEndEditing(UITextView& view) override;
  void textViewDidChange(UITextView& view) override;

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  // A tap on the text entry edits it; a tap elsewhere on the form ends editing.
  bool shouldReceiveTouch(UIGestureRecognizer&, const UITouch& touch) override;

  // The text entry and its submit button.
  const std::shared_ptr<TLPlaceholderTextView>& textView() const { return textView_; }
  const std::shared_ptr<UIButton>& submitButton() const { return submitBtn_; }

 private:
  void setupUI(bool refund);
  // The failure text of the text entry's content, or none when it may go.
  const char* refusal(const char* emptyText) const;

  int feedBackStyle_ = 0;
  std::shared_ptr<MyOrderModel> model_;
  std::shared_ptr<KeyboardAvoidingScrollView> form_;
  std::shared_ptr<TLPlaceholderTextView> textView_;
  std::shared_ptr<UIButton> submitBtn_;
  std::shared_ptr<FeedbackDAO> feedbackDAO_;
  std::shared_ptr<RefundGoodsOrderDAO> refundDAO_;
};
