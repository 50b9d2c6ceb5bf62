// The post header and the list rows on a 320-point screen: heights and
// frames by the one rule, the author and time texts, the action bar's
// buttons for each row kind and whose post it is, and which tap reports
// what (one report per tap; a tap between the bar's buttons selects no row).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "account/UserModel.h"
#include "forum/PostInfoView.h"
#include "forum/PostsCell.h"
#include "forum/PostsModel.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIWindow.h"

namespace {

using nlohmann::json;

// Builds post headers and list rows from JSON posts, compares their frames and texts with computed
// values, and taps them through a real window to see who is told. A touch enters at the window and
// hit testing picks its receiver, so a view must be in the window and laid out before it is
// tapped. One recorder stands in as delegate of header and row and notes each report as a short
// text. Whose post a row shows depends on the user held by the shared UserManager, so the fixture
// ends the shared objects and resets the screen settings after each test.
constexpr const char* kMe = "13800138000";
// A loopback address, so showing a post with pictures needs nothing from outside the machine.
constexpr const char* kViewPicture = "http://127.0.0.1:1/p.png";

json pictures(int count) {
  json items = json::array();
  for (int i = 0; i < count; ++i) items.push_back({{"imageUrl", kViewPicture}});
  return items;
}

// Measures with the width of 232 that the heights test also expects of the title label. The height
// limit of 50000 is there only so that no text is cut. Titles are measured in bold, contents in
// the regular font.
CGFloat textHeight(const std::string& text, bool bold) {
  const auto font = bold ? UIFont::boldSystemFontOfSize(15) : UIFont::systemFontOfSize(15);
  return platform::boundingSizeOfText(text, *font, CGSizeMake(232, 50000)).height;
}

// Notes every report of a header or a row.
class Recorder : public NSObject, public PostInfoViewDelegate, public PostsCellDelegate {
 public:
  void postInfoViewDidTapUserHeadImg(PostInfoView&) override { seen.push_back("head"); }
  void postInfoViewDidTapMoreBtn(PostInfoView&) override { seen.push_back("more"); }
  void postInfoViewDidTapCoverImg(PostInfoView&) override { seen.push_back("strip"); }
  void postInfoviewDidTapCoverImgInIndex(std::int64_t i) override {
    seen.push_back("image " + std::to_string(i));
  }
  void didCommentButtonTappedWithIndexPath(PostsCell&, const NSIndexPath&) override {
    seen.push_back("comment");
  }
  void didMoreButtonTapedWithIndexPath(PostsCell&, const NSIndexPath& p) override {
    seen.push_back("row more " + std::to_string(p.row()));
  }
  void didEditButtonTapedWithIndexPath(PostsCell&, const NSIndexPath&) override {
    seen.push_back("edit");
  }
  std::vector<std::string> seen;
};

class ForumViewsTest : public testing::Test {
 protected:
  void SetUp() override {
    // Set before the window and any view exist, so that all of them are built for the same
    // 320-point screen.
    platform::Settings::setForTesting(
        {{platform::Settings::kScreenWidth, 320}, {platform::Settings::kScreenHeight, 568}});
    window = UIView::make<UIWindow>(CGRectMake(0, 0, 320, 568));
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    platform::endSharedObjects();
    platform::Settings::setForTesting(json::object());
  }

  static void logIn(const char* name) {
    auto user = UserModel::model();
    user->setUserName(name);
    UserManager::sharedUserManager()->setCurrentLoginUser(user);
  }
  void tap(const UIView& view, CGPoint point) {
    // Converting to a null view gives window coordinates, so tests can name a point in the tapped
    // view's own space wherever that view lies.
    const auto at = view.convertPointToView(point, nullptr);
    window->sendTouch(UITouchPhase::Began, at);
    window->sendTouch(UITouchPhase::Ended, at);
  }
  std::shared_ptr<PostInfoView> header(const json& post) {
    auto view = UIView::make<PostInfoView>(CGRectMake(0, 0, 320, 0));
    view->setModel(PostsModel::modelWithDic(post));
    return view;
  }

