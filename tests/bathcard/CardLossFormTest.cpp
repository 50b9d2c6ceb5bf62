// The card-loss report form and its four-row detail view: typed values kept
// over a prefill, the checks in order (the student number taken before the
// photo check), the report's outcomes, the cut of the form's own fields,
// and the ID photo: the library without a camera, only the form's own
// upload, and an earlier photo shown again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CardLossFixture.h"
#include "bathcard/CardReportDAO.h"
#include "bathcard/DetailView.h"
#include "bathcard/ReportViewController.h"
#include "net/UploadFileModel.h"
#include "net/UploadManager.h"
#include "payments/RechargeModel.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextInputMode.h"
#include "support/VisibleOverlays.h"
#include "ui/DetailItemView.h"
#include "ui/TLPhotoAttach.h"
#include "ui/TLViewControllerTLPrompt.h"

namespace card_loss_form_test {

using card_loss_test::json;

// Drives the card-loss report form from its prefilled fields to the server's answer, after
// checking its detail view alone on records from formRecord. The logged-in user is the shared
// state: the form fills its fields from it, an upload stores the photo's address on it, and a
// report writes the number and the name back. Tests therefore set up the user and queue a reply
// before they act, then read the user, the boxes and the recorded requests. Boxes go away with the
// run loop's clock, so a test advances it where an old box could pass for a new one.
std::shared_ptr<RechargeModel> formRecord(const char* name, const char* number, const char* phone,
                                          const char* school) {
  auto record = RechargeModel::model();
  record->setName(name);
  record->setStudentId(number);
  record->setPhone(phone);
  record->setSchoolName(school);
  return record;
}

// Needs no application or user, so it is a plain TEST on a view made at its full height. The
// second record shows the rule: the typed 王思雨 stays although the record says 李明轩, the emptied
// number takes 2016020417, and phone and school are replaced.
TEST(CardLossDetailViewTest, TypedNameAndNumberSurviveARecordWhilePhoneAndSchoolFollowIt) {
  auto view = UIView::make<DetailView>(CGRectMake(0, 0, 375, DetailView::kHeight));
  const auto field = [](const std::shared_ptr<DetailItemView>& row) { return row->contentField(); };
  EXPECT_EQ(view->nameView()->nameLabel()->text(), "姓名 ");
  EXPECT_EQ(field(view->schoolIDView())->placeholder(), "请输入学号");
  EXPECT_LT(view->nameView()->frame().maxY(), view->schoolIDView()->frame().origin.y);
  // The school row ends exactly at kHeight, so a change to a row's height or gap has to be matched
  // in that constant.
  EXPECT_EQ(view->schoolView()->frame().maxY(), DetailView::kHeight);
  EXPECT_TRUE(field(view->nameView())->isUserInteractionEnabled());
  EXPECT_FALSE(field(view->phoneView())->isUserInteractionEnabled());
  EXPECT_FALSE(field(view->schoolView())->isUserInteractionEnabled());

  // The first record fills empty fields. The texts set after it stand for the user's typing: one
  // field changed, one cleared.
  view->setModel(formRecord("李明轩", "2015011234", "13800138000", "北华理工大学"));
  field(view->nameView())->setText("王思雨");
  field(view->schoolIDView())->setText("");
  view->setModel(formRecord("李明轩", "2016020417", "13900139000", "南岭师范学院"));
  EXPECT_EQ(field(view->nameView())->text(), "王思雨") << "typed, kept";
  EXPECT_EQ(field(view->schoolIDView())->text(), "2016020417") << "empty, filled";
  EXPECT_EQ(field(view->phoneView())->text(), "13900139000");
  EXPECT_EQ(field(view->schoolView())->text(), "南岭师范学院");
  // A null model leaves what is shown as it was, rather than blanking the rows.
  view->setModel(nullptr);
  EXPECT_EQ(field(view->schoolView())->text(), "南岭师范学院");
}

// Adds to the common stage a counter of the form's update notification, and helpers that reach its
// fields and whatever it has presented.
class CardLossFormTest : public card_loss_test::CardLossTest {
 protected:
  void SetUp() override {
    CardLossTest::SetUp();
    // The root screen is the observer, as it stays on the stack under the form. The counter is a
    // member, so it starts at 0 for each test.
    NSNotificationCenter::defaultCenter().addObserver(base,
                                                      ReportViewController::kUpdateNotification,
                                                      [this](const NSNotification&) { ++updates; });
  }

