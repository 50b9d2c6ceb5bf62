// The post detail against the fake server: the comments and their prompt,
// sending a comment (trimmed, tagged by board, the count told to the lists
// at once and after the reload), a failed send, the keyboard lifting the
// screen, the head's pictures, the row heights and the estimates of the rows
// not yet shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ListFixture.h"
#include "forum/CommentCell.h"
#include "forum/CommentInfoModel.h"
#include "forum/CommentInputTextView.h"
#include "forum/CommentManager.h"
#include "forum/EmploymentDetailViewController.h"
#include "forum/PostDetailDAO.h"
#include "forum/PostDetailPictures.h"
#include "forum/PostInfoModel.h"
#include "forum/PostsModel.h"
#include "net/TLNetwork.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/UIButton.h"
#include "support/UIDriverTestApi.h"
#include "support/UITableViewTestApi.h"
#include "support/ViewTexts.h"
#include "ui/BigViewController.h"

namespace forum_test {
namespace post_detail_test {

// Opens the post detail on a navigation stack, answers it with scripted replies and checks the
// requests, comment rows, told counts, heights and frames that follow. A test queues its first
// reply through openDetail, which pushes the screen and lets the load finish, and then moves time
// on with arrive or settle. The observer set in SetUp gathers the count notices in `told`, and
// toldCounts turns them into numbers. The picture test alone uses askedNames: the observer is a
// free function, so the names gather in one list that lives as long as the process. The estimate
// test needs no screen at all.
std::vector<std::string>& askedNames() {
  static std::vector<std::string> names;
  return names;
}

void noteAsked(const std::string& name) {
  askedNames().push_back(name);
}

class PostDetailTest : public ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    // Registered before a screen exists, so the notice sent by the first load is caught too.
    // `told` keeps the notices in the order they came, repeats included.
    NSNotificationCenter::defaultCenter().addObserver(
        counts, kPostListCommentNotification,
        [this](const NSNotification& note) { told.push_back(note.userInfo()); });
  }

  // The replies arrived, and the rows a reply shows once a worker has
  // drawn their characters ahead.
  static void settle(double pause = 1) {
    // This hides the base settle for calls made in this class. The order matters: the replies must
    // be in before the worker has text to draw, and the last arrive lets the main loop take what
    // the worker finished.
    ListTest::settle(pause);
    platform::DispatchQueue::global()->waitUntilIdle();
    arrive();
  }

  // The content ends in a face key, so a shown comment proves that the key was translated. The
  // minute uses i % 10 to stay two digits long: comment 12 is dated 08:02.
  static json comment(int i) {
    return {{"id", i},
            {"content", "评论" + std::to_string(i) + "#E-01"},
            {"authorNickName", "同学" + std::to_string(i)},
            {"dateTime", "2026-12-17 08:0" + std::to_string(i % 10)}};
  }
  // The total equals the number of items, so detail(0) is a successful reply with an empty list,
  // not a failure.
  static json detail(int comments) {
    json items = json::array();
    for (int i = 0; i < comments; ++i) items.push_back(comment(i));
    return {{"code", "0"}, {"commentItems", items}, {"commentTotal", comments}};
  }

  // The detail of a post of `type` with `commentNum`, its first load answered by `firstReply`.
  std::shared_ptr<EmploymentDetailViewController> openDetail(const json& type, int commentNum,
                                                             const json& firstReply) {
    // The record's commentNum may differ from the rows in `firstReply`; a test uses that to see
    // which of the two numbers is told. The two pictures lie on the fake server itself.
    json record = {
        {"id", 42},
        {"title", "标题"},
        {"content", "内容"},
        {"commentNum", commentNum},
        {"imageTag", "1"},
        {"imageItems",
         {{{"imageUrl", server.baseURL() + "a.png"}}, {{"imageUrl", server.baseURL() + "b.png"}}}}};
    // A null type leaves the key out altogether, which stands for a record that came without a
    // board.
    if (!type.is_null()) record["type"] = type;
    auto screen = std::make_shared<EmploymentDetailViewController>();
    screen->setModel(PostsModel::modelWithDic(record));
    screen->setCusTitle("侃吧");
    // The reply has to be waiting before the push, since the screen asks for its comments once it
    // is opened.
    queue("getPostInfo", firstReply);
    navigation =
        UINavigationController::initWithRootViewController(std::make_shared<UIViewController>());
    app->window()->setRootViewController(navigation);
    platform::RunLoop::main().advance(0.5);
    navigation->pushViewController(screen, false);
    settle();
    return screen;
  }
  // The text goes in through the focused field and the button is tapped through the driver, as a
  // user would do it. A failed ASSERT here leaves only this helper, so the calling test runs on.
  void typeAndSend(EmploymentDetailViewController& screen, const std::string& text) {
    screen.inputPad()->showKeyBoard();
    screen.inputPad()->inputTextView()->insertText(text);
    ASSERT_TRUE(platform::UIDriverTestApi(driver).tapView(screen.inputPad()->sendBtn()).ok());
  }
  std::vector<long long> toldCounts() const {
    std::vector<long long> numbers;
    for (const auto& info : told) {
      // The defaults make a missing key fail visibly: an absent postId reads as 0, which is not
      // 42, and an absent commentNum comes out as -1.
      EXPECT_EQ(info.value("postId", 0), 42);
      numbers.push_back(info.value("commentNum", -1LL));
    }
    return numbers;
  }

