/*
 * Takes one order through online payment and shows how it ended. payAction() checks the order,
 * removes the form and hands over to the shared payment manager; the outcome returns later as a
 * notification, not as a return value. onlinePayResult() filters those notifications and either
 * shows a cancel or failure directly or starts a server query, whose answer arrives in
 * didFinishDAO() or didFailDAO(). Every outcome ends in showResult(), which puts up the result
 * view when first needed. The order in model_ ties the steps together, so it must be set before
 * the page is used.
 */
#include "payments/WalletRechargeResultViewController.h"

#include <nlohmann/json.hpp>

#include "base/TLBrand.h"
#include "base/TLScreenNames.h"
#include "net/TLModel.h"
#include "payments/OnlinePayManager.h"
#include "payments/OnlinePayView.h"
#include "payments/PayResultView.h"
#include "payments/PayResultViewController.h"
#include "payments/PaymentPageViews.h"
#include "payments/PaymentText.h"
#include "payments/RechargeQueryDAO.h"
#include "payments/RechargeResultModel.h"
#include "payments/RechargeSuccessView.h"
#include "platform/foundation/JSONValue.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIScrollView.h"
#include "ui/TLViewControllerTLPrompt.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIViewTLCategory.h"

WalletRechargeResultViewController::~WalletRechargeResultViewController() = default;

void WalletRechargeResultViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  setTitle(kTitle);
  if (realTopView()) realTopView()->setBackgroundColor(talvenor::brandYellow());
  // The views must exist before the observers below are added, because a matching notification
  // writes straight into the result view.
  setupUI();
  auto& center = NSNotificationCenter::defaultCenter();
  const struct {
    const char* name;
    const char* message;
  } results[] = {{kTLOnlinePaySuccessNotification, kPaidText},
                 {kTLOnlinePayCancelNotification, kCancelledText},
                 {kTLOnlinePayFailedNotification, kFailedText}};
  for (const auto& r : results) {
    // The lambda copies the message pointer, not the row. The pointer refers to a static text of
    // the class, so it stays valid after the local table is gone.
    center.addObserver(weakSelf(), r.name, [this, message = r.message](const NSNotification& note) {
      onlinePayResult(note, message);
    });
  }
  center.addObserver(
      weakSelf(), TL_MSG_PAYRESULT_DISSMIS_NOTIFICATION,
      platform::weakBind(this, &WalletRechargeResultViewController::handlePayViewDissmissedNotifi));
}

void WalletRechargeResultViewController::handlePayViewDissmissedNotifi(const NSNotification&) {}

void WalletRechargeResultViewController::setupUI() {
  const CGFloat width = view()->bounds().size.width;
  container_ = payments::makePageContainer(*view());
  view()->addSubview(container_);

  summaryView_ = UIView::make<RechargeSuccessView>(CGRectMake(0, 20, width, 118));
  summaryView_->setBackgroundColor(UIColor::whiteColor());
  container_->addSubview(summaryView_);

  // The payment view starts 5 below the summary, which ends at 20 + 118 = 138, so its top is at
  // 143 inside the container.
  payView_ = UIView::make<OnlinePayView>(CGRectMake(0, bottom(*summaryView_) + 5, width, 100),
                                         OnlinePayView::kOnlineMode);
  container_->addSubview(payView_);

  payBtn_ = payments::makePayButton(*view(), bottom(*payView_) + 50, kPayTitle);
  payBtn_->setAccessibilityIdentifier("topUp.pay");
  payBtn_->addTarget(sharedSelf<WalletRechargeResultViewController>(),
                     &WalletRechargeResultViewController::payAction,
                     UIControlEvents::TouchUpInside);
  container_->addSubview(payBtn_);

  // The result view is built now but not attached. It takes the form's frame, so it later appears
  // in the same place, and its parts can be filled before it is on screen.
  auto result = payments::makeResultContainer(*view(), container_->frame());
  resultContainer_ = result.view;
  payResultView_ = result.result;
  queryBtn_ = result.query;
  queryBtn_->addTarget(sharedSelf<WalletRechargeResultViewController>(),
                       &WalletRechargeResultViewController::requeryAction,
                       UIControlEvents::TouchUpInside);
}

