/*
 * Shows one order as a table row and turns taps on its two buttons into delegate calls, with an
 * alert in between where the action needs confirming. setUp creates the subviews with empty
 * frames, setModel fills them and requests a layout, and layoutSubviews measures the texts, places
 * the views and picks the buttons from state(). The click actions read state() again, so the cases
 * there must agree with the titles in setBtnstype. An alert keeps its order in alertModel_ until
 * clickedButtonAtIndex takes it out and passes it on.
 */
#include "ordering/orders/MyOrderCell.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/TLMoneyText.h"
#include "ordering/OrderRecords.h"
#include "platform/foundation/Decimal.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "ui/TLImageView.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIViewTLCategory.h"

namespace {

// The number and time are measured at this size whatever size shows them.
constexpr CGFloat kMeasureFontSize = 14;
constexpr CGFloat kAmountFontSize = 15;
constexpr CGFloat kButtonFontSize = 15;
// "总金额:": the caption in black before the red amount.
constexpr std::size_t kAmountCaptionLength = 4;
// Height of the grey strip at the foot of the row that sets it off from the next one.
constexpr CGFloat kBottomBand = 8;

CGFloat screenWidth() {
  return UIScreen::mainScreen()->bounds().width();
}

// An orange rim with round corners.
void setCornerRadius(UIView& view) {
  view.layer()->setBorderColor(UIColor::orangeColor());
  view.layer()->setBorderWidth(1);
  view.layer()->setCornerRadius(8);
}

// Callers use only the width of the result; the box limits how wide it can get.
CGSize measured(const std::string& text, CGSize box) {
  return platform::boundingSizeOfText(text, *UIFont::systemFontOfSize(kMeasureFontSize), box);
}

}  // namespace

// A missing payment goes to yuanTextOr as nullopt, so the fallback text is chosen in one place.
// The caption's length is repeated in kAmountCaptionLength, which counts characters, not bytes:
// three Chinese characters and the colon make 4.
std::string MyOrderCell::amountText(const std::optional<std::string>& paymentFen) {
  return "总金额: " +
         talvenor::yuanTextOr(paymentFen ? talvenor::readFenText(*paymentFen) : std::nullopt);
}

void MyOrderCell::setUp() {
  UITableViewCell::setUp();
  // Screens 320 wide get the smaller font. Since measuring still uses size 14, the frames there
  // come out slightly roomier than the text.
  const CGFloat f = screenWidth() == 320 ? 13 : 14;
  // In the content view, which fills the row: a tap anywhere selects it.
  const auto& content = contentView();

  myOrderId_ = UIView::make<UILabel>(CGRectZero);
  myOrderId_->setFont(UIFont::systemFontOfSize(f));
  myOrderId_->setTextAlignment(NSTextAlignment::Left);
  myOrderId_->setTextColor(UIColor::blackColor());
  content->addSubview(myOrderId_);

  myOrderTime_ = UIView::make<UILabel>(CGRectZero);
  myOrderTime_->setFont(UIFont::systemFontOfSize(f));
  myOrderTime_->setTextAlignment(NSTextAlignment::Right);
  content->addSubview(myOrderTime_);

  vi_line_ = UIView::make<UIView>(CGRectZero);
  vi_line_->setBackgroundColor(UIColor::colorWithRed(239 / 255.0, 239 / 255.0, 239 / 255.0, 1));
  vi_line_->layer()->setShadowColor(
      UIColor::colorWithRed(241 / 255.0, 241 / 255.0, 241 / 255.0, 1));
  vi_line_->layer()->setShadowOffset(CGSizeMake(0, 3));
  content->addSubview(vi_line_);

  myOrderImg_ = TLImageView::initWithFrame(CGRectZero);
  myOrderImg_->layer()->setBorderColor(UIColor::blackColor());
  myOrderImg_->layer()->setBorderWidth(0.5);
  content->addSubview(myOrderImg_);

  myOrderAmount_ = UIView::make<UILabel>(CGRectZero);
  myOrderAmount_->setFont(UIFont::systemFontOfSize(kAmountFontSize));
  myOrderAmount_->setTextAlignment(NSTextAlignment::Left);
  myOrderAmount_->setTextColor(UIColor::redColor());
  content->addSubview(myOrderAmount_);

  myOrderState_ = UIView::make<UILabel>(CGRectZero);
  myOrderState_->setFont(UIFont::systemFontOfSize(17));
  myOrderState_->setTextAlignment(NSTextAlignment::Right);
  content->addSubview(myOrderState_);

  myOrderNumber_ = UIView::make<UILabel>(CGRectZero);
  myOrderNumber_->setFont(UIFont::systemFontOfSize(kAmountFontSize));
  myOrderNumber_->setTextAlignment(NSTextAlignment::Left);
  myOrderNumber_->setTextColor(UIColor::redColor());
  content->addSubview(myOrderNumber_);

  vi_bottom_ = UIView::make<UIView>(CGRectZero);
  vi_bottom_->setBackgroundColor(colorWithHex("#f3f5f7"));
  content->addSubview(vi_bottom_);

  const auto self = sharedSelf<MyOrderCell>();
  btn_one_ = UIButton::buttonWithType(UIButtonType::Custom);
  btn_one_->addTarget(self, &MyOrderCell::clickBtnOneAction, UIControlEvents::TouchUpInside);
  setCornerRadius(*btn_one_);
  content->addSubview(btn_one_);
  btn_two_ = UIButton::buttonWithType(UIButtonType::Custom);
  btn_two_->addTarget(self, &MyOrderCell::clickBtnTwoAction, UIControlEvents::TouchUpInside);
  setCornerRadius(*btn_two_);
  content->addSubview(btn_two_);
}