  std::shared_ptr<UIWindow> window;
};

TEST_F(ForumViewsTest, HeightsAndFramesFollowTheOneRule) {
  const std::string title = "今晚图书馆几点关门？";
  const std::string content =
      "期末周想通宵复习，有没有同学知道图书馆这周延长开放到几点？还有自习室吗";
  // Text heights are measured and not written as numbers, since they depend on the font and on
  // where the lines break.
  const CGFloat th = textHeight(title, true), ch = textHeight(content, false);
  // An empty post is 65 high, 50 for the head and 15 below it. Each text adds its own height and
  // 15, and a picture strip adds 18 and the side of a square: 65 + 18 + 155 = 238 for one picture,
  // 65 + 18 + 75 = 158 for three. The content starts at 50 without any text, at 65 with one and at
  // 80 plus the title's height with both. Pictures count only when the tag is "1" and the list has
  // some.
  struct Case {
    const char* name;
    json post;
    CGFloat height;
    CGFloat contentTop;
    std::vector<CGRect> squares;
  } cases[] = {
      {"nothing", json::object(), 65, 50, {}},
      {"title", {{"title", title}}, 50 + 15 + th + 15, 65, {}},
      {"content", {{"content", content}}, 50 + 15 + ch + 15, 65, {}},
      {"both", {{"title", title}, {"content", content}}, 50 + 15 + th + 15 + ch + 15, 80 + th, {}},
      {"one picture",
       {{"imageTag", "1"}, {"imageItems", pictures(1)}},
       65 + 18 + 155,
       50,
       {CGRectMake(0, 0, 155, 155)}},
      {"three pictures",
       {{"imageTag", "1"}, {"imageItems", pictures(3)}},
       65 + 18 + 75,
       50,
       {CGRectMake(0, 0, 75, 75), CGRectMake(80, 0, 75, 75), CGRectMake(160, 0, 75, 75)}},
      {"tag 0", {{"imageTag", "0"}, {"imageItems", pictures(2)}}, 65, 50, {}},
      {"tag 1 without pictures", {{"imageTag", "1"}}, 65, 50, {}},
  };
  // One view measures every case, so squares left over from the three pictures would show up in
  // the "tag 0" case after it.
  auto sample = UIView::make<PostInfoView>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto model = PostsModel::modelWithDic(c.post);
    EXPECT_FLOAT_EQ(PostInfoView::getInfoViewHeightWithModel(model, *sample), c.height);
    EXPECT_FLOAT_EQ(sample->topicContent()->frame().minY(), c.contentTop);
    EXPECT_FLOAT_EQ(sample->topicTitle()->frame().width(), 232);
    std::vector<CGRect> squares;
    for (const auto& sub : sample->contentImgV()->subviews()) {
      // Only subviews tagged from kFirstImageTag upward are pictures; others in the strip are
      // passed over.
      if (sub->tag() >= PostInfoView::kFirstImageTag) squares.push_back(sub->frame());
    }
    EXPECT_EQ(squares, c.squares);
    EXPECT_FLOAT_EQ(sample->contentImgV()->frame().height(),
                    c.squares.empty() ? 0 : c.squares.front().height());
    // A row is the header with 42 points for the action bar, so an empty post makes a row of 107.
    EXPECT_FLOAT_EQ(PostsCell::getPostCellHeightWithModel(model, *sample), c.height + 42);
  }
}

TEST_F(ForumViewsTest, TheHeaderNamesTheAuthorAndClearsATimeItNoLongerHas) {
  auto view = header({{"authorNickName", "小北"}, {"dateTime", "2026-12-01 10:00"}});
  EXPECT_EQ(view->author()->text(), "小北");
  EXPECT_EQ(view->publishTime()->text(), "2026-12-01 10:00");
  // Both posts go into the view that already shows a name and a time, so a setter that skips
  // missing fields would leave the old texts standing. An empty name counts as no name.
  for (const json& post : {json{{"authorNickName", ""}}, json::object()}) {
    view->setModel(PostsModel::modelWithDic(post));
    EXPECT_EQ(view->author()->text(), PostInfoView::kAnonymous);
    EXPECT_TRUE(view->publishTime()->text().empty());
    EXPECT_TRUE(view->publishTime()->isHidden());
  }
  EXPECT_TRUE(view->moreBtn()->isHidden()) << "shown only when asked before the first layout";
  const auto before = view->frame();
  // A null post is ignored, so the view keeps the frame it had.
  view->setModel(nullptr);
  EXPECT_EQ(view->frame(), before);
}

