/*
 * Builds and runs a form that reports a lost card: typed fields, one photo and a submit button,
 * stacked in a scroll view. setupUI creates the views that the other methods dereference without a
 * check, so viewDidLoad runs it before it observes the fields or asks for the explanation text.
 * The photo's address travels through the current user: photoUploaded stores it there,
 * reportAction looks for it there, and an accepted report clears it. Both requests answer through
 * the same delegate methods, which tell them apart by the sender's address. While the enlarged
 * sample shows, a tap on the background, the photo or the submit button only hides it.
 */
#include "bathcard/ReportViewController.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "account/UserModel.h"
#include "base/TLBrand.h"
#include "bathcard/BathCardViews.h"
#include "bathcard/CardReportDAO.h"
#include "bathcard/DetailView.h"
#include "payments/RechargeInfoDAO.h"
#include "payments/RechargeModel.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextInputMode.h"
#include "platform/ui/UITouch.h"
#include "ui/DetailItemView.h"
#include "ui/ProgressHUDAdd.h"
#include "ui/RechargeInfoView.h"
#include "ui/TLPhotoAttach.h"
#include "ui/TLViewControllerTLPrompt.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIImageViewTLWebCache.h"
#include "ui/UIViewTLCategory.h"

namespace {

constexpr CGFloat kPanelHeight = 135;
constexpr CGFloat kPhotoSide = 100;
constexpr CGFloat kGap = 7;

// The sample photo at the form's width less 10 on each side, in its own
// proportions (those of a card, when the picture is missing); hidden until
// the small sample is tapped.
std::shared_ptr<UIImageView> makeLargeSample(CGFloat width) {
  const auto sample = UIImage::imageNamed(ReportViewController::kSampleImage);
  const CGFloat sampleWidth = width - 20;
  // The test covers a missing picture and one of zero width, which would otherwise be a divisor.
  // For a form 375 wide the view is 355 wide; without a usable picture it is 355 * 0.63 = 223.65
  // high.
  const CGFloat sampleHeight = sample && sample->size().width > 0
                                   ? sampleWidth * sample->size().height / sample->size().width
                                   : sampleWidth * 0.63;
  auto view = UIView::make<UIImageView>(CGRectMake(10, 150, sampleWidth, sampleHeight));
  view->setImage(sample);
  view->setBackgroundColor(UIColor::blackColor());
  view->setHidden(true);
  return view;
}

std::shared_ptr<UILabel> panelCaption() {
  auto caption = UIView::make<UILabel>(CGRectMake(10, 10, 50, 21));
  caption->setText("照片");
  caption->setFont(UIFont::systemFontOfSize(15));
  caption->setTextColor(colorWithHex("#535353"));
  return caption;
}

}  // namespace

ReportViewController::ReportViewController() = default;

ReportViewController::~ReportViewController() {
  // Ends the two field observations that viewDidLoad registered under this object.
  NSNotificationCenter::defaultCenter().removeObserver(this);
}

void ReportViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  bathcard::dressBathScreen(*this, kTitle);
  setupUI();
  // Only the form's own fields: a field of another screen is none of its
  // business, even while the form lies under it.
  auto& center = NSNotificationCenter::defaultCenter();
  for (const auto& row : {detailView_->nameView(), detailView_->schoolIDView()}) {
    center.addObserver(weakSelf(), UITextFieldTextDidChangeNotification,
                       platform::weakBind(this, &ReportViewController::textFieldDidChangeInReport),
                       row->contentField());
  }
  loadTextInfo();
}