// A null model is stored too: the texts stay, but state() becomes 0, so the next layout hides the
// buttons.
void MyOrderCell::setModel(const std::shared_ptr<MyOrderModel>& model) {
  model_ = model;
  if (model_) {
    const std::string orderId = model_->orderId().value_or("");
    myOrderId_->setText("订单号: " + orderId);
    myOrderTime_->setText(model_->orderTime().value_or(""));
    myOrderImg_->setImageWithURL(model_->imgUrl().value_or(""),
                                 UIImage::imageNamed(kPlaceholderImage));
    // The label's own colour is red; the attributes below turn only the first four characters
    // black, which leaves the amount red.
    auto amount = std::make_shared<NSMutableAttributedString>(amountText(model_->payment()));
    NSTextAttributes caption;
    caption.font = UIFont::systemFontOfSize(kAmountFontSize);
    caption.foregroundColor = UIColor::blackColor();
    amount->addAttributes(caption, {0, kAmountCaptionLength});
    myOrderAmount_->setAttributedText(amount);
    myOrderState_->setText(model_->statusName().value_or(""));
    btn_one_->setAccessibilityIdentifier("order." + orderId + ".one");
    btn_two_->setAccessibilityIdentifier("order." + orderId + ".two");
  }
  // Needed after every change of model, because the label widths depend on the new texts and the
  // buttons on the new state.
  setNeedsLayout();
  setNeedsDisplay();
}

// A missing model or status gives 0, which matches no case in the switches: no buttons, and taps
// do nothing.
std::int64_t MyOrderCell::state() const {
  return model_ && model_->statusId() ? platform::text::integerValue(*model_->statusId()) : 0;
}

void MyOrderCell::layoutSubviews() {
  UITableViewCell::layoutSubviews();
  const CGFloat w = bounds().width(), h = bounds().height();
  // The row is divided into sixths: one for the number and time, four for the picture. At height
  // 180, r is 30.
  const CGFloat r = h / 6;

  const CGFloat n = measured(myOrderId_->text(), CGSizeMake(w / 2 - 10, r)).width;
  myOrderId_->setFrame(CGRectMake(10, 0, n, r));
  // The number is measured first, and the time is limited by the width it leaves. The time is then
  // placed from the right edge, ending 10 short of it.
  const CGFloat t = measured(myOrderTime_->text(), CGSizeMake(w - n - 15, r)).width;
  myOrderTime_->setFrame(CGRectMake(w - t - 10, 0, t, r));
  vi_line_->setFrame(CGRectMake(0, bottom(*myOrderId_) + 2, screenWidth(), 1));

  // At height 180 the picture runs from 44 to 164, which leaves 8 points between it and the bottom
  // strip.
  myOrderImg_->setFrame(CGRectMake(10, h - 4 * r - 16, w / 3, 4 * r));
  const CGFloat pictureWidth = myOrderImg_->frame().width();
  const CGFloat c = (w - pictureWidth - 10) / 2;
  // A third of the height under the line, less 31: 10 above the texts and 21 below the buttons. At
  // height 180 the line ends at 33, so q is (180 − 33 − 31) / 3, about 38.7.
  const CGFloat q = (h - bottom(*vi_line_) - 31) / 3;
  const CGFloat textLeft = right(*myOrderImg_) + 10;
  const CGFloat textTop = bottom(*vi_line_) + 10;
  myOrderAmount_->setFrame(CGRectMake(textLeft, textTop, c, q));
  myOrderState_->setFrame(CGRectMake(w - c - 10, textTop, c, q));
  myOrderNumber_->setFrame(CGRectMake(textLeft, bottom(*myOrderAmount_), c, q));

  // Both buttons are placed from the right edge with gaps of 10. For w = 320 the picture is about
  // 106.7 wide and b about 61.1, so button two starts near 248.9 and button one near 177.8.
  const CGFloat b = (w - pictureWidth - 30) / 3;
  const CGFloat buttonTop = bottom(*myOrderNumber_) + 10;
  btn_two_->setFrame(CGRectMake(w - b - 10, buttonTop, b, q - 10));
  // Its height is q − 10 because the buttons start 10 below the number label; together they use up
  // exactly one more q.
  btn_one_->setFrame(CGRectMake(w - 2 * (b + 10), buttonTop, b, q - 10));
  // Must come after the frames are set: for a state without actions it shrinks the buttons to
  // zero, which setting the frames later would undo.
  setBtnstype(state());
  vi_bottom_->setFrame(CGRectMake(0, h - kBottomBand, w, kBottomBand));
}

