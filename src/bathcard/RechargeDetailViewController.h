// RechargeDetailViewController: the pushed confirmation "洗浴卡充值" of a
// checked recharge: school, name, student number and the amount as yuan
// with two decimals, read exactly ("50" shows "50.00元"). "确认充值" creates
// the order ("rechargeSubmit", under "提交中..."); its reply goes on to the
// payment page with the amount the form took and trade type "2". A refusal
// shows its "errorMsg" or "充值提交失败" and the screen stays. Two quick
// taps push one page: the request layer keeps only the newer of two equal
// requests. "账单" in the bar opens the recharge bills.
//
// Ownership: shared, owned by the navigation stack; it shares the form's
// record and owns its request. Thread: main.
#pragma once

#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "net/TLBaseDAO.h"

class RechargeDAO;
class RechargeModel;
class UIButton;
class UILabel;

class RechargeDetailViewController : public TLSubViewController, public DAODelegate {
 public:
  static constexpr const char* kTitle = "洗浴卡充值";
  static constexpr const char* kConfirmTitle = "确认充值";
  static constexpr const char* kFailedText = "充值提交失败";

  ~RechargeDetailViewController() override;

  // Before the view loads; none keeps the record it has.
  void setModel(std::shared_ptr<RechargeModel> model);
  const std::shared_ptr<RechargeModel>& model() const { return model_; }

  void viewDidLoad() override;

  void clickSubmitOrderAction();
  void checkBillAction();

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

  const std::shared_ptr<UILabel>& lab_schoolName() const { return lab_schoolName_; }
  const std::shared_ptr<UILabel>& lab_name() const { return lab_name_; }
  const std::shared_ptr<UILabel>& lab_studentNum() const { return lab_studentNum_; }
  const std::shared_ptr<UILabel>& lab_money() const { return lab_money_; }
  // The grounds of the four rows, in the rows' order; nothing changes them.
  const std::shared_ptr<UIView>& vi_school() const { return vi_school_; }
  const std::shared_ptr<UIView>& vi_name() const { return vi_name_; }
  const std::shared_ptr<UIView>& vi_studentId() const { return vi_studentId_; }
  const std::shared_ptr<UIView>& vi_money() const { return vi_money_; }

 private:
  void setupUI();

  std::shared_ptr<RechargeModel> model_;
  std::shared_ptr<RechargeDAO> rechargeDAO_;
  std::shared_ptr<UILabel> lab_schoolName_, lab_name_, lab_studentNum_, lab_money_;
  std::shared_ptr<UIView> vi_school_, vi_name_, vi_studentId_, vi_money_;
  std::shared_ptr<UIButton> confirmButton_;
};
