// WalletViewController: the pushed wallet page "我的钱包": the balance in
// large red figures, reloaded ("getYue" with "mine_yuE$value$") at every
// appearance, and the ways on to the top-up ("充值"), the bills ("账单")
// and, from the bar, the coupons ("优惠劵"), each pushed by class name.
// Logged out, its first appearance opens the login and loads the balance
// once the login has succeeded; nothing is asked without a user. A failed
// or refused load keeps the last balance text.
//
// Ownership: shared, owned by the navigation stack it is pushed onto; it
// owns its balance request, which it is the delegate of. Thread: main.
#pragma once

#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "net/TLBaseDAO.h"

class UIButton;
class UILabel;
class UIScrollView;
class WalletBalanceDao;

class WalletViewController : public TLSubViewController, public DAODelegate {
 public:
  static constexpr const char* kTitle = "我的钱包";
  static constexpr const char* kCouponsTitle = "优惠劵";
  static constexpr const char* kBalanceCaption = "账户余额";
  static constexpr const char* kRechargeTitle = "充值";
  static constexpr const char* kBillTitle = "账单";

  WalletViewController();
  ~WalletViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // The bar button, "充值" and "账单".
  void rightBarClick();
  void tapRechargeButtonAction();
  void tapBillButtonAction();

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

  const std::shared_ptr<UILabel>& moneyNumberLabel() const { return moneyNumberLabel_; }
  const std::shared_ptr<UIButton>& rechargeButton() const { return rechargeButton_; }
  const std::shared_ptr<UIButton>& billButton() const { return billButton_; }
  const std::shared_ptr<UIScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<WalletBalanceDao>& walletBanlanceDao() const { return walletBanlanceDao_; }

 private:
  void setupUI();
  void loadBalance();
  void push(const char* className);

  std::shared_ptr<UIScrollView> scrollView_;
  std::shared_ptr<UILabel> balanceLabel_;
  std::shared_ptr<UILabel> moneyNumberLabel_;
  std::shared_ptr<UIButton> rechargeButton_;
  std::shared_ptr<UIButton> billButton_;
  std::shared_ptr<WalletBalanceDao> walletBanlanceDao_;
  bool askedForLogin_ = false;
};
