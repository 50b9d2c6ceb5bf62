// The base data-access object: paging, the host of its loading box, and a
// full list object against the fake server, released while its call runs.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/TLAppDelegate.h"
#include "net/TLBaseDAO.h"
#include "net/TLModel.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "support/FakeServer.h"
#include "support/RequestFixture.h"

namespace {

using json = nlohmann::json;

// Records what it was asked for; its "more pages" flag is set by the test.
class PagingDAO : public TLBaseDAO {
 public:
  void fetchData() override { fetchedPages.push_back(currentPage()); }
  void pretendMore(bool more) { setHasMore(more); }
  std::vector<std::int64_t> fetchedPages;
};

TEST(BaseDAOPaging, InitialValues) {
  const auto dao = std::make_shared<TLBaseDAO>();
  EXPECT_EQ(dao->currentPage(), 1);
  EXPECT_EQ(dao->pageSize(), 10);
  EXPECT_EQ(dao->pageCount(), 0);
  EXPECT_EQ(dao->totalCount(), 0);
  EXPECT_FALSE(dao->hasMore());
  EXPECT_FALSE(dao->loadingData());
  EXPECT_FALSE(dao->showWaitDialog());
  EXPECT_FALSE(dao->canCancel());
  EXPECT_FALSE(dao->isEmpty());
  EXPECT_TRUE(dao->dataArr().empty());
  EXPECT_EQ(dao->delegate(), nullptr);
  EXPECT_EQ(dao->viewInDelegate(), nullptr) << "no delegate, no host";
}

TEST(BaseDAOPaging, MoreOnlyWhenIdleAndThereIsMore) {
  struct Case {
    const char* name;
    bool loading, more;
    std::vector<std::int64_t> fetched;
    std::int64_t page;
  };
  for (const auto& c : {Case{"loading", true, true, {}, 1}, Case{"no more", false, false, {}, 1},
                        Case{"idle with more", false, true, {2}, 2}}) {
    SCOPED_TRACE(c.name);
    auto dao = std::make_shared<PagingDAO>();
    dao->setLoadingData(c.loading);
    dao->pretendMore(c.more);
    dao->fetchMoreData();
    EXPECT_EQ(dao->fetchedPages, c.fetched);
    EXPECT_EQ(dao->currentPage(), c.page);
  }
}

TEST(BaseDAOPaging, BaseReloadEmptiesAndResetsWithoutSending) {
  auto dao = std::make_shared<PagingDAO>();
  dao->setCurrentPage(4);
  dao->dataArr().push_back(std::make_shared<NSObject>());
  dao->reloadData();
  EXPECT_TRUE(dao->dataArr().empty());
  EXPECT_EQ(dao->currentPage(), 1);
  EXPECT_TRUE(dao->fetchedPages.empty());
}

struct Screen : UIViewController, DAODelegate {};
struct Cell : UIView, DAODelegate {
  using UIView::UIView;
};
struct Manager : NSObject, DAODelegate {};

class HostViewTest : public testing::Test {
 protected:
  void SetUp() override {
    UIApplication::sharedApplication()->setDelegate(app);
    UIApplication::sharedApplication()->launchWithOptions(json::object());
    root = std::make_shared<UIViewController>();
    navigation = UINavigationController::initWithRootViewController(root);
    app->window()->setRootViewController(navigation);
  }

  std::shared_ptr<UIView> hostFor(const std::shared_ptr<DAODelegate>& delegate) {
    dao->setDelegate(delegate);
    return dao->viewInDelegate();
  }

