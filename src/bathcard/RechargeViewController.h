// RechargeViewController: the pushed form "洗浴卡充值": the card holder's
// student or ID number and name (prefilled from the current user) and an
// amount in whole yuan, digits only. While typing, an amount of 0 empties
// the field, one above 1000 becomes "1000" under the alert "提示" /
// "最大充值金额为1000"; with an amount of 1 to 1000 the form's own three
// fields are held to 20 UTF-16 units (not while a Chinese composition is
// open) with "您的输入已经超过字符限制". Fields of other screens are never
// touched, also while the form lies under them.
//
// "提交" checks, in order: student number, name, name of at most 8 units,
// amount, amount at most 1000, amount of whole yuan above zero (each
// refusal in its own words), then asks
// the server ("rechargeCheck"). An accepted check completes the user's
// profile where it lacks name or student number ("updateUserInfo", only
// the missing fields, and only for a logged-in user) and, without waiting,
// pushes the confirmation with the same RechargeModel. A refusal shows its
// "errorMsg" or "充值提交失败". "账单" in the bar opens the recharge bills.
//
// Ownership: shared, owned by the navigation stack; it owns its views, its
// record and its requests. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "net/TLBaseDAO.h"
#include "platform/ui/UITextField.h"

class NSNotification;
class RechargeDAO;
class RechargeModel;
class UIButton;
class UserInfoDAO;

class RechargeViewController : public TLSubViewController,
                               public DAODelegate,
                               public UITextFieldDelegate {
 public:
  static constexpr const char* kTitle = "洗浴卡充值";
  static constexpr const char* kBillTitle = "账单";
  static constexpr const char* kSubmitTitle = "提交";
  static constexpr const char* kNoStudentNumText = "请输入您的学号或证件号";
  static constexpr const char* kNoNameText = "请填写您的姓名";
  static constexpr const char* kLongNameText = "您的名字不能超过8个字哦";
  static constexpr const char* kNoMoneyText = "充值金额不能为空";
  static constexpr const char* kTooMuchText = "请单次充值的金额不能超过1000哦";
  static constexpr const char* kFailedText = "充值提交失败";
  static constexpr const char* kMaxAlertTitle = "提示";
  static constexpr const char* kMaxAlertMessage = "最大充值金额为1000";
  static constexpr const char* kMaxAlertButton = "好的,我知道了";
  static constexpr const char* kTooLongText = "您的输入已经超过字符限制";
  static constexpr long long kMaxAmount = 1000;
  static constexpr std::size_t kFieldLimit = 20;
  static constexpr std::size_t kNameLimit = 8;

  RechargeViewController();
  ~RechargeViewController() override;

  void viewDidLoad() override;

  void clickRechageNowAction();
  void checkBillAction();
  void hideKeyBoard();

  std::optional<bool> shouldChangeCharactersInRange(UITextField& field, NSRange range,
                                                    const std::string& replacement) override;
  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

  const std::shared_ptr<UITextField>& field_studentNum() const { return field_studentNum_; }
  const std::shared_ptr<UITextField>& field_name() const { return field_name_; }
  const std::shared_ptr<UITextField>& field_money() const { return field_money_; }
  const std::shared_ptr<UIButton>& submitButton() const { return submitButton_; }
  const std::shared_ptr<RechargeModel>& model() const { return model_; }

 private:
  void setupUI();
  void initData();
  void initNotify();
  std::shared_ptr<UITextField> addRow(CGFloat y, const char* caption, const char* placeholder,
                                      const char* id, std::shared_ptr<UIView>& background);
  void textFieldDidChangeInRecharge(const NSNotification& note);
  void saveUSerInfo(const std::string& name, const std::string& studentId);
  void seaveUserInfo();

  std::shared_ptr<RechargeModel> model_;
  std::shared_ptr<UIView> vi_bac_, vi_studentNumBac_, vi_nameBac_, vi_moneyBac_;
  std::shared_ptr<UITextField> field_studentNum_, field_name_, field_money_;
  std::shared_ptr<UIButton> submitButton_;
  std::shared_ptr<RechargeDAO> rechargeDAO_;
  std::shared_ptr<UserInfoDAO> userInfoDAO_;
};
