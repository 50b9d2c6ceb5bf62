// The post editor against the fake server: what a new post and an edit
// send (photo-only, board tags, the edit's own board), the checks at
// submit, the live cuts, photos through the picker and their uploads, the
// success road (toast, notice, pop, refresh) and a failure, and an edit
// left without sending that changes nothing in the list's record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ListFixture.h"
#include "forum/EmploymentReportViewController.h"
#include "forum/PostsModel.h"
#include "net/NSDataBase64Additions.h"
#include "net/UploadFileModel.h"
#include "net/UploadManager.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/AlertOverlayView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UIScreen.h"
#include "support/UIDriverTestApi.h"
#include "support/ViewTexts.h"
#include "support/VisibleOverlays.h"
#include "ui/AddItemView.h"
#include "ui/ImageItemModel.h"
#include "ui/TLPlaceholderTextView.h"
#include "ui/TLTextField.h"

namespace forum_test {
namespace post_editor_test {

// Drives the post editor through submitting, typing and picking photos, and checks the request
// bodies, the toasts and what the rest of the app is told. openEditor puts an editor for a new
// post or an edit over a root screen, and addPhoto walks from the add button through the sheet to
// the picker. Replies are queued before the action that needs them, and arrive, settle or a
// run-loop advance then moves things on. A finished post is seen in two separate counters,
// `updates` for the notification and `refreshes` for the editor's callback.
constexpr const char* kEditorPicture = "http://pics/1.jpg";

class PostEditorTest : public ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    // Comes after the base SetUp because the settings take the address of the server started for
    // this test.
    camera(true);
    app->setRootVC(nullptr);
    NSNotificationCenter::defaultCenter().addObserver(listener, kPostListUpdateNotification,
                                                      [this](const NSNotification&) { ++updates; });
  }
  void TearDown() override {
    // The upload manager and the overlays are shared by the whole process, so a running upload or
    // an open alert has to be ended before the base class takes its stage down.
    UploadManager::sharedUploadManager()->cancel();
    platform::AlertOverlayView::resetForTesting();
    ListTest::TearDown();
  }
  void camera(bool usable) {
    // The screen height of 568 is not only layout: it sets the width to which a large photo is
    // scaled before its upload.
    platform::Settings::setForTesting({{platform::Settings::kServerBaseURL, server.baseURL()},
                                       {"screenHeight", 568},
                                       {"cameraAvailable", usable}});
  }

