// The three post lists against the fake server: likes kept on the device
// and shown in place, deleting and reporting (at once or through the
// sheet), the prompts, and what other screens' notifications change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ListFixture.h"
#include "base/TLScreenNames.h"
#include "base/screens/TLPostListScreen.h"
#include "forum/ForumScreens.h"
#include "forum/PostsModel.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/AlertOverlayView.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIButton.h"
#include "support/UIDriverTestApi.h"
#include "support/ViewTexts.h"
#include "support/VisibleOverlays.h"

namespace forum_test {
namespace {

using Kind = PostListViewController::Kind;

// Reads the title set for the Normal state, so the count on a liked button, which is selected, is
// read from there as well.
std::string title(const UIButton& button) {
  return button.titleForState(UIControlState::Normal);
}

// Tests here share one pattern: queue the server's reply, tap a row's button through the driver,
// then look at the request sent, the saved ids and the redrawn row.
class PostListTest : public ListTest {
 protected:
  // The reply must be queued before this is called, because the tap sends the request and arrive()
  // follows at once. A failed ASSERT leaves only this helper, not the test that called it, so the
  // checks after the call still run.
  void tapMore(PostListViewController& list, int row) {
    auto cell = rowAt(list, row);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(platform::UIDriverTestApi(driver).tapView(cell->moreBtn()).ok());
    arrive();
  }
  static std::string stored() {
    return NSUserDefaults::standardUserDefaults().stringForKey(kZanIdSaveKey).value_or("<none>");
  }
};

TEST_F(PostListTest, ATalkBoardLikeIsKeptAndShownInPlace) {
  // The second post carries the count "-3" for the clamp to 0. The others use the fixture's
  // default of 4 likes, which is why one like below gives 5.
  const auto list = open(Kind::Talk, page({post(12), post(7, "x", "-3"), post(1)}));
  ASSERT_EQ(list->postsDAO()->dataArr().size(), 3u);
  EXPECT_EQ(title(*rowAt(*list, 1)->moreBtn()), "赞 0") << "a negative count shows 0";
  // Counted after opening, so that a later difference can come only from a reload.
  const auto pages = requestsFor("getPostsList").size();

  queue("supportPost", {{"code", "0"}});
  tapMore(*list, 0);
  // The flag tells the server the direction: "1" for a like here, "2" when a like is taken back.
  EXPECT_EQ(requestsFor("supportPost").back().bodyJSON()["flag"], "1");
  EXPECT_EQ(stored(), "12");
  // The row is fetched again, because the tap may have led to a redraw with another cell object.
  auto cell = rowAt(*list, 0);
  EXPECT_TRUE(cell->moreBtn()->isSelected());
  EXPECT_EQ(title(*cell->moreBtn()), "赞 5");
  EXPECT_EQ(requestsFor("getPostsList").size(), pages) << "no reload";

  // A failed like changes nothing.
  queue("supportPost", {{"code", "1"}});
  // Row 2 is post 1. Had the refused like been saved, the stored text would have become longer
  // than "12".
  tapMore(*list, 2);
  EXPECT_EQ(stored(), "12");
  EXPECT_FALSE(rowAt(*list, 2)->moreBtn()->isSelected());
}

TEST_F(PostListTest, AnUnlikeTakesOnlyThatIdOffTheDevice) {
  // The saved text is set before the list opens, so the rows start out selected. It holds an empty
  // piece, an id that is no row here (5), and 12, which contains the digit of the id to be
  // removed.
  NSUserDefaults::standardUserDefaults().setString(kZanIdSaveKey, "12,1,,5");
  const auto list = open(Kind::Talk, page({post(12), post(1), post(9)}));
  EXPECT_TRUE(rowAt(*list, 0)->moreBtn()->isSelected());
  EXPECT_TRUE(rowAt(*list, 1)->moreBtn()->isSelected());
  // Post 9 is not among the saved ids, so it starts unliked.
  EXPECT_FALSE(rowAt(*list, 2)->moreBtn()->isSelected());
  queue("supportPost", {{"code", "0"}});
  tapMore(*list, 1);
  EXPECT_EQ(requestsFor("supportPost").back().bodyJSON()["flag"], "2");
  // Ids are matched whole: removing 1 leaves 12 untouched. The 5 stays although no row shows it,
  // and the empty piece is gone, so "12,1,,5" becomes "12,5".
  EXPECT_EQ(stored(), "12,5");
  // The default 4 less one, again worked out in place.
  EXPECT_EQ(title(*rowAt(*list, 1)->moreBtn()), "赞 3");
}

TEST_F(PostListTest, OnesOwnPostIsDeletedAtOnceAndAnothersLikedWithAReload) {
  // A standing answer is needed because this list asks for its page again after an action, and one
  // queued page would not cover that.
  answerAlways("getPostsList", page({post(3, kMe), post(4)}));
  const auto list = open(Kind::Mine, page({post(3, kMe), post(4)}));
  EXPECT_EQ(title(*rowAt(*list, 0)->moreBtn()), "删除");
  const auto pages = requestsFor("getPostsList").size();

  // Switched before the tap, so the reload that follows brings a page without post 3. json::array
  // is spelled out because a lone braced json value can be taken as a copy of that value instead
  // of a list of one.
  answerAlways("getPostsList", page(json::array({post(4)})));
  tapMore(*list, 0);
  // The request is already out after a single tap, with no sheet to answer in between.
  ASSERT_EQ(requestsFor("deletePost").size(), 1u);
  EXPECT_EQ(requestsFor("deletePost")[0].bodyJSON()["id"], 3);
  EXPECT_TRUE(driver.viewWithText("删除成功"));
  settle();
  // Greater than, not an exact number: the test asks that a reload happened and leaves open how
  // many pages were fetched.
  EXPECT_GT(requestsFor("getPostsList").size(), pages);
  ASSERT_EQ(list->postsDAO()->dataArr().size(), 1u);
}

TEST_F(PostListTest, AnothersPostInOnesOwnListIsLikedWithAReload) {
  answerAlways("getPostsList", page(json::array({post(4)})));
  // Post 4 is by someone else, so the same button that deletes one's own post likes it here.
  const auto list = open(Kind::Mine, page(json::array({post(4)})));
  const auto before = requestsFor("getPostsList").size();
  tapMore(*list, 0);
  EXPECT_TRUE(driver.viewWithText("点赞成功"));
  settle();
  EXPECT_GT(requestsFor("getPostsList").size(), before);
  // The id is kept on the device in this list too, though the row is refreshed by a reload and not
  // in place.
  EXPECT_EQ(stored(), "4");
}

TEST_F(PostListTest, TheJobBoardsSheetOffersDeleteOrReportByWhosePostItIs) {
  const auto list = open(Kind::Job, page({post(3, kMe), post(4)}));
  // One pass of the sheet: the row tapped, the button expected first, the button pressed, then the
  // request, its reply and the toast. A null functionId marks a cancelled sheet, for which the
  // last three fields are unused.
  struct Case {
    int row;
    const char* offered;
    const char* answer;
    const char* functionId;
    json reply;
    const char* toast;
  } cases[] = {
      {0, "删除", "取消", nullptr, nullptr, nullptr},
      {1, "举报", "取消", nullptr, nullptr, nullptr},
      {1, "举报", "举报", "reportPost", {{"code", "0"}}, "举报成功"},
      {1, "举报", "举报", "reportPost", {{"code", "1"}}, "举报失败"},
      {0, "删除", "删除", "deletePost", {{"code", "1"}}, "删除失败"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.offered) + " " + c.answer);
    // Counts requests of every kind, so the cancel cases prove that nothing at all was sent.
    const auto sent = server.requestCount();
    if (c.functionId) queue(c.functionId, c.reply);
    // Keeps posts 3 and 4 in rows 0 and 1 if an answer leads to a reload, since later cases use
    // the same rows.
    queue("getPostsList", page({post(3, kMe), post(4)}));
    tapMore(*list, c.row);
    const auto sheets = visibleOverlaysOfType<UIActionSheet>();
    // Exactly one sheet also shows that the sheet of the case before has gone.
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0]->buttonTitleAtIndex(0), c.offered);
    ASSERT_TRUE(platform::AlertOverlayView::tapButtonInFrontmostOverlayForTesting(c.answer));
    arrive();
    if (!c.functionId) {
      EXPECT_EQ(server.requestCount(), sent) << "cancelling sends nothing";
      continue;
    }
    const auto calls = requestsFor(c.functionId);
    // Must stop here when empty, because back() on an empty vector is undefined.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().bodyJSON()["id"], c.row == 0 ? 3 : 4);
    EXPECT_TRUE(driver.viewWithText(c.toast));
    // Lets timed work such as the toast run out before the next case starts.
    platform::RunLoop::main().advance(3);
  }
  EXPECT_EQ(requestsFor("reportPost").front().bodyJSON()["location"], "talk_reportPost$value$");
}