  // The form gets no model here: it takes its values from the current user, so anything it should
  // show on opening must be set on the user before this call.
  std::shared_ptr<ReportViewController> open() {
    auto form = std::make_shared<ReportViewController>();
    push(form);
    return form;
  }
  static std::shared_ptr<UITextField> nameField(const ReportViewController& form) {
    return form.detailView()->nameView()->contentField();
  }
  static std::shared_ptr<UITextField> numberField(const ReportViewController& form) {
    return form.detailView()->schoolIDView()->contentField();
  }
  // The alert is looked for on the top screen. Null means that nothing is presented or that it is
  // not an alert.
  std::shared_ptr<UIAlertController> presentedAlert() const {
    return std::dynamic_pointer_cast<UIAlertController>(top()->presentedViewController());
  }
  // Unlike the alert, the picker is looked for on the navigation controller, not on the form.
  std::shared_ptr<UIImagePickerController> presentedPicker() const {
    return std::dynamic_pointer_cast<UIImagePickerController>(
        navigation->presentedViewController());
  }
  // The photo button's sheet, and its source tapped.
  void chooseSource(ReportViewController& form, const char* title) {
    // The ASSERT leaves only this helper, not the calling test, so callers check for the picker
    // themselves. The loop then runs for the length of the presentation, so the picker can be read
    // straight afterwards.
    form.didTLImageBtnTapped();
    ASSERT_TRUE(UIAlertView::tapButtonInFrontmostOverlayForTesting(title));
    platform::RunLoop::main().advance(UIViewController::kPresentationDuration);
  }
  // Looks through every request so far by path alone, so it tells whether a picture was asked for,
  // not how often or when.
  bool fetched(const std::string& path) const {
    for (const auto& request : server.requests()) {
      if (request.path == path) return true;
    }
    return false;
  }
  // The extra braces make "urlItems" an array holding one object, the shape of a successful
  // upload's reply.
  static std::string urlReply(const std::string& url) {
    return json{{"code", "0"}, {"urlItems", {{{"url", url}}}}}.dump();
  }

  int updates = 0;
};

// Walks one form through the checks in turn: a showing sample, an empty field, a missing photo,
// then a report that goes out. Each stage mends only what stopped the one before.
TEST_F(CardLossFormTest, ChecksRunInOrderAndTheNumberIsTakenBeforeThePhotoCheck) {
  auto form = open();
  EXPECT_EQ(nameField(*form)->text(), "李明轩");
  EXPECT_EQ(numberField(*form)->text(), "2015011234");
  EXPECT_EQ(form->detailView()->phoneView()->contentField()->text(), kMe);

  // With the sample image showing, the first tap on report is used up by hiding it. No check runs,
  // so no alert may appear.
  form->showLargeImage();
  ASSERT_FALSE(form->exampleImageView()->isHidden());
  form->reportAction();
  EXPECT_TRUE(form->exampleImageView()->isHidden()) << "a showing sample is only hidden";
  EXPECT_FALSE(presentedAlert());

  struct Blank {
    const char* name;
    const char* number;
  };
  // Each case empties exactly one field, which shows that either alone is enough for the alert.
  for (const Blank& blank : {Blank{"", "2016020417"}, Blank{"王思雨", ""}}) {
    SCOPED_TRACE(std::string(blank.name) + "/" + blank.number);
    nameField(*form)->setText(blank.name);
    numberField(*form)->setText(blank.number);
    form->reportAction();
    auto alert = presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), ReportViewController::kAlertTitle);
    EXPECT_EQ(alert->message(), ReportViewController::kEmptyFieldsText);
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), ReportViewController::kAlertButton);
    EXPECT_EQ(alert->actions()[0]->style(), UIAlertActionStyle::Cancel);
    // The alert is dismissed so that the next case finds its own and not this one.
    top()->dismissViewControllerAnimated(false);
    settleAll();
  }

  nameField(*form)->setText("王思雨");
  numberField(*form)->setText("2016020417");
  form->reportAction();
  EXPECT_EQ(lastBox(), ReportViewController::kNoPhotoText);
  // The number reaches the user before the photo check and stays there after the refusal, while
  // the name is still the old one. Swapping those steps would change what a refused report leaves
  // behind.
  EXPECT_EQ(user->studentId(), "2016020417") << "taken although the photo check refused";
  EXPECT_EQ(user->realName(), "李明轩");
  EXPECT_TRUE(sent(kCardLossReportFunctionId).empty());

  platform::RunLoop::main().advance(3);
  // The photo's address is set straight on the user, which is all the photo check needs; no upload
  // takes part.
  user->setIdentifyUrl(server.url("/pictures/id.jpg"));
  form->reportAction();
  settleAll();
  // Exactly one request in all: the stages stopped by a check sent none.
  ASSERT_EQ(sent(kCardLossReportFunctionId).size(), 1u);
  EXPECT_EQ(
      sent(kCardLossReportFunctionId)[0].bodyJSON(),
      (json{
          {"name", "王思雨"}, {"stId", "2016020417"}, {"imgUrl", server.url("/pictures/id.jpg")}}));
  // The name is taken only once the photo check has been passed.
  EXPECT_EQ(user->realName(), "王思雨");
}

