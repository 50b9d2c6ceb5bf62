/*
 * Supplies the goods shop's side of the order form: the total bar, the shipping band, the coupon
 * row, the order request and the length caps on the typed fields. The coupon is not stored here;
 * it is read from the shared cart when the screen loads, when the total is shown and when the
 * order is filled. makeFootView has to run before showTotal, which writes into the label made
 * there. The three order methods work as a set around one request type, PaymentCommodityDAO.
 */
#include <nlohmann/json.hpp>

#include "base/TLBrand.h"
#include "base/TLMoneyText.h"
#include "ordering/LikeCummodityDefaultManager.h"
#include "ordering/OrderSubmitDAOs.h"
#include "ordering/forms/OrderFormViewController.h"
#include "payments/MineTickets.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextInputMode.h"
#include "ui/ProgressHUDAdd.h"
#include "ui/UIColorQorvCategory.h"

namespace {

using Cart = LikeCummodityDefaultManager;

// addCouponRow counts on this height: its own 50-point row starts 100 points above the screen's
// bottom edge, directly on top of the bar.
constexpr CGFloat kBarHeight = 50;

std::shared_ptr<UIColor> rgbColor(int r, int g, int b) {
  // The divisor is a floating-point number on purpose: 204 gives 0.8, while integer division would
  // turn every value below 255 into 0.
  return UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, 1);
}

void border(UIView& view, const std::shared_ptr<UIColor>& color) {
  view.layer()->setBorderWidth(1);
  view.layer()->setBorderColor(color);
}

// A null colour is allowed and leaves foregroundColor unset; showTotal uses that for the struck
// amount.
NSTextAttributes attributes(std::shared_ptr<UIFont> font, std::shared_ptr<UIColor> color,
                            bool struck = false) {
  NSTextAttributes made;
  made.font = std::move(font);
  made.foregroundColor = std::move(color);
  if (struck) made.strikethroughStyle = NSUnderlineStyle::Single;
  return made;
}

// The UTF-16 range of the first `part` in `text`; none when absent.
std::optional<NSAttributedString::Range> firstRange(const std::string& text,
                                                    const std::string& part) {
  // The byte offset from find is converted, since attributes count UTF-16 units: after "运费  " the
  // byte offset is 8 but the index is 4. An empty part yields an empty range at 0, not none.
  const auto at = text.find(part);
  if (at == std::string::npos) return std::nullopt;
  const std::size_t from = platform::text::byteOffsetToUtf16Index(text, at);
  return NSAttributedString::Range{from, platform::text::utf16Length(part)};
}

// `text` with the first `part` coloured "#ff9800" at font 18; the label's
// own font then covers the whole text.
std::shared_ptr<NSAttributedString> changetextColor(const std::string& text,
                                                    const std::string& part) {
  auto styled = std::make_shared<NSMutableAttributedString>(text);
  if (auto range = firstRange(text, part)) {
    styled->addAttributes(attributes(UIFont::systemFontOfSize(18), colorWithHex("#ff9800")),
                          *range);
  }
  return styled;
}

}  // namespace

// The base class goes first because the header view is used right after it. The coupon row is
// decided here once, and initNotify needs the header's fields to exist.
void CommodityOrderDetailsViewController::viewDidLoad() {
  OrderFormViewController::viewDidLoad();
  hearView()->setIsOrder(true);
  if (const auto& strip = realTopView()) strip->setBackgroundColor(talvenor::brandYellow());
  if (Cart::defaultManager()->coupon()) addCouponRow();
  initNotify();
}

