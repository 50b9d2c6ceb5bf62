// WalletRecharge_ViewController: the pushed screen "钱包充值" on which the
// user tops up the wallet: nine amount tiles ("30" … "1000" yuan, "30"
// chosen at start), the server's recharge explanation and "提交". "提交"
// needs a login: logged out, it opens the login and submits once the login
// has succeeded, so no order goes out without a user. It sends
// "checkWalletRecharge" for the chosen amount with the user's school,
// student number and name, and pushes the top-up page with the order
// (its money the chosen amount text, trade type "2"). A refusal shows the
// server's "errorMsg", else "充值提交失败".
//
// Nothing is fetched again when the screen reappears; the chosen tile stays.
//
// Ownership: shared, owned by the navigation stack it is pushed onto; it
// owns its requests, which it is the delegate of. Thread: main.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "net/TLBaseDAO.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UICollectionViewFlowLayout.h"

class MoneyModel;
class RechargeInfoDAO;
class RechargeInfoView;
class RechargeModel;
class UIButton;
class UITextField;
class WalletRechargeDAO;

class WalletRecharge_ViewController : public TLSubViewController,
                                      public DAODelegate,
                                      public UICollectionViewDataSource,
                                      public UICollectionViewDelegate {
 public:
  static constexpr const char* kTitle = "钱包充值";
  static constexpr const char* kSubmitTitle = "提交";
  static constexpr const char* kFailedText = "充值提交失败";
  static constexpr const char* kExplanationTitle = "充值说明";
  static constexpr const char* kTextConfigLocation = "mine_textConfig$value$";
  static constexpr const char* kFirstChoice = "30";

  WalletRecharge_ViewController();
  ~WalletRecharge_ViewController() override;

  void viewDidLoad() override;

  // "提交".
  void checkPayButtonAction();

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

  int numberOfItemsInSection(UICollectionView& view, int section) override;
  std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(
      UICollectionView& view, const NSIndexPath& indexPath) override;
  void didSelectItemAtIndexPath(UICollectionView& view, const NSIndexPath& indexPath) override;

  const std::vector<std::shared_ptr<MoneyModel>>& moneyModelArray() const {
    return moneyModelArray_;
  }
  const std::shared_ptr<RechargeModel>& rechargeModel() const { return model_; }
  const std::shared_ptr<UICollectionView>& collectionView() const { return collectionView_; }
  const std::shared_ptr<RechargeInfoView>& rechargeExplainView() const {
    return rechargeExplainView_;
  }
  const std::shared_ptr<UIButton>& payBtn() const { return payBtn_; }

  // A free amount field: the screen offers fixed amounts only and never
  // builds it, so it stays none and the action that resigns it does nothing.
  const std::shared_ptr<UITextField>& rechargeMoneyNumberField() const {
    return rechargeMoneyNumberField_;
  }
  void resignFirstResponderGestureRecognizerAction();

 private:
  void setupUI();
  void loadExplanation();
  void submit();
  void choose(const std::string& amount);

  std::vector<std::string> dataArr_;
  std::vector<std::shared_ptr<MoneyModel>> moneyModelArray_;
  std::shared_ptr<RechargeModel> model_;
  std::shared_ptr<UICollectionView> collectionView_;
  std::shared_ptr<RechargeInfoView> rechargeExplainView_;
  std::shared_ptr<UIButton> payBtn_;
  std::shared_ptr<UITextField> rechargeMoneyNumberField_;
  std::shared_ptr<RechargeInfoDAO> rechargeInfoDAO_;
  std::shared_ptr<WalletRechargeDAO> walletRechargeDAO_;
};
