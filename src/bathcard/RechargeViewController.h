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
// The form also carries a layout built in code, setupUI(), which nothing
// sends: a school picker ("bath_schoolList$value$", the first school
// chosen), typed number and name, an amount field with tiles and a
// stepper whose count times 100 is the amount, "提交" on its pictures
// (switched off while its check runs) and the explanation
// ("bath_rechargeTextConfig$value$"), whose view that layout never makes.
// Its checks and texts are the live form's.
//
// Ownership: shared, owned by the navigation stack; it owns its views, its
// record and its requests. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "account/SchoolView.h"
#include "base/TLSubViewController.h"
#include "net/TLBaseDAO.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UITextField.h"
#include "ui/TLAdjustableButton.h"
#include "ui/TLPickerInfoView.h"

class MoneyModel;
class NSNotification;
class RechargeDAO;
class RechargeInfoDAO;
class RechargeInfoView;
class RechargeModel;
class SchoolDAO;
class TLTextField;
class UIButton;
class UIScrollView;
class UserInfoDAO;

class RechargeViewController : public TLSubViewController,
                               public DAODelegate,
                               public UITextFieldDelegate,
                               public SchoolViewDelegate,
                               public TLPickernfoViewSource,
                               public TLPickerInfoViewDelegate,
                               public UICollectionViewDataSource,
                               public UICollectionViewDelegate,
                               public TLAdjustableButtonDelegate {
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
  static constexpr const char* kSchoolListLocation = "bath_schoolList$value$";
  static constexpr const char* kTextConfigLocation = "bath_rechargeTextConfig$value$";
  static constexpr const char* kExplanationTitle = "充值说明";
  static constexpr const char* kSchoolPlaceholder = "学校";
  static constexpr const char* kNumberPlaceholder = "学号或身份证号";
  static constexpr const char* kNamePlaceholder = "请输入您的姓名";
  static constexpr const char* kMoneyPlaceholder = "请输入充值金额(1~1000)";
  static constexpr std::int64_t kStepperYuan = 100;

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

  // The layout built in code; nothing sends it.
  void setupUI();
  void payAction();
  void showPickerView();
  void changeCellBackGround(const NSIndexPath& indexPath);
  void loadTextInfo();
  std::optional<std::monostate> showDetail(const std::optional<std::string>& uniqId) override;
  std::optional<int> numberOfRowsInComponent(TLPickerInfoView& picker, int component) override;
  std::optional<std::string> titleForRow(TLPickerInfoView& picker, int row, int component) override;
  void didSelectRow(TLPickerInfoView& picker, int row, int component) override;
  int numberOfItemsInSection(UICollectionView& view, int section) override;
  std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(
      UICollectionView& view, const NSIndexPath& indexPath) override;
  void didSelectItemAtIndexPath(UICollectionView& view, const NSIndexPath& indexPath) override;
  void updateCurrentValue() override;

  const std::shared_ptr<SchoolView>& shoolView() const { return shoolView_; }
  const std::shared_ptr<SchoolView>& shoolIDView() const { return shoolIDView_; }
  const std::shared_ptr<SchoolView>& nameView() const { return nameView_; }
  const std::shared_ptr<TLTextField>& moneyView() const { return moneyView_; }
  const std::shared_ptr<TLPickerInfoView>& shoolPickerView() const { return shoolPickerView_; }
  const std::shared_ptr<UICollectionView>& collectionView() const { return collectionView_; }
  const std::shared_ptr<UIButton>& accountBtn() const { return accountBtn_; }
  const std::shared_ptr<UIButton>& payBtn() const { return payBtn_; }
  const std::shared_ptr<TLAdjustableButton>& adjustBtn() const { return adjustBtn_; }
  const std::shared_ptr<SchoolDAO>& schoolDAO() const { return schoolDAO_; }
  const std::shared_ptr<RechargeInfoDAO>& txtConfigDAO() const { return txtConfigDAO_; }
  std::vector<std::shared_ptr<MoneyModel>>& moneyModelArray() { return moneyModelArray_; }

 private:
  // What the form's interface file lays out.
  void loadLayout();
  void addBillButton();
  void initData();
  void initNotify();
  std::shared_ptr<UITextField> addRow(CGFloat y, const char* caption, const char* placeholder,
                                      const char* id, std::shared_ptr<UIView>& background);
  void textFieldDidChangeInRecharge(const NSNotification& note);
  void textFieldChanged();
  // Empties a zero amount, holds one above 1000 at "1000" under the alert;
  // true for an amount of 1 to 1000.
  bool limitAmount(UITextField& money);
  void rechargeCheck();
  const char* refusalFor(const std::string& studentNum, const std::string& name,
                         const std::string& money) const;
  void sendCheck(const std::string& studentNum, const std::string& name, const std::string& money);
  void chooseSchool(int row);
  void saveUSerInfo(const std::string& name, const std::string& studentId);
  void seaveUserInfo();

  // The code-built layout's, in its order.
  std::shared_ptr<SchoolView> shoolView_, shoolIDView_, nameView_;
  std::shared_ptr<TLTextField> moneyView_;
  std::shared_ptr<TLPickerInfoView> shoolPickerView_;
  std::shared_ptr<UICollectionView> collectionView_;
  std::shared_ptr<UIButton> accountBtn_, payBtn_;
  std::shared_ptr<TLAdjustableButton> adjustBtn_;
  std::shared_ptr<SchoolDAO> schoolDAO_;
  std::vector<std::string> dataArr_;
  std::shared_ptr<RechargeModel> model_;
  std::shared_ptr<RechargeInfoDAO> txtConfigDAO_;
  std::shared_ptr<RechargeInfoView> textConfigView_;
  std::shared_ptr<UIScrollView> container_;
  std::shared_ptr<RechargeDAO> rechargeDAO_;
  std::vector<std::shared_ptr<MoneyModel>> moneyModelArray_;
  std::shared_ptr<UserInfoDAO> userInfoDAO_;
  // The interface file's.
  std::shared_ptr<UIView> vi_bac_, vi_studentNumBac_, vi_nameBac_, vi_moneyBac_;
  std::shared_ptr<UITextField> field_studentNum_, field_name_, field_money_;
  std::shared_ptr<UIButton> submitButton_;
};