// The frame passed in is ignored; the bar is measured from the screen and sits at its bottom edge.
std::shared_ptr<UIView> CommodityOrderDetailsViewController::makeFootView(const CGRect&) {
  const CGRect screen = UIScreen::mainScreen()->bounds();
  const CGFloat W = screen.width();
  auto bar = UIView::make<UIView>(CGRectMake(0, screen.height() - kBarHeight, W, kBarHeight));
  bar->setBackgroundColor(UIColor::whiteColor());
  border(*bar, rgbColor(234, 234, 234));

  summationLabel_ = UIView::make<UILabel>(CGRectMake(10, 0, W * 0.75, kBarHeight));
  summationLabel_->setTextColor(UIColor::blackColor());
  summationLabel_->setFont(UIFont::systemFontOfSize(15));
  summationLabel_->setTextAlignment(NSTextAlignment::Left);
  bar->addSubview(summationLabel_);

  // Leaves 10 points to the right edge: at a width of 320 the button spans 230 to 310.
  submitButton_ = makeSubmitButton(CGRectMake(W - 10 - W / 4, 8, W / 4, 34));
  submitButton_->setBackgroundColor(rgbColor(255, 204, 0));
  submitButton_->layer()->setCornerRadius(2);
  submitButton_->setClipsToBounds(true);
  auto caption = UIView::make<UILabel>(submitButton_->bounds());
  caption->setText(kSubmitTitle);
  caption->setTextColor(UIColor::whiteColor());
  caption->setTextAlignment(NSTextAlignment::Center);
  // The caption covers the whole button, so it must not take touches itself; they have to reach
  // the button beneath.
  caption->setUserInteractionEnabled(false);
  submitButton_->addSubview(caption);
  bar->addSubview(submitButton_);
  return bar;
}

std::shared_ptr<UIView> CommodityOrderDetailsViewController::makeSectionHeader() const {
  const CGFloat W = UIScreen::mainScreen()->bounds().width();
  auto band = UIView::make<UIView>(CGRectMake(0, 0, W, sectionHeaderHeight()));
  band->setBackgroundColor(rgbColor(246, 246, 246));
  border(*band, colorWithHex("#e5e5e5"));
  // Starts 5 points down, so a grey strip of the band shows above the white row.
  auto inner = UIView::make<UIView>(CGRectMake(0, 5, W, 48));
  inner->setBackgroundColor(UIColor::whiteColor());
  border(*inner, colorWithHex("#e5e5e5"));
  band->addSubview(inner);
  auto label = UIView::make<UILabel>(CGRectMake(15, 0, 200, 48));
  label->setTextColor(colorWithHex("#535353"));
  label->setAttributedText(changetextColor(std::string("运费  ") + kFreeShipping, kFreeShipping));
  // Set after the attributed text, so 16 points replaces the 18 given to the coloured part, which
  // keeps its colour.
  label->setFont(UIFont::systemFontOfSize(16));
  inner->addSubview(label);
  return band;
}

void CommodityOrderDetailsViewController::showTotal() {
  // A total that is no money shows no amount, reduced or not.
  if (!sumPrice()) {
    summationLabel_->setText(std::string("合计:") + talvenor::kUnreadableMoneyText);
    return;
  }
  const std::string full = "￥" + sumPriceText();
  const auto cart = Cart::defaultManager();
  // Without a coupon the reduced amount is not even asked for. A coupon that yields no amount ends
  // in the same plain form, such as "合计:￥19.80元".
  const auto after = cart->coupon() ? cart->totalAfterCoupon() : std::nullopt;
  if (!after) {
    summationLabel_->setText("合计:" + full + "元");
    return;
  }
  // The amount to pay in red, then the full total struck through.
  const std::string reduced = "￥" + *after;
  const std::string text = "合计:" + reduced + "  " + full;
  // The base style covers the whole text first; the two ranges then override it, so the prefix and
  // the spaces stay black at 15 points.
  auto styled = std::make_shared<NSMutableAttributedString>(
      text, attributes(UIFont::systemFontOfSize(15), UIColor::blackColor()));
  if (auto range = firstRange(text, reduced)) {
    styled->addAttributes(attributes(UIFont::systemFontOfSize(18), UIColor::redColor()), *range);
  }
  if (auto range = firstRange(text, full)) {
    styled->addAttributes(attributes(UIFont::systemFontOfSize(14), nullptr, true), *range);
  }
  summationLabel_->setAttributedText(styled);
}