void ReportViewController::setupUI() {
  const CGRect screen = UIScreen::mainScreen()->bounds();
  const CGFloat width = screen.width();
  auto self = sharedSelf<ReportViewController>();
  container_ = UIView::make<UIScrollView>(
      CGRectMake(0, kTopStripHeight, width, screen.height() - kTopStripHeight));
  container_->setBackgroundColor(UIColor::clearColor());
  container_->setShowsVerticalScrollIndicator(false);
  // The content starts out taller than the container by the top strip plus 100, so the form
  // scrolls even before the explanation arrives. didFinishDAO adds the explanation's height to
  // this size.
  container_->setContentSize(CGSizeMake(width, screen.height() + 100));
  auto tap = std::make_shared<UITapGestureRecognizer>(
      self, platform::weakBind(this, &ReportViewController::tapAction));
  // As the recognizer's delegate the form can refuse touches in shouldReceiveTouch; without it,
  // taps on buttons and fields would count as background taps too.
  tap->setDelegate(weakSelf<ReportViewController>());
  container_->addGestureRecognizer(tap);
  view()->addSubview(container_);

  detailView_ = UIView::make<DetailView>(CGRectMake(0, 0, width, DetailView::kHeight));
  detailView_->setCanModified(true);
  detailView_->setCanShowMoney(false);
  detailView_->setCanShowPhone(true);
  detailView_->nameView()->contentField()->setAccessibilityIdentifier("cardLoss.name");
  detailView_->schoolIDView()->contentField()->setAccessibilityIdentifier("cardLoss.studentId");
  container_->addSubview(detailView_);

  auto panel = UIView::make<UIView>(CGRectMake(0, bottom(*detailView_), width, kPanelHeight));
  panel->setBackgroundColor(UIColor::whiteColor());
  panel->layer()->setBorderWidth(1);
  panel->layer()->setBorderColor(colorWithHex("#e5e5e5"));
  container_->addSubview(panel);
  panel->addSubview(panelCaption());
  // (135 - 100) / 2 = 17.5 above and below the square; the sample button uses the same top, so
  // both stand in one row.
  const CGFloat photoTop = (kPanelHeight - kPhotoSide) / 2;
  // On a screen 375 wide the photo runs from 85.5 to 185.5, and the sample button, placed 40 to
  // its right, from 225.5 to 325.5.
  userPicBtn_ =
      TLImageButton::initWithFrame(CGRectMake((width - 204) / 2, photoTop, kPhotoSide, kPhotoSide));
  // White with the edge the repair form's squares wear, so a photo smaller
  // than the square still shows where the square is.
  showPictureGround(*userPicBtn_);
  userPicBtn_->setImageURL(std::nullopt, UIImage::imageNamed(kPhotoPlaceholder));
  userPicBtn_->setDelegate(weakSelf<ReportViewController>());
  userPicBtn_->setAccessibilityIdentifier("cardLoss.photo");
  panel->addSubview(userPicBtn_);
  examoleImageButton_ = UIButton::buttonWithType(UIButtonType::Custom);
  examoleImageButton_->setFrame(
      CGRectMake(right(*userPicBtn_) + 40, photoTop, kPhotoSide, kPhotoSide));
  examoleImageButton_->setBackgroundImage(UIImage::imageNamed(kSampleImage),
                                          UIControlState::Normal);
  examoleImageButton_->layer()->setBorderWidth(1);
  examoleImageButton_->layer()->setBorderColor(colorWithHex("#e5e5e5"));
  examoleImageButton_->setAccessibilityIdentifier("cardLoss.sample");
  examoleImageButton_->addTarget(self, &ReportViewController::showLargeImage,
                                 UIControlEvents::TouchUpInside);
  panel->addSubview(examoleImageButton_);

  // Height 0 until the server's text is there. The submit button is placed from this view's
  // bottom, so at first it lies two gaps, 14, below the panel, and didFinishDAO moves it down.
  textConfigView_ = UIView::make<RechargeInfoView>(CGRectMake(0, bottom(*panel) + kGap, width, 0));
  textConfigView_->setBackgroundColor(UIColor::clearColor());
  container_->addSubview(textConfigView_);

  reportBtn_ = talvenor::makeBrandButton(
      CGRectMake((width - 200) / 2, bottom(*textConfigView_) + kGap, 200, 48), kSubmitTitle,
      colorWithHex("#535353"), 20, 5);
  reportBtn_->setAccessibilityIdentifier("cardLoss.submit");
  reportBtn_->addTarget(self, &ReportViewController::reportAction, UIControlEvents::TouchUpInside);
  container_->addSubview(reportBtn_);

  // Added after the other subviews of the container, so that it covers them when shown. A view
  // added later would lie on top of it.
  exampleImageView_ = makeLargeSample(width);
  exampleImageView_->setAccessibilityIdentifier("cardLoss.largeSample");
  container_->addSubview(exampleImageView_);

  // The attach object runs the picking and the upload and hands the resulting address to
  // photoUploaded. Both ways of opening the photo sheet use this one object.
  photoAttach_ =
      TLPhotoAttach::make(weakSelf<ReportViewController>(),
                          {.viewName = "ReportViewController", .failureText = kUploadFailedText},
                          platform::weakBind(this, &ReportViewController::photoUploaded));
}

