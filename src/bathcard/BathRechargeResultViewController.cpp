/*
 * Shows a submitted bath-card order and takes its payment from the wallet. viewDidLoad builds the
 * views and subscribes to the wallet notifications, and viewWillAppear fills the texts from
 * model_, the state that display, checks and payment share. A tap on the pay button runs
 * payChecks, which ends in a message, a recharge question or a password sheet. The sheet reports
 * back to comfirmationCipherInDealCipherView, which either pays or sets a first password and then
 * has the checks run again. A payment's outcome comes back as a notification, not as a return
 * value, and paying_ blocks a second one until then.
 */
#include "bathcard/BathRechargeResultViewController.h"

#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/TLBrand.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "bathcard/BathCardViews.h"
#include "net/TLModel.h"
#include "payments/OnlinePayManager.h"
#include "payments/PayResultViewController.h"
#include "payments/PaymentText.h"
#include "payments/RechargeResultModel.h"
#include "payments/SetPasswordDao.h"
#include "payments/WalletBalanceDao.h"
#include "payments/WalletPaymentSteps.h"
#include "payments/WalletRecharge_ViewController.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "ui/TLViewControllerTLPrompt.h"
#include "ui/UIColorQorvCategory.h"

namespace {

constexpr const char* kOrderPicture = "bath_pay_order";
constexpr const char* kPaidPicture = "bath_pay_paid";
constexpr const char* kTipPicture = "bath_pay_tip";
constexpr const char* kPaidTipPicture = "bath_pay_tip_paid";

// Called on every appearance through initUI, which does no harm because it sets the same fixed
// values again.
void border(UIView& view) {
  view.layer()->setBorderWidth(1);
  view.layer()->setBorderColor(colorWithHex("#e5e5e5"));
}

std::shared_ptr<UILabel> addLabel(UIView& host, const CGRect& frame, CGFloat size) {
  auto label = UIView::make<UILabel>(frame);
  label->setFont(UIFont::systemFontOfSize(size));
  label->setTextColor(colorWithHex("#252525"));
  host.addSubview(label);
  return label;
}

// Pictures come in pairs on one frame, one visible and one hidden, so the paid state only has to
// swap the hidden flags and nothing is laid out again.
std::shared_ptr<UIImageView> addPicture(UIView& host, const CGRect& frame, const char* name,
                                        bool hidden) {
  auto picture = UIView::make<UIImageView>(frame);
  picture->setImage(UIImage::imageNamed(name));
  picture->setHidden(hidden);
  host.addSubview(picture);
  return picture;
}

}  // namespace

BathRechargeResultViewController::~BathRechargeResultViewController() = default;

void BathRechargeResultViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  // The rest of the class dereferences model_ without a null test, so a page opened without
  // setModel gets a model of its own here.
  if (!model_) model_ = RechargeResultModel::model();
  // The views must exist before the observers are added, since the handlers write straight to the
  // labels, pictures and button.
  setupUI();
  auto& center = NSNotificationCenter::defaultCenter();
  // The center gets only a weak reference and weakly bound handlers, so the subscription does not
  // keep a popped page alive.
  center.addObserver(
      weakSelf(), kTLWalletPaySuccessNotification,
      platform::weakBind(this, &BathRechargeResultViewController::walletPaySuccessNotifi));
  center.addObserver(
      weakSelf(), kTLWalletPayFailedNotification,
      platform::weakBind(this, &BathRechargeResultViewController::walletPayFailedNotifi));
  center.addObserver(
      weakSelf(), TL_MSG_PAYRESULT_DISSMIS_NOTIFICATION,
      platform::weakBind(this, &BathRechargeResultViewController::handlePayViewDissmissedNotifi));
}

void BathRechargeResultViewController::handlePayViewDissmissedNotifi(const NSNotification&) {}

// Only builds the button; the caller has to add it to a view. It needs sharedSelf for the target,
// so the page must already be held by a shared_ptr.
std::shared_ptr<UIButton> BathRechargeResultViewController::makeProtocolLink(const CGRect& frame) {
  auto link = UIButton::buttonWithType(UIButtonType::Custom);
  link->setFrame(frame);
  link->setTitle(kProtocolLinkText, UIControlState::Normal);
  link->setTitleColor(colorWithHex("#252525"), UIControlState::Normal);
  link->setImage(UIImage::imageNamed(kProtocolLinkImage), UIControlState::Normal);
  link->titleLabel()->setFont(UIFont::systemFontOfSize(13));
  link->addTarget(sharedSelf<BathRechargeResultViewController>(),
                  &BathRechargeResultViewController::clickProtocolAction,
                  UIControlEvents::TouchUpInside);
  return link;
}