TEST_F(CardLossFormTest, AnAcceptedReportPopsOnceItsBoxHasFadedAndTellsTheList) {
  user->setIdentifyUrl(server.url("/pictures/id.jpg"));
  auto held = FakeServer::Reply::json(R"({"code":"0"})");
  // The reply is held back so the form can be looked at while its report is under way; otherwise
  // the HUD might be gone before it is read.
  held.stall = true;
  server.reply(kCardLossReportFunctionId, held);
  auto form = open();
  form->reportAction();
  ASSERT_TRUE(waitFor([&] { return !sent(kCardLossReportFunctionId).empty(); }));
  auto hud = ProgressHUD::HUDForView(app->window());
  ASSERT_TRUE(hud);
  EXPECT_EQ(hud->labelText(), CardReportDAO::kHUDText);

  // From here the order matters: the box shows and the photo is cleared at once, but the form
  // stays on top and the list has not been told.
  server.releaseStalled();
  settle();
  EXPECT_EQ(lastBox(), ReportViewController::kSubmittedText);
  EXPECT_EQ(user->identifyUrl().value_or(""), "") << "the next report needs a new photo";
  EXPECT_EQ(top(), form);
  EXPECT_EQ(updates, 0);
  // Half a second past the box's duration, the form has been popped and the notification posted
  // once.
  platform::RunLoop::main().advance(kLoadedToastDuration + 0.5);
  EXPECT_NE(top(), form);
  EXPECT_EQ(updates, 1);
}

// Three answers on one form. A code other than success and a lost connection both show the failure
// box, while a reply without a code shows none. In each case the texts, the photo and the screen
// stay.
TEST_F(CardLossFormTest, ARefusedOrUnjudgedReportKeepsEverything) {
  user->setIdentifyUrl(server.url("/pictures/id.jpg"));
  auto lost = FakeServer::Reply::json("{}");
  // The server takes the request and then drops the connection, so the report counts as sent
  // although no answer arrives.
  lost.fault = FakeServer::Fault::DisconnectAfterRequest;
  struct Case {
    const char* name;
    FakeServer::Reply reply;
    const char* box;  // empty: no box at all
  };
  const Case cases[] = {
      {"refused", FakeServer::Reply::json(R"({"code":"1","errorMsg":"学号有误"})"),
       ReportViewController::kSubmitFailedText},
      {"lost", lost, ReportViewController::kSubmitFailedText},
      {"no code", FakeServer::Reply::json(R"({"errorMsg":"?"})"), ""},
  };
  auto form = open();
  nameField(*form)->setText("王思雨");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.reply(kCardLossReportFunctionId, c.reply);
    // The form is reused and requests add up, so each case is measured from its own start. One
    // more means the lost report was not sent again.
    const std::size_t before = sent(kCardLossReportFunctionId).size();
    form->reportAction();
    settle();
    EXPECT_EQ(sent(kCardLossReportFunctionId).size(), before + 1) << "a report goes out once";
    EXPECT_EQ(lastBox(), c.box);
    EXPECT_FALSE(ProgressHUD::HUDForView(app->window())) << "the HUD goes whatever came";
    EXPECT_EQ(top(), form);
    EXPECT_EQ(nameField(*form)->text(), "王思雨");
    // The kept photo also lets the next case get past the photo check.
    EXPECT_EQ(user->identifyUrl(), server.url("/pictures/id.jpg"));
    // Lets the box go, so that the empty text expected of the last case is not spoiled by the one
    // before.
    platform::RunLoop::main().advance(3);
  }
  EXPECT_EQ(updates, 0);
}