TEST_F(PostListTest, AnEmptyFirstPageShowsTheNoDataPrompt) {
  open(Kind::Talk, page(json::array()));
  EXPECT_TRUE(driver.viewWithText("灰常抱歉，暂无数据哦～"));
}

TEST_F(PostListTest, OtherScreensNotificationsReachOnlyTheirPosts) {
  const auto list = open(Kind::Talk, page({post(5), post(9), post(11)}));
  auto& center = NSNotificationCenter::defaultCenter();
  center.postNotificationName(kPostListCommentNotification, nullptr,
                              json{{"postId", 9}, {"commentNum", 10000}});
  // The post is found by its id, 9, which is row 1, and its count of 10000 is shown with a plus.
  // The neighbours keep the default 3.
  EXPECT_EQ(title(*rowAt(*list, 1)->commentBtn()), "10000+");
  EXPECT_EQ(title(*rowAt(*list, 0)->commentBtn()), "3");
  EXPECT_EQ(title(*rowAt(*list, 2)->commentBtn()), "3");
  center.postNotificationName(kPostListCommentNotification, nullptr,
                              json{{"postId", 99}, {"commentNum", 1}});
  // No row has id 99, so the notification is dropped without touching the rows.
  EXPECT_EQ(title(*rowAt(*list, 0)->commentBtn()), "3");

  // A post written elsewhere: the list reloads when it shows next.
  const auto pages = requestsFor("getPostsList").size();
  center.postNotificationName(kPostListUpdateNotification);
  // The notification only marks the list. The fetch waits until the screen appears again.
  EXPECT_TRUE(list->needRefresh());
  EXPECT_EQ(requestsFor("getPostsList").size(), pages);
  queue("getPostsList", page({post(12), post(5)}));
  // Covering the list and uncovering it makes it appear anew. The page is queued first, because
  // the pop starts the fetch.
  navigation->pushViewController(std::make_shared<UIViewController>(), false);
  navigation->popViewControllerAnimated(false);
  settle();
  EXPECT_EQ(requestsFor("getPostsList").size(), pages + 1);
  EXPECT_FALSE(list->needRefresh());
  // Post 12 was not on the first page, so finding it on top shows that the new page was taken in.
  EXPECT_EQ(list->postsDAO()->postAt(0)->postId(), 12);
}

