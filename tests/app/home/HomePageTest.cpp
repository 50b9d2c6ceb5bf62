// The home page on a launched application against the fake server: the
// grid and its header, banners and the pull-down, badges, entry taps with
// and without a user, dragging, and the version alerts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/LoginViewController.h"
#include "account/TLHomePageItemModel.h"
#include "account/UserManager.h"
#include "account/UserManagerHomeItems.h"
#include "account/UserModel.h"
#include "app/home/HomePageViewController.h"
#include "app/home/HomeScreens.h"
#include "app/home/NewMsgManager.h"
#include "app/home/TLAdModel.h"
#include "base/TLAppDelegate.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/TLSubViewController.h"
#include "base/TLTabBarControllerManager.h"
#include "base/screens/TLPostListScreen.h"
#include "base/screens/TLWebPageScreen.h"
#include "demo-server/DemoServer.h"
#include "net/CheckNetwork.h"
#include "net/TLNetwork.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUndoManager.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/Reachability.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "support/CarouselViewTestApi.h"
#include "support/ExchangeWait.h"
#include "support/FakeServer.h"
#include "support/VisibleOverlays.h"
#include "ui/PromptManager.h"
#include "ui/RefreshViews.h"
#include "ui/TLImageView.h"

namespace {

using json = nlohmann::json;
using platform::RunLoop;

// An https address, so the version cases expect it to be opened. The case that swaps in an
// itms-apps address expects nothing to open.
constexpr const char* kStorePage = "https://store.example.org/app/talvenor";

// Every screen the home page opens, recording what it was made as and given.
class Opened : public TLSubViewController, public TLWebPageScreen, public TLPostListScreen {
 public:
  // The name is the one the screen was registered under, so a test can tell which destination was
  // opened even though one class stands in for all of them.
  explicit Opened(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  // Each recording setter writes under its own key, and a setter that was not called leaves no
  // key. Comparing the whole object therefore also shows that nothing else was set.
  void setWebUrl(const std::string& url) override { given["webUrl"] = url; }
  void setHtmlString(const std::string& html) override { given["htmlString"] = html; }
  void setHtmlStringTilte(const std::string& title) override { given["htmlStringTilte"] = title; }
  // Dropped without a record, so a comparison of what was given says nothing about this flag.
  void setIsBusView(bool) override {}
  void setCusTitle(const std::string& title) override { given["cusTitle"] = title; }
  void setShowRightBtn(bool show) override { given["showRightBtn"] = show; }
  void setPostType(int type) override { given["postType"] = type; }
  // Starts as an empty object rather than null, so a screen that was given nothing compares equal
  // to json::object().
  json given = json::object();

 private:
  std::string name_;
};

// Notes the names of the notifications it hears and their user info.
struct Listener : NSObject {
  // Parallel to infos: both grow in the same callback, so the index of a name in one is the index
  // of its user info in the other.
  std::vector<std::string> heard;
  std::vector<json> infos;
  // The block holds the listener weakly, so the registration does not keep it alive, and a
  // notification that comes after it has gone is ignored. The weak pointer comes from the object
  // itself, so the listener must be owned by a shared_ptr.
  void listen(const std::string& name) {
    std::weak_ptr<Listener> weak = weakSelf<Listener>();
    NSNotificationCenter::defaultCenter().addObserver(weak, name, [weak](const NSNotification& n) {
      if (auto self = weak.lock()) {
        self->heard.push_back(n.name());
        self->infos.push_back(n.userInfo());
      }
    });
  }
  long count(const std::string& name) const { return std::count(heard.begin(), heard.end(), name); }
};

// Launches the application against a fake server for each test, but leaves the home page unmade. A
// test first queues replies, stores a grid or logs in, and then calls showHome, because the page
// sends its requests and reads its entries as it appears.
class HomePageTest : public testing::Test {
 protected:
  void SetUp() override {
    // The address must be in the settings before the launch below, so that whatever the launch
    // requests goes to this server.
    platform::Settings::setForTesting({{platform::Settings::kServerBaseURL, server.baseURL()},
                                       {platform::Settings::kStorePageURL, kStorePage}});
    // Replies by function id, queued per test; anything else is a plain success.
    server.setDispatcher([this](const FakeServer::Request& request) {
      // The dispatcher runs on the server's threads while the test thread may be adding replies,
      // so both sides take this lock.
      std::lock_guard<std::mutex> lock(mutex);
      // Indexing creates an empty queue for a function id nobody queued for, which then falls
      // through to the plain success.
      auto& queue = replies[request.functionId];
      if (queue.empty()) return FakeServer::Reply::json(R"({"code":"0"})");
      // Copied out before the erase, which would otherwise leave a reference to a removed element.
      auto reply = queue.front();
      queue.erase(queue.begin());
      return reply;
    });
    // A fixed Wi-Fi reading, so the tests do not depend on the network of the machine they run on.
    Reachability::setSourceForTesting(reachability);
    TLNetwork::clearSession();
    talvenor::resetScreensForTesting();
    // The home page's own screens, then recording ones over those it opens.
    talvenor::registerHomeScreens();
    for (const char* name :
         {talvenor::screen::kOneCardViewController, talvenor::screen::kNoticeViewController,
          talvenor::screen::kFaultPairViewController, talvenor::screen::kDeliveryViewController,
          talvenor::screen::kRoomViewController, talvenor::screen::kMapViewController,
          talvenor::screen::kBusViewController, talvenor::screen::kEmploymentOtherViewController,
          talvenor::screen::kEmploymentViewController, talvenor::screen::kScheduleViewController,
          talvenor::screen::kFruitListViewController, talvenor::screen::kDishesListViewController,
          talvenor::screen::kTLWebViewController}) {
      // The pointer is captured by value because the braced list is gone by the time a screen is
      // made. Making a screen is noted here, before any push, so a test can also tell that a
      // screen was not even created.
      talvenor::registerScreen<Opened>(name, [this, name] {
        made.push_back(name);
        return std::make_shared<Opened>(name);
      });
    }

    // The delegate has to be in place before the launch that is delivered to it.
    UIApplication::sharedApplication()->setDelegate(app);
    UIApplication::sharedApplication()->launchWithOptions(json::object());
    manager = UserManager::sharedUserManager();
    // Listening starts after the launch, so the counts in the tests leave out anything the launch
    // itself posted.
    for (const char* name :
         {kSelectTab, kShowLogin, kTLShowTabBarNotification, kTLHideTabBarNotification}) {
      listener->listen(name);
    }
  }

