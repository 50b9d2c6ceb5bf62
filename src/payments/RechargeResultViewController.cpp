/*
 * Shows an order with its amounts and pays it from the wallet. setOrderReply() must fill model_
 * before the view loads, because setupUI() chooses the layout from it. A payment runs from
 * payAction() through the password sheet and comfirmationCipherInDealCipherView() to
 * loadOnlinePayManager(); its outcome comes back as a notification, which counts only if it names
 * this order. paying_ stays true from the hand-over until that notification. The requests for
 * balance, passwords and order state are made on first use and report to didFinishDAO() and
 * didFailDAO().
 */
#include "payments/RechargeResultViewController.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "base/TLBrand.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "net/TLModel.h"
#include "net/TLNetKeys.h"
#include "payments/GetPasswordDAO.h"
#include "payments/OnlinePayManager.h"
#include "payments/OnlinePayView.h"
#include "payments/OrderDetailView.h"
#include "payments/PayResultView.h"
#include "payments/PayResultViewController.h"
#include "payments/PaymentPageViews.h"
#include "payments/PaymentReply.h"
#include "payments/PaymentText.h"
#include "payments/RechargeQueryDAO.h"
#include "payments/RechargeResultModel.h"
#include "payments/RechargeSuccessView.h"
#include "payments/SetPasswordDao.h"
#include "payments/WalletBalanceDao.h"
#include "payments/WalletPaymentSteps.h"
#include "payments/WalletRecharge_ViewController.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScrollView.h"
#include "ui/TLViewControllerTLPrompt.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIViewTLCategory.h"

namespace {

constexpr CGFloat kSummaryHeight = 138;

// An absent trade type is unequal to "2", so an order without one is treated as a shop order, both
// in the summary and on the success page.
bool isRecharge(const RechargeResultModel& model) {
  return model.tradeType() == "2";
}

}  // namespace

RechargeResultViewController::~RechargeResultViewController() = default;

void RechargeResultViewController::setOrderReply(const nlohmann::json& reply,
                                                 const std::string& money,
                                                 const std::string& tradeType) {
  model_ = RechargeResultModel::modelWithDic(reply);
  // Set after the reply has been read, which fills money itself, so the caller's amount wins. The
  // checks in payAction() use reality_money and are not touched by this.
  model_->setMoney(money);
  model_->setTradeType(tradeType);
}

void RechargeResultViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  // Without an order reply an empty record stands in, so that the code below can use model_
  // without a null check; it has no trade number, and payAction() stops there.
  if (!model_) model_ = RechargeResultModel::model();
  setTitle(kTitle);
  if (realTopView()) realTopView()->setBackgroundColor(talvenor::brandYellow());
  setupUI();
  auto& center = NSNotificationCenter::defaultCenter();
  // Observed only after setupUI(): the wallet handlers use payBtn_, container_ and the result
  // views, which it creates.
  center.addObserver(
      weakSelf(), kTLWalletPaySuccessNotification,
      platform::weakBind(this, &RechargeResultViewController::walletPaySuccessNotifi));
  center.addObserver(
      weakSelf(), kTLWalletPayFailedNotification,
      platform::weakBind(this, &RechargeResultViewController::walletPayFailedNotifi));
  center.addObserver(
      weakSelf(), TL_MSG_PAYRESULT_DISSMIS_NOTIFICATION,
      platform::weakBind(this, &RechargeResultViewController::handlePayViewDissmissedNotifi));
}