TEST_F(CardLossFormTest, OnlyTheFormsOwnFieldsAreCutAt32AndNeverInsideAComposition) {
  auto form = open();
  for (const auto& field : {nameField(*form), numberField(*form)}) {
    // Clears the prefilled value first, so the length is counted from zero: 32 letters pass
    // without a notice, and the next one is cut off and brings the notice up.
    field->setText("");
    ASSERT_TRUE(field->becomeFirstResponder());
    field->insertText(std::string(32, 'a'));
    EXPECT_FALSE(shows(ReportViewController::kTooLongText));
    field->insertText("b");
    EXPECT_EQ(field->text(), std::string(32, 'a'));
    EXPECT_TRUE(shows(ReportViewController::kTooLongText));
    // The notice has to be gone before the second field starts, as that round first expects none.
    platform::RunLoop::main().advance(2);
  }

  auto name = nameField(*form);
  ASSERT_TRUE(name->becomeFirstResponder());
  // 31 letters plus the two marked ones make 33, over the limit but still being composed. After
  // unmarking and one more letter the text is back at 32. The letters are ASCII, so size in bytes
  // equals the count of characters.
  name->setText(std::string(31, 'a'));
  UITextInputMode::setCurrentPrimaryLanguage("zh-Hans");
  name->setMarkedText("ni");
  EXPECT_EQ(name->text().size(), 33u) << "nothing is cut while composing";
  name->unmarkText();
  name->insertText("b");
  // The input language is set globally, so it is put back for whatever runs next.
  UITextInputMode::setCurrentPrimaryLanguage("en-US");
  EXPECT_EQ(name->text().size(), 32u) << "cut once the composition ends";

  // The change notification is shared by all text fields. Posting it for a field outside the form
  // shows that the form checks whose text changed before cutting.
  auto elsewhere = UIView::make<UITextField>(CGRectMake(0, 0, 100, 30));
  elsewhere->setText(std::string(40, 'z'));
  NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidChangeNotification,
                                                             elsewhere);
  EXPECT_EQ(elsewhere->text().size(), 40u) << "another screen's field is left alone";
}