  void TearDown() override {
    // Lets delayed work run out while the screens and the server it may use still exist.
    RunLoop::main().advance(1);
    home.reset();
    navigation.reset();
    // As the app ends: the shared objects (the HTTP client with its kept-alive
    // connections) before the server stops.
    platform::endSharedObjects();
    server.stop();
    Reachability::resetForTesting();
    talvenor::resetScreensForTesting();
    platform::Settings::setForTesting(json::object());
  }

  // The home page as the first tab's root, shown in the window.
  void showHome() {
    // Made through the screen factory, so the registration done in SetUp is exercised as well. The
    // cast fails if another class is registered under that name.
    auto screen = talvenor::makeScreen(talvenor::screen::kHomePageViewController);
    home = std::dynamic_pointer_cast<HomePageViewController>(screen);
    ASSERT_TRUE(home);
    navigation = UINavigationController::initWithRootViewController(home);
    app->window()->setRootViewController(navigation);
    app->setRootVC(home);
    // Gives the appearance and the work it puts off time to run before the test looks at the page.
    RunLoop::main().advance(0.5);
  }
  // A screen pushed over the home page and popped again: the next appearance.
  void appearAgain() {
    // Neither step is animated, so the page is back on top at once, and the wait is for the work
    // its appearance starts.
    navigation->pushViewController(std::make_shared<TLSubViewController>(), false);
    navigation->popViewControllerAnimated(false);
    RunLoop::main().advance(0.5);
  }

  // Replies for one function id are used up in the order queued, one per request. Queue before the
  // request can go out, or it is answered with the plain success instead.
  void queue(const std::string& functionId, const json& reply) {
    std::lock_guard<std::mutex> lock(mutex);
    replies[functionId].push_back(FakeServer::Reply::json(reply.dump()));
  }
  // Returns copies, so the result stays valid while further requests come in.
  std::vector<FakeServer::Request> requestsFor(const std::string& functionId) {
    std::vector<FakeServer::Request> found;
    for (const auto& r : server.requests()) {
      if (r.functionId == functionId) found.push_back(r);
    }
    return found;
  }
  // Counts every request since the test began, not since the last wait, so a test that waits
  // repeatedly must pass a growing total. Gives up with false after 10 seconds.
  bool waitForRequests(const std::string& functionId, std::size_t count) {
    return RunLoop::main().runUntil([&] { return requestsFor(functionId).size() >= count; }, 10);
  }
  // Lets every open exchange finish and its reply arrive, and those the
  // replies start.
  void settle() {
    // Waiting for the exchanges alone is not enough: the replies still have to be handled on the
    // main run loop, which the advance does.
    awaitExchanges();
    RunLoop::main().advance(0.5);
  }