TEST_F(ForumViewsTest, EachTapOnTheHeaderGivesOneReport) {
  auto fresh = UIView::make<PostInfoView>(CGRectMake(0, 0, 320, 0));
  // Asked for before the post is set, because the button is decided at the first layout. The
  // header helper sets the post at once and so cannot be used here.
  fresh->setShowMoreBtn(true);
  fresh->setModel(PostsModel::modelWithDic({{"imageTag", "1"}, {"imageItems", pictures(2)}}));
  auto recorder = std::make_shared<Recorder>();
  fresh->setDelegate(recorder);
  window->addSubview(fresh);
  const auto strip = fresh->contentImgV();
  // With two pictures in the strip, x = 10 falls in the first and x = 100 in the second, while x =
  // 200 lies to the right of both and is reported as the strip itself.
  struct Case {
    std::shared_ptr<UIView> view;
    CGPoint point;
    const char* report;
  } cases[] = {
      {fresh->postIconV(), CGPointMake(20, 20), "head"}, {strip, CGPointMake(100, 30), "image 1"},
      {strip, CGPointMake(10, 30), "image 0"},           {strip, CGPointMake(200, 30), "strip"},
      {fresh->moreBtn(), CGPointMake(35, 25), "more"},
  };
  for (const auto& c : cases) {
    // Emptied before each tap, so that comparing with a list of one also catches a tap reported
    // twice.
    recorder->seen.clear();
    tap(*c.view, c.point);
    EXPECT_EQ(recorder->seen, std::vector<std::string>{c.report}) << c.report;
  }
}

// The template argument alone decides the kind of row; the identifier is the same for all of them.
template <class Cell>
std::shared_ptr<Cell> makeRow() {
  return UIView::make<Cell>(UITableViewCellStyle::Default, std::string(PostsCell::kIdentifier));
}

std::string moreTitle(const PostsCell& cell) {
  return cell.moreBtn()->titleForState(UIControlState::Normal);
}

TEST_F(ForumViewsTest, TheBarShowsEachRowKindsButtonsByWhosePostItIs) {
  // The two counts differ on purpose: a title of "举报 3" or "赞 5" shows which of them the button
  // used. A post is one's own when its author equals the logged-in user's name.
  const json mine = {{"author", kMe}, {"reportNum", "3"}, {"supportNum", "5"}};
  const json theirs = {{"author", "20150101"}, {"reportNum", "3"}, {"supportNum", "5"}};
  const json bare = {{"author", "20150101"}};
  struct Case {
    const char* name;
    const char* kind;
    bool loggedIn;
    json post;
    std::string more;
    bool edit;
  } cases[] = {
      {"job, own", "job", true, mine, "删除", true},
      {"job, another's", "job", true, theirs, "举报 3", false},
      {"job, logged out", "job", false, mine, "举报 3", false},
      {"job, no count", "job", true, bare, "举报 0", false},
      {"mine, own", "mine", true, mine, "删除", true},
      {"mine, another's", "mine", true, theirs, "赞 5", false},
      {"mine, logged out", "mine", false, mine, "赞 5", false},
      {"talk, own", "talk", true, mine, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.loggedIn) {
      auto user = UserModel::model();
      user->setUserName(kMe);
      UserManager::sharedUserManager()->setCurrentLoginUser(user);
    } else {
      // Cleared explicitly, because the shared manager still holds the user of the case before.
      UserManager::sharedUserManager()->setCurrentLoginUser(nullptr);
    }
    std::shared_ptr<PostsCell> cell;
    if (std::string(c.kind) == "job") cell = makeRow<PostOtherCell>();
    if (std::string(c.kind) == "mine") cell = makeRow<MypostsCell>();
    if (std::string(c.kind) == "talk") cell = makeRow<PostsCell>();
    // Selected beforehand, so that the row is filled while its button carries the state of earlier
    // use.
    cell->moreBtn()->setSelected(true);
    cell->setModel(PostsModel::modelWithDic(c.post));
    EXPECT_EQ(moreTitle(*cell), c.more);
    EXPECT_EQ(!cell->editBtn()->isHidden(), c.edit);
    const CGRect more = cell->moreBtn()->frame(), edit = cell->editBtn()->frame(),
                 comment = cell->commentBtn()->frame();
    // Right-aligned: 10 from the edge, 30 between buttons.
    if (c.edit) {
      // 310 is the 320-point width less the margin of 10. When the edit button is hidden it takes
      // no room, and the more button moves to that edge in its place.
      EXPECT_FLOAT_EQ(edit.maxX(), 310);
      EXPECT_FLOAT_EQ(more.maxX(), edit.minX() - 30);
    } else {
      EXPECT_FLOAT_EQ(more.maxX(), 310);
    }
    EXPECT_FLOAT_EQ(comment.maxX(), more.minX() - 30);
    // The bar starts right where the header ends, which is what lets a row's height be the
    // header's plus a constant.
    EXPECT_FLOAT_EQ(cell->bottomOperateV()->frame().minY(), cell->postInfoView()->frame().maxY());
  }

  // An own post after another's in one's own posts: edit again, not selected.
  auto user = UserModel::model();
  user->setUserName(kMe);
  UserManager::sharedUserManager()->setCurrentLoginUser(user);
  auto reused = makeRow<MypostsCell>();
  reused->setModel(PostsModel::modelWithDic(theirs));
  // Stands for a like given on the other person's post; the button turns into delete for the next
  // post and must not carry the selection over.
  reused->moreBtn()->setSelected(true);
  reused->setModel(PostsModel::modelWithDic(mine));
  EXPECT_FALSE(reused->moreBtn()->isSelected());
  EXPECT_FALSE(reused->editBtn()->isHidden());
  // A null post leaves the row as it was, so the title is still the one for one's own post.
  reused->setModel(nullptr);
  EXPECT_EQ(moreTitle(*reused), "删除");
}

