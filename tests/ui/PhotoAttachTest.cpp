// The photo attach of the forms: the limit, the source sheet and the camera
// test, the picture that goes to the server, and which upload results count.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/TLAppDelegate.h"
#include "base/TLViewController.h"
#include "net/NSDataBase64Additions.h"
#include "net/UploadFileModel.h"
#include "net/UploadManager.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "support/RequestFixture.h"
#include "support/VisibleOverlays.h"
#include "ui/TLPhotoAttach.h"
#include "ui/UIImageTLCategory.h"

namespace photo_attach_test {

using json = nlohmann::json;

// The pixel buffer holds four bytes for each pixel, here 40 * 30 * 4 = 4800 bytes of value 90. It
// serves the tests that look only at what becomes of the upload, not at the picture.
std::shared_ptr<UIImage> smallPicture() {
  return std::make_shared<UIImage>(40, 30, std::vector<std::uint8_t>(40 * 30 * 4, 90));
}

// Sets the form screen at the root of a navigation controller, because the pickers are looked up
// as what that controller presents. The addresses the attach hands over are collected in attached,
// so a test can tell a result that was taken from one that was passed over.
class PhotoAttachTest : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    // No camera is the starting point. Tests that need one call useSettings again, giving both
    // keys each time.
    useSettings({{"screenHeight", 667}, {"cameraAvailable", false}});
    UIApplication::sharedApplication()->setDelegate(app);
    UIApplication::sharedApplication()->launchWithOptions(json::object());
    navigation = UINavigationController::initWithRootViewController(screen);
    app->window()->setRootViewController(navigation);
    app->setRootVC(navigation);
    attach = makeAttach("FormScreen");
  }
  void TearDown() override {
    // The upload manager is shared and outlives the test, so an upload still under way, such as a
    // stalled one, is cancelled before the base class takes down the rest.
    UploadManager::sharedUploadManager()->cancel();
    RequestTest::TearDown();
  }

  // The callback captures the fixture, so the attach must not report an address after the fixture
  // is gone. The name is what ties upload results to their owner: one posted under another name is
  // not taken.
  std::shared_ptr<TLPhotoAttach> makeAttach(const std::string& name) {
    return TLPhotoAttach::make(screen, {.viewName = name},
                               [this](const std::string& url) { attached.push_back(url); });
  }
  // Null when nothing is presented, and also when the presented controller is not an image picker.
  std::shared_ptr<UIImagePickerController> presentedPicker() const {
    return std::dynamic_pointer_cast<UIImagePickerController>(
        navigation->presentedViewController());
  }
  bool shows(const char* text) { return platform::UIDriver().viewWithText(text) != nullptr; }
  // The nested braces make urlItems a list with one object in it, and code 0 marks success; the
  // failing replies below send code 1 and no items.
  static std::string urlReply(const std::string& url) {
    return json{{"code", "0"}, {"urlItems", {{{"url", url}}}}}.dump();
  }
  // Another screen's upload, straight through the manager.
  static void uploadAsAnotherScreen() {
    UploadManager::sharedUploadManager()->uploadFileWithModels(
        {UploadFileModel::modelWithBytes("other")}, "OtherScreen");
  }
  // Picks `image` in a picker the attach opened from the library.
  void pick(const std::shared_ptr<UIImage>& image) {
    // The clock is moved on twice, once so the picker has finished appearing before a picture is
    // picked and once so its dismissal has finished before the caller goes on. A failed assertion
    // ends only this helper, not the calling test.
    attach->showImagePicWithType(UIImagePickerControllerSourceType::PhotoLibrary);
    auto picker = presentedPicker();
    ASSERT_TRUE(picker);
    platform::RunLoop::main().advance(UIViewController::kPresentationDuration);
    picker->pickImageForTesting(image);
    platform::RunLoop::main().advance(UIViewController::kPresentationDuration);
  }

  std::shared_ptr<TLAppDelegate> app = std::make_shared<TLAppDelegate>();
  std::shared_ptr<TLViewController> screen = std::make_shared<TLViewController>();
  std::shared_ptr<UINavigationController> navigation;
  std::shared_ptr<TLPhotoAttach> attach;
  // Addresses in the order the callback received them; it stays empty when an upload fails or
  // belongs to another screen.
  std::vector<std::string> attached;
};