  // An entry without a name is listed as an empty string, so positions still match those in the
  // grid.
  std::vector<std::string> gridNames() const {
    std::vector<std::string> names;
    for (const auto& item : home->dataArr()) names.push_back(item->itemName().value_or(""));
    return names;
  }
  // The position in dataArr is used as the item index in section 0. Returns null when no entry has
  // the name or the cell is of another class, so callers assert the result before using it.
  std::shared_ptr<HomePageItemCell> cellNamed(const std::string& name) {
    const auto& items = home->dataArr();
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i]->itemName() == name) {
        return std::dynamic_pointer_cast<HomePageItemCell>(
            home->collectionView()->cellForItemAtIndexPath(NSIndexPath(0, static_cast<int>(i))));
      }
    }
    return nullptr;
  }
  // Calls the grid's delegate method directly, with no touch involved. An unknown name fails the
  // check here and taps nothing.
  void tapEntry(const std::string& name) {
    const auto& items = home->dataArr();
    const auto it = std::find_if(items.begin(), items.end(),
                                 [&](const auto& item) { return item->itemName() == name; });
    ASSERT_NE(it, items.end()) << name;
    home->didSelectItemAtIndexPath(*home->collectionView(),
                                   NSIndexPath(0, static_cast<int>(it - items.begin())));
  }
  // Null while the home page itself is on top, since it is not a recording screen. Waiting for a
  // non-null result is thus waiting for a destination to be pushed.
  std::shared_ptr<Opened> top() const {
    return std::dynamic_pointer_cast<Opened>(navigation->topViewController());
  }
  // Saves the grid as the current user's stored list, so it must run before showHome for the page
  // to load it.
  void storeGrid(const std::vector<std::string>& names) {
    TLHomePageItemList items;
    for (const auto& name : names) {
      items.push_back(TLHomePageItemModel::itemWith(name, name, std::nullopt, "home_btn_more"));
    }
    saveHomePageItemList(*manager, items);
  }
  // Sets the user directly, with no login request and no login screen. Tests of the login itself
  // use loginWithUser instead.
  void logIn() {
    auto user = UserModel::model();
    user->setUserName("13800138000");
    user->setPassword("HASH");
    manager->setCurrentLoginUser(user);
  }
  static NSUserDefaults& defaults() { return NSUserDefaults::standardUserDefaults(); }

  static constexpr const char* kSelectTab = kTLSelectTabNotification;
  static constexpr const char* kShowLogin = "TL_MSG_SHOW_LOGINVIEW_NOTIFICATION";

  std::mutex mutex;
  // Written by the test thread and emptied by the dispatcher, both under the mutex above.
  std::map<std::string, std::vector<FakeServer::Reply>> replies;
  // Declared after what its dispatcher reads, so it stops (joining its
  // threads) before the queues go away.
  FakeServer server;
  std::shared_ptr<FakeReachabilitySource> reachability =
      std::make_shared<FakeReachabilitySource>(ReachabilityReading{ReachableViaWiFi, false});
  std::shared_ptr<TLAppDelegate> app = std::make_shared<TLAppDelegate>();
  std::shared_ptr<UserManager> manager;
  std::shared_ptr<Listener> listener = std::make_shared<Listener>();
  std::vector<std::string> made;  // names of the recording screens made, in order
  // Empty until showHome has run, so the helpers that read the grid must not be called before it.
  std::shared_ptr<HomePageViewController> home;
  std::shared_ptr<UINavigationController> navigation;
};

}  // namespace

TEST_F(HomePageTest, AFreshInstallShowsTheSeededGridUnderTheBannerHeader) {
  // Switched off first, so finding it on further down shows that loading the page turned it on.
  app->setImageYesOrNo(false);
  showHome();
  const CGRect screen = UIScreen::mainScreen()->bounds();
  const auto& grid = home->collectionView();
  // Of the 76 points taken from the height, 25 lie above the grid and 51 below it.
  EXPECT_EQ(grid->frame(), CGRectMake(0, 25, screen.width(), screen.height() - 76));
  // The last subview is drawn on top, so this checks the stacking order as well as the presence of
  // the grid.
  EXPECT_EQ(home->view()->subviews().back(), grid) << "strips, then the grid, above the base";
  EXPECT_TRUE(app->imageYesOrNo());
  EXPECT_EQ(gridNames(), (std::vector<std::string>{"洗浴", "宿舍报修", "侃吧", "公告", "校园地图",
                                                   "rez", "添加更多"}));
  auto bath = cellNamed("洗浴");
  ASSERT_TRUE(bath);
  EXPECT_EQ(bath->frame().size, CGSizeMake(80, 105));
  // The header lies inside the grid's own content, so the first row starts 15 points below the
  // header's height.
  EXPECT_EQ(bath->frame().origin.y, HomePageViewController::kHeaderHeight + 15);
  // Forces the cell's layout now, so the frames read next are the laid-out ones.
  bath->layoutIfNeeded();
  EXPECT_EQ(bath->iconView()->frame(), CGRectMake(10, 0, 66, 66));
  // The title starts 10 points under the 66-point icon, at 76, and ends at 96 within the cell's
  // height of 105.
  EXPECT_EQ(bath->titleLabel()->frame(), CGRectMake(10, 76, 66, 20));
  EXPECT_EQ(bath->titleLabel()->text(), "洗浴");
  EXPECT_TRUE(bath->iconView()->image());
  EXPECT_TRUE(bath->newMsgView()->isHidden());

  // The header is the banner view, and the same one after every reload.
  const auto header = home->adView();
  ASSERT_TRUE(header);
  EXPECT_EQ(header->adviewDelegate(), home);
  // Posted without user info; this and the new appearance after it are the two reloads the header
  // has to survive.
  NSNotificationCenter::defaultCenter().postNotificationName(kPost1NewMsgNotification);
  appearAgain();
  grid->layoutIfNeeded();
  EXPECT_EQ(home->adView(), header);
  EXPECT_EQ(header->superview(), grid);
}