  std::shared_ptr<NSObject> counts = std::make_shared<NSObject>();
  std::vector<json> told;
};

TEST_F(PostDetailTest, CommentsLoadWithTheirCountAndNoneShowThePrompt) {
  // The record says 9 and the reply brings 3 rows, so a told count of 3 cannot have come from the
  // record.
  const auto screen = openDetail("1", 9, detail(3));
  EXPECT_EQ(requestsFor("getPostInfo").back().bodyJSON()["location"], "talk_postInfo$value$");
  EXPECT_EQ(requestsFor("getPostInfo").back().bodyJSON()["id"], 42);
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 3);
  EXPECT_EQ(toldCounts(), (std::vector<long long>{3}))
      << "the rows, not commentTotal or the record";
  // Either state will do: the prompt may never have been made, or it was made and hidden.
  EXPECT_TRUE(screen->tableView()->promptView() == nullptr ||
              screen->tableView()->promptView()->isHidden());
  // Compares pointers, not contents: the head must hold the very record the list handed over, so
  // that a change to it shows in both.
  EXPECT_EQ(screen->infoView()->model(), screen->model()) << "the list's own record heads it";
  EXPECT_TRUE(driver.viewWithText("评论"));
  screen->tableView()->layoutIfNeeded();
  EXPECT_TRUE(driver.viewWithText("评论0[微笑]")) << "the comment as read, emoji by name";

  // Row heights: the comment's text height rounded up, plus 86.
  const auto comment0 = CommentInfoModel::modelWithDic(comment(0));
  const CGFloat h = CommentManager::heightForAttributedString(
      *CommentManager::transferToAttributeString(comment0->content().value_or("")),
      CommentCell::textWidth());
  // The narrowing to float comes before the rounding up and drops a tiny excess: a height of
  // 20.00000001 counts as 20 and gives 106, not 107.
  EXPECT_EQ(CommentCell::cellHeight(comment0), std::ceil(static_cast<float>(h)) + 86);

  // The same screen goes from three rows to none, so the prompt must appear on a refresh as well.
  // Zero is told like any other count, and `told` then holds 3 followed by 0.
  queue("getPostInfo", detail(0));
  screen->tableView()->pullingDowntoRefresh();
  settle();
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
  ASSERT_TRUE(screen->tableView()->promptView());
  EXPECT_FALSE(screen->tableView()->promptView()->isHidden());
  EXPECT_EQ(screen->tableView()->promptView()->viewType(), 0);
  EXPECT_EQ(toldCounts(), (std::vector<long long>{3, 0}));
}

TEST_F(PostDetailTest, BlankCommentsSendNothingAndOthersGoTrimmedWithTheBoardsTag) {
  struct Case {
    json type;
    std::string typed;
    std::string sent;  // "" for nothing
    const char* location;
  };
  // Trimming takes spaces and tabs from both ends but leaves the line break inside the text. A
  // missing type gets the same tag as type 3. The blank cases leave the location empty because it
  // is not compared for them.
  const Case cases[] = {
      {"1", "   ", "", ""},
      {"1", " \t ", "", ""},
      {"3", "  好\t", "好", "myPost_comment$value$"},
      {nullptr, "行\n二 ", "行\n二", "myPost_comment$value$"},
      {"2", "好的", "好的", "job_comment$value$"},
  };
  for (const auto& c : cases) {
    // A standing reply beside the queued one, so that the reload after a sent comment is answered
    // too.
    answerAlways("getPostInfo", detail(1));
    const auto screen = openDetail(c.type, 1, detail(1));
    if (c.type.is_null() || c.type == "3") {
      EXPECT_EQ(requestsFor("getPostInfo").back().bodyJSON()["location"], "myPost_postInfo$value$");
    }
    // The server's record of requests grows over the whole loop, so each case is judged by the
    // difference from this number.
    const auto before = requestsFor("commentSubmit").size();
    screen->inputPad()->inputTextView()->setText(c.typed);
    // Called directly with the text, past the button, so that the trimming in the handler itself
    // is what is tested.
    screen->sendButtonClicked(c.typed);
    settle();
    const auto sent = requestsFor("commentSubmit");
    if (c.sent.empty()) {
      EXPECT_EQ(sent.size(), before) << c.typed;
      continue;
    }
    ASSERT_EQ(sent.size(), before + 1) << c.typed;
    EXPECT_EQ(sent.back().bodyJSON()["content"], c.sent);
    EXPECT_EQ(sent.back().bodyJSON()["location"], c.location);
    EXPECT_EQ(sent.back().bodyJSON()["id"], 42);
  }
}