TEST_F(PhotoAttachTest, BelowTheLimitTheSheetOffersTheCameraOnlyWhereThereIsOneAtTheLimitTheBox) {
  // Three is the count at which the limit text appears instead of the sheet; the loop below uses
  // 2, the last count that still opens it.
  attach->attachPhoto(3);
  EXPECT_TRUE(visibleOverlaysOfType<UIActionSheet>().empty());
  EXPECT_TRUE(shows(TLPhotoAttach::kLimitText));

  for (const bool camera : {false, true}) {
    SCOPED_TRACE(camera ? "camera" : "no camera");
    useSettings({{"screenHeight", 667}, {"cameraAvailable", camera}});
    attach->attachPhoto(2);
    const auto sheets = visibleOverlaysOfType<UIActionSheet>();
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0]->title(), "");
    std::vector<std::string> titles;
    // Titles are read in index order, so the comparison fixes the order of the buttons as well as
    // their presence. The camera entry comes first and is left out altogether without a camera.
    for (int i = 0; i < sheets[0]->numberOfButtons(); ++i) {
      titles.push_back(sheets[0]->buttonTitleAtIndex(i));
    }
    EXPECT_EQ(titles, camera ? (std::vector<std::string>{"图片上传", "本地上传", "取消"})
                             : (std::vector<std::string>{"本地上传", "取消"}));
    ASSERT_TRUE(sheets[0]->tapButtonWithTitleForTesting("取消"));
    EXPECT_FALSE(presentedPicker());
    // Gives the cancelled sheet time to leave, since the second round asserts that exactly one
    // sheet is visible.
    platform::RunLoop::main().advance(1);
  }
}

TEST_F(PhotoAttachTest, TheLibraryAlwaysOpensAndOnlyACameraAskedForWithoutOneAlerts) {
  using Source = UIImagePickerControllerSourceType;
  struct Case {
    bool camera;
    Source source;
    bool picker;  // else the camera alert
  };
  // All four pairs of camera setting and requested source. Only a request for the camera where
  // there is none ends in the alert.
  const Case cases[] = {
      {false, Source::PhotoLibrary, true},
      {false, Source::Camera, false},
      {true, Source::PhotoLibrary, true},
      {true, Source::Camera, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.source == Source::Camera ? "camera asked" : "library asked") +
                 (c.camera ? ", camera" : ", no camera"));
    useSettings({{"screenHeight", 667}, {"cameraAvailable", c.camera}});
    // A new attach for each case keeps one case's picker or alert from bearing on the next.
    auto owner = makeAttach("Case");
    owner->showImagePicWithType(c.source);
    auto picker = presentedPicker();
    const auto alerts = visibleOverlaysOfType<UIAlertView>();
    EXPECT_EQ(picker != nullptr, c.picker);
    if (picker) {
      EXPECT_TRUE(picker->allowsEditing());
      EXPECT_EQ(picker->sourceType(), c.source);
      picker->cancelForTesting();
      platform::RunLoop::main().advance(UIViewController::kPresentationDuration);
      EXPECT_FALSE(presentedPicker()) << "a cancel dismisses the picker";
    } else {
      ASSERT_EQ(alerts.size(), 1u);
      EXPECT_EQ(alerts[0]->message(), TLPhotoAttach::kCameraAlertText);
      // Takes the alert away by hand, as no button is tapped here to close it.
      platform::AlertOverlayView::resetForTesting();
    }
    platform::RunLoop::main().advance(1);
  }
  // Opening and cancelling pickers must not send anything to the server.
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(PhotoAttachTest, APictureGoesAsOneHalfQualityJPEGAtTheScreenHeightAndItsAddressComesBack) {
  server.reply("uploadImage", urlReply("http://pics/1.jpg"));
  // A portrait picture of 3000 * 4000 * 4 = 48,000,000 bytes, far larger than what may be sent, so
  // the scaling shows in the result.
  const auto original = std::make_shared<UIImage>(
      3000, 4000, std::vector<std::uint8_t>(std::size_t{3000} * 4000 * 4, 128));
  pick(original);
  EXPECT_FALSE(presentedPicker());
  // Waits for the end of the upload rather than for the request, because the address arrives only
  // once the reply has been handled.
  ASSERT_TRUE(waitFor([&] { return !attach->uploadPending(); }));

  ASSERT_EQ(server.requestCount(), 1u);
  const auto item = server.requests()[0].bodyJSON()["imgItems"][0];
  const auto bytes = dataWithBase64EncodedString(item["fizeBytes"].get<std::string>());
  // The expected bytes come from the same two steps, scaling to 667 and then encoding at quality
  // 0.5, so a change in either one shows up here.
  EXPECT_EQ(bytes, UIImageJPEGRepresentation(*photographImage(667, original), 0.5));
  const auto sent = UIImage::imageWithData(bytes);
  ASSERT_TRUE(sent);
  // The screenHeight setting of 667 becomes the picture's width. The height follows the
  // proportions: 4000 * 667 / 3000 = 889.33, hence the tolerance of 1 below.
  EXPECT_EQ(sent->size().width, 667);
  EXPECT_NEAR(sent->size().height, 889, 1);
  EXPECT_EQ(attached, (std::vector<std::string>{"http://pics/1.jpg"}));
  EXPECT_FALSE(attach->uploadPending());
}