// The grid's pull-down header decides on its arrow when it is made, before
// the home page turns the switch on for the headers made after it.
TEST_F(HomePageTest, ThePullDownArrowFollowsTheSwitchAsItWasAtLoading) {
  // The page turns the switch on as it loads, so the second round begins with it on and must set
  // it to false again. That round shows that the header reads the switch when made, not the value
  // the page leaves behind.
  for (const bool before : {true, false}) {
    SCOPED_TRACE(before);
    app->setImageYesOrNo(before);
    // A new page for each round, since the header is made once, while the view loads, and would
    // keep the arrow of the first round.
    auto screen = std::make_shared<HomePageViewController>();
    (void)screen->view();
    auto header = std::dynamic_pointer_cast<RefreshTopView>(screen->refreshControl()->topView());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->imageView()->image() != nullptr, before);
    EXPECT_EQ(header->superview(), screen->collectionView());
    // True after both rounds, whatever the switch was before.
    EXPECT_TRUE(app->imageYesOrNo());
  }
}

TEST_F(HomePageTest, BannersArriveKeepThroughEmptyRepliesAndThePullDownAlwaysEnds) {
  const json three = {{"code", "0"},
                      {"schoolItems",
                       {{{"id", "1"}, {"title", "一"}},
                        {{"id", "2"}, {"title", "二"}},
                        {{"id", "3"}, {"title", "三"}}}}};
  // Must be queued before the page appears, because that appearance sends the request it answers.
  queue("getBannerList", three);
  showHome();
  ASSERT_TRUE(waitForRequests("getBannerList", 1));
  settle();
  // Nobody is logged in here, and the request carries the school id "0" as text.
  EXPECT_EQ(requestsFor("getBannerList")[0].bodyJSON(),
            (json{{"schoolId", "0"}, {"location", "rollPg_bannerList$value$"}}));
  ASSERT_TRUE(home->adView()->data());
  EXPECT_EQ(home->adView()->scrollView()->numberOfItems(), 3u);

  struct Pull {
    const char* what;
    json reply;
  };
  // One failure and one success without content. Both must end the pull-down and leave the three
  // banners from the first reply in place.
  const std::vector<Pull> pulls = {
      {"a refusal", {{"code", "9"}}},
      {"a good reply with no banners", {{"code", "0"}, {"schoolItems", json::array()}}},
  };
  for (const auto& pull : pulls) {
    SCOPED_TRACE(pull.what);
    // A server of its own per pull, whose reply waits until the pull-down is seen.
    FakeServer pullServer;
    auto reply = FakeServer::Reply::json(pull.reply.dump());
    // Holding the reply back keeps the pull-down in its refreshing state long enough to be
    // checked.
    reply.stall = true;
    pullServer.reply("getBannerList", reply);
    // Points the following request at this round's server. That server is destroyed at the end of
    // the round, so settle must finish the exchange before then.
    platform::Settings::setForTesting({{platform::Settings::kServerBaseURL, pullServer.baseURL()}});
    home->refreshControl()->startRefreshingDirection(RefreshDirectionTop);
    RunLoop::main().advance(0.5);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return pullServer.requestCount() == 1; }, 10));
    // The request has reached the server but its reply is still held, so the header must still be
    // turning.
    EXPECT_EQ(home->refreshControl()->refreshingDirection(), RefreshingDirectionTop);
    pullServer.releaseStalled();
    settle();
    EXPECT_EQ(home->refreshControl()->refreshingDirection(), RefreshingDirectionNone);
    // Still 3, although neither reply carried a banner: the count comes from the reply queued
    // before the page was shown.
    EXPECT_EQ(home->adView()->scrollView()->numberOfItems(), 3u);
  }
  EXPECT_EQ(gridNames().size(), 7u) << "the pull-down reloads only the banners";
}

TEST_F(HomePageTest, ABannerTapReportsItAndOpensItsPage) {
  queue("getBannerList", {{"code", "0"},
                          {"schoolItems",
                           {{{"id", "41"},
                             {"title", "迎新"},
                             {"detailUrl", "http://127.0.0.1/n"},
                             {"content", "<p>hi</p>"}}}}});
  showHome();
  ASSERT_TRUE(waitForRequests("getBannerList", 1));
  settle();
  ASSERT_TRUE(home->adView()->data());
  const auto banner = home->adView()->data()->front();
  // Calls the banner view's delegate method directly, with the model the page itself received, so
  // the id and texts below come from the server's reply.
  home->didSelectActivity(*home->adView(), banner);
  RunLoop::main().advance(1);
  ASSERT_TRUE(top());
  EXPECT_EQ(top()->name(), talvenor::screen::kTLWebViewController);
  // Compares everything the page was given, so an extra or missing value fails as well.
  EXPECT_EQ(top()->given, (json{{"webUrl", "http://127.0.0.1/n"},
                                {"htmlString", "<p>hi</p>"},
                                {"htmlStringTilte", "迎新"}}));
  // The report ends with the banner's own id: "41" in the reply becomes rollPg_advicePv$value$41.
  ASSERT_TRUE(waitForRequests("advicePv", 1));
  EXPECT_EQ(requestsFor("advicePv")[0].bodyJSON(),
            (json{{"location", "rollPg_advicePv$value$41"}}));

  // The page gets only a web address, normalised; it shows the text otherwise.
  const struct {
    const char* detailUrl;
    const char* webUrl;
  } cases[] = {{"HTTP://127.0.0.1:80/n", "http://127.0.0.1/n"},
               {"javascript:alert(1)", ""},
               {"/demo/pages/a.html", ""},
               {"http://127.0.0.1/a b", ""}};
  for (const auto& c : cases) {
    // Nothing is popped between the cases, so the screen checked is the one on top of the stack
    // after this tap.
    home->didSelectActivity(*home->adView(),
                            TLAdModel::modelWithDic({{"id", "42"}, {"detailUrl", c.detailUrl}}));
    RunLoop::main().advance(1);
    ASSERT_TRUE(top());
    // The default "(none)" keeps apart an address that was set to an empty string and one that was
    // never set.
    EXPECT_EQ(top()->given.value("webUrl", "(none)"), c.webUrl) << c.detailUrl;
  }
}

