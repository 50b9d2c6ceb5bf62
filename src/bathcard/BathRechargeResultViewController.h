// BathRechargeResultViewController: the pushed page "洗浴卡充值" on which a
// bath-card recharge order is paid from the wallet: "订单提交成功!", the
// order number, the amount and the balance (amounts red, two decimals,
// read exactly), and the payment panel with "立即支付" and the link
// "钱包余额不足?  点此充值".
//
// "立即支付" checks, in order: a trade number (else "没查到您的订单号，不能
// 支付哦"), an amount that is readable and above zero (else "订单金额有误，
// 请稍后再试"), the amount against the balance, exactly (a higher amount asks
// "钱包余额不足，是否进行充值"; "是" opens the wallet recharge screen), then
// whether a payment password is set: the sheet to set one ("setPayPwd",
// after which the checks run again by themselves and the sheet asks for
// the password) or the sheet to enter it, which pays through
// OnlinePayManager (wallet, type 2). While a payment runs "立即支付" is
// disabled. Only wallet notifications naming this order count: success
// shows "支付成功!" and "支付金额: …元", switches the pictures and removes
// the payment panel; a refusal shows its "errorMsg" under "系统提示" and the
// button is usable again. Each time the page comes back it asks for the
// balance again ("getYue"), so a top-up made meanwhile counts. Back returns
// to the hub. The result screen's dismissal notification is heard and
// changes nothing.
//
// Kept for the code-built layout the page does not use: the link
// "钱包支付优惠多多，了解详情戳我" with its picture "thumb_recharge", which
// opens the agreement, and a password fetch (GetPasswordDAO) that is never
// made or sent.
//
// Ownership: shared, owned by the navigation stack; it owns its views, its
// password sheet (made once) and its requests. Thread: main.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "net/TLBaseDAO.h"
#include "payments/DealCipherView.h"
#include "platform/ui/UIAlertView.h"

class GetPasswordDAO;
class NSNotification;
class RechargeResultModel;
class SetPasswordDao;
class UIButton;
class UIImageView;
class UILabel;
class WalletBalanceDao;

class BathRechargeResultViewController : public TLSubViewController,
                                         public DAODelegate,
                                         public DealCipherDelegate,
                                         public UIAlertViewDelegate {
 public:
  static constexpr const char* kTitle = "洗浴卡充值";
  static constexpr const char* kSubmittedText = "订单提交成功!";
  static constexpr const char* kPaidText = "支付成功!";
  static constexpr const char* kPayTitle = "立即支付";
  static constexpr const char* kRechargeLink = "钱包余额不足?  点此充值";
  static constexpr const char* kRechargeLinkPart = "点此充值";
  static constexpr const char* kNoTradeNoText = "没查到您的订单号，不能支付哦";
  static constexpr const char* kShortBalanceText = "钱包余额不足，是否进行充值";
  static constexpr const char* kNo = "否";
  static constexpr const char* kYes = "是";
  static constexpr const char* kSetFailedText = "抱歉，支付密码设置失败";
  static constexpr const char* kProtocolLinkText = "钱包支付优惠多多，了解详情戳我";
  static constexpr const char* kProtocolLinkImage = "thumb_recharge";

  ~BathRechargeResultViewController() override;

  const std::shared_ptr<RechargeResultModel>& model() const { return model_; }
  // Before the page is shown.
  void setModel(std::shared_ptr<RechargeResultModel> model) { model_ = std::move(model); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // "立即支付" and the recharge link.
  void clickPaymentAction();
  void clickRechargeAction();
  // The agreement link of the code-built layout ("#252525" on its picture);
  // a tap opens the agreement.
  std::shared_ptr<UIButton> makeProtocolLink(const CGRect& frame);
  void clickProtocolAction();
  // The pay-result screen went away: nothing to do here.
  void handlePayViewDissmissedNotifi(const NSNotification& note);

  void dismissDealCipherView(DealCipherView& sheet) override;
  void comfirmationCipherInDealCipherView(const std::string& digits, int type) override;
  void clickedButtonAtIndex(UIAlertView& alert, int buttonIndex) override;
  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

  bool isPaying() const { return paying_; }
  const std::shared_ptr<UILabel>& lab_stateText() const { return lab_stateText_; }
  const std::shared_ptr<UILabel>& lab_orderId() const { return lab_orderId_; }
  const std::shared_ptr<UILabel>& lab_money() const { return lab_money_; }
  const std::shared_ptr<UILabel>& lab_balance() const { return lab_balance_; }
  const std::shared_ptr<UILabel>& lab_recharge() const { return lab_recharge_; }
  const std::shared_ptr<UIImageView>& img_order() const { return img_order_; }
  const std::shared_ptr<UIImageView>& img_tip() const { return img_tip_; }
  const std::shared_ptr<UIImageView>& img_recharge() const { return img_recharge_; }
  const std::shared_ptr<UIImageView>& img_tip2() const { return img_tip2_; }
  const std::shared_ptr<UIView>& vi_pay_bac() const { return vi_pay_bac_; }
  const std::shared_ptr<UIButton>& payButton() const { return payButton_; }
  const std::shared_ptr<DealCipherView>& dealCipherView() const { return vi_dealCipher_; }
  // Never made: the page compares no fetched password.
  const std::shared_ptr<GetPasswordDAO>& getPasswordDao() const { return getPasswordDao_; }

 private:
  void setupUI();
  void initUI();
  void showBalance();
  // The checks of "立即支付"; after a password was set the balance question
  // is the order page's titled alert view.
  void payChecks(bool afterPasswordSet);
  void showSheet(const char* title, int type);
  void pay(const std::string& digits);
  void setPassword(const std::string& digits);
  void loadBalance();
  void setPaying(bool paying);
  bool isMine(const NSNotification& note) const;
  void walletPaySuccessNotifi(const NSNotification& note);
  void walletPayFailedNotifi(const NSNotification& note);

  std::shared_ptr<RechargeResultModel> model_;
  std::shared_ptr<UILabel> lab_stateText_, lab_orderId_, lab_money_, lab_balance_, lab_recharge_;
  std::shared_ptr<UIView> vi_upBac_, vi_payType_, vi_pay_bac_, vi_order_bac_;
  std::shared_ptr<UIImageView> img_order_, img_tip_, img_recharge_, img_tip2_;
  std::shared_ptr<UIButton> payButton_, rechargeLink_;
  std::shared_ptr<DealCipherView> vi_dealCipher_;
  std::shared_ptr<SetPasswordDao> setPasswordDao_;
  std::shared_ptr<WalletBalanceDao> balanceDao_;
  std::shared_ptr<GetPasswordDAO> getPasswordDao_;
  bool paying_ = false;
  bool appeared_ = false;
};