TEST_F(PostListTest, RowHeightsAreMeasuredOncePerPost) {
  const auto list = open(Kind::Talk, page({post(1), post(2), post(3)}));
  const auto measured = list->heightMeasurements();
  EXPECT_EQ(measured, 3u);
  list->tableView()->reloadData();
  // Layout is forced so that the table has asked for its row heights before the counter is read.
  list->tableView()->layoutIfNeeded();
  EXPECT_EQ(list->heightMeasurements(), measured);
  list->postsDAO()->postAt(1)->setTitle("一个新的标题");
  list->tableView()->reloadData();
  list->tableView()->layoutIfNeeded();
  // A changed title makes that one post's height stale: the count goes from 3 to 4, not to 6.
  EXPECT_EQ(list->heightMeasurements(), measured + 1);
}

TEST_F(PostListTest, TheStartUpNamesMakeTheListsAsTheirOpenersSetThem) {
  // The names must be registered before makeScreen can turn them into screens.
  talvenor::registerForumScreens();
  // write is the text on the write button, or null for a list opened without one.
  struct Case {
    const char* name;
    const char* write;
  } cases[] = {{talvenor::screen::kEmploymentViewController, "发帖"},
               {talvenor::screen::kEmploymentOtherViewController, "去发帖"},
               {talvenor::screen::kMypostsViewController, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Raised again for each name, so that a false afterwards can only come from making that
    // screen.
    app->setImageYesOrNo(true);
    auto screen = talvenor::makeScreen(c.name);
    ASSERT_TRUE(screen);
    EXPECT_FALSE(app->imageYesOrNo()) << "a post list hides the pull-down arrows";
    // Openers know the screen through this interface alone, so the settings go through it and not
    // through the concrete list class.
    auto* settings = dynamic_cast<TLPostListScreen*>(screen.get());
    ASSERT_NE(settings, nullptr);
    settings->setCusTitle("标题");
    settings->setShowRightBtn(c.write != nullptr);
    queue("getPostsList", page(json::array()));
    // Built on the first pass and reused by the others.
    if (!navigation) {
      navigation =
          UINavigationController::initWithRootViewController(std::make_shared<UIViewController>());
      app->window()->setRootViewController(navigation);
    }
    navigation->pushViewController(screen, false);
    settle();
    EXPECT_TRUE(driver.viewWithText("标题"));
    if (c.write) {
      EXPECT_TRUE(driver.viewWithText(c.write));
    } else {
      // With no text to search for, the missing button is looked up by its view id.
      EXPECT_FALSE(driver.viewWithId("posts.write"));
    }
    // Taken off again because each pass uses the same title, and a screen left behind could
    // satisfy the next search for it.
    navigation->popViewControllerAnimated(false);
  }
}

}  // namespace
}  // namespace forum_test