  // The editor pushed over a root screen, as a list pushes it.
  std::shared_ptr<EmploymentReportViewController> openEditor(std::int64_t postType,
                                                             std::shared_ptr<PostsModel> post) {
    auto editor = std::make_shared<EmploymentReportViewController>();
    editor->setPostType(postType);
    // The post alone decides the mode: a null one makes a new post and leaves the model unset, any
    // other makes an edit of that record.
    editor->setEditPost(post != nullptr);
    if (post) editor->setModel(post);
    // Set before the push, and counted rather than flagged, so that a second call would be
    // noticed.
    editor->sendRefreshCallbackFunctionBlock([this] { ++refreshes; });
    navigation =
        UINavigationController::initWithRootViewController(std::make_shared<UIViewController>());
    app->window()->setRootViewController(navigation);
    app->setRootVC(navigation);
    // Lets the root screen come to rest before the editor is pushed onto it.
    platform::RunLoop::main().advance(0.5);
    navigation->pushViewController(editor, false);
    platform::RunLoop::main().advance(0.5);
    return editor;
  }
  // A record with one picture, so an edit starts with one photo in its grid. An empty type stands
  // for a record that does not know its board.
  static std::shared_ptr<PostsModel> ownPost(const char* type) {
    return PostsModel::modelWithDic(json{{"id", 77},
                                         {"type", type},
                                         {"title", "旧标题"},
                                         {"content", "旧内容"},
                                         {"imageTag", "1"},
                                         {"imageItems", {{{"imageUrl", "http://pics/old.jpg"}}}}});
  }
  // Gives null both when nothing is presented and when the presented screen is something other
  // than a picker.
  std::shared_ptr<UIImagePickerController> picker() const {
    return std::dynamic_pointer_cast<UIImagePickerController>(
        navigation->presentedViewController());
  }
  // "本地上传" from the add button, and `image` picked when a picker opens.
  void addPhoto(EmploymentReportViewController& editor, const std::shared_ptr<UIImage>& image) {
    // A failed ASSERT in this helper ends only the helper, so the tests check the photos in the
    // grid afterwards.
    ASSERT_TRUE(platform::UIDriverTestApi(driver).tapView(editor.imageGrid()->addImageBtn()).ok());
    const auto sheets = visibleOverlaysOfType<UIActionSheet>();
    ASSERT_EQ(sheets.size(), 1u);
    ASSERT_TRUE(sheets[0]->tapButtonWithTitleForTesting("本地上传"));
    // Returns quietly when no picker came up; the caller then finds the photo missing from the
    // grid.
    if (!picker()) return;
    // The picker must have finished sliding in before it is used, and the same wait afterwards
    // lets it slide out, so that the next tap reaches the editor.
    platform::RunLoop::main().advance(UIViewController::kPresentationDuration);
    picker()->pickImageForTesting(image);
    platform::RunLoop::main().advance(UIViewController::kPresentationDuration);
  }
  // Each pixel takes four bytes, all of value 120: the default 40 by 30 picture holds 4800 bytes.
  // The cast makes the whole product a size_t calculation.
  static std::shared_ptr<UIImage> picture(int width = 40, int height = 30) {
    return std::make_shared<UIImage>(
        width, height,
        std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 120));
  }
  // The reply to an upload lists its addresses in an array, here with a single entry.
  static json uploaded(const std::string& url) {
    return {{"code", "0"}, {"urlItems", {{{"url", url}}}}};
  }
  std::vector<std::string> boxes(EmploymentReportViewController& editor) {
    return test_support::boxTexts(*editor.view());
  }

  std::shared_ptr<NSObject> listener = std::make_shared<NSObject>();
  int updates = 0;
  int refreshes = 0;
};

TEST_F(PostEditorTest, APhotoOnlyPostFromTheJobBoardGoesWithItsPictureAtTheScreenHeight) {
  const auto editor = openEditor(2, nullptr);
  EXPECT_TRUE(driver.viewWithText("发布帖子"));
  queue("uploadImage", uploaded(kEditorPicture));
  addPhoto(*editor, picture(3000, 4000));
  settle();
  const auto uploads = requestsFor("uploadImage");
  ASSERT_EQ(uploads.size(), 1u);
  // The photo travels inside the JSON as base64 text, so it is decoded back into an image to learn
  // the size that was really sent.
  const auto item = uploads[0].bodyJSON()["imgItems"][0];
  const auto sent =
      UIImage::imageWithData(dataWithBase64EncodedString(item["fizeBytes"].get<std::string>()));
  ASSERT_TRUE(sent);
  // The picture's width takes the screen height: 3000 by 4000 shrinks to 568 wide, and 4000 * 568
  // / 3000 gives about 757.3 for the height. The tolerance of 1 leaves the rounding open.
  EXPECT_EQ(sent->size().width, 568);
  EXPECT_NEAR(sent->size().height, 757, 1);
  ASSERT_EQ(editor->imageGrid()->dataArr()->size(), 1u);

  queue("postAddSubmit", {{"code", "0"}});
  ASSERT_TRUE(platform::UIDriverTestApi(driver).tapView(editor->submitButton()).ok());
  arrive();
  const auto posts = requestsFor("postAddSubmit");
  ASSERT_EQ(posts.size(), 1u);
  // The whole body is compared, so an extra field, such as an id on a new post, would fail as
  // well. Empty title and content are sent as empty strings, not left out.
  EXPECT_EQ(posts[0].bodyJSON(), (json{{"type", "2"},
                                       {"title", ""},
                                       {"content", ""},
                                       {"imageTag", "1"},
                                       {"imageItems", {{{"url", kEditorPicture}}}},
                                       {"location", "job_postSubmit$value$"}}));
}

