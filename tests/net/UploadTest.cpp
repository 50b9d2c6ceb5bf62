// The picture upload against the fake server: what goes on the wire, what
// the screens are told, and what a running upload survives.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "StubLoading.h"
#include "base/TLAppDelegate.h"
#include "net/NSDataBase64Additions.h"
#include "net/TLAnimatingView.h"
#include "net/UploadDAO.h"
#include "net/UploadFileModel.h"
#include "net/UploadManager.h"
#include "net/UploadResultModel.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "support/FakeServer.h"
#include "support/RequestFixture.h"

namespace {

using json = nlohmann::json;

// What the screens hear from the manager.
struct Listener : NSObject {
  // One success notification as heard: the view name it carried and one address per result, in the
  // order the results come. Both are optional, so a missing value can be told from an empty text.
  struct Success {
    std::optional<std::string> viewName;
    std::vector<std::optional<std::string>> urls;
  };
  // Called on a listener that a shared_ptr already owns, since the center is handed a weak
  // reference to it while the blocks use the plain this. That is why the fixture calls it from
  // SetUp and no constructor does.
  void listen() {
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(weakSelf(), kUploadManagerNotificationSuccess,
                       [this](const NSNotification& note) {
                         Success s{UploadManager::viewNameOf(note), {}};
                         for (const auto& r : UploadManager::resultsOf(note)) {
                           s.urls.push_back(r->fileUrl());
                         }
                         successes.push_back(s);
                       });
    center.addObserver(weakSelf(), kUploadManagerNotificationFail,
                       [this](const NSNotification&) { ++failures; });
  }
  // Successes and failures are summed so that a wait ends on either outcome. A test that expected
  // a success then fails on its own check instead of running into the time limit.
  int reports() const { return failures + static_cast<int>(successes.size()); }
  std::vector<Success> successes;
  int failures = 0;
};

// The reply of a server that took the picture: urlReply({"u1"}) gives
// {"code":"0","urlItems":[{"url":"u1"}]}. The code is the text "0", not a number.
std::string urlReply(const std::vector<std::string>& urls) {
  json items = json::array();
  for (const auto& url : urls) items.push_back({{"url", url}});
  return json{{"code", "0"}, {"urlItems", items}}.dump();
}

// JPEG's opening bytes: the wire still says "png".
const std::string kJpegBytes("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11);

// The manager is the shared instance, so what a test leaves running in it would reach the next
// one, while the listener is new for each test and its counts start at zero.
class UploadTest : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    listener->listen();
  }
  // The running upload is cancelled before the base fixture goes down. The box maker is static to
  // UploadDAO and may hold references to a test's locals, as in the box test, so it must not stay
  // set after the test.
  void TearDown() override {
    manager->cancel();
    UploadDAO::setLoadingBoxMaker(nullptr);
    RequestTest::TearDown();
  }

  // Waits for at least this many reports, so one too many goes unnoticed here. Tests that need an
  // exact number call settle() next and then compare the counts.
  bool waitForReports(int count) {
    return waitFor([&] { return listener->reports() >= count; });
  }
  // Lets every exchange end and every report arrive, so a missing or extra
  // report shows.
  void settle() {
    // Held replies are let go first; otherwise their exchanges would still be open while the base
    // class waits for quiet.
    server.releaseStalled();
    RequestTest::settle();
  }
  // Gives the upload call a reply that the server holds back until settle() releases it, which
  // leaves the test time to look at an upload that is still under way.
  void replyStalled(const std::string& body) {
    auto held = FakeServer::Reply::json(body);
    held.stall = true;
    server.reply(kUploadImageFunctionId, held);
  }

