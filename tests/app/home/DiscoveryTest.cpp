// The discovery page: the nine built-in groups after the first
// appearance's own pull-down, "添加" and the swipe that removes, matched by
// name, the rows' lines, and the server's list that nothing sends.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "account/TLHomePageItemModel.h"
#include "account/UserManagerHomeItems.h"
#include "app/home/FoundDAO.h"
#include "app/home/FoundViewController.h"
#include "app/home/GroupCell.h"
#include "app/home/GroupModel.h"
#include "app/home/HomeScreens.h"
#include "app/home/NoticeViewController.h"
#include "base/TLScreenNames.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/AlertOverlayView.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "support/DAOTest.h"
#include "support/VisibleOverlays.h"
#include "ui/PostImageView.h"
#include "ui/TLPromptView.h"

namespace {

// Each test begins with the discovery page as the root screen and its first appearance played out,
// so the list is already filled. The helpers read rows through the driver and the grid through the
// user manager, which lets a test compare what is shown with what is kept.
class DiscoveryTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The page is made by its screen name, so the names have to be registered first.
    talvenor::registerHomeScreens();
    page_ = std::dynamic_pointer_cast<FoundViewController>(
        talvenor::makeScreen(talvenor::screen::kFoundViewController));
    ASSERT_TRUE(page_);
    showRoot(page_);
    // Gives the first appearance's pull-down time to fill the list that the tests read.
    platform::RunLoop::main().advance(1);
  }
  void TearDown() override {
    // Lets go of the page before the base class takes down what the page was shown in.
    page_.reset();
    ScreenTest::TearDown();
  }

  // The row of that group, scrolled into the middle of the list.
  std::shared_ptr<GroupCell> row(const std::string& name) {
    // A group without a name matches nothing here, since an empty optional is unequal to a string.
    // Calling this moves the list, and an unknown name leaves it where it was.
    const auto& items = page_->foundDAO()->dataArr();
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (std::static_pointer_cast<GroupModel>(items[i])->name() == name) {
        page_->listView()->scrollToRowAtIndexPath({0, static_cast<int>(i)},
                                                  UITableViewScrollPosition::Middle, false);
        // Builds the cells for the new offset now; the lookup by id below needs the row's view to
        // exist.
        page_->listView()->layoutIfNeeded();
      }
    }
    return std::dynamic_pointer_cast<GroupCell>(driver.viewWithId("found.row." + name));
  }
  // Collects, in list order, the rows without the delete hint. Each row is read right after it is
  // scrolled in, because a table view hands its cells on to other rows as it moves.
  std::vector<std::string> addable() {
    std::vector<std::string> names;
    for (const auto& item : page_->foundDAO()->dataArr()) {
      const auto name = std::static_pointer_cast<GroupModel>(item)->name().value_or("");
      auto cell = row(name);
      EXPECT_TRUE(cell) << name;
      if (cell && !cell->showsDeleteHint()) names.push_back(name);
    }
    return names;
  }
  // Reads the user manager's item list rather than the views, so it tells whether a tap or swipe
  // changed the grid itself.
  std::vector<std::string> grid() const {
    std::vector<std::string> names;
    for (const auto& item : readHomePageItemList(*UserManager::sharedUserManager())) {
      names.push_back(item->itemName().value_or(""));
    }
    return names;
  }
  // An empty string means no confirmation button is present, which is how a test checks that a
  // swipe revealed nothing.
  std::string deleteButtonTitle() {
    auto button = std::dynamic_pointer_cast<UIButton>(driver.viewWithId("deleteConfirmation"));
    return button ? button->titleForState(UIControlState::Normal) : "";
  }
  void swipe(const std::string& name) {
    ASSERT_TRUE(row(name));
    ASSERT_TRUE(driver.swipe(platform::UIDriver::Direction::Left, "found.row." + name));
  }

  std::shared_ptr<FoundViewController> page_;
};

}  // namespace

