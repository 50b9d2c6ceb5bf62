/*
 * Runs a text form whose submit button is wired to one of two requests when the view loads. Typing
 * passes through textViewDidChange, which cuts an overlong text back, and a press goes to
 * submitAction or refundAction, which check the text again through refusal before sending. Each
 * request object is created on first use, kept for later tries and recognised by its address when
 * it reports. Success leaves the page, while failure stays on it. The keyboard is put away by taps
 * on the form, which shouldReceiveTouch keeps apart from taps on the text.
 */
#include "personal/FeedBackViewController.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ordering/GoodsOrderActionDAOs.h"
#include "ordering/OrderRecords.h"
#include "personal/FeedbackDAO.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/KeyboardAvoidingScrollView.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITouch.h"
#include "security/SecurityForm.h"
#include "ui/KeybordManager.h"
#include "ui/TLPlaceholderTextView.h"
#include "ui/TLViewControllerTLPrompt.h"
#include "ui/UIColorQorvCategory.h"

FeedBackViewController::~FeedBackViewController() = default;

void FeedBackViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  // The style has to be set before this point: title, placeholder, layout and button action are
  // chosen here and do not follow a later change. A style of 2 counts as a refund just like 1.
  setupUI(feedBackStyle_ != 0);
}

void FeedBackViewController::setupUI(bool refund) {
  setTitle(refund ? kRefundTitle : kFeedbackTitle);
  if (refund) {
    platform::log("model:" + (model_ ? model_->imgUrl().value_or("") : std::string()));
  }
  const CGFloat width = view()->bounds().width();
  auto self = sharedSelf<FeedBackViewController>();
  form_ = security_form::makeForm(*view(), self,
                                  platform::weakBind(this, &FeedBackViewController::hideKeyBoard));
  // Only the tap recognizers get this page as their delegate, so shouldReceiveTouch is consulted
  // for the taps that hide the keyboard and not for the form's other gestures.
  for (const auto& recognizer : form_->gestureRecognizers()) {
    if (std::dynamic_pointer_cast<UITapGestureRecognizer>(recognizer)) {
      recognizer->setDelegate(weakSelf<FeedBackViewController>());
    }
  }

  auto frame = UIView::make<UIImageView>(CGRectMake(10, 10, width - 20, 152));
  // The frame picture is drawn with 5-point corners: stretched from there.
  if (auto picture = UIImage::imageNamed("login_bg.png")) {
    frame->setImage(picture->stretchableImageWithLeftCapWidth(5, 5));
  }
  // The frame is decoration behind the text entry: it takes no touches, and the entry's clear
  // background lets the picture show through.
  frame->setBackgroundColor(UIColor::clearColor());
  frame->setUserInteractionEnabled(false);
  form_->addSubview(frame);

  // Lies inside the frame picture, 10 points in from its sides and 5 from its top and bottom: 15
  // to 157 within 10 to 162.
  textView_ = TLPlaceholderTextView::initWithFrame(CGRectMake(20, 15, width - 40, 142));
  textView_->setBackgroundColor(UIColor::clearColor());
  textView_->setTextColor(colorWithHex("#252525"));
  textView_->setFont(UIFont::systemFontOfSize(15));
  textView_->setPlaceholder(refund ? "退款原因" : "反馈内容(最多输入500字哦)");
  textView_->setPlaceholderColor(colorWithHex("#bbbbbb"));
  textView_->setDelegate(weakSelf<FeedBackViewController>());
  textView_->setAccessibilityIdentifier("feedback.text");
  form_->addSubview(textView_);

  if (refund) {
    auto note = UIView::make<UILabel>(CGRectMake(20, 167, 200, 25));
    note->setText("您的退款将于三个工作日内完成");
    note->setFont(UIFont::systemFontOfSize(12));
    note->setTextColor(UIColor::redColor());
    note->setBackgroundColor(UIColor::clearColor());
    form_->addSubview(note);
  }
  // In refund mode the note ends at 192, so the button moves down from 195 to 207 to clear it.
  submitBtn_ = security_form::makeSubmitButton(CGRectMake(29, refund ? 207 : 195, width - 57, 40));
  submitBtn_->setAccessibilityIdentifier("feedback.submit");
  // The action is bound once and must match the mode used for the texts above.
  submitBtn_->addTarget(
      self, refund ? &FeedBackViewController::refundAction : &FeedBackViewController::submitAction,
      UIControlEvents::TouchUpInside);
  form_->addSubview(submitBtn_);
}