TEST_F(HomePageTest, BadgesFollowTheManagersFlagsByName) {
  // Covers entries that take a badge and two that take none even with all four flags on.
  storeGrid({"侃吧", "就业兼职", "就业指导", "公告", "rez", "跳蚤", "洗浴"});
  showHome();
  auto flags = NewMsgManager::sharedNewMsgManager();
  // The flags are set by hand, so this test covers how the page shows them and not how they are
  // worked out from a reply.
  flags->setPost1NewMsgState(true);
  flags->setPost2NewMsgState(true);
  flags->setNoticeNewMsgState(true);
  flags->setDAvozezovMsgState(true);
  // The user info makes the page keep a reply. The badges themselves are expected from the flags,
  // as postFlag1 is the one counter sent while five entries must show a badge.
  NSNotificationCenter::defaultCenter().postNotificationName(kPost1NewMsgNotification, nullptr,
                                                             json{{"postFlag1", 2}});
  ASSERT_TRUE(home->newMesDic());
  struct Case {
    const char* name;
    bool shown;
    CGRect frame;
  };
  // Both badges reach past the 80-point cell: the dot's right edge is at 68 + 16 = 84 and the
  // tag's at 60 + 26 = 86.
  const CGRect dot = CGRectMake(68, 0, 16, 16), tag = CGRectMake(60, 0, 26, 14);
  const std::vector<Case> cases = {
      {"侃吧", true, dot}, {"就业兼职", true, dot}, {"就业指导", true, dot}, {"公告", true, dot},
      {"rez", true, tag},  {"跳蚤", false, {}},     {"洗浴", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto cell = cellNamed(c.name);
    ASSERT_TRUE(cell);
    // The cell's flag and the badge view's visibility are checked separately, since either could
    // change without the other.
    EXPECT_EQ(cell->showNewIcon(), c.shown);
    EXPECT_EQ(!cell->newMsgView()->isHidden(), c.shown);
    // The table holds an empty frame for hidden badges, which is not compared.
    if (c.shown) {
      EXPECT_EQ(cell->newMsgView()->frame(), c.frame);
    }
  }

  // A failed check announces no reply: every badge hides.
  flags->setPost1NewMsgState(false);
  flags->setPost2NewMsgState(false);
  flags->setNoticeNewMsgState(false);
  flags->setDAvozezovMsgState(false);
  NSNotificationCenter::defaultCenter().postNotificationName(kPost1NewMsgNotification);
  // Without user info the page drops the reply it kept, so nothing is left to copy a counter from.
  EXPECT_FALSE(home->newMesDic());
  for (const auto& c : cases) {
    // Looked up again rather than kept from the loop above, because the reload may have given the
    // entry another cell.
    auto cell = cellNamed(c.name);
    ASSERT_TRUE(cell) << c.name;
    EXPECT_FALSE(cell->showNewIcon()) << c.name;
  }
}

// Logged in: the first row whose names equal the entry's name opens its
// screen, after its counter has been copied from the last announcement.
TEST_F(HomePageTest, EntryTapsOpenByExactNameAfterCopyingTheCounter) {
  // "洗" is the beginning of "洗浴" and must open nothing, which shows that names are compared whole.
  storeGrid({"跳蚤", "就业指导", "公告", "课程", "洗", "空教室", "rez"});
  // Known counters from before, so each tap can be seen to change its own counter and leave the
  // others.
  defaults().setObject(kFirstPageNumberKey, json{{"noticeFlag", 1}, {"postFlag1", 0}});
  // Before the page is shown, so that the taps open their screens directly instead of asking for a
  // login.
  logIn();
  showHome();
  // With a user the appearance asks for the counters; this test announces its own.
  ASSERT_TRUE(waitForRequests("getNewMsgNotice", 1));
  // The plain success to that request must be handled first, or it would arrive later and replace
  // the counters announced next.
  settle();
  // One counter as a number, one as text and one null, to follow all three through the copy.
  NSNotificationCenter::defaultCenter().postNotificationName(
      kPost1NewMsgNotification, nullptr,
      json{{"postFlag1", 5}, {"postFlag2", "3"}, {"noticeFlag", nullptr}});
  // The cases run in order against one store, so each row's counters include what the earlier taps
  // copied.
  struct Case {
    const char* entry;
    const char* screen;  // none: nothing opens
    json given;
    json counters;  // "firstPageNumber" afterwards
  };
  const json none = json::object();
  // Tapping "跳蚤" raises postFlag1 from 0 to 5, and "就业指导" adds postFlag2 as the text "3". "公告"
  // finds noticeFlag null in the announcement, so the stored 1 stays. The two rows after it change
  // nothing.
  const std::vector<Case> cases = {
      {"洗", nullptr, none, {{"noticeFlag", 1}, {"postFlag1", 0}}},
      {"跳蚤",
       talvenor::screen::kEmploymentViewController,
       {{"cusTitle", "侃吧"}, {"showRightBtn", true}, {"postType", 1}},
       {{"noticeFlag", 1}, {"postFlag1", 5}}},
      {"就业指导",
       talvenor::screen::kEmploymentOtherViewController,
       {{"cusTitle", "就业兼职"}, {"showRightBtn", true}, {"postType", 2}},
       {{"noticeFlag", 1}, {"postFlag1", 5}, {"postFlag2", "3"}}},
      {"公告",
       talvenor::screen::kNoticeViewController,
       none,
       {{"noticeFlag", 1}, {"postFlag1", 5}, {"postFlag2", "3"}}},
      {"课程",
       talvenor::screen::kScheduleViewController,
       none,
       {{"noticeFlag", 1}, {"postFlag1", 5}, {"postFlag2", "3"}}},
      {"rez",
       talvenor::screen::kFruitListViewController,
       none,
       {{"noticeFlag", 1}, {"postFlag1", 5}, {"postFlag2", "3"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    tapEntry(c.entry);
    RunLoop::main().advance(1);
    if (c.screen) {
      ASSERT_TRUE(top());
      EXPECT_EQ(top()->name(), c.screen);
      EXPECT_EQ(top()->given, c.given);
      // Back to the home page, so the next case cannot pass on the screen this one opened.
      navigation->popToRootViewControllerAnimated(false);
    } else {
      EXPECT_EQ(navigation->topViewController(), home);
    }
    // Checked for the entry that opens nothing too, whose tap must leave the store as it was.
    EXPECT_EQ(defaults().objectForKey(kFirstPageNumberKey), c.counters);
  }
  EXPECT_EQ(listener->count(kShowLogin), 0);
}

TEST_F(HomePageTest, AddMoreSelectsTheDiscoveryTabAndAsksForNoLogin) {
  showHome();
  // Tapped with nobody logged in, where "洗浴" would bring up the login screen.
  tapEntry("添加更多");
  ASSERT_EQ(listener->count(kSelectTab), 1);
  const auto it = std::find(listener->heard.begin(), listener->heard.end(), kSelectTab);
  // The position of the name in one list picks the matching user info in the other.
  const json& info = listener->infos[static_cast<std::size_t>(it - listener->heard.begin())];
  EXPECT_EQ(info, (json{{"indexTab", 1}}));
  // The tab index has to travel as a number, not as text.
  EXPECT_TRUE(info["indexTab"].is_number());
  EXPECT_EQ(listener->count(kShowLogin), 0);
  EXPECT_EQ(navigation->topViewController(), home);
}

TEST_F(HomePageTest, LoggedOutATapLogsInFirstThenItsScreenIsOnTopWithoutTheTabBar) {
  showHome();
  tapEntry("洗浴");
  RunLoop::main().advance(1);
  EXPECT_EQ(listener->count(kShowLogin), 1);
  ASSERT_TRUE(home->presentedViewController()) << "the login screen";
  // The login screen is presented over the page, and the destination is not pushed until the login
  // succeeds.
  EXPECT_EQ(navigation->topViewController(), home);

  // Queued only now, as the login request goes out with loginWithUser below.
  queue("login", {{"code", "0"}, {"pin", "13800138000"}, {"uid", 7}, {"schoolId", 12}});
  auto user = UserModel::model();
  user->setUserName("13800138000");
  user->setPassword("HASH");
  manager->loginWithUser(user);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return top() != nullptr; }, 10));
  EXPECT_EQ(top()->name(), talvenor::screen::kOneCardViewController);
  // The destination is pushed while the login screen may still be closing, so time is given for
  // that to end before its absence is checked.
  RunLoop::main().advance(2);
  EXPECT_FALSE(home->presentedViewController()) << "the login screen closed";
  EXPECT_TRUE(top()->isViewVisible());
  ASSERT_FALSE(listener->heard.empty());
  // Searched from the end, because only the last word on the tab bar counts: a show posted after
  // the hide would leave the bar visible over the destination.
  const auto lastTabBar = std::find_if(
      listener->heard.rbegin(), listener->heard.rend(),
      [](auto& n) { return n == kTLShowTabBarNotification || n == kTLHideTabBarNotification; });
  ASSERT_NE(lastTabBar, listener->heard.rend());
  EXPECT_EQ(*lastTabBar, kTLHideTabBarNotification);
}

// A login the user walked away from leaves its destination behind; a later
// login for another entry opens only that entry's screen.
TEST_F(HomePageTest, AnAbandonedLoginsDestinationNeverOpensAfterALaterLogin) {
  showHome();
  tapEntry("rez");
  RunLoop::main().advance(1);
  // The login screen is presented as the root of its own navigation controller, so it has to be
  // taken out of that to be closed.
  auto loginNavigation =
      std::dynamic_pointer_cast<UINavigationController>(home->presentedViewController());
  ASSERT_TRUE(loginNavigation) << "the login screen";
  // Leaves by the screen's own back action, so no login has taken place and the tap on "rez" is
  // left unfinished.
  std::static_pointer_cast<LoginViewController>(loginNavigation->viewControllers().front())
      ->goBackByNavigationBar();
  RunLoop::main().advance(1);
  ASSERT_FALSE(home->presentedViewController());

  RunLoop::main().advance(30);  // later
  tapEntry("洗浴");
  RunLoop::main().advance(1);
  ASSERT_TRUE(home->presentedViewController());
  queue("login", {{"code", "0"}, {"pin", "13800138000"}, {"uid", 7}, {"schoolId", 12}});
  auto user = UserModel::model();
  user->setUserName("13800138000");
  user->setPassword("HASH");
  manager->loginWithUser(user);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return top() != nullptr; }, 10));
  // Waits past the second, delayed resume as well, so a leftover destination would have had its
  // chance to open before the checks.
  RunLoop::main().advance(kSecondResumeDelay + 2);
  EXPECT_FALSE(home->presentedViewController());
  ASSERT_TRUE(top());
  EXPECT_EQ(top()->name(), talvenor::screen::kOneCardViewController);
  // The home page and one destination: a second push would make three.
  EXPECT_EQ(navigation->viewControllers().size(), 2u);
  // Stronger than looking at the top screen: the one for "rez" was not even created.
  EXPECT_EQ(made, (std::vector<std::string>{talvenor::screen::kOneCardViewController}));
}