TEST_F(DiscoveryTest, TheNineGroupsShowAndOnlyThoseOffTheGridOfferAdd) {
  ASSERT_TRUE(page_->foundDAO());
  const auto& groups = page_->foundDAO()->dataArr();
  ASSERT_EQ(groups.size(), 9u);
  // Three of the nine groups offer to be added; the other six show the delete hint instead.
  EXPECT_EQ(addable(), (std::vector<std::string>{"校园班车", "就业兼职", "课程表"}));
  const CGRect screen = UIScreen::mainScreen()->bounds();
  // With a top of 25 and a height 76 less than the screen's, the list ends 51 points above the
  // bottom edge.
  EXPECT_EQ(page_->listView()->frame(), CGRectMake(0, 25, screen.width(), screen.height() - 76));
  EXPECT_EQ(page_->listView()->rectForRowAtIndexPath({0, 0}).size.height, 72);

  auto bath = row("洗浴");
  ASSERT_TRUE(bath);
  EXPECT_EQ(bath->contentLabel()->text(), "充值更随意、洗浴更便利");
  EXPECT_EQ(bath->iconView()->animationType(), 1);
  // Icon and button are both centred in the 72-point row: 12 + 48 + 12 and 21 + 30 + 21. The
  // button stops 70 - 60 = 10 points short of the right edge.
  EXPECT_EQ(bath->iconView()->frame(), CGRectMake(15, 12, 48, 48));
  EXPECT_EQ(bath->addBtn()->frame(), CGRectMake(screen.width() - 70, 21, 60, 30));

  // Later appearances keep the list; a tap on a row does nothing.
  page_->foundDAO()->dataArr().pop_back();
  // With one group taken out by hand, a second filling of the list would show as 9 groups instead
  // of 8.
  appearAgain();
  EXPECT_EQ(groups.size(), 8u);
  ASSERT_TRUE(driver.tap("洗浴"));
  platform::RunLoop::main().advance(1);
  EXPECT_EQ(depth(), 1u);
}

TEST_F(DiscoveryTest, AddPutsTheGroupOnTheGridBeforeAddMore) {
  ASSERT_TRUE(row("课程表"));
  const auto added = driver.tapId("found.add.课程表");
  ASSERT_TRUE(added) << added.failure;
  EXPECT_TRUE(driver.viewWithText("已添加到首页啦"));
  EXPECT_TRUE(row("课程表")->showsDeleteHint());
  const auto names = grid();
  // The index size() - 2 is unsigned and would wrap round on a shorter list, so the test stops
  // here first.
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[names.size() - 2], "课程表");
  EXPECT_EQ(names.back(), "添加更多");
  const auto items = readHomePageItemList(*UserManager::sharedUserManager());
  EXPECT_EQ(items[items.size() - 2]->placeHolder(), "home_btn_schedule");
  // The id does not single out a group, as the removal test shows with 宿舍报修 and 课程表, which both
  // have the id 1. Names are what tell grid entries apart.
  EXPECT_EQ(items[items.size() - 2]->itemId(), "1");
}

TEST_F(DiscoveryTest, ASwipeOffersRemovalAndOnlyRemoveTakesThatNameOff) {
  // Puts a second entry with the id 1 on the grid before 洗浴 is removed; a removal that went by id
  // would take it away too.
  ASSERT_TRUE(row("课程表"));
  const auto added = driver.tapId("found.add.课程表");
  ASSERT_TRUE(added) << added.failure;
  platform::RunLoop::main().advance(3);
  const auto before = grid();

  // A row off the grid cannot be swiped.
  swipe("校园班车");
  EXPECT_EQ(deleteButtonTitle(), "");

  swipe("洗浴");
  EXPECT_EQ(deleteButtonTitle(), "从首页删除");
  EXPECT_FALSE(page_->listView()->isEditing());
  ASSERT_TRUE(driver.tapId("deleteConfirmation"));
  // The revealed button just opens this sheet. The grid changes after 移除 is chosen, so 取消 has to
  // leave it equal to the earlier reading.
  ASSERT_EQ(visibleOverlaysOfType<UIActionSheet>().size(), 1u);
  EXPECT_EQ(visibleOverlaysOfType<UIActionSheet>()[0]->title(), "确定要从首页移除吗？");
  ASSERT_TRUE(platform::AlertOverlayView::tapButtonInFrontmostOverlayForTesting("取消"));
  platform::RunLoop::main().advance(1);
  EXPECT_EQ(grid(), before) << "取消 changes nothing";
  EXPECT_FALSE(page_->listView()->isEditing());

  // Swipes work again after a cancelled one.
  swipe("洗浴");
  EXPECT_EQ(deleteButtonTitle(), "从首页删除");
  ASSERT_TRUE(driver.tapId("deleteConfirmation"));
  ASSERT_TRUE(platform::AlertOverlayView::tapButtonInFrontmostOverlayForTesting("移除"));
  platform::RunLoop::main().advance(1);
  auto after = grid();
  EXPECT_EQ(std::count(after.begin(), after.end(), "洗浴"), 0);
  for (const char* kept : {"宿舍报修", "课程表"}) {
    EXPECT_EQ(std::count(after.begin(), after.end(), kept), 1) << kept << " shares the id 1";
  }
  // Exactly one entry is gone, which together with the counts above rules out a wider removal.
  EXPECT_EQ(after.size() + 1, before.size());
  EXPECT_FALSE(row("洗浴")->showsDeleteHint()) << "the row offers 添加 again";
}