TEST_F(PostDetailTest, ASentCommentClearsThePadAndTellsTheCountTwice) {
  const auto screen = openDetail("1", 4, detail(4));
  // Drops the 4 told by the opening, leaving only what the sending tells.
  told.clear();
  queue("commentSubmit", {{"code", "0"}});
  queue("getPostInfo", detail(5));
  typeAndSend(*screen, "你好");
  // Takes in the reply to the sending but not yet the reload, which is why just one count is
  // expected here: the record's 4 plus 1. The settle further down brings the second 5, from the
  // five reloaded rows.
  arrive();
  EXPECT_EQ(toldCounts(), (std::vector<long long>{5})) << "the record's count + 1 at once";
  EXPECT_EQ(test_support::boxTexts(*screen->view()), (std::vector<std::string>{"评论成功"}));
  const auto& field = screen->inputPad()->inputTextView();
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(field->placeholder(), EmploymentDetailViewController::kPlaceholderAfterSend);
  settle();
  EXPECT_EQ(toldCounts(), (std::vector<long long>{5, 5})) << "then the reloaded count";
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 5);
  EXPECT_EQ(requestsFor("commentSubmit").back().bodyJSON()["content"], "你好");
}

// Rows are measured only when shown, after an estimate: wherever the list
// is, each row shown stands at its measured height, right under the one
// before, and the list ends at the last row's bottom.
TEST_F(PostDetailTest, ALongThreadShowsEachRowAtItsMeasuredHeightWhereverItIsScrolled) {
  json items = json::array();
  for (int i = 0; i < 400; ++i) {
    std::string content = "第" + std::to_string(i) + "楼";
    // The texts vary from none to six repeats, so neighbouring rows differ in height and a wrong
    // estimate would show. Row 10, for example, has three repeats and two faces.
    for (int k = 0; k < i % 7; ++k) content += "食堂三楼新开的窗口味道还不错大家可以去试试";
    if (i % 5 == 0) content += "#E-01#E-01";
    items.push_back({{"id", i},
                     {"content", content},
                     {"authorNickName", "同学"},
                     {"dateTime", "2026-12-17 08:00"}});
  }
  const auto screen =
      openDetail("1", 400, {{"code", "0"}, {"commentItems", items}, {"commentTotal", 400}});
  auto& table = *screen->tableView();
  const auto expectShownRowsMeasured = [&](const char* where) {
    SCOPED_TRACE(where);
    table.layoutIfNeeded();
    // The first layout brings the rows in, settle lets the worker finish their text, and the
    // second layout places them at their final heights.
    settle();
    table.layoutIfNeeded();
    auto cells = UITableViewTestApi::visibleCells(table);
    ASSERT_FALSE(cells.empty());
    // The cells are put in order from the top first, because the check below compares each one
    // with its upper neighbour.
    std::sort(cells.begin(), cells.end(),
              [](const auto& a, const auto& b) { return a->frame().minY() < b->frame().minY(); });
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const auto cell = std::dynamic_pointer_cast<CommentCell>(cells[i]);
      ASSERT_TRUE(cell && cell->commentModel());
      EXPECT_EQ(cell->frame().height(), CommentCell::cellHeight(cell->commentModel()))
          << cell->commentModel()->commentId();
      if (i > 0) {
        // Exact equality rules out both a gap and an overlap. The topmost cell has no neighbour to
        // compare with.
        EXPECT_EQ(cell->frame().minY(), cells[i - 1]->frame().maxY());
      }
    }
  };
  expectShownRowsMeasured("top");
  table.setContentOffset({0, table.contentSize().height / 2});
  expectShownRowsMeasured("middle");
  table.setContentOffset({0, table.contentSize().height - table.bounds().height()});
  expectShownRowsMeasured("end");
  // Measuring the rows near the end may have changed the content height since the last scroll, so
  // the end is worked out anew.
  table.setContentOffset({0, table.contentSize().height - table.bounds().height()});
  table.layoutIfNeeded();
  const auto last = table.cellForRowAtIndexPath(NSIndexPath(0, 399));
  ASSERT_TRUE(last);
  // A footer, if there is one, takes the last stretch of the content, so the last row must end
  // above it.
  const CGFloat footer = table.tableFooterView() ? table.tableFooterView()->bounds().height() : 0;
  EXPECT_EQ(last->frame().maxY(), table.contentSize().height - footer);
}

