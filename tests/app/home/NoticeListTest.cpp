// The notice list and its data: the first appearance's own pull-down, the
// page request, paging by "count", reloads that bring nothing, failed
// further pages, the reply cache, rows and their lines, and opening a notice.
#include <memory>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "app/home/HomeScreens.h"
#include "app/home/NoticeCell.h"
#include "app/home/NoticeDAO.h"
#include "app/home/NoticeModel.h"
#include "app/home/NoticeViewController.h"
#include "base/TLNavigationBar.h"
#include "base/TLScreenNames.h"
#include "base/TLSubViewController.h"
#include "base/screens/TLWebPageScreen.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "support/DAOTest.h"
#include "support/UITableViewTestApi.h"
#include "ui/TLPromptView.h"

namespace {

// The web page screen a notice opens, noting what it was given.
class OpenedPage : public TLSubViewController, public TLWebPageScreen {
 public:
  // Each setter files its argument under its own key. A setter that is not called leaves no key
  // behind, so a test can compare the whole record at once.
  void setWebUrl(const std::string& url) override { given["webUrl"] = url; }
  void setHtmlString(const std::string& html) override { given["htmlString"] = html; }
  void setHtmlStringTilte(const std::string& title) override { given["htmlStringTilte"] = title; }
  void setIsBusView(bool busView) override { given["isBusView"] = busView; }
  nlohmann::json given = nlohmann::json::object();
};

// The ids run from `first` to `first + count - 1` and the other fields derive from the id. The day
// is `1 + i % 9`, which stays one digit: notice 1 gets 2024-12-02 and notice 9 gets 2024-12-01.
nlohmann::json notices(int first, int count) {
  auto items = nlohmann::json::array();
  for (int i = first; i < first + count; ++i) {
    items.push_back({{"id", i},
                     {"title", "公告" + std::to_string(i)},
                     {"dateTime", "2024-12-0" + std::to_string(1 + i % 9) + " 08:00"},
                     {"detailUrl", "http://127.0.0.1/notice/" + std::to_string(i)},
                     {"content", "<p>" + std::to_string(i) + "</p>"}});
  }
  return items;
}

// `countField` is sent apart from the number of items, so a case can deliver ten notices and still
// claim a count of 8.
nlohmann::json noticePage(int first, int count, int countField) {
  return {{"code", "0"}, {"noticeItems", notices(first, count)}, {"count", countField}};
}

class NoticeListTest : public ScreenTest {
 protected:
  // The base SetUp resets the registered screens, so the registrations must come after it.
  // OpenedPage takes the web view's screen name, so a notice opened by that name lands in the
  // recorder.
  void SetUp() override {
    ScreenTest::SetUp();
    talvenor::registerHomeScreens();
    talvenor::registerScreen<OpenedPage>(talvenor::screen::kTLWebViewController,
                                         [] { return std::make_shared<OpenedPage>(); });
  }
  // Queue the reply before calling this: with an empty queue the fixture answers a bare code 0
  // without notices. Calls within one test share a navigation stack, so callers pop to the root in
  // between.
  std::shared_ptr<NoticeViewController> openList() {
    auto screen = std::dynamic_pointer_cast<NoticeViewController>(
        talvenor::makeScreen(talvenor::screen::kNoticeViewController));
    EXPECT_TRUE(screen);
    push(screen);
    // The pull-down sends its request a moment after it starts.
    platform::RunLoop::main().advance(1.5);
    // Waiting for open exchanges helps only once the advance above has let the request go out.
    settle();
    return screen;
  }
  // Reads the rows of the data object, not the cells on screen, so rows out of view count too. A
  // notice without a title reads as an empty string.
  std::vector<std::string> titles(const NoticeViewController& list) const {
    std::vector<std::string> shown;
    for (const auto& item : list.noticeDAO()->dataArr()) {
      shown.push_back(std::static_pointer_cast<NoticeModel>(item)->title().value_or(""));
    }
    return shown;
  }
  // Returns "" when no prompt is shown, the wording when it is one of the three known ones, and
  // "?" for a visible prompt that says something else. An unexpected prompt therefore fails a
  // comparison with "" as well as with a known text.
  std::string promptText(NoticeViewController& list) {
    const auto& prompt = list.tableView()->promptView();
    if (!prompt || prompt->isHidden() || !prompt->superview()) return "";
    for (const char* text : {"灰常抱歉，暂无数据哦～", "灰常抱歉，您的网络出错啦～",
                             "数据加载失败啦，请点击按钮重新重试～"}) {
      if (driver.viewWithText(text)) return text;
    }
    return "?";
  }
  // Gives a null JSON when nothing was sent. Indexing that with "pageNum" yields null again, so a
  // comparison with a number fails instead of reading the back of an empty list.
  nlohmann::json lastListRequest() const {
    const auto sent = requestsFor("getNoticeList");
    return sent.empty() ? nlohmann::json() : sent.back().bodyJSON();
  }
};

}  // namespace