void WalletRechargeResultViewController::viewWillAppear(bool animated) {
  TLSubViewController::viewWillAppear(animated);
  // The order is handed to the summary here and not in setupUI(), so one set after the view was
  // loaded still shows, and each new appearance refreshes it.
  summaryView_->setModel(model_);
}

void WalletRechargeResultViewController::payAction() {
  // Both checks come before anything on the page changes, so a refused order leaves the form in
  // place and the user can press the button again.
  if (!model_ || !model_->tradeNo() || model_->tradeNo()->empty()) {
    return ::showLoadedFailedView(*this, std::string(kNoTradeNoText));
  }
  if (!payments::payableYuan(model_->money())) {
    return ::showLoadedFailedView(*this, std::string(payments::kBadAmountText));
  }
  // The form goes first: a result may come back before the call returns.
  if (container_->superview()) container_->removeFromSuperview();
  // From here on the page is a result page: nothing in this class attaches the form again, so any
  // new way out of payAction() that starts no payment belongs above this point.
  setTitle(kResultTitle);
  // The screen name passed here is the one onlinePayResult() looks for in the notification. The
  // two must stay the same, or this page would ignore its own results.
  OnlinePayManager::sharedOnlinePayManager()->payWithTradeNo(
      model_, payView_->payMethod(), talvenor::screen::kWalletRechargeResultViewController);
}

// The message also tells which outcome it is. kPaidText, compared by its characters and not by its
// address, leads to the server query; the other two texts are shown as they are.
void WalletRechargeResultViewController::onlinePayResult(const NSNotification& note,
                                                         const char* message) {
  // Only this class's payment of this order: another page's, or an earlier
  // top-up's late answer, leaves the page as it is.
  const nlohmann::json* object = NSDictionary::valueOf(note.object());
  const auto caller =
      object ? TLModel::textForKey(*object, OnlinePayManager::kSuperControllerKey) : std::nullopt;
  // A notification without an object, or without the caller's name in it, gives an empty optional
  // here, which differs from the name and is dropped too.
  if (caller != talvenor::screen::kWalletRechargeResultViewController) return;
  const auto order = TLModel::descriptionForKey(note.userInfo(), OnlinePayManager::kOrderIdKey);
  // Ids are compared as text, with a missing one counted as empty: a note for order "12" is
  // dropped while the page holds "13".
  if (!model_ || order.value_or("") != model_->orderId().value_or("")) return;
  // "Paid" from the payment client, the plugin or a return address is only
  // their word, and any program can open that address: the top-up is paid
  // when the server says so.
  if (message == std::string_view(kPaidText)) return requeryAction();
  showResult(message, false);
}

void WalletRechargeResultViewController::showResult(const std::string& message, bool askAgain) {
  // Attached only once: later results find the view in place and just change its contents.
  if (!resultContainer_->superview()) view()->addSubview(resultContainer_);
  payments::showQueryResult(*payResultView_, *queryBtn_, model_, message, askAgain);
}

void WalletRechargeResultViewController::requeryAction() {
  // One query object serves every attempt. The callbacks compare addresses with it, so an answer
  // is recognised whichever attempt asked for it.
  if (!queryDao_) {
    queryDao_ = std::make_shared<RechargeQueryDAO>();
    queryDao_->setDelegate(weakSelf<WalletRechargeResultViewController>());
  }
  // Set again before each query, since the page's order can be replaced through its setter after
  // the query object was made.
  queryDao_->setOrderId(model_ ? model_->orderId() : std::nullopt);
  queryDao_->setRequestType(0);
  queryDao_->walletRechargeRechargeQuery();
}

void WalletRechargeResultViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  // An answer from any other request is ignored, and so is one that arrives when the page holds no
  // order to show.
  if (&dao != queryDao_.get() || !model_) return;
  showResult(kPaidText, false);
}

void WalletRechargeResultViewController::didFailDAO(TLBaseDAO& dao,
                                                    const nlohmann::json& userInfo) {
  if (&dao != queryDao_.get() || !model_) return;
  // The failure is read into a text and a flag; the flag decides whether showResult() offers
  // another query, which leads back to requeryAction().
  const auto failure = payments::readQueryFailure(userInfo);
  showResult(failure.message, failure.askAgain);
}