// Follows one form through an earlier photo, a cancelled choice, a good upload, uploads from
// elsewhere and a failed upload. The user's photo address may change only at the good upload.
TEST_F(CardLossFormTest, ThePhotoComesFromTheLibraryWithoutACameraAndOnlyFromTheFormsOwnUpload) {
  // A photo uploaded on an earlier visit shows again.
  user->setIdentifyUrl(server.url("/pictures/earlier.png"));
  auto form = open();
  EXPECT_TRUE(waitFor([&] { return fetched("/pictures/earlier.png"); }));

  // As with reporting, a tap while the sample shows only hides it; the sheet needs a second tap.
  form->showLargeImage();
  form->didTLImageBtnTapped();
  EXPECT_TRUE(form->exampleImageView()->isHidden());
  EXPECT_TRUE(visibleOverlaysOfType<UIActionSheet>().empty()) << "the sample is only hidden";

  form->didTLImageBtnTapped();
  // The fixture sets cameraAvailable to false, so no button with the camera's title can be found.
  // The sheet is still up afterwards, and the next line cancels it.
  EXPECT_FALSE(UIAlertView::tapButtonInFrontmostOverlayForTesting(TLPhotoAttach::kCameraTitle))
      << "no camera, none offered";
  ASSERT_TRUE(UIAlertView::tapButtonInFrontmostOverlayForTesting(TLPhotoAttach::kCancelTitle));
  platform::RunLoop::main().advance(UIViewController::kPresentationDuration);
  EXPECT_FALSE(presentedPicker());

  // The reply is queued before the choice, because picking an image starts the upload.
  server.reply("uploadImage", urlReply(server.url("/pictures/new.png")));
  chooseSource(*form, TLPhotoAttach::kLibraryTitle);
  auto picker = presentedPicker();
  ASSERT_TRUE(picker) << "no camera, and still the library";
  // A 40 by 30 image with four bytes for each pixel, 4800 in all, filled with one value.
  picker->pickImageForTesting(
      std::make_shared<UIImage>(40, 30, std::vector<std::uint8_t>(40 * 30 * 4, 90)));
  platform::RunLoop::main().advance(UIViewController::kPresentationDuration);
  settleAll();
  EXPECT_EQ(user->identifyUrl(), server.url("/pictures/new.png"));
  EXPECT_EQ(UserManager::sharedUserManager()->currentLoginUser()->identifyUrl(),
            server.url("/pictures/new.png"));
  EXPECT_TRUE(waitFor([&] { return fetched("/pictures/new.png"); }));

  // Another screen's upload, good or failed, is not the ID photo.
  for (const char* reply : {R"({"code":"1"})", "ok"}) {
    // "ok" is only a marker for the good case and is turned into a reply with other.png's address;
    // the other string is sent as it stands.
    server.reply("uploadImage", std::string(reply) == "ok"
                                    ? urlReply(server.url("/pictures/other.png"))
                                    : std::string(reply));
    // The same shared manager does the upload, but under the name "OtherScreen", so the form has
    // to tell its own results from these.
    UploadManager::sharedUploadManager()->uploadFileWithModels(
        {UploadFileModel::modelWithBytes("other")}, "OtherScreen");
    settleAll();
  }
  EXPECT_EQ(user->identifyUrl(), server.url("/pictures/new.png"));
  EXPECT_NE(lastBox(), ReportViewController::kUploadFailedText);

  server.reply("uploadImage", R"({"code":"1"})");
  chooseSource(*form, TLPhotoAttach::kLibraryTitle);
  ASSERT_TRUE(presentedPicker());
  presentedPicker()->pickImageForTesting(
      std::make_shared<UIImage>(40, 30, std::vector<std::uint8_t>(40 * 30 * 4, 20)));
  platform::RunLoop::main().advance(UIViewController::kPresentationDuration);
  // settle alone, without the two extra seconds of settleAll, so the failure box is still there to
  // be read.
  settle();
  EXPECT_EQ(lastBox(), ReportViewController::kUploadFailedText);
  EXPECT_EQ(user->identifyUrl(), server.url("/pictures/new.png")) << "the earlier photo stays";
}

// Opening the sheet must not end editing: the name field is still first responder while the sheet
// is up. Choosing the library then leads to the same picker as the photo button.
TEST_F(CardLossFormTest, ThePictureActionOffersTheSheetWhileTheFieldKeepsTheKeyboard) {
  auto form = open();
  auto name = nameField(*form);
  ASSERT_TRUE(name->becomeFirstResponder());
  form->userPicAction();
  EXPECT_FALSE(visibleOverlaysOfType<UIActionSheet>().empty());
  EXPECT_TRUE(name->isFirstResponder());
  ASSERT_TRUE(UIAlertView::tapButtonInFrontmostOverlayForTesting(TLPhotoAttach::kLibraryTitle));
  platform::RunLoop::main().advance(UIViewController::kPresentationDuration);
  EXPECT_TRUE(presentedPicker()) << "the sheet's choice is the photo button's";
}

}  // namespace card_loss_form_test