TEST_F(PostEditorTest, SubmitChecksInOrderAndSendsTitlesAsTyped) {
  struct Case {
    const char* title;
    std::string content;
    const char* refusal;  // none: sent
  };
  const std::string longContent(501, 'c');
  // The second title has 40 characters against a limit of 30, and the third content is one
  // character over its 500. A title of spaces alone is not trimmed, unlike a comment.
  const Case cases[] = {
      {"", "", EmploymentReportViewController::kEmptyPost},
      {"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十", "",
       EmploymentReportViewController::kTitleTooLong},
      {"题", longContent, EmploymentReportViewController::kContentTooLong},
      {"   ", "", nullptr},  // spaces pass the empty check and go as typed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const auto editor = openEditor(1, nullptr);
    // Filled by code, as from a record: only the submit checks them.
    editor->titleField()->setText(c.title);
    editor->contentField()->setText(c.content);
    // Queued for the refused cases too, so a post sent by mistake would be answered and then
    // caught by the request count. The replies are all alike, so it does not matter which one a
    // case gets.
    queue("postAddSubmit", {{"code", "0"}});
    const auto before = requestsFor("postAddSubmit").size();
    editor->submitAction();
    arrive();
    if (c.refusal) {
      EXPECT_EQ(boxes(*editor), (std::vector<std::string>{c.refusal}));
      EXPECT_EQ(requestsFor("postAddSubmit").size(), before);
      // A refusal at the check leaves the button usable at once, whereas a failed request blocks
      // it until the toast has gone.
      EXPECT_TRUE(editor->submitButton()->isUserInteractionEnabled());
    } else {
      ASSERT_EQ(requestsFor("postAddSubmit").size(), before + 1);
      const auto body = requestsFor("postAddSubmit").back().bodyJSON();
      EXPECT_EQ(body["title"], c.title);
      EXPECT_EQ(body["imageTag"], "0");
      EXPECT_EQ(body["location"], "talk_postSubmit$value$");
    }
    // Lets the toast, and after a success the pop, run out before the next editor replaces the
    // stack.
    platform::RunLoop::main().advance(3);
  }
}

TEST_F(PostEditorTest, TypingBeyondTheLimitsCutsWholeCharactersWithTheHUD) {
  const auto editor = openEditor(1, nullptr);
  // One character in four UTF-8 bytes that counts as two UTF-16 units, the unit in which the limit
  // is measured.
  const std::string smile = "\xF0\x9F\x98\x80";
  auto& title = *editor->titleField();
  ASSERT_TRUE(title.becomeFirstResponder());
  title.insertText(std::string(29, 't'));
  title.insertText(smile);  // 31 units: the pair goes whole
  EXPECT_EQ(title.text(), std::string(29, 't'));
  auto hud = ProgressHUD::HUDForView(app->window());
  ASSERT_TRUE(hud);
  EXPECT_EQ(hud->labelText(), EmploymentReportViewController::kOverLimit);
  // The first HUD must be gone before the content is typed, or the last check could find the
  // title's HUD and pass for the wrong reason.
  platform::RunLoop::main().advance(1.0 + ProgressHUD::kFadeDuration);
  EXPECT_FALSE(ProgressHUD::HUDForView(app->window()));

  auto& content = *editor->contentField();
  ASSERT_TRUE(content.becomeFirstResponder());
  // Plain letters count one unit each, so the 600 are cut back to exactly the 500 allowed.
  content.insertText(std::string(600, 'c'));
  EXPECT_EQ(content.text(), std::string(500, 'c'));
  EXPECT_TRUE(ProgressHUD::HUDForView(app->window()));
}