void MyOrderCell::refreshBtnText(UIButton& button, const std::string& title) {
  NSTextAttributes look;
  look.font = UIFont::systemFontOfSize(kButtonFontSize);
  look.foregroundColor = UIColor::orangeColor();
  button.setAttributedTitle(std::make_shared<NSAttributedString>(title, look),
                            UIControlState::Normal);
}

// The two titles are set together in each case, so testing one is enough below. This method does
// not give the buttons a size; after a state that shrank them, they get it back from
// layoutSubviews.
void MyOrderCell::setBtnstype(std::int64_t state) {
  const char* one = nullptr;
  const char* two = nullptr;
  switch (state) {
    case 1:
      one = "取消订单";
      two = "去支付";
      break;
    case 2:
      one = "申请退款";
      two = "提醒发货";
      break;
    case 3:
      one = "申请退款";
      two = "确认收货";
      break;
    default:
      break;
  }
  if (!one) {
    // No action for this state: both buttons shrink to nothing.
    setSize(*btn_one_, CGSizeMake(0, 0));
    setSize(*btn_two_, CGSizeMake(0, 0));
    btn_one_->setHidden(true);
    btn_two_->setHidden(true);
    return;
  }
  btn_one_->setHidden(false);
  btn_two_->setHidden(false);
  refreshBtnText(*btn_one_, one);
  refreshBtnText(*btn_two_, two);
}

// Cancelling (state 1) and refunding (states 2 and 3) share a tag and end in the same delegate
// call, so the delegate has to tell them apart by the order's status.
void MyOrderCell::clickBtnOneAction() {
  const auto s = state();
  if (s == 1) {
    setAlertView(kSystemTitle, kCancelOrderMessage, kCancelTitle, kConfirmTitle, kAlertTagOne);
  } else if (s == 2 || s == 3) {
    setAlertView(kSystemTitle, kRefundMessage, kCancelTitle, kConfirmTitle, kAlertTagOne);
  }
}

void MyOrderCell::clickBtnTwoAction() {
  switch (state()) {
    case 1:
      // Paying skips the alert, so the current model is passed directly instead of alertModel_.
      if (auto d = delegate()) d->clickBtnTwoWithModel(model_);
      break;
    case 2:
      // A reminder needs no request: the note is all it does.
      setAlertView(kNoticeTitle, kRemindMessage, kConfirmTitle, "", kAlertTagTwo);
      break;
    case 3:
      setAlertView(kNoticeTitle, kReceiveMessage, kCancelTitle, kConfirmTitle, kAlertTagTwo);
      break;
    default:
      break;
  }
}

// An empty `other` gives an alert with one button. The cancel button has index 0 and the other one
// index 1.
void MyOrderCell::setAlertView(const std::string& title, const std::string& message,
                               const std::string& cancel, const std::string& other, int tag) {
  std::vector<std::string> others;
  if (!other.empty()) others.push_back(other);
  // The alert refers to the cell weakly, so an open alert does not keep the cell alive.
  auto alert = UIView::make<UIAlertView>(title, message, weakSelf<MyOrderCell>(), cancel, others);
  // The tag records which button asked, and clickedButtonAtIndex uses it to choose the delegate
  // method.
  alert->setTag(tag);
  // The answer acts on the order asked about, even if a reload has given
  // the cell another meanwhile.
  alertModel_ = model_;
  alert->show();
}

void MyOrderCell::clickedButtonAtIndex(UIAlertView& alert, int buttonIndex) {
  // Taken out before any early return, so a cancelled alert does not leave the cell holding the
  // order.
  const auto order = std::exchange(alertModel_, nullptr);
  // Index 0 is "取消", or the only button of the reminder note, whose "确定" is passed as the cancel
  // title; neither should reach the delegate.
  if (buttonIndex != 1) return;
  const auto d = delegate();
  if (!d) return;
  if (alert.tag() == kAlertTagOne) {
    d->clickBtnOneWithModel(order);
  } else if (alert.tag() == kAlertTagTwo) {
    d->clickBtnTwoWithModel(order);
  }
}
