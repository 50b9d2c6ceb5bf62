// FaultPairSubmitViewController: the repair form ("宿舍报修"): name and
// phone (prefilled from the profile), the school, the building (a sheet of
// the school's buildings), the room, one repair type (a sheet of the
// server's types), a description and one to three photos, each uploaded
// as soon as it is picked. "提 交" checks the inputs in a fixed order and
// files the repair; on success the profile's empty fields are completed
// (by RepairProfileCompletion, which outlives the form) and the form pops;
// on failure every input stays.
//
// Only the form's own three text fields are cut to their limits as they
// change (30 for the name, 20 for the others; never inside a Chinese
// composition), the description at 100; cuts never split a character.
//
// Ownership: shared; pushed by the repair list, whose delegate slot is
// weak. It owns its views, sheets, requests and photo attach; they refer
// to it weakly. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "net/TLBaseDAO.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"
#include "ui/AddImageView.h"
#include "ui/TLPickerInfoView.h"

class FaultPairSubmitViewDelegate;
class FaultPairTypeDAO;
class KeyboardAvoidingScrollView;
class NSNotification;
class ReportDAO;
class ReportModel;
class SchoolInfoDAO;
class TLPhotoAttach;
class TLPlaceholderTextView;
class TLTextField;
class UIButton;

class FaultPairSubmitViewController : public TLSubViewController,
                                      public DAODelegate,
                                      public TLPickernfoViewSource,
                                      public TLPickerInfoViewDelegate,
                                      public AddImageViewDelegate,
                                      public UITextFieldDelegate,
                                      public UITextViewDelegate {
 public:
  static constexpr const char* kTitle = "宿舍报修";
  static constexpr const char* kSubmitTitle = "提 交";
  static constexpr const char* kBuildingTitle = "宿舍楼";
  static constexpr const char* kTypeTitle = "请选择报修类型";
  static constexpr const char* kNoTypeTitle = "报修类型";
  static constexpr const char* kOverLimitText = "您的输入已经超过字符限制";
  static constexpr const char* kNoSchoolText = "请先选择您的学校";
  static constexpr const char* kSubmitFailedText = "报修提交失败";
  static constexpr std::size_t kNameLimit = 30;
  static constexpr std::size_t kFieldLimit = 20;
  static constexpr std::size_t kDescriptionLimit = 100;

  FaultPairSubmitViewController();
  ~FaultPairSubmitViewController() override;

  void setDelegate(std::weak_ptr<FaultPairSubmitViewDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  void viewDidLoad() override;

  void sureAction();
  void showDormList();
  void showPairTypeList();
  void hideKeyBoard();

  const std::shared_ptr<ReportModel>& model() const { return model_; }
  const std::shared_ptr<TLTextField>& nameField() const { return nameField_; }
  const std::shared_ptr<TLTextField>& phoneField() const { return phoneField_; }
  const std::shared_ptr<TLTextField>& dormNumberField() const { return dormNumberField_; }
  const std::shared_ptr<UIButton>& schoolBtn() const { return schoolBtn_; }
  const std::shared_ptr<UIButton>& dormBtn() const { return dormBtn_; }
  const std::shared_ptr<UIButton>& pairTypeBtn() const { return pairTypeBtn_; }
  const std::shared_ptr<TLPlaceholderTextView>& describleField() const { return describleField_; }
  const std::shared_ptr<AddImageView>& addImageView() const { return addImageView_; }
  const std::shared_ptr<TLPickerInfoView>& dormPickerView() const { return dormPickerView_; }
  const std::shared_ptr<TLPickerInfoView>& pairtypePickerView() const {
    return pairtypePickerView_;
  }
  const std::shared_ptr<TLPhotoAttach>& photoAttach() const { return photoAttach_; }

  // DAODelegate
  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  // The sheets
  std::optional<int> numberOfComponentsInPickerView(TLPickerInfoView& sheet) override;
  std::optional<int> numberOfRowsInComponent(TLPickerInfoView& sheet, int component) override;
  std::optional<std::string> titleForRow(TLPickerInfoView& sheet, int row, int component) override;
  void didSelectRow(TLPickerInfoView& sheet, int row, int component) override;
  void pickerViewWillDisapper(TLPickerInfoView& sheet) override;
  // The photo grid
  void addBtnTapped() override;
  // The text inputs
  void textFieldDidBeginEditing(UITextField& field) override;
  std::optional<bool> textFieldShouldReturn(UITextField& field) override;
  void textFieldDidEndEditing(UITextField& field) override;
  void textViewDidChange(UITextView& view) override;
  void textViewDidEndEditing(UITextView& view) override;

 private:
  void setupUI();
  void addFormRows(UIView& block, CGFloat width);
  void addPhotoRow(UIView& block, CGFloat width);
  void initData();
  void initNotify();
  void textFieldDidChangeInFaultSubmit(const NSNotification& note);
  void takeBuilding(int row);
  void takeType(int row);
  // The first failed check's text; none when everything passes.
  std::optional<std::string> firstRefusal() const;

  std::weak_ptr<FaultPairSubmitViewDelegate> delegate_;
  std::shared_ptr<ReportModel> model_;
  std::shared_ptr<KeyboardAvoidingScrollView> contentView_;
  std::shared_ptr<TLTextField> nameField_, phoneField_, dormNumberField_;
  std::shared_ptr<UIButton> schoolBtn_, dormBtn_, pairTypeBtn_, sureBtn_;
  std::shared_ptr<TLPlaceholderTextView> describleField_;
  std::shared_ptr<AddImageView> addImageView_;
  std::shared_ptr<TLPickerInfoView> dormPickerView_, pairtypePickerView_;
  std::shared_ptr<SchoolInfoDAO> schoolInfoDAO_;
  std::shared_ptr<FaultPairTypeDAO> pairTypeDAO_;
  std::shared_ptr<ReportDAO> repairDAO_;
  std::shared_ptr<TLPhotoAttach> photoAttach_;
};
