// ReportViewController: the card-loss report form "洗浴卡挂失": the name and
// student number typed (prefilled from the current user while empty), the
// phone (the login name) and school from the profile, the ID photo taken or
// picked and uploaded at once (the kit's photo attach, under the form's own
// name, so another screen's upload never becomes the ID photo), a sample ID
// photo to look at, and the server's explanation ("挂失说明") above "挂 失".
//
// The photo's address lives on the current user only (identifyUrl, memory
// only); every prefill shows a photo already uploaded. Only the form's own
// two fields are cut to 32 UTF-16 units, never while a Chinese composition
// is open. "挂 失" checks in order: a showing sample is only hidden; an empty
// number or name gives the alert "学号或姓名不能为空"; without a user nothing
// happens; the user takes the typed number; without a photo "请添加图片";
// then the user takes the typed name and the report goes. Accepted:
// "提交成功", the photo's address cleared, and once the box has faded the
// form pops and posts kUpdateNotification. Refused: "提交失败", everything
// stays.
//
// Ownership: shared, owned by the navigation stack; it owns its views, its
// requests and its photo attach, which refer to it weakly. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "net/TLBaseDAO.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "ui/TLImageButton.h"

class CardReportDAO;
class DetailView;
class NSNotification;
class RechargeInfoDAO;
class RechargeInfoView;
class TLPhotoAttach;
class UIButton;
class UIImageView;
class UIScrollView;

class ReportViewController : public TLSubViewController,
                             public DAODelegate,
                             public TLImageButtonDelegate,
                             public UIGestureRecognizerDelegate {
 public:
  static constexpr const char* kTitle = "洗浴卡挂失";
  static constexpr const char* kUpdateNotification = "CardLossList_Notification_Update";
  static constexpr const char* kSubmitTitle = "挂 失";
  static constexpr const char* kExplanationTitle = "挂失说明";
  static constexpr const char* kTextLocation = "bath_lossTextConfig$value$";
  static constexpr const char* kAlertTitle = "提示";
  static constexpr const char* kEmptyFieldsText = "学号或姓名不能为空";
  static constexpr const char* kAlertButton = "好的,我知道了";
  static constexpr const char* kNoPhotoText = "请添加图片";
  static constexpr const char* kSubmittedText = "提交成功";
  static constexpr const char* kSubmitFailedText = "提交失败";
  static constexpr const char* kUploadFailedText = "证件照上传失败";
  static constexpr const char* kTooLongText = "您的输入已经超过字符限制";
  static constexpr const char* kPhotoPlaceholder = "btn_photo_add";
  static constexpr const char* kSampleImage = "example_image.png";
  static constexpr std::size_t kFieldLimit = 32;

  ReportViewController();
  ~ReportViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void reportAction();
  void showLargeImage();
  void tapAction();

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didTLImageBtnTapped() override;
  // The photo sheet as the photo button shows it, but the typing field
  // keeps the keyboard (and a showing sample stays).
  void userPicAction();
  bool shouldReceiveTouch(UIGestureRecognizer& recognizer, const UITouch& touch) override;

  const std::shared_ptr<DetailView>& detailView() const { return detailView_; }
  const std::shared_ptr<TLImageButton>& userPicBtn() const { return userPicBtn_; }
  const std::shared_ptr<UIImageView>& exampleImageView() const { return exampleImageView_; }
  const std::shared_ptr<RechargeInfoView>& textConfigView() const { return textConfigView_; }
  const std::shared_ptr<UIScrollView>& container() const { return container_; }
  const std::shared_ptr<TLPhotoAttach>& photoAttach() const { return photoAttach_; }

 protected:
  void dismissLoadedSuccessView() override;

 private:
  void setupUI();
  void loadData();
  void loadTextInfo();
  void hideKeyBoard();
  void textFieldDidChangeInReport(const NSNotification& note);
  void photoUploaded(const std::string& url);

  std::shared_ptr<UIScrollView> container_;
  std::shared_ptr<DetailView> detailView_;
  std::shared_ptr<TLImageButton> userPicBtn_;
  std::shared_ptr<UIButton> examoleImageButton_;
  std::shared_ptr<UIImageView> exampleImageView_;
  std::shared_ptr<RechargeInfoView> textConfigView_;
  std::shared_ptr<UIButton> reportBtn_;
  std::shared_ptr<CardReportDAO> reportDAO_;
  std::shared_ptr<RechargeInfoDAO> txtConfigDAO_;
  std::shared_ptr<TLPhotoAttach> photoAttach_;
  bool reported_ = false;
};