// Runs on each appearance, not just the first, so changes to the user made on another screen reach
// the form when it shows again.
void ReportViewController::viewWillAppear(bool animated) {
  TLSubViewController::viewWillAppear(animated);
  loadData();
}

// Fills a new record from the current user each time. Without a user the record goes to the form
// blank and the photo button keeps its picture.
void ReportViewController::loadData() {
  auto record = RechargeModel::model();
  const auto user = UserManager::sharedUserManager()->currentLoginUser();
  if (user) {
    record->setName(user->realName());
    record->setStudentId(user->studentId());
    record->setSchoolName(user->schoolName());
    record->setPhone(user->userName());
    // A photo uploaded on an earlier visit still counts: show it.
    if (const auto& photo = user->identifyUrl(); photo && !photo->empty()) {
      userPicBtn_->setImageURL(photo, UIImage::imageNamed(kPhotoPlaceholder));
    }
  }
  detailView_->setModel(record);
}

void ReportViewController::loadTextInfo() {
  // Created once and kept as a member, because didFinishDAO recognizes the reply by comparing the
  // sender with this pointer.
  if (!txtConfigDAO_) {
    txtConfigDAO_ = std::make_shared<RechargeInfoDAO>();
    txtConfigDAO_->setDelegate(weakSelf<ReportViewController>());
  }
  // getTextConfig takes no arguments, so type and location have to be set on the request object
  // before the call.
  txtConfigDAO_->setType(2);
  txtConfigDAO_->setPaySubmit(std::string(kTextLocation));
  txtConfigDAO_->getTextConfig();
}

void ReportViewController::hideKeyBoard() {
  for (const auto& row : {detailView_->nameView(), detailView_->schoolIDView(),
                          detailView_->phoneView(), detailView_->schoolView()}) {
    row->contentField()->resignFirstResponder();
  }
}

void ReportViewController::textFieldDidChangeInReport(const NSNotification& note) {
  auto* field = dynamic_cast<UITextField*>(note.object().get());
  if (!field) return;
  // A Chinese composition still open is cut once it is committed.
  const auto mode = field->textInputMode();
  // Skips the cut only while marked text is open under the "zh-Hans" keyboard; under other input
  // modes the limit applies at every change.
  if (mode && mode->primaryLanguage() == "zh-Hans" && field->markedTextRange()) return;
  // An empty result means that the text fits: the field is left alone and no message shows. The
  // field is written only when something was really cut off.
  auto cut = platform::text::cutToCap(field->text(), kFieldLimit);
  if (!cut) return;
  field->setText(std::move(*cut));
  showMessag(kTooLongText, nullptr, 1.0);
}

bool ReportViewController::shouldReceiveTouch(UIGestureRecognizer&, const UITouch& touch) {
  // The form's own controls and the photo take their touches themselves.
  for (auto view = touch.view(); view && view != container_; view = view->superview()) {
    if (dynamic_cast<UIControl*>(view.get()) || view == userPicBtn_) return false;
  }
  return true;
}

void ReportViewController::tapAction() {
  // A visible sample uses up the tap, so the keyboard goes away only with the next one. The photo
  // and submit handlers begin with the same test, because a tap meant to close the sample can land
  // on them.
  if (!exampleImageView_->isHidden()) {
    exampleImageView_->setHidden(true);
    return;
  }
  hideKeyBoard();
}

void ReportViewController::showLargeImage() {
  // A toggle: the small sample button both opens and closes the large picture.
  exampleImageView_->setHidden(!exampleImageView_->isHidden());
}

void ReportViewController::didTLImageBtnTapped() {
  if (!exampleImageView_->isHidden()) {
    exampleImageView_->setHidden(true);
    return;
  }
  hideKeyBoard();
  // One photo, replaced by each new one: no count to check.
  photoAttach_->attachPhoto(0);
}

void ReportViewController::userPicAction() {
  // The photo button's sheet, shown here so that the typing field keeps
  // the keyboard (the kit's photo attach takes it first).
  std::vector<std::string> sources;
  // The camera is listed only where the kit offers it, so the sheet may hold the library alone.
  if (TLPhotoAttach::cameraOffered()) sources.emplace_back(TLPhotoAttach::kCameraTitle);
  sources.emplace_back(TLPhotoAttach::kLibraryTitle);
  // The kit's attach object is the sheet's delegate and receives the choice, which is why the
  // titles are its own constants. Picking and upload then go on as after a tap on the photo
  // button.
  UIView::make<UIActionSheet>("", std::weak_ptr<UIActionSheetDelegate>(photoAttach_),
                              TLPhotoAttach::kCancelTitle, "", sources)
      ->showInView(view());
}