  std::shared_ptr<TLAppDelegate> app = std::make_shared<TLAppDelegate>();
  std::shared_ptr<UIViewController> root;
  std::shared_ptr<UINavigationController> navigation;
  std::shared_ptr<TLBaseDAO> dao = std::make_shared<TLBaseDAO>();
};

TEST_F(HostViewTest, ScreenAndCellFindTheScreensView) {
  auto screen = std::make_shared<Screen>();
  EXPECT_EQ(hostFor(screen), screen->view());

  auto list = UIView::make<UIView>();
  auto cell = UIView::make<Cell>();
  list->addSubview(cell);
  screen->view()->addSubview(list);
  EXPECT_EQ(hostFor(cell), screen->view());
}

TEST_F(HostViewTest, ManagersAndStrayViewsUseTheRootController) {
  auto manager = std::make_shared<Manager>();
  auto strayCell = UIView::make<Cell>();
  EXPECT_EQ(hostFor(manager), nullptr) << "no root controller yet";

  app->setRootVC(root);
  EXPECT_EQ(hostFor(manager), navigation->view());
  EXPECT_EQ(hostFor(strayCell), navigation->view()) << "a walk that finds nothing goes on";

  auto presented = std::make_shared<UIViewController>();
  root->presentViewController(presented, false);
  ASSERT_EQ(root->presentedViewController(), presented);
  EXPECT_EQ(hostFor(manager), presented->view());

  app->setRootVC(std::make_shared<UIViewController>());
  EXPECT_EQ(hostFor(manager), nullptr) << "neither presenting nor in a navigation controller";
}

// A list object as the later subsystems write them.
class NoticeModel : public TLModelOf<NoticeModel> {
 public:
  void setDataWithDic(const json& dic) override { title = textForKey(dic, "title"); }
  std::optional<std::string> title;
};

class NoticeListDAO : public TLBaseDAO {
 public:
  NoticeListDAO() : network_(TLZNetwork::network()) {}
  ~NoticeListDAO() override { network_->cancel(); }

  void fetchData() override {
    setLoadingData(true);
    auto setup = TLRequestSetup::model();
    setup->setFunctionId("getNoticeList");
    setup->setParams({{"pageNum", currentPage()}, {"pageSize", pageSize()}});
    network_->startWithSetup(setup, replyHandler(&NoticeListDAO::didReply), nullptr);
  }

 private:
  void didReply(const json& reply, const std::optional<NSError>& error) {
    setLoadingData(false);
    if (isReloading) {
      dataArr().clear();
      isReloading = false;
    }
    if (error) return reportFail({{"NetError", true}});
    if (reply.value("code", "") != "0") return reportFail(nullptr);
    const json list = reply.value("list", json::array());
    for (const auto& item : list) dataArr().push_back(NoticeModel::modelWithDic(item));
    setHasMore(static_cast<std::int64_t>(list.size()) == pageSize());
    reportFinish(nullptr);
  }

  std::shared_ptr<TLZNetwork> network_;
};

struct Recorder : NSObject, DAODelegate {
  void didFinishDAO(TLBaseDAO&, const json&) override { ++finished; }
  void didFailDAO(TLBaseDAO&, const json& info) override {
    ++failed;
    lastInfo = info;
  }
  int finished = 0, failed = 0;
  json lastInfo;
};

class ListDAOTest : public RequestTest {};

TEST_F(ListDAOTest, PagesThroughTheListAndReportsToItsDelegate) {
  json page = json::array();
  for (int i = 0; i < 10; ++i) page.push_back({{"title", "n" + std::to_string(i)}});
  server.reply("getNoticeList", json{{"code", "0"}, {"list", page}}.dump());
  server.reply("getNoticeList", R"({"code":"0","list":[{"title":null}]})");
  auto recorder = std::make_shared<Recorder>();
  auto dao = std::make_shared<NoticeListDAO>();
  dao->setDelegate(recorder);

  dao->fetchData();
  ASSERT_TRUE(waitFor([&] { return recorder->finished == 1; }));
  EXPECT_TRUE(dao->hasMore());
  dao->fetchMoreData();
  ASSERT_TRUE(waitFor([&] { return recorder->finished == 2; }));
  EXPECT_FALSE(dao->hasMore());
  ASSERT_EQ(dao->dataArr().size(), 11u);
  EXPECT_EQ(server.requests()[1].bodyJSON()["pageNum"], 2);
  EXPECT_EQ(std::static_pointer_cast<NoticeModel>(dao->dataArr()[10])->title, std::nullopt);
}

TEST_F(ListDAOTest, ObjectReleasedMidCallHearsNothing) {
  FakeServer::Reply held = FakeServer::Reply::json(R"({"code":"0","list":[]})");
  held.stall = true;
  server.reply("getNoticeList", held);
  auto recorder = std::make_shared<Recorder>();
  auto dao = std::make_shared<NoticeListDAO>();
  dao->setDelegate(recorder);
  dao->fetchData();
  ASSERT_TRUE(waitFor([&] { return server.requestCount() == 1; }));

  dao.reset();
  server.releaseStalled();
  settle();
  EXPECT_EQ(recorder->finished + recorder->failed, 0);
}

}  // namespace