TEST_F(HomePageTest, APutOffOpenerIsSkippedWhenTheScreenHasGone) {
  showHome();
  // A second page outside the window, owned only by this test and its navigation controller, so it
  // can be destroyed while the fixture's page stays on screen.
  auto other = std::make_shared<HomePageViewController>();
  auto otherNavigation = UINavigationController::initWithRootViewController(other);
  (void)other->view();
  // Called by hand because this page never appears, and the tap on item 0 needs its entries
  // loaded.
  other->loadInitData();
  // With nobody logged in, the tap puts its opener off to the undo manager instead of pushing a
  // screen.
  other->didSelectItemAtIndexPath(*other->collectionView(), NSIndexPath(0, 0));
  std::weak_ptr<HomePageViewController> gone = other;
  // The navigation controller holds the page as its root, so both references have to go before the
  // page can be destroyed.
  other.reset();
  otherNavigation.reset();
  EXPECT_TRUE(gone.expired()) << "the undo manager must not keep the screen";
  logIn();
  // Runs the put-off opener with a user present but its page gone. It must do nothing, and above
  // all not push onto the page still on screen.
  manager->undoManager()->undo();
  RunLoop::main().advance(1);
  EXPECT_EQ(navigation->topViewController(), home);
}

TEST_F(HomePageTest, AddMoreStaysLastAndADropStoresTheOrderShownNextTime) {
  showHome();
  auto layout = std::dynamic_pointer_cast<ReorderableCollectionViewFlowLayout>(
      home->collectionView()->collectionViewLayout());
  ASSERT_TRUE(layout);
  // The position of "添加更多", 6 in the seeded grid of seven.
  const int last = static_cast<int>(home->dataArr().size()) - 1;
  EXPECT_FALSE(layout->pickUpForTesting(NSIndexPath(0, last)));

  // "洗浴" dragged onto "添加更多"'s place stays before it; then onto "公告"'s.
  ASSERT_TRUE(layout->pickUpForTesting(NSIndexPath(0, 0)));
  // Looked up anew at each call, so the point follows the layout as it stands after the previous
  // move.
  auto centre = [&](int item) {
    return home->collectionView()
        ->layoutAttributesForItemAtIndexPath(NSIndexPath(0, item))
        ->center();
  };
  layout->moveForTesting(centre(last));
  EXPECT_EQ(gridNames().back(), "添加更多");
  // With "洗浴" lifted out, the others close up and "公告" moves from 3 to 2. Placing the dragged
  // entry at 3 puts it right after "公告".
  layout->moveForTesting(centre(3));
  layout->dropForTesting();
  RunLoop::main().advance(1);
  const std::vector<std::string> shown = {"宿舍报修", "侃吧", "公告",    "洗浴",
                                          "校园地图", "rez",  "添加更多"};
  EXPECT_EQ(gridNames(), shown);
  // The new appearance shows that the order comes back from the store and does not just live on in
  // the page.
  appearAgain();
  EXPECT_EQ(gridNames(), shown);
  // Seven entries are shown but six are stored, so the saved list is one shorter than the grid.
  EXPECT_EQ(defaults().objectForKey(kHomePageListInfoDicsKey).size(), 6u);
}

