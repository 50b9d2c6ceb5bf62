// WalletRechargeExplainViewController: the pushed page "提现说明": the
// wallet recharge explanation (the text configuration of type 1, lines cut
// at "$") and under it "提现说明已阅", which pushes the recharge screen. A
// failed load shows "加载钱包充值说明失败". Nothing in the app opens it; it
// is in the screen table.
//
// Ownership: shared, owned by the navigation stack it is pushed onto; it
// owns its request, which it is the delegate of. Thread: main.
#pragma once

#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "net/TLBaseDAO.h"

class RechargeInfoDAO;
class RechargeInfoView;
class UIButton;

class WalletRechargeExplainViewController : public TLSubViewController, public DAODelegate {
 public:
  static constexpr const char* kTitle = "提现说明";
  static constexpr const char* kEnterTitle = "提现说明已阅";
  static constexpr const char* kExplanationTitle = "钱包充值说明";
  static constexpr const char* kFailedText = "加载钱包充值说明失败";

  WalletRechargeExplainViewController();
  ~WalletRechargeExplainViewController() override;

  void viewDidLoad() override;
  void enterAction();

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

  const std::shared_ptr<RechargeInfoView>& rechargeExpainView() const {
    return rechargeExpainView_;
  }
  const std::shared_ptr<UIButton>& enterButton() const { return enterButton_; }

 private:
  std::shared_ptr<RechargeInfoView> rechargeExpainView_;
  std::shared_ptr<UIButton> enterButton_;
  std::shared_ptr<RechargeInfoDAO> rechargeInfoDAO_;
};