void BathRechargeResultViewController::clickProtocolAction() {
  // The agreement screen is made by name, and the push is skipped when either it or the navigation
  // controller is null.
  auto agreement = talvenor::makeScreen(talvenor::screen::kProtocolViewController);
  if (auto navigation = navigationController(); navigation && agreement) {
    navigation->pushViewController(agreement, true);
  }
}

// Builds the fixed layout without order data. Later frames are computed from earlier ones, so the
// order of creation matters: moving a view up or down shifts what follows it.
void BathRechargeResultViewController::setupUI() {
  const CGFloat width = view()->bounds().size.width;
  auto self = sharedSelf<BathRechargeResultViewController>();
  view()->setBackgroundColor(colorWithHex("#f6f6f6"));

  vi_upBac_ = UIView::make<UIView>(CGRectMake(0, kTopStripHeight + 12, width, 176));
  vi_upBac_->setBackgroundColor(UIColor::whiteColor());
  view()->addSubview(vi_upBac_);
  vi_order_bac_ = UIView::make<UIView>(CGRectMake(0, 0, width, 110));
  vi_order_bac_->setBackgroundColor(UIColor::whiteColor());
  vi_upBac_->addSubview(vi_order_bac_);
  img_order_ = addPicture(*vi_order_bac_, CGRectMake(18, 22, 60, 60), kOrderPicture, false);
  img_recharge_ = addPicture(*vi_order_bac_, CGRectMake(18, 22, 60, 60), kPaidPicture, true);
  lab_stateText_ = addLabel(*vi_order_bac_, CGRectMake(94, 18, width - 104, 24), 18);
  lab_stateText_->setFont(UIFont::boldSystemFontOfSize(18));
  lab_orderId_ = addLabel(*vi_order_bac_, CGRectMake(94, 50, width - 104, 18), 14);
  lab_orderId_->setTextColor(colorWithHex("#686868"));
  lab_money_ = addLabel(*vi_order_bac_, CGRectMake(94, 76, width - 104, 20), 15);
  img_tip_ = addPicture(*vi_upBac_, CGRectMake(15, 116, width - 30, 48), kTipPicture, false);
  img_tip2_ = addPicture(*vi_upBac_, CGRectMake(15, 116, width - 30, 48), kPaidTipPicture, true);

  // The panel starts 14 points under the 176-point order card. Inside it the method row ends at
  // 50, the link runs from 66 to 90 and the pay button from 126 to 166, all within the panel's 200
  // points. One container lets a successful payment remove the lot in one call.
  vi_pay_bac_ = UIView::make<UIView>(CGRectMake(0, vi_upBac_->frame().maxY() + 14, width, 200));
  vi_pay_bac_->setBackgroundColor(UIColor::clearColor());
  view()->addSubview(vi_pay_bac_);
  vi_payType_ = UIView::make<UIView>(CGRectMake(0, 0, width, 50));
  vi_payType_->setBackgroundColor(UIColor::whiteColor());
  vi_pay_bac_->addSubview(vi_payType_);
  auto method = addLabel(*vi_payType_, CGRectMake(15, 0, 120, 50), 15);
  method->setText("钱包支付");
  lab_balance_ = addLabel(*vi_payType_, CGRectMake(width / 2, 0, width / 2 - 15, 50), 15);
  lab_balance_->setTextAlignment(NSTextAlignment::Right);

  rechargeLink_ = UIButton::buttonWithType(UIButtonType::Custom);
  rechargeLink_->setFrame(CGRectMake(0, vi_payType_->frame().maxY() + 16, width - 15, 24));
  lab_recharge_ = addLabel(*rechargeLink_, rechargeLink_->bounds(), 14);
  lab_recharge_->setTextAlignment(NSTextAlignment::Right);
  // The label covers the whole button, so it must not take touches itself, or the tap would not
  // reach rechargeLink_.
  lab_recharge_->setUserInteractionEnabled(false);
  rechargeLink_->setAccessibilityIdentifier("bathPay.recharge");
  rechargeLink_->addTarget(self, &BathRechargeResultViewController::clickRechargeAction,
                           UIControlEvents::TouchUpInside);
  vi_pay_bac_->addSubview(rechargeLink_);

  payButton_ =
      talvenor::makeBrandButton(CGRectMake(29, rechargeLink_->frame().maxY() + 36, width - 57, 40),
                                kPayTitle, UIColor::whiteColor(), 18);
  payButton_->setAccessibilityIdentifier("bathPay.pay");
  payButton_->addTarget(self, &BathRechargeResultViewController::clickPaymentAction,
                        UIControlEvents::TouchUpInside);
  vi_pay_bac_->addSubview(payButton_);
}