TEST_F(NoticeListTest, TheFirstAppearancePullsDownByItselfAndShowsEightyPointRows) {
  queue("getNoticeList", noticePage(1, 10, 10));
  auto list = openList();
  EXPECT_EQ(list->navBar()->titleText(), "公告");
  const CGRect screen = UIScreen::mainScreen()->bounds();
  EXPECT_EQ(list->tableView()->frame(), CGRectMake(0, 65, screen.width(), screen.height() - 65));
  // openList() does not call for a reload itself, so this one request comes from the screen's own
  // appearance.
  ASSERT_EQ(requestsFor("getNoticeList").size(), 1u);
  EXPECT_EQ(lastListRequest(),
            (json{{"pageSize", 10}, {"pageNum", 1}, {"location", "notice_list$value$"}}));
  ASSERT_EQ(titles(*list).size(), 10u);
  EXPECT_EQ(list->tableView()->rectForRowAtIndexPath({0, 1}).size.height, 80);

  auto first =
      std::dynamic_pointer_cast<NoticeCell>(list->tableView()->cellForRowAtIndexPath({0, 0}));
  auto second =
      std::dynamic_pointer_cast<NoticeCell>(list->tableView()->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->textLabel()->text(), "公告1");
  EXPECT_EQ(first->dateLabel()->text(), "2024-12-02 08:00") << "the server's text as it comes";
  EXPECT_EQ(first->textLabel()->numberOfLines(), 2);
  EXPECT_TRUE(first->isFirstRow());
  EXPECT_FALSE(second->isFirstRow());
  EXPECT_FALSE(first->isLastRow());
  // Brings the label frames up to date before they are read. The date line is 15 high and ends 9
  // above the bottom of the 80-point row, which puts its top at 56.
  first->layoutIfNeeded();
  EXPECT_EQ(first->dateLabel()->frame(), CGRectMake(10, 80 - 9 - 15, screen.width() - 20, 15));

  // Back from an opened notice: no reload.
  appearAgain();
  // Gives an unwanted reload time to reach the server before the requests are counted.
  settle();
  EXPECT_EQ(requestsFor("getNoticeList").size(), 1u);
}

// The request asks for ten notices a page. A count of 10 leads to page 2, while ten notices with a
// count of 8 do not, so the count field decides and not the number of rows received.
TEST_F(NoticeListTest, CountDecidesWhetherTheListAsksAFurtherPage) {
  struct Case {
    int elements, count;
    bool asksMore;
  };
  for (const Case& c : {Case{10, 10, true}, Case{9, 9, false}, Case{10, 8, false}}) {
    SCOPED_TRACE(std::to_string(c.elements) + " with count " + std::to_string(c.count));
    queue("getNoticeList", noticePage(1, c.elements, c.count));
    auto list = openList();
    EXPECT_EQ(list->noticeDAO()->hasMore(), c.asksMore);
    EXPECT_EQ(list->tableView()->hasMore(), c.asksMore);
    queue("getNoticeList", noticePage(11, 3, 3));
    list->tableViewFetchMoreData(*list->tableView());
    settle();
    if (c.asksMore) {
      EXPECT_EQ(lastListRequest()["pageNum"], 2);
      EXPECT_EQ(titles(*list).size(), 13u);
      EXPECT_EQ(titles(*list).back(), "公告13");
    } else {
      // The last request on record is still the one for the first page.
      EXPECT_EQ(lastListRequest()["pageNum"], 1) << "no further page is asked";
    }
    navigation->popToRootViewControllerAnimated(false);
    platform::RunLoop::main().advance(1);
    // A case that asks no further page leaves its second reply queued. Without clearing, that
    // reply would answer the first request of the next case.
    replies.clear();
  }
}