  std::shared_ptr<UploadManager> manager = UploadManager::sharedUploadManager();
  std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

// Runs the same manager twice, first without a view name and then with one. A name left out is
// announced as an empty text, not as a missing value.
TEST_F(UploadTest, SendsThePictureAndAnnouncesItsAddressUnderTheViewName) {
  struct Case {
    std::optional<std::string> viewName;
    std::string expected;
  };
  for (const auto& c :
       {Case{std::nullopt, ""}, Case{"AvatarViewController", "AvatarViewController"}}) {
    SCOPED_TRACE(c.expected);
    const auto before = server.requestCount();
    server.reply(kUploadImageFunctionId, urlReply({"http://pics/1.png"}));
    const UploadManager::Files files{UploadFileModel::modelWithBytes(kJpegBytes)};
    if (c.viewName) {
      manager->uploadFileWithModels(files, *c.viewName);
    } else {
      manager->uploadFileWithModels(files);
    }
    // Successes pile up over both passes while failures stay at 0, so the first pass waits for one
    // report and the second for two.
    ASSERT_TRUE(waitForReports(static_cast<int>(listener->successes.size()) + 1));
    settle();

    ASSERT_EQ(server.requestCount(), before + 1);
    const auto request = server.requests().back();
    EXPECT_EQ(request.functionId, "uploadImage");
    // The spelling "fizeBytes" is what goes on the wire and has to stay. The size counts the raw
    // picture, here 11 bytes, and not its Base64 text, which is 16 characters long. The doubled
    // braces make imgItems an array holding one object.
    const json expected = {{"imgItems",
                            {{{"fileType", "png"},
                              {"fileSize", kJpegBytes.size()},
                              {"fizeBytes", base64Encoding(kJpegBytes)}}}}};
    EXPECT_EQ(request.bodyJSON(), expected);
    // Asserted before back() is used: a failure also ends the wait, and back() on an empty list is
    // undefined.
    ASSERT_EQ(listener->failures, 0);
    const auto& success = listener->successes.back();
    EXPECT_EQ(success.viewName, c.expected);
    EXPECT_EQ(success.urls, (std::vector<std::optional<std::string>>{"http://pics/1.png"}));
  }
  EXPECT_EQ(listener->successes.size(), 2u);
}

// The cases fall into two groups: those without a reply must be refused before anything is sent,
// and those with one reach the server and fail on its answer. Both must end in exactly one fail
// notification.
TEST_F(UploadTest, EveryFailureEndsInOneFailNotification) {
  const auto dir = platform::AppFolders::tmp();
  platform::writeFileAtomically(dir / "empty.jpg", "");
  platform::writeFileAtomically(dir / "photo.jpg", kJpegBytes);
  // Starts from an empty model and sets content, type and name one by one, so that a case can
  // spoil a single condition and leave the others good. The photo given with type 1, for example,
  // exists and is not empty; only its type is wrong.
  auto make = [](UploadFileModel::Content content, std::int32_t type, std::string name) {
    auto file = UploadFileModel::modelWithBytes("");
    file->setFile(std::move(content));
    file->setFileType(type);
    file->setFileName(std::move(name));
    return UploadManager::Files{file};
  };
  // The request arrives and is counted, then the connection goes away, so this case still passes
  // the check that something was sent.
  FakeServer::Reply dropped = FakeServer::Reply::json("{}");
  dropped.fault = FakeServer::Fault::DisconnectAfterRequest;
  struct Case {
    const char* name;
    UploadManager::Files files;
    std::optional<FakeServer::Reply> reply;  // none: nothing may be sent
  };
  // The last rows show that success needs both parts of a reply: code "0" without an address
  // fails, and so does an address under code "1".
  const std::vector<Case> cases = {
      {"empty list", {}, std::nullopt},
      {"empty bytes", make(std::string(), 0, "snapshot.png"), std::nullopt},
      {"no name", make(kJpegBytes, 0, ""), std::nullopt},
      {"empty file", make(dir / "empty.jpg", 0, "snapshot.png"), std::nullopt},
      {"missing file", make(dir / "absent.jpg", 0, "snapshot.png"), std::nullopt},
      {"path of another type", make(dir / "photo.jpg", 1, "snapshot.png"), std::nullopt},
      {"no urlItems", make(kJpegBytes, 0, "snapshot.png"),
       FakeServer::Reply::json(R"({"code":"0"})")},
      {"empty urlItems", make(kJpegBytes, 0, "snapshot.png"),
       FakeServer::Reply::json(R"({"code":"0","urlItems":[]})")},
      {"code not 0", make(kJpegBytes, 0, "snapshot.png"),
       FakeServer::Reply::json(R"({"code":"1","urlItems":[{"url":"u"}]})")},
      {"server error", make(kJpegBytes, 0, "snapshot.png"), FakeServer::Reply::withStatus(500)},
      {"connection dropped", make(kJpegBytes, 0, "snapshot.png"), dropped},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The wait below counts from zero, so without this reset it would return at once from the
    // second case on. Successes need no reset, as they must stay empty throughout.
    listener->failures = 0;
    const auto before = server.requestCount();
    if (c.reply) server.reply(kUploadImageFunctionId, *c.reply);
    manager->uploadFileWithModels(c.files, "screen");
    ASSERT_TRUE(waitForReports(1));
    settle();
    EXPECT_EQ(listener->failures, 1);
    EXPECT_TRUE(listener->successes.empty());
    // A dropped connection may be tried again by the transport; what counts
    // is that nothing is sent for a file that fails the check.
    if (c.reply) {
      EXPECT_GT(server.requestCount(), before);
    } else {
      EXPECT_EQ(server.requestCount(), before);
    }
  }
}

// The first reply comes at once and the second is held, which stops the upload between its two
// files, where the manager's progress values can be read.
TEST_F(UploadTest, FilesGoOneByOneAndEveryFilesAddressIsAnnouncedInOrder) {
  const auto path = platform::AppFolders::tmp() / "second.jpg";
  ASSERT_TRUE(platform::writeFileAtomically(path, "second picture"));
  auto second = UploadFileModel::modelWithBytes("");
  second->setFile(path);  // a picture given by its path is read and sent as bytes
  server.reply(kUploadImageFunctionId, urlReply({"u1"}));
  replyStalled(urlReply({"u2"}));

  manager->uploadFileWithModels({UploadFileModel::modelWithBytes("first picture"), second});
  // While the second one goes, the first is stored and both lengths count.
  ASSERT_TRUE(waitFor([&] { return server.requestCount() == 2; }));
  // One file is answered and one is still out. The total covers both from the start: 13 bytes for
  // "first picture" and 14 for "second picture" make 27.
  EXPECT_EQ(manager->loadedFileNum(), 1);
  EXPECT_EQ(manager->totalFileLength(), std::string("first picturesecond picture").size());
  EXPECT_EQ(manager->hasSendFileLength(), 0u);
  // Releases the second reply; until then the upload cannot end, so this has to come before the
  // wait.
  settle();
  ASSERT_TRUE(waitForReports(1));

  ASSERT_EQ(server.requestCount(), 2u);
  EXPECT_EQ(server.requests()[1].bodyJSON()["imgItems"][0]["fizeBytes"],
            base64Encoding("second picture"));
  // A list of files gives one notification with the addresses in file order, not one notification
  // per file.
  ASSERT_EQ(listener->successes.size(), 1u);
  EXPECT_EQ(listener->successes[0].urls, (std::vector<std::optional<std::string>>{"u1", "u2"}));
  EXPECT_EQ(listener->failures, 0);
}

// Three uploads overlap: "first" is held at the server, "stray" has no files and fails by itself,
// and "second" takes the place of "first". The one expected failure belongs to "stray".
TEST_F(UploadTest, ANewUploadSilencesTheRunningOneButAnEmptyListDoesNot) {
  replyStalled(urlReply({"first"}));
  server.reply(kUploadImageFunctionId, urlReply({"second"}));
  manager->uploadFileWithModels({UploadFileModel::modelWithBytes("a")}, "first");
  // The first request must have reached the server before another upload starts, or the held reply
  // could go to the wrong one.
  ASSERT_TRUE(waitFor([&] { return server.requestCount() == 1; }));

  manager->uploadFileWithModels({}, "stray");
  // Read without waiting, so the failure of an empty list has to be announced before the call
  // returns.
  EXPECT_EQ(listener->failures, 1);
  EXPECT_EQ(manager->viewName(), "first");
  EXPECT_EQ(manager->needUploadFiles().size(), 1u) << "the running upload goes on";

  manager->uploadFileWithModels({UploadFileModel::modelWithBytes("b")}, "second");
  // The two reports are the failure of "stray" and the success of "second". Settling then releases
  // the held reply of "first", which must add nothing to either count.
  ASSERT_TRUE(waitForReports(2));
  settle();
  EXPECT_EQ(listener->failures, 1);
  ASSERT_EQ(listener->successes.size(), 1u);
  EXPECT_EQ(listener->successes[0].viewName, "second");
  EXPECT_EQ(listener->successes[0].urls, (std::vector<std::optional<std::string>>{"second"}));
}

// The road to a remote address sends nothing anywhere; arguments that leave
// something out fail the upload through the data-access object's
// announcement.
TEST_F(UploadTest, TheRemoteAddressRoadSendsNothingAndFailsOnIncompleteArguments) {
  const auto photo = platform::AppFolders::tmp() / "remote.jpg";
  ASSERT_TRUE(platform::writeFileAtomically(photo, kJpegBytes));
  const std::string kStore = "https://store.example/avatars/a.png";
  // Sets only what this road is tested on, the content and its content type; the rest stays as
  // modelWithBytes made it.
  auto file = [](UploadFileModel::Content content, std::string type) {
    auto made = UploadFileModel::modelWithBytes("");
    made->setFile(std::move(content));
    made->setContentType(std::move(type));
    return made;
  };
  struct Case {
    const char* name;
    std::shared_ptr<UploadFileModel> file;
    std::string url;
    int failures;
  };
  // The first two rows are complete, once with bytes and once with a path. The other rows each
  // spoil one argument and keep the rest good, so a failure can only come from that argument.
  const std::vector<Case> cases = {
      {"bytes", file(kJpegBytes, "image/jpeg"), kStore, 0},
      {"path", file(photo, "image/jpeg"), kStore, 0},
      {"no file", nullptr, kStore, 1},
      {"empty bytes", file(std::string(), "image/jpeg"), kStore, 1},
      {"missing path", file(photo.parent_path() / "absent.jpg", "image/jpeg"), kStore, 1},
      {"no content type", file(kJpegBytes, ""), kStore, 1},
      {"no address", file(kJpegBytes, "image/jpeg"), "", 1},
      {"no key in the address", file(kJpegBytes, "image/jpeg"), "https://store.example/", 1},
      {"not a web address", file(kJpegBytes, "image/jpeg"), "ftp://store.example/a.png", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    listener->failures = 0;
    manager->uploadFile(c.file, c.url);
    // There is no wait for a report here because two rows expect none; settling gives an unwanted
    // one time to arrive.
    settle();
    EXPECT_EQ(listener->failures, c.failures);
    EXPECT_TRUE(listener->successes.empty());
  }
  EXPECT_EQ(server.requestCount(), 0u);

  // The key is checked as given.
  int announced = 0;
  auto watcher = std::make_shared<NSObject>();
  // The last argument limits the count to announcements from this manager's data-access object.
  NSNotificationCenter::defaultCenter().addObserver(
      watcher, kUploaderNotificationFailed, [&](const NSNotification&) { ++announced; },
      manager->uploadDAO());
  // A complete call returns true and stays silent, so the single announcement comes from the empty
  // key, which is refused although the address itself contains one.
  EXPECT_TRUE(manager->uploadDAO()->readyUploadToRemoteURL(kStore, "avatars/a.png", "image/png"));
  EXPECT_FALSE(manager->uploadDAO()->readyUploadToRemoteURL(kStore, "", "image/png"));
  EXPECT_EQ(announced, 1);
}

TEST_F(UploadTest, TheBoxShowsWhileAPictureGoesAndLeavesWhenItEndsOrIsCancelled) {
  auto app = std::make_shared<TLAppDelegate>();
  UIApplication::sharedApplication()->setDelegate(app);
  UIApplication::sharedApplication()->launchWithOptions(json::object());
  auto root = std::make_shared<UIViewController>();
  auto navigation = UINavigationController::initWithRootViewController(root);
  app->window()->setRootViewController(navigation);
  app->setRootVC(root);
  std::vector<std::shared_ptr<StubLoading>> boxes;
  // The maker adds the box to the host itself. The list keeps a reference to each box, so its
  // state can still be read after it has left its superview.
  UploadDAO::setLoadingBoxMaker([&](UIView& host, const std::string& text) {
    auto box = UIView::make<StubLoading>();
    box->text = text;
    host.addSubview(box);
    boxes.push_back(box);
    return box;
  });

  replyStalled(urlReply({"kept"}));
  manager->uploadFileWithModels({UploadFileModel::modelWithBytes("a")});
  ASSERT_TRUE(waitFor([&] { return server.requestCount() == 1; }));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->text, "上传中...");
  // The box sits in the navigation controller's view, not in that of the root controller handed to
  // the delegate.
  EXPECT_EQ(boxes[0]->superview(), navigation->view());
  EXPECT_TRUE(boxes[0]->animating);

  manager->cancel();
  // Checked without waiting: cancel() has to remove and stop the box before it returns.
  EXPECT_EQ(boxes[0]->superview(), nullptr) << "a cancelled call takes its box down";
  EXPECT_FALSE(boxes[0]->animating);

  server.reply(kUploadImageFunctionId, urlReply({"u"}));
  manager->uploadFileWithModels({UploadFileModel::modelWithBytes("b")});
  ASSERT_TRUE(waitForReports(1));
  settle();
  // The second upload asks the maker for a box of its own instead of showing the first one again.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1]->superview(), nullptr);
  EXPECT_EQ(listener->successes.size(), 1u) << "the cancelled upload never reports";
}

TEST(UploadResultModelTest, ReadsTheAddressOnlyFromADictionary) {
  struct Case {
    json dic;
    std::optional<std::string> url;
  };
  // The text "url" equals the key's name and the array holds an address, yet neither is a
  // dictionary, so both give none. A null under the key also gives none, not an empty text.
  for (const auto& c :
       {Case{{{"url", "http://p/1.png"}}, "http://p/1.png"}, Case{{{"url", nullptr}}, std::nullopt},
        Case{json("url"), std::nullopt}, Case{json::array({"http://p"}), std::nullopt}}) {
    SCOPED_TRACE(c.dic.dump());
    const auto model = UploadResultModel::modelWithDic(c.dic);
    EXPECT_EQ(model->fileUrl(), c.url);
    EXPECT_EQ(model->fileType(), 0);
  }
}

}  // namespace