void BathRechargeResultViewController::viewWillAppear(bool animated) {
  TLSubViewController::viewWillAppear(animated);
  initUI();
  // The order's balance holds only until the page is left: a top-up made
  // meanwhile must count when the page comes back.
  if (std::exchange(appeared_, true)) loadBalance();
}

// Writes the model's values into the views that setupUI made, with missing values shown as empty
// text. An amount of 12.5, for example, reads 12.50 between its caption and the unit, and only the
// number is red.
void BathRechargeResultViewController::initUI() {
  bathcard::dressBathScreen(*this, kTitle);
  lab_stateText_->setText(kSubmittedText);
  lab_orderId_->setText(platform::text::format("订单编号: %@", model_->orderId().value_or("")));
  const std::string amount = payments::twoDecimals(model_->money().value_or(""));
  lab_money_->setAttributedText(
      payments::redFirstOccurrence(platform::text::format("金额: %@元", amount), amount,
                                   lab_money_->font(), colorWithHex("#252525")));
  showBalance();
  border(*vi_upBac_);
  border(*vi_payType_);
  auto link = payments::redFirstOccurrence(kRechargeLink, "", lab_recharge_->font(),
                                           colorWithHex("#686868"))
                  ->mutableCopy();
  // The orange is laid over a mutable copy, so the rest of the link keeps its gray.
  NSTextAttributes orange;
  orange.foregroundColor = colorWithHex("#ff9800");
  const std::string whole = kRechargeLink;
  // find counts bytes while attribute ranges count UTF-16 units, so the offset is converted. The
  // six Chinese characters, the question mark and two spaces before the part take 21 bytes in
  // UTF-8 but 9 units, which gives a range of 4 units from index 9.
  link->addAttributes(orange,
                      {platform::text::byteOffsetToUtf16Index(whole, whole.find(kRechargeLinkPart)),
                       platform::text::utf16Length(kRechargeLinkPart)});
  lab_recharge_->setAttributedText(link);
}

// Used both for the first fill and when a fresh balance arrives, so it reads the model each time
// and takes no argument.
void BathRechargeResultViewController::showBalance() {
  const std::string balance = model_->purse_remaining().value_or("");
  lab_balance_->setAttributedText(
      payments::redFirstOccurrence(platform::text::format("余额: %@元", balance), balance,
                                   lab_balance_->font(), colorWithHex("#252525")));
}

// The request object is made and configured once and then reused. Its address is also how
// didFinishDAO recognises the reply.
void BathRechargeResultViewController::loadBalance() {
  if (!balanceDao_) {
    balanceDao_ = std::make_shared<WalletBalanceDao>();
    balanceDao_->setDelegate(weakSelf<BathRechargeResultViewController>());
    balanceDao_->setPaySubmit(WalletBalanceDao::kMarketLocation);
  }
  balanceDao_->getWalletBalance();
}

void BathRechargeResultViewController::clickPaymentAction() {
  payChecks(false);
}

// Each failed check returns, so at most one message, question or sheet appears per call. Nothing
// is paid here: the last step only opens a sheet, and the payment starts from the sheet's report.
void BathRechargeResultViewController::payChecks(bool afterPasswordSet) {
  if (paying_) return;
  if (!model_->tradeNo() || model_->tradeNo()->empty()) {
    return ::showLoadedFailedView(*this, std::string(kNoTradeNoText));
  }
  if (!payments::payableYuan(model_->money())) {
    return ::showLoadedFailedView(*this, std::string(payments::kBadAmountText));
  }
  // The amount the form took, in both rounds: a recharge reply carries no
  // separate amount to pay.
  if (compareMoneyWithMyWallet(model_->money().value_or(""),
                               model_->purse_remaining().value_or("")) > 0) {
    if (afterPasswordSet) {
      // The answer to this alert arrives in clickedButtonAtIndex, while the controller below
      // carries its action in a handler.
      UIView::make<UIAlertView>(kShortBalanceText, "", weakSelf<BathRechargeResultViewController>(),
                                kNo, std::vector<std::string>{kYes})
          ->show();
      return;
    }
    auto alert = UIAlertController::alertControllerWithTitle(std::nullopt, kShortBalanceText,
                                                             UIAlertControllerStyle::Alert);
    alert->addAction(UIAlertAction::actionWithTitle(kNo, UIAlertActionStyle::Cancel, nullptr));
    alert->addAction(UIAlertAction::actionWithTitle(
        kYes, UIAlertActionStyle::Default,
        platform::weakBind(this, &BathRechargeResultViewController::clickRechargeAction)));
    presentViewController(alert, true);
    return;
  }
  // Any status other than kPasswordNotSet leads to the entry sheet.
  if (model_->passsword_status() == RechargeResultModel::kPasswordNotSet) {
    showSheet(DealCipherView::kSetPasswordTitle, DealCipherView::kSetPasswordType);
  } else {
    showSheet(DealCipherView::kEnterPasswordTitle, DealCipherView::kEnterPasswordType);
  }
}

