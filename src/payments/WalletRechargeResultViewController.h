// WalletRechargeResultViewController: the pushed page "在线支付" that pays a
// wallet top-up online: the submitted order (RechargeSuccessView), the two
// online methods (OnlinePayView: the outside payment service, preselected,
// or the bank-card plugin) and "去支付". An amount that is unreadable or not
// above zero is refused ("订单金额有误，请稍后再试") and nothing starts.
// Paying hands the order to OnlinePayManager, takes the form away for good
// and titles the page "支付结果"; the outcome comes as one of the three
// online notifications, and only one that names this class and this order
// counts. A cancel or a failure shows at once ("支付取消", "支付失败") in a
// PayResultView. "Paid" is only the client's word (or a return address's,
// which anyone can open), so the page asks the server
// ("queryWalletRecharge") and shows "支付成功" only on its yes; "not paid
// yet" (201) or a lost answer shows with the query button "查询" to ask
// again, any other refusal as the failure it is. A later result replaces
// the message. A payment that cannot start (no payment service configured)
// ends in "支付失败", never an empty page. Back follows the base screen's
// payment rule: to the order page or the wallet page, whichever lies lowest.
//
// Ownership: shared, owned by the navigation stack; it owns its views and
// its query request. Thread: main.
#pragma once

#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "net/TLBaseDAO.h"

class NSNotification;
class OnlinePayView;
class PayResultView;
class RechargeQueryDAO;
class RechargeResultModel;
class RechargeSuccessView;
class UIButton;
class UIScrollView;

class WalletRechargeResultViewController : public TLSubViewController, public DAODelegate {
 public:
  static constexpr const char* kTitle = "在线支付";
  static constexpr const char* kResultTitle = "支付结果";
  static constexpr const char* kPayTitle = "去支付";
  static constexpr const char* kQueryTitle = "查询";
  static constexpr const char* kNoTradeNoText = "没查到您的订单号，不能支付哦";
  static constexpr const char* kPaidText = "支付成功";
  static constexpr const char* kCancelledText = "支付取消";
  static constexpr const char* kFailedText = "支付失败";

  ~WalletRechargeResultViewController() override;

  const std::shared_ptr<RechargeResultModel>& rechargeResultModel() const { return model_; }
  void setRechargeResultModel(std::shared_ptr<RechargeResultModel> model) {
    model_ = std::move(model);
  }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // "去支付".
  void payAction();
  // "查询".
  void requeryAction();
  // The result screen's dismissal: nothing to do.
  void handlePayViewDissmissedNotifi(const NSNotification& note);

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

  const std::shared_ptr<UIScrollView>& container() const { return container_; }
  const std::shared_ptr<RechargeSuccessView>& summaryView() const { return summaryView_; }
  const std::shared_ptr<OnlinePayView>& payView() const { return payView_; }
  const std::shared_ptr<UIButton>& payBtn() const { return payBtn_; }
  const std::shared_ptr<UIView>& resultContainer() const { return resultContainer_; }
  const std::shared_ptr<PayResultView>& payResultView() const { return payResultView_; }
  const std::shared_ptr<UIButton>& queryBtn() const { return queryBtn_; }

 private:
  void setupUI();
  void onlinePayResult(const NSNotification& note, const char* message);
  void showResult(const std::string& message, bool askAgain);

  std::shared_ptr<RechargeResultModel> model_;
  std::shared_ptr<UIScrollView> container_;
  std::shared_ptr<RechargeSuccessView> summaryView_;
  std::shared_ptr<OnlinePayView> payView_;
  std::shared_ptr<UIButton> payBtn_;
  std::shared_ptr<UIView> resultContainer_;
  std::shared_ptr<PayResultView> payResultView_;
  std::shared_ptr<UIButton> queryBtn_;
  std::shared_ptr<RechargeQueryDAO> queryDao_;
};