TEST_F(PhotoAttachTest, AnotherScreensUploadChangesNothingHereAndOwnFailureShowsTheText) {
  // Nothing pending: another screen's success and failure pass by.
  server.reply("uploadImage", urlReply("http://pics/other.jpg"));
  // The two replies are used in the order they were queued: the first upload succeeds and the
  // second fails.
  server.reply("uploadImage", R"({"code":"1"})");
  uploadAsAnotherScreen();
  ASSERT_TRUE(waitFor([&] { return server.requestCount() == 1; }));
  // The request count rises before the reply has been dealt with, so settle is needed before
  // checking that nothing happened.
  settle();
  uploadAsAnotherScreen();
  ASSERT_TRUE(waitFor([&] { return server.requestCount() == 2; }));
  settle();
  EXPECT_TRUE(attached.empty());
  EXPECT_FALSE(shows(TLPhotoAttach::kUploadFailedText));

  // Its own upload pending: a success under another name is not taken.
  auto held = FakeServer::Reply::json(urlReply("http://pics/mine.jpg"));
  // A stalled reply keeps this upload pending while the events of the other screen go by.
  held.stall = true;
  server.reply("uploadImage", held);
  pick(smallPicture());
  ASSERT_TRUE(waitFor([&] { return server.requestCount() == 3; }));
  ASSERT_TRUE(attach->uploadPending());
  // Posted by hand with a well-formed result, so the foreign name is the only ground for turning
  // it down.
  NSNotificationCenter::defaultCenter().postNotificationName(
      kUploadManagerNotificationSuccess, std::make_shared<UploadViewName>("OtherScreen"),
      {{kUploadManagerResultsKey, {{{"url", "http://pics/wrong.jpg"}}}}});
  EXPECT_TRUE(attached.empty());
  EXPECT_TRUE(attach->uploadPending());

  // Another screen's upload ends this one; its failure is not shown here.
  server.reply("uploadImage", R"({"code":"1"})");
  uploadAsAnotherScreen();
  ASSERT_TRUE(waitFor([&] { return server.requestCount() == 4; }));
  settle();
  EXPECT_TRUE(attached.empty());
  EXPECT_FALSE(shows(TLPhotoAttach::kUploadFailedText));

  // Its own failure shows the owner's text.
  server.reply("uploadImage", R"({"code":"1"})");
  pick(smallPicture());
  ASSERT_TRUE(waitFor([&] { return !attach->uploadPending(); }));
  settle();
  EXPECT_TRUE(attached.empty());
  EXPECT_TRUE(shows(TLPhotoAttach::kUploadFailedText));
}

}  // namespace photo_attach_test