// Refuses a touch on the text entry or on a view inside it. A touch without a view is let through,
// as is one that arrives before the entry exists.
bool FeedBackViewController::shouldReceiveTouch(UIGestureRecognizer&, const UITouch& touch) {
  const auto touched = touch.view();
  return !(touched && textView_ && touched->isDescendantOfView(textView_));
}

void FeedBackViewController::hideKeyBoard() {
  if (textView_) textView_->resignFirstResponder();
}

std::optional<bool> FeedBackViewController::textViewShouldBeginEditing(UITextView& view) {
  KeybordManager::sharedKeybordManager()->shouldShowBar(true);
  NSNotificationCenter::defaultCenter().postNotificationName(KeybordManager::kWillShowNotification,
                                                             view.sharedSelf());
  return true;
}

void FeedBackViewController::textViewDidEndEditing(UITextView& view) {
  view.resignFirstResponder();
}

void FeedBackViewController::textViewDidChange(UITextView& view) {
  // Gives a value only when the text is over the cap, so ordinary typing returns at the next line
  // without an alert. If the cap would split a surrogate pair at units 500 and 501, at most 499
  // units remain.
  auto kept = platform::text::cutToCap(view.text(), kMaxLength);
  if (!kept) return;
  auto alert =
      UIView::make<UIAlertView>("提示", kTooLongAlert, std::weak_ptr<UIAlertViewDelegate>(),
                                "好的,我知道了", std::vector<std::string>{});
  alert->show();
  // Only one branch runs, so the kept text is moved once. The page's own entry is written through
  // its TLPlaceholderTextView type, another view through the plain one.
  if (&view == textView_.get()) {
    textView_->setText(std::move(*kept));
  } else {
    view.setText(std::move(*kept));
  }
}

// Returns null when the text may be sent; the caller supplies the wording for an empty text
// because it differs by mode. Length is counted in UTF-16 units as in the cap, not in bytes: 500
// Chinese characters take 1500 bytes in UTF-8 and still pass.
const char* FeedBackViewController::refusal(const char* emptyText) const {
  const std::string& text = textView_->text();
  if (text.empty()) return emptyText;
  if (platform::text::utf16Length(text) > kMaxLength) return kTooLongText;
  return nullptr;
}

void FeedBackViewController::submitAction() {
  if (const char* failure = refusal(kNoFeedbackText)) {
    return ::showLoadedFailedView(*this, std::string(failure));
  }
  if (!feedbackDAO_) {
    feedbackDAO_ = std::make_shared<FeedbackDAO>();
    feedbackDAO_->setDelegate(weakSelf<FeedBackViewController>());
  }
  // The request reads its stored text when it starts, so the text is set first, and afresh on each
  // try because the object is reused.
  feedbackDAO_->setSubmitInfo(textView_->text());
  feedbackDAO_->submitFeedBack();
}

void FeedBackViewController::refundAction() {
  if (const char* failure = refusal(kNoReasonText)) {
    return ::showLoadedFailedView(*this, std::string(failure));
  }
  // The server cannot refund an order it cannot name.
  const bool named = model_ && model_->orderId() && !model_->orderId()->empty() &&
                     model_->typeId() && !model_->typeId()->empty();
  // Comes after the text check, so a user who lacks both is told about the missing reason first.
  // Past this line the model and both identifiers are known to be present.
  if (!named) return ::showLoadedFailedView(*this, std::string(kNoOrderText));
  if (!refundDAO_) {
    refundDAO_ = std::make_shared<RefundGoodsOrderDAO>();
    refundDAO_->setDelegate(weakSelf<FeedBackViewController>());
  }
  refundDAO_->setTypeId(model_->typeId());
  refundDAO_->setOrderId(model_->orderId());
  refundDAO_->setContent(textView_->text());
  refundDAO_->setPaySubmit(std::string(kRefundGoodsOrderLocation));
  refundDAO_->refundGoodsOrderDao();
}

void FeedBackViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  const bool refund = &dao == refundDAO_.get();
  // A request that was not created yet is a null pointer here and cannot match the address of a
  // real one.
  if (!refund && &dao != feedbackDAO_.get()) return;
  // The message is shown before the pop, while the page is still on the stack.
  if (refund) ::showLoadedSuccessView(*this, std::string(kRefundedText));
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void FeedBackViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json&) {
  // There is no pop on failure, so the button can send the same text again through the same
  // request object.
  if (&dao != refundDAO_.get() && &dao != feedbackDAO_.get()) return;
  ::showLoadedFailedView(*this, std::string(kFailedText));
}