TEST_F(NoticeListTest, AReloadReplacesTheRowsOnlyWhenItBringsNotices) {
  queue("getNoticeList", noticePage(1, 3, 3));
  auto list = openList();
  // A successful but empty reload keeps the three old rows and still puts up the no-data prompt
  // over them.
  queue("getNoticeList", {{"code", "0"}, {"noticeItems", json::array()}, {"count", 0}});
  list->tableViewRefresh(*list->tableView());
  settle();
  EXPECT_EQ(titles(*list), (std::vector<std::string>{"公告1", "公告2", "公告3"}));
  EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 3);
  EXPECT_EQ(promptText(*list), "灰常抱歉，暂无数据哦～");

  // Two notices replace three, so a row left over from the old list would show in the comparison.
  queue("getNoticeList", noticePage(7, 2, 2));
  list->tableViewRefresh(*list->tableView());
  settle();
  EXPECT_EQ(titles(*list), (std::vector<std::string>{"公告7", "公告8"}));
  EXPECT_EQ(promptText(*list), "");
  EXPECT_EQ(lastListRequest()["pageNum"], 1);
}

TEST_F(NoticeListTest, AFailedFurtherPageIsAskedAgainNextTime) {
  queue("getNoticeList", noticePage(1, 10, 10));
  auto list = openList();
  // The server disconnects only after it has taken the request, so the page number asked for is
  // still on record.
  queueDrop("getNoticeList");
  list->tableViewFetchMoreData(*list->tableView());
  settle();
  EXPECT_EQ(lastListRequest()["pageNum"], 2);
  EXPECT_EQ(titles(*list).size(), 10u) << "the rows stay";
  // The request went out for page 2 and the failure set the page back to 1. If it stayed at 2, the
  // next attempt would ask for page 3 and leave a gap in the list.
  EXPECT_EQ(list->noticeDAO()->currentPage(), 1);

  // A refused further page steps back too, and tells the screen nothing.
  queue("getNoticeList", {{"code", "1"}, {"errorMsg", "稍后再试"}});
  list->tableViewFetchMoreData(*list->tableView());
  settle();
  EXPECT_EQ(lastListRequest()["pageNum"], 2);
  EXPECT_EQ(list->noticeDAO()->currentPage(), 1);

  queue("getNoticeList", noticePage(11, 2, 2));
  list->tableViewFetchMoreData(*list->tableView());
  settle();
  EXPECT_EQ(lastListRequest()["pageNum"], 2);
  EXPECT_EQ(titles(*list).size(), 12u);
}

TEST_F(NoticeListTest, ATransportFailureAfterAGoodReplyShowsTheCachedNotices) {
  queue("getNoticeList", noticePage(1, 4, 4));
  openList();
  navigation->popToRootViewControllerAnimated(false);
  platform::RunLoop::main().advance(1);

  queueDrop("getNoticeList");
  // The connection drops for this second screen, so its four titles can come only from the stored
  // reply. The request count shows that the server was asked all the same.
  auto again = openList();
  EXPECT_EQ(requestsFor("getNoticeList").size(), 2u);
  EXPECT_EQ(titles(*again).size(), 4u);
  EXPECT_EQ(promptText(*again), "");

  // Without a stored reply the failure shows the network prompt.
  platform::ReplyCache::shared()->clear();
  navigation->popToRootViewControllerAnimated(false);
  platform::RunLoop::main().advance(1);
  queueDrop("getNoticeList");
  auto bare = openList();
  EXPECT_TRUE(titles(*bare).empty());
  EXPECT_EQ(promptText(*bare), "灰常抱歉，您的网络出错啦～");
}