// Stacks the page from top to bottom, each frame starting from the bottom of the one before. The
// summary takes 0 to 138, the wallet row starts at 158 and ends at 208, the link runs from 238 to
// 262, and the pay button starts at 307. Both summaries use kSummaryHeight, so the rest lies the
// same for either kind of order; changing one height moves everything below it.
void RechargeResultViewController::setupUI() {
  const CGFloat width = view()->bounds().size.width;
  auto self = sharedSelf<RechargeResultViewController>();
  container_ = payments::makePageContainer(*view());
  view()->addSubview(container_);

  if (isRecharge(*model_)) {
    // This summary gets its model in viewWillAppear(), not here; the order summary below takes its
    // amounts at once.
    auto summary = UIView::make<RechargeSuccessView>(CGRectMake(0, 0, width, kSummaryHeight));
    summary->setBackgroundColor(UIColor::whiteColor());
    summaryView_ = summary;
  } else {
    auto summary = OrderDetailView::viewFromNIB();
    summary->setFrame(CGRectMake(0, 0, width, kSummaryHeight));
    summary->showAmounts(*model_);
    summaryView_ = summary;
  }
  summaryView_->layer()->setBorderWidth(1);
  summaryView_->layer()->setBorderColor(
      UIColor::colorWithRed(234 / 255.0, 234 / 255.0, 234 / 255.0, 1));
  container_->addSubview(summaryView_);

  payView_ = UIView::make<OnlinePayView>(CGRectMake(0, bottom(*summaryView_) + 20, width, 50),
                                         OnlinePayView::kWalletMode);
  payView_->setWalletYue(model_->purse_remaining().value_or(""));
  container_->addSubview(payView_);

  // Built along with the payment page, because the recharge success and the order query use these
  // views without creating them.
  auto result = payments::makeResultContainer(*view(), container_->frame());
  resultContainer_ = result.view;
  payResultView_ = result.result;
  queryBtn_ = result.query;
  queryBtn_->addTarget(self, &RechargeResultViewController::requeryAction,
                       UIControlEvents::TouchUpInside);

  balanceLink_ = UIButton::buttonWithType(UIButtonType::Custom);
  balanceLink_->setFrame(CGRectMake(0, bottom(*payView_) + 30, width - 20, 24));
  balanceLink_->setBackgroundColor(UIColor::clearColor());
  auto linkLabel = UIView::make<UILabel>(balanceLink_->bounds());
  linkLabel->setTextAlignment(NSTextAlignment::Right);
  linkLabel->setBackgroundColor(UIColor::clearColor());
  const auto font = UIFont::systemFontOfSize(15);
  auto link = payments::redFirstOccurrence(platform::text::format(kLinkFormat, kLinkOffer), "",
                                           font, colorWithHex("#252525"))
                  ->mutableCopy();
  NSTextAttributes orange;
  orange.foregroundColor = UIColor::colorWithRed(252 / 255.0, 153 / 255.0, 48 / 255.0, 1);
  // find() counts UTF-8 bytes while the attribute range counts UTF-16 units, so the offset is
  // converted. Behind two Chinese characters, for instance, the byte offset is 6 but the UTF-16
  // index is 2. The format has to contain kLinkOffer, or find() has no position to give.
  const std::string whole = link->string();
  link->addAttributes(orange,
                      {platform::text::byteOffsetToUtf16Index(whole, whole.find(kLinkOffer)),
                       platform::text::utf16Length(kLinkOffer)});
  linkLabel->setAttributedText(link);
  // The label covers the whole button; with interaction off, a tap passes through it to
  // balanceLink_.
  linkLabel->setUserInteractionEnabled(false);
  balanceLink_->addSubview(linkLabel);
  balanceLink_->setAccessibilityIdentifier("orderPay.recharge");
  balanceLink_->addTarget(self, &RechargeResultViewController::balanceStortageAction,
                          UIControlEvents::TouchUpInside);
  container_->addSubview(balanceLink_);

  payBtn_ = payments::makePayButton(*view(), bottom(*balanceLink_) + 45, kPayTitle);
  payBtn_->setAccessibilityIdentifier("orderPay.pay");
  payBtn_->addTarget(self, &RechargeResultViewController::payAction,
                     UIControlEvents::TouchUpInside);
  container_->addSubview(payBtn_);
}

void RechargeResultViewController::viewWillAppear(bool animated) {
  TLSubViewController::viewWillAppear(animated);
  // The cast gives null for a shop order, whose summary already has its amounts from setupUI().
  if (auto summary = std::dynamic_pointer_cast<RechargeSuccessView>(summaryView_)) {
    summary->setModel(model_);
  }
  // The order reply's balance holds only until the page is left: a top-up
  // made meanwhile must count when the page comes back.
  if (std::exchange(appeared_, true)) loadBallanceData();
}