// A reply long enough to be read off the main loop has its post and
// comments made there: the detail shows them as it shows a short reply's.
TEST_F(PostDetailTest, AThreadReadOffTheMainLoopShowsEveryCommentInOrder) {
  json items = json::array();
  std::size_t bytes = 0;
  // Adds comments until the items alone reach the threshold. The whole reply, with its commas and
  // outer fields, is then longer still.
  for (int i = 0; bytes < TLNetwork::kReadOnWorkerBytes; ++i) {
    items.push_back(comment(i));
    items.back()["content"] = "第" + std::to_string(i) + "楼：同意楼上，食堂的新窗口确实不错";
    bytes += items.back().dump().size();
  }
  const auto count = static_cast<int>(items.size());
  const auto screen =
      openDetail("1", count, {{"code", "0"}, {"commentItems", items}, {"commentTotal", count}});
  awaitQuiescence();  // the global queue's read reports too
  ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), count);
  EXPECT_EQ(toldCounts(), (std::vector<long long>{count}));
  screen->tableView()->layoutIfNeeded();
  EXPECT_TRUE(driver.viewWithText("第0楼：同意楼上，食堂的新窗口确实不错"));
  auto& table = *screen->tableView();
  // The rows not shown stand at the estimate guessed where the reply was read.
  const auto lastComment = CommentInfoModel::modelWithDic(items.back());
  // This has to be read before the scroll below, which shows the last row and replaces its
  // estimate by a measured height.
  EXPECT_EQ(table.rectForRowAtIndexPath(NSIndexPath(0, count - 1)).height(),
            CommentCell::estimatedHeight(*lastComment, CommentCell::textWidth()));
  table.setContentOffset({0, table.contentSize().height - table.bounds().height()});
  table.layoutIfNeeded();
  const auto last = std::dynamic_pointer_cast<CommentCell>(
      table.cellForRowAtIndexPath(NSIndexPath(0, count - 1)));
  ASSERT_TRUE(last && last->commentModel());
  // The ids follow the index, so the last row carrying count - 1 shows that the order survived the
  // worker.
  EXPECT_EQ(last->commentModel()->commentId(), count - 1);
}

// The estimate of a row not yet shown, at the screen's text width, is the
// height it has always been; it wraps at the width it is given.
TEST(CommentEstimate, KeepsItsHeightAndWrapsAtTheWidthGiven) {
  struct Case {
    const char* name;
    std::string content;
    CGFloat height;  // at the screen's text width
    bool wraps;
  };
  const Case cases[] = {
      {"empty", "", 86, false},
      {"one wide character", "好", 107, false},
      {"two narrow ones", "ok", 107, false},
      {"200 narrow ones", std::string(200, 'a'), 200, true},
      {"45 wide ones",
       "同意楼上，食堂的新窗口确实不错同意楼上，食堂的新窗口确实不错同意楼上，食堂的新窗口确实不错",
       153, true},
      {"line breaks", "第一行\n第二行\n\n第四行", 177, false},
      {"two- and four-byte characters", "é😀", 107, false},
      {"mixed with a face key",
       "第3楼：同意楼上#E-01 and some ascii words here to wrap the line at its end", 130, true},
  };
  const CGFloat width = CommentCell::textWidth();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto comment = CommentInfoModel::modelWithDic({{"id", 1}, {"content", c.content}});
    EXPECT_EQ(CommentCell::estimatedHeight(*comment, width), c.height);
    // At half the width a long text needs more lines and grows, while short lines fit as before
    // and must keep the exact height.
    const CGFloat narrower = CommentCell::estimatedHeight(*comment, width / 2);
    if (c.wraps) {
      EXPECT_GT(narrower, c.height);
    } else {
      EXPECT_EQ(narrower, c.height);
    }
  }
}

