// The forum's requests against the fake server: what each sends, how a
// page of posts is read (paging, empty pages, refusals, the stored reply),
// and how the single calls judge their replies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ForumFixture.h"
#include "forum/CommentInfoModel.h"
#include "forum/CommentSubmitDAO.h"
#include "forum/PostDeleteDAO.h"
#include "forum/PostDetailDAO.h"
#include "forum/PostInfoModel.h"
#include "forum/PostReportDAO.h"
#include "forum/PostSubmitDAO.h"
#include "forum/PostsDAO.h"
#include "forum/PostsModel.h"
#include "forum/ZanDAO.h"
#include "support/ViewTexts.h"
#include "ui/ImageItemModel.h"

namespace forum_test {
namespace {

// Runs the forum's request objects against queued server replies and checks the body that arrived,
// the report the screen received and the state left in the request. A test queues a reply under a
// function name, starts the call, waits through the run loop and then compares. Replies queued for
// one function are used up in order, so the queueing order decides which call gets which. The
// screen keeps its reports for the whole test, so waits are for a total, often counted from a
// number noted before the call.
const json kNetError = {{"NetError", true}};

// Builds a successful page whose ids run upward from the first: page(11, 7) holds the posts 11 to
// 17. The count field is the number of posts in this page.
json page(int first, int count) {
  json items = json::array();
  for (int i = 0; i < count; ++i) items.push_back({{"id", first + i}, {"title", "帖子"}});
  return {{"code", "0"}, {"postItems", items}, {"count", count}};
}

class ForumRequestsTest : public ForumRequestTest {
 protected:
  // The tag that goes out as "location" is derived from the same type as the list itself, so type
  // 2 sends "job_postsList$value$". It is set here because the tests compare whole bodies.
  std::shared_ptr<PostsDAO> list(std::int64_t type = 1) {
    auto dao = make<PostsDAO>();
    dao->setType(type);
    dao->setPin("13800138000");
    dao->setPaySubmit(PostsDAO::locationForType(type));
    return dao;
  }
  // A pull-down as the lists do it, then the reply.
  void reload(PostsDAO& dao) {
    // Taken before the call, since earlier reports are still in the list and the wait must be for
    // one more than those.
    const auto before = screen->reports.size();
    dao.setRefresh(PostsDAO::kRefreshReload);
    dao.reloadData();
    dao.fetchData();
    waitForReports(before + 1);
  }
  // A load-more; false when no call went out.
  bool more(PostsDAO& dao) {
    const auto sent = server.requestCount();
    dao.setRefresh(PostsDAO::kRefreshMore);
    dao.fetchMoreData();
    // Read straight after the call: the reply comes in through the run loop, which has not turned
    // yet, so a request under way still shows as loading here.
    if (!dao.loadingData()) return false;
    // Waits for the loading state to end and not for a report, because a refused load-more gives
    // none and a wait for one would run out.
    EXPECT_TRUE(waitFor([&] { return !dao.loadingData(); }));
    return server.requestCount() > sent;
  }
};

TEST_F(ForumRequestsTest, PagesOfPostsAreAskedAndKeptAsTheListsExpect) {
  const auto dao = list(2);
  server.reply("getPostsList", body(page(1, 10)));
  reload(*dao);
  // The type is set as a number but travels as text, while the page number and page size stay
  // numbers.
  EXPECT_EQ(lastBody(), json({{"pin", "13800138000"},
                              {"type", "2"},
                              {"pageNum", 1},
                              {"pageSize", 10},
                              {"location", "job_postsList$value$"}}));
  EXPECT_EQ(lastReport(), (RecordingScreen::Report{"finish", nullptr}));
  EXPECT_TRUE(dao->hasMore());
  ASSERT_EQ(dao->dataArr().size(), 10u);

  // A full page makes the next load-more ask page 2; a short one ends paging.
  server.reply("getPostsList", body(page(11, 7)));
  // Ten posts fill a page of ten, so this call goes out. The seven that follow make 17 in all and
  // end the paging, which is why the load-more after them sends nothing.
  ASSERT_TRUE(more(*dao));
  EXPECT_EQ(lastBody()["pageNum"], 2);
  EXPECT_EQ(dao->dataArr().size(), 17u);
  EXPECT_FALSE(dao->hasMore());
  EXPECT_FALSE(more(*dao));

  // A pull-down replaces the list with the new first page.
  server.reply("getPostsList", body(page(100, 3)));
  reload(*dao);
  ASSERT_EQ(dao->dataArr().size(), 3u);
  // The first id tells a replaced list from an extended one: 100 stands at the front, where 1
  // stood before.
  EXPECT_EQ(dao->postAt(0)->postId(), 100);
}

TEST_F(ForumRequestsTest, EmptyAndRefusedPagesStepBackAndReportAsTheListsShowThem) {
  const auto dao = list();
  server.reply("getPostsList", body(page(1, 10)));
  reload(*dao);

  // A later page without posts keeps those loaded.
  server.reply("getPostsList", body({{"code", "0"}, {"count", 0}}));
  // Noted before the load-more so that exactly one new report can be asserted afterwards.
  const auto reports = screen->reports.size();
  ASSERT_TRUE(more(*dao));
  ASSERT_EQ(screen->reports.size(), reports + 1);
  EXPECT_EQ(lastReport(),
            (RecordingScreen::Report{"fail", {{"NoData", true}, {"IsEmpty", false}}}));
  EXPECT_EQ(dao->dataArr().size(), 10u);
  // The load-more had moved on to page 2. Stepping back to 1 makes the next attempt ask for page 2
  // again and not skip to 3.
  EXPECT_EQ(dao->currentPage(), 1);

  // A refused load-more steps back and reports nothing.
  server.reply("getPostsList", body(page(1, 10)));
  // Starts over from a full first page, so that a load-more can go out whatever the empty page did
  // to the paging.
  reload(*dao);
  const auto before = screen->reports.size();
  server.reply("getPostsList", body({{"code", "1"}}));
  ASSERT_TRUE(more(*dao));
  EXPECT_EQ(screen->reports.size(), before);
  EXPECT_EQ(dao->currentPage(), 1);
  server.reply("getPostsList", body(page(11, 2)));
  ASSERT_TRUE(more(*dao));
  // The number asked for after the refusal is 2 once more, so the refused page is fetched again
  // and no posts are missed.
  EXPECT_EQ(lastBody()["pageNum"], 2);

  // A first page without posts empties the list; a refused first page
  // reports with no information and keeps it.
  server.reply("getPostsList", body({{"code", "0"}, {"postItems", json::array()}, {"count", 0}}));
  reload(*dao);
  // IsEmpty tells this case from the empty later page above: here nothing is left to show, there
  // ten posts were still loaded.
  EXPECT_EQ(lastReport(), (RecordingScreen::Report{"fail", {{"NoData", true}, {"IsEmpty", true}}}));
  EXPECT_TRUE(dao->dataArr().empty());
  server.reply("getPostsList", body({{"code", "2"}}));
  reload(*dao);
  EXPECT_EQ(lastReport(), (RecordingScreen::Report{"fail", nullptr}));
}

TEST_F(ForumRequestsTest, AFailedExchangeIsAnsweredFromTheStoredPage) {
  const auto dao = list();
  server.reply("getPostsList", body(page(1, 4)));
  reload(*dao);
  // Dropped twice: the client tries a dropped kept-alive connection once more.
  server.reply("getPostsList", dropped());
  server.reply("getPostsList", dropped());
  // The second pull-down gets no answer but still reports a finish, from the page of four stored
  // by the first. Four posts and not eight also show that the stored page replaces the list.
  reload(*dao);
  EXPECT_EQ(lastReport(), (RecordingScreen::Report{"finish", nullptr}));
  EXPECT_EQ(dao->dataArr().size(), 4u);

  // Another list (another type) has nothing stored: a plain network error.
  const auto other = list(2);
  server.reply("getPostsList", dropped());
  server.reply("getPostsList", dropped());
  reload(*other);
  EXPECT_EQ(lastReport(), (RecordingScreen::Report{"fail", kNetError}));
}

TEST_F(ForumRequestsTest, LikesDeletesAndReportsSendThePostAndTheirTags) {
  // The three like cases share this one object and depend on their order. The second sets only the
  // flag and still sends id 42, and the third sets only the number and still sends flag "2".
  const auto zan = make<ZanDAO>();
  const auto del = make<PostDeleteDAO>();
  const auto report = make<PostReportDAO>();
  // Each send is a function run inside the loop, so its setters take effect just before its own
  // call and not while the table is being built.
  struct Case {
    const char* functionId;
    std::function<void()> send;
    json expected;
  } cases[] = {
      {"supportPost",
       [&] {
         zan->setZanid(42);
         zan->setZanflag(ZanDAO::kLike);
         zan->getZanDao();
       },
       {{"id", 42}, {"supportNum", 0}, {"flag", "1"}, {"location", "talk_supportPost$value$"}}},
      {"supportPost",
       [&] {
         zan->setZanflag(ZanDAO::kUnlike);
         zan->getZanDao();
       },
       {{"id", 42}, {"supportNum", 0}, {"flag", "2"}, {"location", "talk_supportPost$value$"}}},
      {"supportPost",
       [&] {
         zan->setZanSupportNum(12);
         zan->getZanDao();
       },
       {{"id", 42}, {"supportNum", 12}, {"flag", "2"}, {"location", "talk_supportPost$value$"}}},
      {"deletePost",
       [&] {
         del->setPostId(7);
         del->deletePost();
       },
       {{"id", 7}, {"location", "myPost_deletePost$value$"}}},
      {"reportPost",
       [&] {
         // A report needs its tag chosen by the post's type, here "job" for type "2". The like and
         // delete cases set none and still send a fixed one.
         report->setPostId(8);
         report->setPaySubmit(PostReportDAO::locationForType("2"));
         report->reportPost();
       },
       {{"id", 8}, {"location", "job_reportPost$value$"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected.dump());
    server.reply(c.functionId, body({{"code", "0"}}));
    const auto before = screen->reports.size();
    c.send();
    waitForReports(before + 1);
    EXPECT_EQ(lastBody(), c.expected);
    EXPECT_EQ(lastReport().kind, "finish");
  }
}

TEST_F(ForumRequestsTest, ALikeReplyNamesThePostItWasSentFor) {
  // A recorder that reads the like object while it reports.
  class LikeScreen : public RecordingScreen {
   public:
    using RecordingScreen::RecordingScreen;
    // The replied id and flag are read inside the report because they hold only that long: the
    // last check of the test finds the id back at 0.
    void didFinishDAO(TLBaseDAO& dao, const json& info) override {
      if (auto* zan = dynamic_cast<ZanDAO*>(&dao))
        liked.push_back({zan->repliedId(), zan->repliedFlag()});
      RecordingScreen::didFinishDAO(dao, info);
    }
    std::vector<std::pair<std::int64_t, std::string>> liked;
  };
  auto likeScreen = std::make_shared<LikeScreen>();
  // Swapped in before the request is made, so that the request reports to this recorder.
  screen = likeScreen;
  const auto zan = make<ZanDAO>();
  FakeServer::Reply held = body({{"code", "0"}});
  // The first like's reply is held back and the second's is not, so the replies arrive in the
  // opposite order to the calls.
  held.stall = true;
  server.reply("supportPost", held);
  server.reply("supportPost", body({{"code", "0"}}));
  zan->setZanid(3);
  zan->getZanDao();
  // The first like must have reached the server before the second is sent. Otherwise the held
  // reply could go to post 9 and the order checked below would no longer be certain.
  ASSERT_TRUE(waitFor([&] { return server.requestCount() == 1; }));
  zan->setZanid(9);
  zan->setZanflag(ZanDAO::kUnlike);
  zan->getZanDao();
  waitForReports(1);
  server.releaseStalled();
  waitForReports(2);
  // By now the object itself holds 9 and "2", so the pair of 3 and "1" can only come from what was
  // kept with the first call. Its flag was never set, which shows that a like is the default.
  EXPECT_EQ(likeScreen->liked,
            (std::vector<std::pair<std::int64_t, std::string>>{{9, "2"}, {3, "1"}}));
  EXPECT_EQ(zan->repliedId(), 0);
}

TEST_F(ForumRequestsTest, PostsAreSubmittedWithTheirPicturesAndEditsWithoutATag) {
  const auto dao = make<PostSubmitDAO>();
  auto post = PostsModel::model();
  post->setType("2");
  post->setTitle("");
  post->setContent("");
  post->setImageTag("1");
  // The record's picture address goes out under "url", while replies carry it under "imageUrl".
  // The empty title and content are sent as empty text and not left out.
  post->setImageItems(PostsModel::ImageItems{ImageItemModel::itemWithUrl("http://p/1.png")});
  // The lookup may give no tag for a type, hence the fallback to empty text.
  dao->setPaySubmit(PostSubmitDAO::locationForType("2").value_or(""));

  server.reply("postAddSubmit", body({{"code", "0"}}));
  dao->postAddSubmit(*post);
  waitForReports(1);
  EXPECT_EQ(lastBody(), json({{"type", "2"},
                              {"title", ""},
                              {"content", ""},
                              {"imageTag", "1"},
                              {"imageItems", json::array({{{"url", "http://p/1.png"}}})},
                              {"location", "job_postSubmit$value$"}}));

  // Without pictures, and for a type of neither board: the tag the request
  // has still goes; a request that never had one sends none.
  post->setType("3");
  post->setImageTag("0");
  post->setImageItems(PostsModel::ImageItems{});
  server.reply("postAddSubmit", body({{"code", "0"}}));
  dao->postAddSubmit(*post);
  waitForReports(2);
  EXPECT_EQ(lastBody()["imageTag"], "0");
  EXPECT_EQ(lastBody()["imageItems"], json::array());
  EXPECT_EQ(lastBody()["location"], "job_postSubmit$value$");
  const auto untagged = make<PostSubmitDAO>();
  server.reply("postAddSubmit", body({{"code", "0"}}));
  untagged->postAddSubmit(*post);
  waitForReports(3);
  EXPECT_EQ(lastBody()["type"], "3");
  EXPECT_FALSE(lastBody().contains("location"));

  // The same request object still has the tag from its submits, so its absence below is down to
  // the edit call and not to a tag that was never set.
  post->setPostId(42);
  post->setType("1");
  server.reply("postEditSubmit", body({{"code", "0"}}));
  dao->postEditSubmit(*post);
  waitForReports(4);
  EXPECT_EQ(lastBody()["id"], 42);
  EXPECT_EQ(lastBody()["contentTag"], "1");
  EXPECT_EQ(lastBody()["titleTag"], "1");
  EXPECT_FALSE(lastBody().contains("location"));
}

// The rows' estimate set for the call guesses each comment's height where
// the reply is read; the guesses go with the reply they were made of.
TEST_F(ForumRequestsTest, TheDetailKeepsTheLastGoodReplyAndARefusalEmptiesIt) {
  const auto dao = make<PostDetailDAO>();
  dao->setPostId(42);
  dao->setPaySubmit(PostDetailDAO::locationForType("9"));
  // Ten points for each byte of the text make the guesses easy to check: "好" takes three bytes in
  // UTF-8 and gives 30, "ok" gives 20.
  dao->setRowEstimate([](const CommentInfoModel& comment) {
    return 10.0 * static_cast<CGFloat>(comment.content().value_or("").size());
  });
  const json two = json::array({{{"content", "好"}}, {{"content", "ok"}}});
  // The cases run in order on one request, each starting from what the last one left. The dropped
  // call keeps the info and the heights 30 and 20 of the good reply before it, and the refusal
  // then clears both. The later good reply has its code as the number 0, which counts as success
  // like the text "0", and without comments it leaves no heights. A reply with no code at all
  // counts as refused.
  struct Case {
    const char* name;
    FakeServer::Reply reply;
    RecordingScreen::Report expected;
    bool holdsInfo;
    std::vector<CGFloat> rowHeights;
  } cases[] = {
      {"good",
       body({{"code", "0"}, {"commentItems", two}}),
       {"finish", {{"code", "0"}, {"commentItems", two}}},
       true,
       {30, 20}},
      {"dropped", dropped(), {"fail", kNetError}, true, {30, 20}},
      {"refused", body({{"code", "1"}}), {"fail", nullptr}, false, {}},
      {"good again", body({{"code", 0}}), {"finish", {{"code", 0}}}, true, {}},
      {"no code", body({{"title", "t"}}), {"fail", nullptr}, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.reply("getPostInfo", c.reply);
    const auto before = screen->reports.size();
    dao->getPostInfo();
    waitForReports(before + 1);
    EXPECT_EQ(lastReport(), c.expected);
    EXPECT_EQ(dao->info() != nullptr, c.holdsInfo);
    EXPECT_EQ(dao->estimatedRowHeights(), c.rowHeights);
  }
  // Checked once, after the loop, since every case sends the same body. Type "9" gets the "myPost"
  // tag.
  EXPECT_EQ(lastBody(), json({{"id", 42}, {"location", "myPost_postInfo$value$"}}));
}

TEST_F(ForumRequestsTest, ACommentShowsItsSendingBoxUntilTheReplyComes) {
  const auto dao = make<CommentSubmitDAO>();
  dao->setPostId(5);
  dao->setContent("好");
  dao->setPaySubmit(CommentSubmitDAO::locationForType("3"));
  FakeServer::Reply held = body({{"code", "0"}});
  // Holding the reply keeps the request open, so the sending box can be looked at before a report
  // takes it away.
  held.stall = true;
  server.reply("commentSubmit", held);
  dao->commentSubmit();
  ASSERT_TRUE(waitFor([&] { return server.requestCount() == 1; }));
  EXPECT_EQ(test_support::loadingTexts(*screen->view()),
            std::vector<std::string>{CommentSubmitDAO::kSendingText});
  server.releaseStalled();
  waitForReports(1);
  EXPECT_TRUE(test_support::loadingTexts(*screen->view()).empty());
  EXPECT_EQ(lastBody(),
            json({{"id", 5}, {"content", "好"}, {"location", "myPost_comment$value$"}}));
}

}  // namespace
}  // namespace forum_test