// The answer arrives in didFinishDAO(). didFailDAO() has no branch for this request, so after a
// failure the last known balance stays, both on the page and for the comparison in payAction().
void RechargeResultViewController::loadBallanceData() {
  if (!balanceDao_) {
    balanceDao_ = std::make_shared<WalletBalanceDao>();
    balanceDao_->setDelegate(weakSelf<RechargeResultViewController>());
    balanceDao_->setPaySubmit(WalletBalanceDao::kMarketLocation);
  }
  balanceDao_->getWalletBalance();
}

// Checks in order: no payment under way, a trade number, a payable amount, enough in the wallet;
// only then does a password sheet open. It is called by the button and again by didFinishDAO()
// after a first password was set, so it must hold up when run twice for one payment.
void RechargeResultViewController::payAction() {
  if (paying_) return;
  if (!model_->tradeNo() || model_->tradeNo()->empty()) {
    return ::showLoadedFailedView(*this, std::string(kNoTradeNoText));
  }
  // What the page shows as the amount to pay is what the password would
  // pay: never for an amount the server cannot mean.
  if (!payments::payableYuan(model_->reality_money())) {
    return ::showLoadedFailedView(*this, std::string(payments::kBadAmountText));
  }
  // Only an amount above the balance stops here: 19.99 to pay with 19.99 in the wallet goes on,
  // with 19.98 it brings up the alert. The answer to the alert arrives in clickedButtonAtIndex(),
  // and the payment is not resumed by itself; the user presses pay again.
  if (compareMoneyWithMyWallet(model_->reality_money().value_or(""),
                               model_->purse_remaining().value_or("")) > 0) {
    UIView::make<UIAlertView>(kShortBalanceTitle, "", weakSelf<RechargeResultViewController>(), kNo,
                              std::vector<std::string>{kYes})
        ->show();
    return;
  }
  if (model_->passsword_status() == RechargeResultModel::kPasswordNotSet) {
    showSheet(DealCipherView::kSetPasswordTitle, DealCipherView::kSetPasswordType);
  } else {
    showSheet(DealCipherView::kEnterPasswordTitle, DealCipherView::kEnterPasswordType);
  }
}

void RechargeResultViewController::showSheet(const char* title, int type) {
  payments::showPasswordSheet(*view(), dealCipherView_, weakSelf<RechargeResultViewController>(),
                              title, type);
}

void RechargeResultViewController::dismissDealCipherView(DealCipherView& sheet) {
  sheet.removeFromSuperview();
}

void RechargeResultViewController::comfirmationCipherInDealCipherView(const std::string& digits,
                                                                      int type) {
  // One payment at a time: a sheet report while one is under way counts
  // for nothing.
  if (paying_) return;
  // The sheet goes away before either branch, since setting a first password leads back to
  // payAction(), which opens the next sheet. A type that is neither of the two ends here without
  // effect.
  if (dealCipherView_) dealCipherView_->removeFromSuperview();
  if (type == DealCipherView::kEnterPasswordType) return loadOnlinePayManager(digits);
  if (type == DealCipherView::kSetPasswordType) setPasswordDaoData(digits);
}

void RechargeResultViewController::loadOnlinePayManager(const std::string& digits) {
  // The digits travel inside the shared model, so they must be in place before the manager is
  // called with it.
  model_->setPayPassword(digits);
  // Set before the call: if the outcome were posted while the call still ran, setting it
  // afterwards would leave the page locked.
  setPaying(true);
  OnlinePayManager::sharedOnlinePayManager()->payWithTradeNo(
      model_, payView_->payMethod(), talvenor::screen::kRechargeResultViewController);
}

void RechargeResultViewController::setPasswordDaoData(const std::string& digits) {
  payments::setFirstPassword(setPasswordDao_, weakSelf<RechargeResultViewController>(), digits);
}

// Keeps the flag and the button in step. The flag is needed besides the disabled button, because
// the password sheet and the reply to a first password reach the payment code without a tap on it.
void RechargeResultViewController::setPaying(bool paying) {
  paying_ = paying;
  payBtn_->setEnabled(!paying);
}