void ReportViewController::photoUploaded(const std::string& url) {
  auto manager = UserManager::sharedUserManager();
  auto user = manager->currentLoginUser();
  // The address has no place but the user, so without one the upload is dropped and the button
  // keeps its picture.
  if (!user) return;
  // Overwrites any earlier address, so the last finished upload is the one that counts. The
  // changed user is handed back to the manager before the button shows the picture.
  user->setIdentifyUrl(url);
  manager->setCurrentLoginUser(user);
  userPicBtn_->setImageURL(url, UIImage::imageNamed(kPhotoPlaceholder));
}

void ReportViewController::reportAction() {
  if (!exampleImageView_->isHidden()) {
    exampleImageView_->setHidden(true);
    return;
  }
  const std::string number = detailView_->schoolIDView()->contentField()->text();
  const std::string name = detailView_->nameView()->contentField()->text();
  // Only emptiness is tested here: a field holding a single space passes.
  if (number.empty() || name.empty()) {
    auto alert = UIAlertController::alertControllerWithTitle(kAlertTitle, kEmptyFieldsText,
                                                             UIAlertControllerStyle::Alert);
    alert->addAction(
        UIAlertAction::actionWithTitle(kAlertButton, UIAlertActionStyle::Cancel, nullptr));
    presentViewController(alert, true);
    return;
  }
  auto user = UserManager::sharedUserManager()->currentLoginUser();
  if (!user) return;
  // Created at the first submit that gets this far and reused afterwards, so didFinishDAO and
  // didFailDAO can match the sender against it.
  if (!reportDAO_) {
    reportDAO_ = std::make_shared<CardReportDAO>();
    reportDAO_->setDelegate(weakSelf<ReportViewController>());
  }
  // Taken before the photo check, and kept when that check refuses.
  user->setStudentId(number);
  // An absent address and an empty one are treated alike. After this refusal the user holds the
  // typed number but still the former name, which is set only below.
  if (user->identifyUrl().value_or("").empty()) {
    ::showLoadedFailedView(*this, std::string(kNoPhotoText));
    return;
  }
  user->setRealName(name);
  // The report takes its data from the user, so number, name and photo address must all be in
  // place before this call.
  reportDAO_->cardLossReport(*user);
}

void ReportViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (&dao == txtConfigDAO_.get()) {
    // The text goes in first because it determines the view's height, from which the button's
    // position and the content size are then worked out.
    textConfigView_->setDataArr(txtConfigDAO_->lines(), kExplanationTitle);
    setOriginY(*reportBtn_, bottom(*textConfigView_) + kGap);
    const CGSize size = container_->contentSize();
    // Adds to the present size: 767 with an explanation 120 high becomes 887. This counts on one
    // reply per form; loadTextInfo is called only from viewDidLoad, and another call would add the
    // height again.
    container_->setContentSize(CGSizeMake(size.width, size.height + height(*textConfigView_)));
    return;
  }
  if (&dao != reportDAO_.get()) return;
  auto manager = UserManager::sharedUserManager();
  // With the address gone, the next report needs a new photo. It is cleared before saveUserInfo,
  // so the save sees the user without it.
  if (auto user = manager->currentLoginUser()) user->setIdentifyUrl(std::nullopt);
  manager->saveUserInfo();
  // Set before the success box is shown, because dismissLoadedSuccessView reads it when the box
  // goes away.
  reported_ = true;
  ::showLoadedSuccessView(*this, std::string(kSubmittedText));
}

void ReportViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json&) {
  // A failed explanation request is passed over in silence: its view stays at height 0 and the
  // form remains usable.
  if (&dao != reportDAO_.get()) return;
  ::showLoadedFailedView(*this, std::string(kSubmitFailedText));
}

void ReportViewController::dismissLoadedSuccessView() {
  // Reads and clears the flag in one step, so one accepted report leads to one pop and one
  // notification. A success box that no report caused finds false and changes nothing.
  if (!std::exchange(reported_, false)) return;
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
  NSNotificationCenter::defaultCenter().postNotificationName(kUpdateNotification);
}