void CommodityOrderDetailsViewController::addCouponRow() {
  const CGRect screen = UIScreen::mainScreen()->bounds();
  const CGFloat W = screen.width();
  coupon_vi_ = UIView::make<UIView>(CGRectMake(0, screen.height() - 100, W, 50));
  coupon_vi_->setBackgroundColor(UIColor::whiteColor());
  border(*coupon_vi_, rgbColor(234, 234, 234));
  auto title = UIView::make<UILabel>(CGRectMake(10, 0, W / 2, 50));
  title->setTextAlignment(NSTextAlignment::Left);
  title->setTextColor(rgbColor(252, 124, 7));
  title->setText(kCouponTitle);
  coupon_vi_->addSubview(title);
  // Fills the right half and stops 20 points before the edge. A coupon without a name leaves the
  // label blank while the row stays visible.
  couponInfo_ = UIView::make<UILabel>(CGRectMake(W / 2, 0, W / 2 - 20, 50));
  couponInfo_->setTextAlignment(NSTextAlignment::Right);
  couponInfo_->setTextColor(UIColor::redColor());
  if (const auto coupon = Cart::defaultManager()->coupon()) {
    couponInfo_->setText(coupon->ticketName().value_or(""));
  }
  coupon_vi_->addSubview(couponInfo_);
  view()->addSubview(coupon_vi_);
}

// fillOrderExtras and sendOrder cast the request to this exact type without a check, so a
// different type here means changing both of them too.
std::shared_ptr<OrderSubmitDAO> CommodityOrderDetailsViewController::makeOrderDAO() const {
  return std::make_shared<PaymentCommodityDAO>();
}

void CommodityOrderDetailsViewController::fillOrderExtras(OrderSubmitDAO& dao) const {
  auto& order = static_cast<PaymentCommodityDAO&>(dao);
  // The no-coupon state is written first and replaced only when the cart has a coupon, so flag and
  // id are set as a pair and nothing from an earlier fill remains.
  order.setTicketPayFlag(kTicketUnselected);
  order.setTicketId(std::nullopt);
  if (const auto coupon = Cart::defaultManager()->coupon()) {
    order.setTicketPayFlag(kTicketSelected);
    order.setTicketId(coupon->ticketID());
  }
}

void CommodityOrderDetailsViewController::sendOrder(OrderSubmitDAO& dao) const {
  // Relies on the request having come from makeOrderDAO; the static_cast would not notice another
  // type.
  static_cast<PaymentCommodityDAO&>(dao).paymentCommOdityAction();
}

// --- live caps -------------------------------------------------------------------------------

void CommodityOrderDetailsViewController::initNotify() {
  // Only this form's own fields: another screen's field is never cut here.
  auto& center = NSNotificationCenter::defaultCenter();
  const auto& header = *hearView();
  for (const auto& field : {header.receivingPersonField(), header.phoneNumberField(),
                            header.dormitoryNumberField(), header.beizhuField()}) {
    // The form is registered through a weak reference, so the notification center does not keep it
    // alive. Calling initNotify a second time would register each field again.
    center.addObserver(
        weakSelf(), UITextFieldTextDidChangeNotification,
        platform::weakBind(this, &CommodityOrderDetailsViewController::textFieldDidChangeCommodity),
        field);
  }
}

void CommodityOrderDetailsViewController::textFieldDidChangeCommodity(const NSNotification& note) {
  // A notification whose object is missing or is no text field is ignored.
  auto* field = dynamic_cast<UITextField*>(note.object().get());
  if (!field) return;
  const auto& header = *hearView();
  // The remark cap is the starting value, so the remark field needs no branch of its own; the
  // other three fields replace it.
  std::size_t cap = kRemarkCap;
  if (field == header.receivingPersonField().get()) {
    cap = kReceiverCap;
  } else if (field == header.phoneNumberField().get()) {
    cap = kPhoneCap;
  } else if (field == header.dormitoryNumberField().get()) {
    cap = kRoomCap;
  }
  const auto mode = field->textInputMode();
  // While Chinese input is being composed, the marked text holds provisional letters that will
  // turn into characters. Cutting then would break the composition, so the cap waits for the next
  // change without marked text.
  if (mode && mode->primaryLanguage() == "zh-Hans" && field->markedTextRange()) return;
  // No value means the text fits, so it is neither rewritten nor followed by a message.
  auto cut = platform::text::cutToCap(field->text(), cap);
  if (!cut) return;
  field->setText(std::move(*cut));
  showMessag(kOverLimitText, nullptr, 1.0);
}
