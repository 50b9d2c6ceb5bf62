// RechargeResultViewController: the pushed page "在线支付" on which an order
// the server has created (goods, canteen, or one paid again from the order
// list) is paid from the wallet: the summary (a RechargeSuccessView for
// trade type "2", else an OrderDetailView), the wallet as the only method
// with the balance, the link to top up and "立即支付".
//
// "立即支付" checks, in order: a trade number (else the failure box), an
// amount to pay that is readable and above zero (else "订单金额有误，请稍后
// 再试"), the amount against the balance, exactly (a higher amount offers the recharge
// screen), then whether a payment password is set: the sheet to set one
// ("setPayPwd", after which the checks run again by themselves and the sheet
// asks for the password) or the sheet to enter it, which pays through
// OnlinePayManager. While a payment is under way the button is disabled and
// the sheet's reports are ignored. Only wallet notifications naming this
// order count: success replaces the form for good ("支付结果" and the result
// view for trade type "2", else a summary headed "支付成功"); a refusal or a
// lost exchange shows its "errorMsg" under "系统提示" and the form is usable
// again. Each time the page reappears it asks for the balance again
// ("getYue"), so a top-up made meanwhile counts.
//
// Not part of the flow: equalPayPassword() asks the server whether digits
// are the user's payment password ("getPayPwdAction" with their hash; the
// server judges, so no password or hash of one ever reaches the device),
// and addBtnRechargeCoupon() adds a link to the wallet's offers, which opens
// the user agreement. The page observes the result screen's dismissal and
// ignores it; the online notifications are not its concern.
//
// Openers set the order with setModel() or, from other subsystems, through
// TLOrderPaymentScreen. "商品订单" as uiName sends back to the shop lists.
//
// Ownership: shared, owned by the navigation stack; it owns its views, its
// password sheet (made once) and its requests. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "base/screens/TLOrderPaymentScreen.h"
#include "net/TLBaseDAO.h"
#include "payments/DealCipherView.h"
#include "platform/ui/UIAlertView.h"

class NSNotification;
class GetPasswordDAO;
class OnlinePayView;
class OrderDetailView;
class PayResultView;
class RechargeQueryDAO;
class RechargeResultModel;
class RechargeSuccessView;
class SetPasswordDao;
class UIButton;
class UILabel;
class UIScrollView;
class WalletBalanceDao;