TEST_F(DiscoveryTest, OnlyTheFirstRowDrawsATopLineAndTheLastStartsItsBottomAtZero) {
  const auto& items = page_->foundDAO()->dataArr();
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Scrolling each row in may reuse a cell that served another row, so stale flags would show up
    // here. With nine groups, index 0 is the first row and index 8 the last.
    auto cell = row(std::static_pointer_cast<GroupModel>(items[i])->name().value_or(""));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->isFirstRow(), i == 0) << i;
    EXPECT_EQ(cell->isLastRow(), i + 1 == items.size()) << i;
  }
}

TEST_F(DiscoveryTest, TheServersListIsHandledThoughNothingSendsIt) {
  // The page has already appeared in SetUp without sending this request, so the object below is
  // made and driven by hand.
  EXPECT_TRUE(requestsFor("getDiscoveryList").empty());
  auto dao = std::make_shared<FoundDAO>();
  auto recorder = std::make_shared<DAORecorder>();
  dao->setDelegate(recorder);
  auto groups = json::array();
  for (int i = 0; i < 3; ++i) {
    groups.push_back(
        {{"id", 10 + i}, {"title", "组" + std::to_string(i)}, {"icon", "http://x/i.png"}});
  }
  // The list now has four entries, but the cases expect 3 held: an entry that is not an object is
  // dropped.
  groups.push_back("not a group");
  // The hasMore value is not a comparison of count with held: a count of 10 gives true even with
  // nothing held, while a count of 1 with nothing held gives false, as does a reply without a
  // count.
  struct Case {
    json reply;
    std::size_t held;
    bool hasMore;
    DAORecorder::Report report;
  };
  const std::vector<Case> cases = {
      {{{"code", "0"}, {"items", groups}, {"count", 10}}, 3, true, {"finish", nullptr}},
      {{{"code", "0"}, {"items", groups}, {"count", 3}}, 3, false, {"finish", nullptr}},
      {{{"code", "0"}, {"items", {{"title", "组"}}}, {"count", 10}},
       0,
       true,
       {"fail", {{"NoData", true}, {"IsEmpty", true}}}},
      {{{"code", "0"}, {"items", "组"}, {"count", 1}},
       0,
       false,
       {"fail", {{"NoData", true}, {"IsEmpty", true}}}},
      {{{"code", "9"}}, 0, false, {"fail", nullptr}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    // Clearing first makes the comparison with a one-entry list mean exactly one report for this
    // fetch.
    recorder->reports.clear();
    queue("getDiscoveryList", c.reply);
    // The cases share one object, so its list must start over before each fetch: the second case
    // expects 3 groups, not 3 + 3.
    dao->reloadData();
    dao->fetchData();
    settle();
    EXPECT_EQ(dao->dataArr().size(), c.held);
    EXPECT_EQ(dao->hasMore(), c.hasMore);
    EXPECT_EQ(recorder->reports, (std::vector<DAORecorder::Report>{c.report}));
  }
  const auto first = GroupModel::modelWithDic(groups[0]);
  // The number 10 is read as the text "10", and the picture address comes from the key "icon".
  EXPECT_EQ(first->groupId(), "10");
  EXPECT_EQ(first->imgUrl(), "http://x/i.png");

  // The screen's prompts for the server's list: no data, network, load failed.
  for (const auto& [info, type] : std::vector<std::pair<json, int>>{
           {{{"NoData", true}, {"NetError", true}}, 0}, {{{"NetError", true}}, 1}, {nullptr, 2}}) {
    // NoData takes precedence: with NetError beside it the type is 0, NetError alone gives 1, and
    // null information gives 2.
    EXPECT_EQ(promptTypeForFailure(info), type) << info.dump();
  }
}