void BathRechargeResultViewController::showSheet(const char* title, int type) {
  payments::showPasswordSheet(*view(), vi_dealCipher_, weakSelf<BathRechargeResultViewController>(),
                              title, type);
}

void BathRechargeResultViewController::dismissDealCipherView(DealCipherView& sheet) {
  sheet.removeFromSuperview();
}

// The type tells which sheet reported: the entry sheet's digits pay the order, the setting sheet's
// digits become the password. Any other type just closes the sheet.
void BathRechargeResultViewController::comfirmationCipherInDealCipherView(const std::string& digits,
                                                                          int type) {
  // One payment at a time: a sheet report while one runs counts for nothing.
  if (paying_) return;
  if (vi_dealCipher_) vi_dealCipher_->removeFromSuperview();
  if (type == DealCipherView::kEnterPasswordType) return pay(digits);
  if (type == DealCipherView::kSetPasswordType) setPassword(digits);
}

void BathRechargeResultViewController::pay(const std::string& digits) {
  // The digits travel inside the model, the only place payWithTradeNo gets them from, so they must
  // be stored before the call.
  model_->setPayPassword(digits);
  // Set before the call, so that a result posted while it is still running can clear the flag. Set
  // afterwards, it would leave the button disabled for good.
  setPaying(true);
  OnlinePayManager::sharedOnlinePayManager()->payWithTradeNo(
      model_, OnlinePayManager::PayType::Wallet,
      talvenor::screen::kBathRechargeResultViewController);
}

void BathRechargeResultViewController::setPassword(const std::string& digits) {
  payments::setFirstPassword(setPasswordDao_, weakSelf<BathRechargeResultViewController>(), digits);
}

// Keeps the flag and the button in step. The flag is still needed, because a sheet already open
// can report without the button.
void BathRechargeResultViewController::setPaying(bool paying) {
  paying_ = paying;
  payButton_->setEnabled(!paying);
}

// Wallet notifications go to every observer of the default center, so a page must ignore the
// results of other orders before it touches its own state.
bool BathRechargeResultViewController::isMine(const NSNotification& note) const {
  return payments::namesOrder(note, *model_);
}

void BathRechargeResultViewController::walletPaySuccessNotifi(const NSNotification& note) {
  if (!isMine(note)) return;
  setPaying(false);
  lab_stateText_->setText(kPaidText);
  img_order_->setHidden(true);
  img_recharge_->setHidden(false);
  const std::string amount = payments::twoDecimals(model_->money().value_or(""));
  lab_money_->setAttributedText(
      payments::redFirstOccurrence(platform::text::format("支付金额: %@元", amount), amount,
                                   lab_money_->font(), colorWithHex("#252525")));
  img_tip_->setHidden(true);
  img_tip2_->setHidden(false);
  // This takes the button and the recharge link off the screen together; the members still hold
  // them, so later calls on payButton_ stay valid.
  vi_pay_bac_->removeFromSuperview();
}

void BathRechargeResultViewController::walletPayFailedNotifi(const NSNotification& note) {
  if (!isMine(note)) return;
  setPaying(false);
  payments::showRefusal(note);
}

void BathRechargeResultViewController::clickedButtonAtIndex(UIAlertView&, int buttonIndex) {
  // Index 0 is the cancel button, so 1 is the first of the other titles, kYes.
  if (buttonIndex == 1) clickRechargeAction();
}

void BathRechargeResultViewController::clickRechargeAction() {
  auto screen = std::make_shared<WalletRecharge_ViewController>();
  if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

void BathRechargeResultViewController::didFinishDAO(TLBaseDAO& dao,
                                                    const nlohmann::json& userInfo) {
  if (&dao == setPasswordDao_.get()) {
    // The status is updated locally first, so that the repeated checks reach the entry sheet
    // instead of asking for a new password again.
    model_->setPasssword_status("1");
    return payChecks(true);
  }
  if (&dao == balanceDao_.get()) {
    // Stored in the model and not just shown, because payChecks compares the amount with this
    // value.
    model_->setPurse_remaining(WalletBalanceDao::balanceText(userInfo));
    showBalance();
  }
}

void BathRechargeResultViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  // A failed balance request ends here silently, and the last known balance stays on the page and
  // in the checks.
  if (&dao != setPasswordDao_.get()) return;
  // A refused password is not set: the status stays as it was.
  const auto message = TLModel::textForKey(userInfo, "errorMsg");
  ::showLoadedFailedView(*this,
                         message && !message->empty() ? *message : std::string(kSetFailedText));
}