class RechargeResultViewController : public TLSubViewController,
                                     public TLOrderPaymentScreen,
                                     public DAODelegate,
                                     public DealCipherDelegate,
                                     public UIAlertViewDelegate {
 public:
  static constexpr const char* kTitle = "在线支付";
  static constexpr const char* kResultTitle = "支付结果";
  static constexpr const char* kPayTitle = "立即支付";
  static constexpr const char* kNoTradeNoText = "没查到您的订单号，不能支付哦";
  static constexpr const char* kShortBalanceTitle = "钱包余额不足，是否进行充值";
  static constexpr const char* kNo = "否";
  static constexpr const char* kYes = "是";
  static constexpr const char* kPaidText = "支付成功";
  static constexpr const char* kFailedText = "支付失败";
  static constexpr const char* kSetFailedText = "抱歉，支付密码设置失败";
  static constexpr const char* kLinkFormat = "钱包余额不足？%@";
  static constexpr const char* kLinkOffer = "点此充值有优惠哦";
  static constexpr const char* kConfirmFailedText = "抱歉，支付密码确认失败";
  static constexpr const char* kCouponLinkTitle = "钱包支付优惠多多，了解详情戳我";
  static constexpr const char* kCouponLinkImage = "thumb_recharge";

  ~RechargeResultViewController() override;

  const std::shared_ptr<RechargeResultModel>& model() const { return model_; }
  // Before the page is shown; the page never replaces it.
  void setModel(std::shared_ptr<RechargeResultModel> model) { model_ = std::move(model); }
  void setOrderReply(const nlohmann::json& reply, const std::string& money,
                     const std::string& tradeType) override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // "立即支付".
  void payAction();
  // The balance link and "是": the recharge screen.
  void balanceStortageAction();
  // "查询".
  void requeryAction();

  // Asks the server whether `digits` are the payment password; the answer
  // is payPasswordConfirmed(). A refusal shows the server's words, a lost
  // or impossible question "抱歉，支付密码确认失败".
  void equalPayPassword(const std::string& digits);
  // Sends the question with the hash equalPayPassword() set.
  void loadPasswordDaoData();
  const std::optional<bool>& payPasswordConfirmed() const { return payPasswordConfirmed_; }
  // The link "钱包支付优惠多多，了解详情戳我" under the pay button.
  void addBtnRechargeCoupon();
  // The link: the user agreement.
  void realizeCouponAction();
  const std::shared_ptr<UIButton>& rechargeCouponBtn() const { return rechargeCouponBtn_; }

  // The online payments and the result screen's dismissal: nothing to do.
  void onlinePaySuccessNotifi(const NSNotification& note);
  void onlinePayCanceledNotifi(const NSNotification& note);
  void onlinePayFailedNotifi(const NSNotification& note);
  void handlePayViewDissmissedNotifi(const NSNotification& note);

  void dismissDealCipherView(DealCipherView& sheet) override;
  void comfirmationCipherInDealCipherView(const std::string& digits, int type) override;
  void clickedButtonAtIndex(UIAlertView& alert, int buttonIndex) override;
  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

  bool isPaying() const { return paying_; }
  const std::shared_ptr<UIScrollView>& container() const { return container_; }
  const std::shared_ptr<UIView>& summaryView() const { return summaryView_; }
  const std::shared_ptr<OnlinePayView>& payView() const { return payView_; }
  const std::shared_ptr<UIButton>& balanceLink() const { return balanceLink_; }
  const std::shared_ptr<UIButton>& payBtn() const { return payBtn_; }
  const std::shared_ptr<UIView>& resultContainer() const { return resultContainer_; }
  const std::shared_ptr<PayResultView>& payResultView() const { return payResultView_; }
  const std::shared_ptr<UIButton>& queryBtn() const { return queryBtn_; }
  const std::shared_ptr<DealCipherView>& dealCipherView() const { return dealCipherView_; }
  // The summary a success of a non-recharge order shows; none before.
  const std::shared_ptr<OrderDetailView>& paidSummary() const { return paidSummary_; }

 private:
  void setupUI();
  void showSheet(const char* title, int type);
  void loadOnlinePayManager(const std::string& digits);
  void setPasswordDaoData(const std::string& digits);
  void loadBallanceData();
  // Whether the notification reports this page's order.
  bool isMine(const NSNotification& note) const;
  void walletPaySuccessNotifi(const NSNotification& note);
  void walletPayFailedNotifi(const NSNotification& note);
  void addPaySuccessForRecharge();
  void addPaySuccessForShopOrder();
  void setPaying(bool paying);

  std::shared_ptr<RechargeResultModel> model_;
  std::shared_ptr<UIScrollView> container_;
  std::shared_ptr<UIView> summaryView_;
  std::shared_ptr<OnlinePayView> payView_;
  std::shared_ptr<UIButton> balanceLink_;
  std::shared_ptr<UIButton> payBtn_;
  std::shared_ptr<UIView> resultContainer_;
  std::shared_ptr<PayResultView> payResultView_;
  std::shared_ptr<UIButton> queryBtn_;
  std::shared_ptr<DealCipherView> dealCipherView_;
  std::shared_ptr<OrderDetailView> paidSummary_;
  std::shared_ptr<SetPasswordDao> setPasswordDao_;
  std::shared_ptr<RechargeQueryDAO> queryDao_;
  std::shared_ptr<WalletBalanceDao> balanceDao_;
  std::shared_ptr<GetPasswordDAO> getPasswordDao_;
  std::optional<bool> payPasswordConfirmed_;
  std::shared_ptr<UIButton> rechargeCouponBtn_;
  bool paying_ = false;
  bool appeared_ = false;
};