TEST_F(HomePageTest, VersionRulesShowTheirAlertsAndOnlyWebStorePagesOpen) {
  // The tag and buttons depend on the rule, while whether anything opens depends on the button
  // tapped and the store address. A null tapped means no alert is expected.
  struct Case {
    const char* what;
    int rule;
    std::vector<std::string> buttons;
    int tag;
    const char* tapped;
    std::string store;
    bool opens;
  };
  // Rule 1 offers just "确定", so there is no way to decline, while rule 2 adds "取消". The itms-apps
  // row takes the same button as the forced one but opens nothing, because its address is not a
  // web page.
  const std::vector<Case> cases = {
      {"forced", 1, {"确定"}, 10001, "确定", kStorePage, true},
      {"optional, declined", 2, {"取消", "确定"}, 10002, "取消", kStorePage, false},
      {"optional, taken", 2, {"取消", "确定"}, 10002, "确定", kStorePage, true},
      {"not a web page", 1, {"确定"}, 10001, "确定", "itms-apps://itunes.example/app", false},
      {"no rule", 0, {}, 0, nullptr, kStorePage, false},
  };
  // A running total, since the wait counts requests from the start of the test: the third case
  // waits for three.
  std::size_t sent = 0;
  bool shown = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::Settings::setForTesting({{platform::Settings::kServerBaseURL, server.baseURL()},
                                       {platform::Settings::kStorePageURL, c.store}});
    // Queued before the step that triggers the check, or the plain success without a rule would
    // answer it.
    queue("getNewClientVersion", {{"code", "0"}, {"upgradedRule", c.rule}, {"descrip", "更快"}});
    if (!shown) {
      showHome();
      shown = true;
    } else {
      // Later cases keep the same page and return the application to the foreground, which must
      // check the version again.
      UIApplication::sharedApplication()->resignActive();
      UIApplication::sharedApplication()->becomeActive();
    }
    ASSERT_TRUE(waitForRequests("getNewClientVersion", ++sent));
    settle();
    const auto alerts = visibleOverlaysOfType<UIAlertView>();
    // The list of opened addresses grows over the whole test, so the size before the tap is what
    // the result is measured against.
    const auto opened = UIApplication::sharedApplication()->openedURLsForTesting().size();
    if (!c.tapped) {
      EXPECT_TRUE(alerts.empty());
      // Nothing to tap, so the rest of the round is skipped.
      continue;
    }
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "安装提示");
    EXPECT_EQ(alerts[0]->message(), "新版本功能描述:更快");
    EXPECT_EQ(alerts[0]->tag(), c.tag);
    std::vector<std::string> buttons;
    for (int i = 0; i < alerts[0]->numberOfButtons(); ++i) {
      buttons.push_back(alerts[0]->buttonTitleAtIndex(i));
    }
    EXPECT_EQ(buttons, c.buttons);
    ASSERT_TRUE(alerts[0]->tapButtonWithTitleForTesting(c.tapped));
    RunLoop::main().advance(1);
    const auto& urls = UIApplication::sharedApplication()->openedURLsForTesting();
    // One more than before when the page opens, and unchanged after "取消" or an address that is not
    // a web page.
    EXPECT_EQ(urls.size(), opened + (c.opens ? 1 : 0));
    if (c.opens) {
      EXPECT_EQ(urls.back(), c.store);
    }
  }
}