TEST_F(ForumViewsTest, CommentCountsReadAsTheyShow) {
  struct Case {
    std::int64_t count;
    const char* title;
  } cases[] = {{0, "0"}, {9999, "9999"}, {10000, "10000+"}, {12000, "12000+"}};
  // One cell takes all the counts in turn. Up to 9999 the number stands alone; from 10000 on it
  // gets a plus but is not rounded, so 12000 reads "12000+" and not "10000+".
  auto cell = makeRow<PostsCell>();
  for (const auto& c : cases) {
    cell->setModel(PostsModel::modelWithDic({{"commentNum", c.count}}));
    EXPECT_EQ(cell->commentBtn()->titleForState(UIControlState::Normal), c.title);
  }
}

// A one-row table around a row, noting selections.
class OneRow : public NSObject, public UITableViewDataSource, public UITableViewDelegate {
 public:
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                         const NSIndexPath&) override {
    // Hands out the same row each time, so the cell the test holds is the one on screen.
    return cell;
  }
  int numberOfRowsInSection(UITableView&, int) override { return 1; }
  std::optional<CGFloat> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override {
    // A fixed height with room to spare for a header with a short title and the bar below it.
    return 300;
  }
  void didSelectRowAtIndexPath(UITableView&, const NSIndexPath& path) override {
    selected.push_back(path.row());
  }
  std::shared_ptr<PostsCell> cell;
  std::vector<int> selected;
};

TEST_F(ForumViewsTest, BarTapsReportOnceAndTheGapBetweenButtonsSelectsNothing) {
  auto rows = std::make_shared<OneRow>();
  rows->cell = makeRow<PostsCell>();
  auto recorder = std::make_shared<Recorder>();
  rows->cell->setDelegate(recorder);
  rows->cell->setModel(PostsModel::modelWithDic({{"title", "标题"}, {"commentNum", 4}}));
  // The row passes this path on with its reports; the 0 in "row more 0" comes from it.
  rows->cell->setIndexPath(NSIndexPath(0, 0));
  auto table = UIView::make<UITableView>(CGRectMake(0, 0, 320, 568));
  table->setDataSource(rows);
  table->setDelegate(rows);
  window->addSubview(table);
  table->reloadData();
  // Forces the layout now, so the row has its place in the window before taps are converted to
  // window points.
  window->layoutIfNeeded();

  const auto& bar = rows->cell->bottomOperateV();
  // The buttons sit at the right end of the bar, so x = 20 hits the bar itself. It must take the
  // touch, or the table below would select the row.
  tap(*bar, CGPointMake(20, 12));
  EXPECT_TRUE(rows->selected.empty()) << "the gap swallows the tap";
  EXPECT_TRUE(recorder->seen.empty());

  tap(*rows->cell->moreBtn(), CGPointMake(5, 10));
  // The header inside the row has a more button of its own. The row passes that tap on as its own
  // report, so the delegate sees the same text twice.
  tap(*rows->cell->postInfoView()->moreBtn(), CGPointMake(35, 25));
  tap(*rows->cell->commentBtn(), CGPointMake(5, 10));
  EXPECT_EQ(recorder->seen, (std::vector<std::string>{"row more 0", "row more 0", "comment"}));
  EXPECT_TRUE(rows->selected.empty());

  // The title is no button, so this tap goes through to the table. It also shows that selection
  // works in this setup and that the empty lists above mean something.
  tap(*rows->cell->postInfoView()->topicTitle(), CGPointMake(5, 5));
  EXPECT_EQ(rows->selected, std::vector<int>{0});
}

}  // namespace