// A thumb with its skin tone typed at the title's 30-unit limit goes whole,
// so the post never goes out with a bare thumb.
TEST_F(PostEditorTest, TheTitlesCapNeverSplitsACharacter) {
  const auto editor = openEditor(1, nullptr);
  auto& title = *editor->titleField();
  ASSERT_TRUE(title.becomeFirstResponder());
  title.insertText(std::string(28, 't'));
  // Thumb and skin tone take two units each, so the title would reach 32. Cutting just the two
  // extra units would leave a bare thumb at exactly 30; the expected result is the 28 letters
  // alone.
  title.insertText("\U0001F44D\U0001F3FD");
  EXPECT_EQ(title.text(), std::string(28, 't'));
  queue("postAddSubmit", {{"code", "0"}});
  editor->submitAction();
  arrive();
  const auto posts = requestsFor("postAddSubmit");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].bodyJSON()["title"], std::string(28, 't'));
}

TEST_F(PostEditorTest, WithoutACameraTheLibraryStillAttachesAPhoto) {
  camera(false);
  const auto editor = openEditor(1, nullptr);
  queue("uploadImage", uploaded("http://pics/library.jpg"));
  addPhoto(*editor, picture());
  settle();
  // The missing camera must not bring up an alert on the way to the library.
  EXPECT_TRUE(visibleOverlaysOfType<UIAlertView>().empty());
  ASSERT_EQ(editor->imageGrid()->dataArr()->size(), 1u);
}

TEST_F(PostEditorTest, AnotherScreensUploadChangesNothingAndThreePhotosAreTheLimit) {
  const auto editor = openEditor(1, nullptr);
  queue("uploadImage", uploaded("http://pics/other.jpg"));
  // The upload runs through the shared manager under another screen's name. Its result reaches the
  // app while this editor is open, and must add neither a photo nor a toast here.
  UploadManager::sharedUploadManager()->uploadFileWithModels(
      {UploadFileModel::modelWithBytes("other")}, "RepairsViewController");
  settle();
  EXPECT_TRUE(editor->imageGrid()->dataArr()->empty());
  EXPECT_TRUE(boxes(*editor).empty());

  // One photo at a time, each upload finished before the next begins, so every reply goes with its
  // own picture.
  for (int i = 0; i < 3; ++i) {
    queue("uploadImage", uploaded("http://pics/" + std::to_string(i) + ".jpg"));
    addPhoto(*editor, picture());
    settle();
  }
  ASSERT_EQ(editor->imageGrid()->dataArr()->size(), 3u);
  // Even on a narrow screen the three photos, their crosses and the add
  // button stand whole inside the form's margins, and a finger reaches it.
  const CGFloat width = UIScreen::mainScreen()->bounds().width();
  // Tiles and crosses have different parents, so all edges are turned into window coordinates
  // before they are compared with the screen width.
  const auto shown = [](const std::shared_ptr<UIView>& view) {
    return view->convertRectToView(view->bounds(), nullptr);
  };
  for (const auto& tile : editor->imageGrid()->subviews()) {
    SCOPED_TRACE(tile->tag());
    EXPECT_GE(shown(tile).minX(), 12);
    EXPECT_LE(shown(tile).maxX(), width - 12);
    if (auto photo = std::dynamic_pointer_cast<AddItemView>(tile)) {
      // The cross is a view of its own inside the tile and could stick out beyond it, so its right
      // edge is checked separately. The cast skips subviews that are not photos, such as the add
      // button.
      EXPECT_LE(shown(photo->deleteBtn()).maxX(), width - 12);
    }
  }
  // Tapped directly and not through addPhoto, which insists on a sheet: at the limit only the
  // toast may appear.
  const auto tapped = platform::UIDriverTestApi(driver).tapView(editor->imageGrid()->addImageBtn());
  EXPECT_TRUE(tapped.ok()) << tapped.failure;
  EXPECT_TRUE(visibleOverlaysOfType<UIActionSheet>().empty());
  EXPECT_EQ(boxes(*editor), (std::vector<std::string>{"您最多只能上传3张照片哦"}));
}