TEST_F(HomePageTest, TheDemoServersBannersTurnAboveTheSeededGrid) {
  demo::DemoServer demoServer;
  // Returns the address to put in the settings, which is why it must be started before the page is
  // shown.
  const std::string base = demoServer.start(0);
  ASSERT_FALSE(base.empty());
  platform::Settings::setForTesting({{platform::Settings::kServerBaseURL, base}});
  showHome();
  // Waits for a list that is both present and not empty, as the next lines read its first item.
  ASSERT_TRUE(RunLoop::main().runUntil(
      [&] { return home->adView()->data() && !home->adView()->data()->empty(); }, 10));
  const auto banners = home->adView()->data()->size();
  auto first = std::dynamic_pointer_cast<TLImageView>(
      CarouselViewTestApi::itemViewAtIndex(*home->adView()->scrollView(), 0));
  ASSERT_TRUE(first);
  const auto placeholder = UIImage::imageNamed(TLAdView::kPlaceholderImage);
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return first->image() != placeholder; }, 10))
      << "the demo server serves the banner pictures";
  // A single banner has nothing to turn to, so the turn is checked just for two or more.
  if (banners > 1) {
    // One second past the interval is enough for the turn from item 0 to item 1.
    RunLoop::main().advance(TLAdView::kSwapInterval + 1);
    EXPECT_EQ(home->adView()->scrollView()->currentItemIndex(), 1u);
  }
  EXPECT_EQ(gridNames().size(), 7u);
  // The demo server is local and stops when the test body ends, before TearDown, so open exchanges
  // have to finish here.
  settle();
}
