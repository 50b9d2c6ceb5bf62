#include "payments/PayResultViewController.h"

#include <nlohmann/json.hpp>

#include "base/TLBrand.h"
#include "payments/PayResultView.h"
#include "payments/PaymentPageViews.h"
#include "payments/RechargeQueryDAO.h"
#include "payments/RechargeResultModel.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIColor.h"
#include "ui/TLViewControllerTLPrompt.h"

PayResultViewController::~PayResultViewController() = default;

void PayResultViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  setTitle(kTitle);
  if (realTopView()) realTopView()->setBackgroundColor(talvenor::brandYellow());
  payResultView_ =
      UIView::make<PayResultView>(CGRectMake(0, kResultTop, view()->bounds().size.width, 0));
  payResultView_->setBackgroundColor(UIColor::clearColor());
  view()->addSubview(payResultView_);
}

void PayResultViewController::viewWillAppear(bool animated) {
  TLSubViewController::viewWillAppear(animated);
  if (!model_) return;
  if (!queryDAO_) {
    queryDAO_ = std::make_shared<RechargeQueryDAO>();
    queryDAO_->setDelegate(weakSelf<PayResultViewController>());
  }
  queryDAO_->setOrderId(model_->orderId());
  queryDAO_->rechargeQuery();
}

void PayResultViewController::showMessage(const std::string& message) {
  model_->setMessage(message);
  payResultView_->setModel(model_);
}

void PayResultViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (&dao != queryDAO_.get() || !model_) return;
  showMessage(kPaidText);
  ::showLoadedSuccessView(*this, std::string(kPaidText));
}

void PayResultViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  if (&dao != queryDAO_.get() || !model_) return;
  // "Not paid yet" and a lost answer are not a failure: they say so.
  const auto failure = payments::readQueryFailure(userInfo);
  showMessage(failure.message);
  ::showLoadedFailedView(*this, failure.message);
}

void PayResultViewController::goBackByNavigationBar() {
  backButtonTap();
}

void PayResultViewController::backButtonTap() {
  const auto posted = [] {
    NSNotificationCenter::defaultCenter().postNotificationName(
        TL_MSG_PAYRESULT_DISSMIS_NOTIFICATION);
  };
  if (presentingViewController()) return dismissViewControllerAnimated(true, posted);
  // Pushed: it goes the way every screen goes back, and has gone as well.
  TLSubViewController::goBackByNavigationBar();
  posted();
}