TEST_F(NoticeListTest, NoticesComeOnlyFromAnArray) {
  struct Case {
    const char* what;
    json items;
    const char* prompt;
  };
  // Each reply claims a count of 1 although its items are no array, so the count alone must not
  // produce a section or a row.
  const std::vector<Case> cases = {
      {"a dictionary", json{{"title", "公告"}}, "灰常抱歉，暂无数据哦～"},
      {"a text", "公告", "灰常抱歉，暂无数据哦～"},
      {"nothing", nullptr, "灰常抱歉，暂无数据哦～"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    queue("getNoticeList", {{"code", "0"}, {"noticeItems", c.items}, {"count", 1}});
    auto list = openList();
    EXPECT_TRUE(titles(*list).empty());
    EXPECT_EQ(list->tableView()->numberOfSections(), 0);
    EXPECT_EQ(promptText(*list), c.prompt);
    navigation->popToRootViewControllerAnimated(false);
    platform::RunLoop::main().advance(1);
  }
  // Refusal is told apart from emptiness: code 1 brings the load-failed prompt, where code 0
  // without usable notices brings the no-data one.
  queue("getNoticeList", {{"code", "1"}, {"errorMsg", "维护中"}});
  auto refused = openList();
  EXPECT_EQ(promptText(*refused), "数据加载失败啦，请点击按钮重新重试～");
}

TEST_F(NoticeListTest, ATapOpensTheNoticeInTheWebPageScreen) {
  queue("getNoticeList", noticePage(1, 3, 3));
  auto list = openList();
  ASSERT_TRUE(driver.tap("公告2"));
  platform::RunLoop::main().advance(1);
  auto opened = std::dynamic_pointer_cast<OpenedPage>(top());
  ASSERT_TRUE(opened);
  // Comparing the whole record also proves that setIsBusView was not called, and that the page
  // title is a fixed text rather than the notice's own title.
  EXPECT_EQ(opened->given, (json{{"webUrl", "http://127.0.0.1/notice/2"},
                                 {"htmlString", "<p>2</p>"},
                                 {"htmlStringTilte", "公告详情"}}));
}

TEST_F(NoticeListTest, AReusedCellRedrawsItsLinesFromItsRow) {
  // The count of 8 keeps the list from asking for more, so row 9 is truly the last of the ten
  // rows.
  queue("getNoticeList", noticePage(1, 10, 8));
  auto list = openList();
  const auto& table = list->tableView();
  // This offset brings the end of the content to the bottom edge of the table. The layout pass
  // then settles which cells are visible, and their line flags must match the row they show now.
  table->setContentOffset({0, table->contentSize().height - table->bounds().height()});
  table->layoutIfNeeded();
  for (const auto& cell : UITableViewTestApi::visibleCells(*table)) {
    auto notice = std::static_pointer_cast<NoticeCell>(cell);
    const auto row = table->indexPathForCell(*cell)->row();
    EXPECT_EQ(notice->isFirstRow(), row == 0) << row;
    EXPECT_EQ(notice->isLastRow(), row == 9) << row;
  }
}

// --- the data-access object alone ---

TEST_F(ScreenTest, TheNoticeObjectStepsBackAndReportsAsTheListNeeds) {
  auto dao = std::make_shared<NoticeDAO>();
  auto recorder = std::make_shared<DAORecorder>();
  dao->setDelegate(recorder);
  // The refresh kind is set before the request starts. A further page goes through
  // fetchMoreData(), while the other kinds call reloadData() before fetchData().
  const auto load = [&](int refresh) {
    dao->setRefresh(refresh);
    if (refresh == NoticeDAO::kRefreshMore) {
      dao->fetchMoreData();
    } else {
      dao->reloadData();
      dao->fetchData();
    }
    settle();
  };
  queue("getNoticeList", noticePage(1, 10, 10));
  load(NoticeDAO::kRefreshFirst);
  queue("getNoticeList", {{"code", "0"}, {"noticeItems", json::array()}, {"count", 0}});
  load(NoticeDAO::kRefreshMore);
  EXPECT_EQ(dao->currentPage(), 1) << "an empty further page steps back";
  queue("getNoticeList", {{"code", "2"}});
  load(NoticeDAO::kRefreshReload);
  EXPECT_EQ(dao->dataArr().size(), 10u);
  // The three reports follow the three loads: the good first page finishes, the empty further page
  // fails with details saying there is no new data though the list is not empty, and the refused
  // reload fails without details.
  EXPECT_EQ(recorder->reports,
            (std::vector<DAORecorder::Report>{{"finish", nullptr},
                                              {"fail", {{"NoData", true}, {"IsEmpty", false}}},
                                              {"fail", nullptr}}));
}