TEST_F(PostEditorTest, ASuccessShowsThenTellsPopsAndRefreshesOnce) {
  const auto editor = openEditor(1, nullptr);
  editor->titleField()->setText("新帖");
  queue("postAddSubmit", {{"code", "0"}});
  ASSERT_TRUE(platform::UIDriverTestApi(driver).tapView(editor->submitButton()).ok());
  arrive();
  EXPECT_EQ(boxes(*editor), (std::vector<std::string>{"发布成功"}));
  // While the toast stands the button takes no taps, so the same post cannot be sent twice.
  EXPECT_FALSE(editor->submitButton()->isUserInteractionEnabled());
  EXPECT_EQ(updates, 0) << "not before the toast has gone";
  // Long enough for the toast to end; the notice, the refresh and the pop all follow from that,
  // not from the reply.
  platform::RunLoop::main().advance(2.5);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(refreshes, 1);
  EXPECT_NE(navigation->topViewController(), editor);
  // More time passes to show that nothing left waiting calls the refresh a second time.
  platform::RunLoop::main().advance(3);
  EXPECT_EQ(refreshes, 1);
}

TEST_F(PostEditorTest, AFailureKeepsEverythingAndTheButtonWorksAfterTheToast) {
  const auto editor = openEditor(1, nullptr);
  editor->titleField()->setText("新帖");
  queue("postAddSubmit", {{"code", "1"}});
  ASSERT_TRUE(platform::UIDriverTestApi(driver).tapView(editor->submitButton()).ok());
  arrive();
  EXPECT_EQ(boxes(*editor), (std::vector<std::string>{"发布失败"}));
  EXPECT_FALSE(editor->submitButton()->isUserInteractionEnabled());
  // The button comes back once the toast has ended, and the editor is still on top with its text,
  // ready for another try.
  platform::RunLoop::main().advance(2.5);
  EXPECT_TRUE(editor->submitButton()->isUserInteractionEnabled());
  EXPECT_EQ(navigation->topViewController(), editor);
  EXPECT_EQ(editor->titleField()->text(), "新帖");
  EXPECT_EQ(updates, 0);
  EXPECT_EQ(refreshes, 0);
}

TEST_F(PostEditorTest, AnEditKeepsItsBoardAndALeftEditChangesNothingInTheRecord) {
  struct Case {
    const char* recordType;
    std::int64_t listType;
    const char* sentType;
  };
  // The record's own board wins over the list's: a post of type 2 edited from list 3 is still sent
  // as 2. Only an empty record type falls back to the list, here giving 3.
  const Case cases[] = {{"2", 3, "2"}, {"1", 3, "1"}, {"", 3, "3"}, {"1", 1, "1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.recordType);
    const auto post = ownPost(c.recordType);
    const auto editor = openEditor(c.listType, post);
    EXPECT_TRUE(driver.viewWithText("编辑帖子"));
    EXPECT_EQ(editor->titleField()->text(), "旧标题");
    ASSERT_EQ(editor->imageGrid()->dataArr()->size(), 1u);
    // Change the title and drop the picture, as a user would before leaving.
    editor->titleField()->setText("新标题");
    editor->imageGrid()->deleteBtnTapped(editor->imageGrid()->dataArr()->front());
    // Checked before the submit, since this is the state in which a user would leave: title and
    // photo are changed in the editor, while the record still has its old title and its one
    // picture.
    EXPECT_EQ(post->title(), "旧标题");
    EXPECT_EQ(post->imageItems().size(), 1u) << "the list's record keeps its picture";

    queue("postEditSubmit", {{"code", "0"}});
    editor->submitAction();
    arrive();
    const auto body = requestsFor("postEditSubmit").back().bodyJSON();
    EXPECT_EQ(body["type"], c.sentType);
    EXPECT_EQ(body["id"], 77);
    EXPECT_EQ(body["title"], "新标题");
    EXPECT_EQ(body["imageTag"], "0");
    // With the picture dropped, the list is sent as an empty array, not as null or a missing
    // field, and the image tag goes to 0 with it.
    EXPECT_EQ(body["imageItems"], json::array());
    EXPECT_EQ(post->title(), "旧标题") << "the list reloads; nothing is written into it";
    platform::RunLoop::main().advance(3);
  }
}

}  // namespace post_editor_test
}  // namespace forum_test