TEST_F(PostDetailTest, AFailedCommentKeepsItsText) {
  const auto screen = openDetail("1", 2, detail(2));
  // Only the notices after this point count, and a failure must send none, neither the early count
  // nor a reloaded one.
  told.clear();
  queue("commentSubmit", {{"code", "1"}});
  typeAndSend(*screen, "还在");
  arrive();
  EXPECT_EQ(test_support::boxTexts(*screen->view()), (std::vector<std::string>{"评论失败"}));
  EXPECT_EQ(screen->inputPad()->inputTextView()->text(), "还在");
  EXPECT_TRUE(told.empty());
}

TEST_F(PostDetailTest, TheKeyboardLiftsThePadAndEndsTheListAboveItUnderTheSameTitleStrip) {
  const auto screen = openDetail("1", 8, detail(8));
  // Both frames are kept from before the keyboard comes up, as the measure for the way back at the
  // end.
  const CGRect padDown = screen->inputPad()->frame();
  const CGRect listDown = screen->tableView()->frame();
  const auto keyboard = platform::Keyboard::shared();
  screen->inputPad()->showKeyBoard();
  platform::RunLoop::main().advance(0.5);
  EXPECT_TRUE(screen->view()->transform().isIdentity()) << "the title strip stays";
  // The pad's frame is relative to its parent; converting to no view gives window coordinates,
  // which can be set against the keyboard's frame.
  const CGRect pad = screen->inputPad()->convertRectToView(screen->inputPad()->bounds(), nullptr);
  EXPECT_EQ(pad.maxY(), keyboard->frame().minY());
  EXPECT_EQ(screen->tableView()->frame().minY(), listDown.minY());
  // The top stays where it was and the bottom meets the pad, so the list gets shorter instead of
  // sliding up under the title.
  EXPECT_EQ(screen->tableView()->frame().maxY(), screen->inputPad()->frame().minY());
  const auto visible = screen->tableView()->indexPathsForVisibleRows();
  ASSERT_FALSE(visible.empty());
  // The shorter list must still show its end: row 7 is the last of eight.
  EXPECT_EQ(visible.back().row(), 7);

  // A tap on the list puts the keyboard away, and all goes back.
  ASSERT_TRUE(platform::UIDriverTestApi(driver).tapView(screen->tableView()).ok());
  platform::RunLoop::main().advance(0.5);
  EXPECT_FALSE(screen->inputPad()->inputTextView()->isFirstResponder());
  EXPECT_EQ(screen->inputPad()->frame(), padDown);
  EXPECT_EQ(screen->tableView()->frame(), listDown);
}

TEST_F(PostDetailTest, TheSecondHeadPictureOpensTheViewerOnIt) {
  const auto screen = openDetail("1", 0, detail(0));
  // Picture numbers start at 0 both in the tap id and in the viewer, so 1 is the second picture of
  // the record.
  ASSERT_TRUE(driver.tapId("post.picture.1").ok());
  platform::RunLoop::main().advance(1);
  const auto viewer =
      std::dynamic_pointer_cast<BigViewController>(screen->presentedViewController());
  ASSERT_TRUE(viewer);
  EXPECT_EQ(viewer->index(), 1);
  EXPECT_EQ(viewer->model(), screen->model());
}

// Each picture decoded ahead is bundled, and of the bundled pictures the
// detail's opening (its head, pad and rows of plain comments) asks for,
// exactly those: none is decoded on the main thread for want of being
// listed, and none is listed for nothing.
TEST_F(PostDetailTest, TheOpeningAsksForThePicturesDecodedAheadAndNoOthers) {
  const std::set<std::string> listed(forum::kDetailPictures.begin(), forum::kDetailPictures.end());
  for (const auto& name : listed) EXPECT_TRUE(UIImage::imageNamed(name)) << name;
  json plain = detail(3);
  // Texts without a face key keep face pictures out of the names asked for.
  for (auto& item : plain["commentItems"]) item["content"] = "同意楼上";

  // The decoding and the clearing come before the observer is set, so that neither the decoding's
  // own requests nor names from earlier are counted as the opening's.
  forum::decodeDetailPicturesAhead();
  askedNames().clear();
  UIImage::setNamedRequestObserver(&noteAsked);
  const auto screen = openDetail("1", 3, plain);
  app->window()->layoutIfNeeded();
  // Must go before the loop below: imageNamed would otherwise report to noteAsked, which would
  // append to the very list being walked. It also comes before the ASSERT, so an early return
  // leaves no observer behind.
  UIImage::setNamedRequestObserver(nullptr);
  ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), 3);
  std::set<std::string> asked;
  for (const auto& name : askedNames()) {
    // Names for which no bundled picture exists are left out, since there is nothing to decode for
    // them.
    if (UIImage::imageNamed(name)) asked.insert(name);
  }
  EXPECT_EQ(asked, listed);
}

}  // namespace post_detail_test
}  // namespace forum_test