// The default notification centre delivers a wallet outcome to every page observing it, so one for
// another order must not unlock this page or show it as paid.
bool RechargeResultViewController::isMine(const NSNotification& note) const {
  return payments::namesOrder(note, *model_);
}

void RechargeResultViewController::walletPaySuccessNotifi(const NSNotification& note) {
  if (!isMine(note)) return;
  setPaying(false);
  if (isRecharge(*model_)) return addPaySuccessForRecharge();
  addPaySuccessForShopOrder();
}

// Taking out container_ removes the pay button with it, so the paid order cannot be paid again
// from this page.
void RechargeResultViewController::addPaySuccessForRecharge() {
  container_->removeFromSuperview();
  // A repeated success notification finds the container in place and does not add it again.
  if (!resultContainer_->superview()) view()->addSubview(resultContainer_);
  setTitle(kResultTitle);
  // Message and show flag are written before the model is handed on, so a view that reads it at
  // once finds them.
  model_->setMessage(kPaidText);
  model_->setShow(true);
  payResultView_->setModel(model_);
}

void RechargeResultViewController::addPaySuccessForShopOrder() {
  container_->removeFromSuperview();
  // A repeated success replaces the earlier summary instead of laying a second one over it.
  if (paidSummary_) paidSummary_->removeFromSuperview();
  paidSummary_ = OrderDetailView::viewFromNIB();
  paidSummary_->setBackgroundColor(UIColor::clearColor());
  paidSummary_->setCenter({view()->bounds().size.width / 2, view()->center().y - 100});
  paidSummary_->orderInfo()->setText(kPaidText);
  paidSummary_->showAmounts(*model_);
  view()->addSubview(paidSummary_);
}

// The page stays as it was and only the button is freed; another try goes through payAction() and
// asks for the password anew.
void RechargeResultViewController::walletPayFailedNotifi(const NSNotification& note) {
  if (!isMine(note)) return;
  setPaying(false);
  payments::showRefusal(note);
}

void RechargeResultViewController::clickedButtonAtIndex(UIAlertView&, int buttonIndex) {
  // Button 0 is the cancel title kNo, button 1 is kYes, the only one that opens the top-up screen.
  if (buttonIndex == 1) balanceStortageAction();
}

void RechargeResultViewController::balanceStortageAction() {
  auto screen = std::make_shared<WalletRecharge_ViewController>();
  if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

void RechargeResultViewController::requeryAction() {
  if (!queryDao_) {
    queryDao_ = std::make_shared<RechargeQueryDAO>();
    queryDao_->setDelegate(weakSelf<RechargeResultViewController>());
  }
  // The order id is copied for each query, so it is the one model_ holds now, even though the
  // request object is reused.
  queryDao_->setOrderId(model_->orderId());
  queryDao_->setRequestType(0);
  queryDao_->rechargeQuery();
}

// Asks the server to confirm a password, sent as the upper-case hex text of its MD5.
// payPasswordConfirmed_ holds the answer: none while the question is open, true or false once the
// server has judged, none again when the request fails.
void RechargeResultViewController::equalPayPassword(const std::string& digits) {
  if (!getPasswordDao_) {
    getPasswordDao_ = std::make_shared<GetPasswordDAO>();
    getPasswordDao_->setDelegate(weakSelf<RechargeResultViewController>());
  }
  // Cleared first, so that the answer to an earlier password is not taken for this one.
  payPasswordConfirmed_.reset();
  std::string hash = platform::crypto::md5HexUpper(digits);
  getPasswordDao_->setPayPassword(hash);
  platform::crypto::wipe(hash);
  loadPasswordDaoData();
  // The hash has gone into the request; nothing of the password stays.
  getPasswordDao_->setPayPassword(std::nullopt);
}

void RechargeResultViewController::loadPasswordDaoData() {
  if (!getPasswordDao_) {
    getPasswordDao_ = std::make_shared<GetPasswordDAO>();
    getPasswordDao_->setDelegate(weakSelf<RechargeResultViewController>());
  }
  // When no user name is remembered, the request is made with an empty one.
  getPasswordDao_->getPassword(
      NSUserDefaults::standardUserDefaults().stringForKey(kRememberedUserNameKey).value_or(""));
}

void RechargeResultViewController::addBtnRechargeCoupon() {
  // Keeps a second call from adding another button. The frame is measured from payBtn_, so
  // setupUI() must have run before.
  if (rechargeCouponBtn_) return;
  const CGFloat width = view()->bounds().size.width;
  rechargeCouponBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
  rechargeCouponBtn_->setFrame(CGRectMake(29, bottom(*payBtn_) + 20, width - 57, 24));
  rechargeCouponBtn_->setBackgroundColor(UIColor::clearColor());
  rechargeCouponBtn_->setImage(UIImage::imageNamed(kCouponLinkImage), UIControlState::Normal);
  rechargeCouponBtn_->setTitle(kCouponLinkTitle, UIControlState::Normal);
  rechargeCouponBtn_->setTitleColor(colorWithHex("#252525"), UIControlState::Normal);
  rechargeCouponBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(14));
  rechargeCouponBtn_->addTarget(sharedSelf<RechargeResultViewController>(),
                                &RechargeResultViewController::realizeCouponAction,
                                UIControlEvents::TouchUpInside);
  container_->addSubview(rechargeCouponBtn_);
}

void RechargeResultViewController::realizeCouponAction() {
  auto screen = talvenor::makeScreen(talvenor::screen::kProtocolViewController);
  auto navigation = navigationController();
  if (screen && navigation) navigation->pushViewController(screen, true);
}

void RechargeResultViewController::onlinePaySuccessNotifi(const NSNotification&) {}
void RechargeResultViewController::onlinePayCanceledNotifi(const NSNotification&) {}
void RechargeResultViewController::onlinePayFailedNotifi(const NSNotification&) {}
void RechargeResultViewController::handlePayViewDissmissedNotifi(const NSNotification&) {}

// Requests are told apart by address. One that was not made yet is a null pointer and matches
// nothing, so the order in which they are first used does not matter.
void RechargeResultViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  if (&dao == getPasswordDao_.get()) {
    // The server's judgement: the hash was the user's, or it says why not.
    payPasswordConfirmed_ = payments::isAccepted(userInfo);
    if (*payPasswordConfirmed_) return;
    const auto said = TLModel::textForKey(userInfo, "errorMsg");
    return ::showLoadedFailedView(*this,
                                  said && !said->empty() ? *said : std::string(kConfirmFailedText));
  }
  if (&dao == setPasswordDao_.get()) {
    // With the status moved from "0" to "1", payAction() now takes its other branch and asks for
    // the password just set. Without this line it would open the sheet for setting one again.
    model_->setPasssword_status("1");
    return payAction();
  }
  if (&dao == balanceDao_.get()) {
    // Written to the model as well as the view, because payAction() compares the amount with the
    // model's balance, not with the text on the page.
    model_->setPurse_remaining(WalletBalanceDao::balanceText(userInfo));
    payView_->setWalletYue(model_->purse_remaining().value_or(""));
    return;
  }
  if (&dao == queryDao_.get()) {
    payments::showQueryResult(*payResultView_, *queryBtn_, model_, kPaidText, false);
  }
}

// The server's own words are shown for a refused first password when there are any; an absent or
// empty "errorMsg" gives way to the fixed text.
void RechargeResultViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  const auto message = TLModel::textForKey(userInfo, "errorMsg");
  const bool said = message && !message->empty();
  if (&dao == getPasswordDao_.get()) {
    // None rather than false: a failed request says nothing about whether the password was right.
    payPasswordConfirmed_.reset();
    return ::showLoadedFailedView(*this, std::string(kConfirmFailedText));
  }
  if (&dao == setPasswordDao_.get()) {
    // A refused password is not set: the status stays "0".
    return ::showLoadedFailedView(*this, said ? *message : std::string(kSetFailedText));
  }
  if (&dao == queryDao_.get()) {
    // A failed query also covers an order not paid yet, so the failure itself decides whether the
    // user may ask again; a finished query passes false for that.
    const auto failure = payments::readQueryFailure(userInfo);
    payments::showQueryResult(*payResultView_, *queryBtn_, model_, failure.message,
                              failure.askAgain);
  }
}
