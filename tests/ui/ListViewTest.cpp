/*
 * Drives the pull-to-refresh table and its refresh control, by direct calls and by simulated
 * touches, and checks what their delegates hear. The list and control fixtures put the main run
 * loop on a manual clock, so delays pass when a test advances it. The list tests wire up a data
 * source and a screen, reload and lay out before they use offsets; the control tests work on a
 * bare scroll view. Small delegate structs count or log the calls, and the tests compare those
 * records around each step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "base/TLAppDelegate.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"
#include "support/UIScrollViewTestApi.h"
#include "ui/RefreshViews.h"
#include "ui/TLTableView.h"
#include "ui/UIViewTLCategory.h"

namespace {

struct Rows : UITableViewDataSource {
  int numberOfRowsInSection(UITableView&, int) override { return rows; }
  // Tests change this count and then call reloadData, so that the table asks for it again.
  int rows = 20;
};

struct ListScreen : TLTableViewDelegate {
  bool tableViewRefresh(TLTableView&) override {
    ++refreshes;
    // True means the screen has taken the refresh on, and it then has to call didFinishLoadData.
    // After false the list closes the band itself.
    return true;
  }
  bool tableViewFetchMoreData(TLTableView&) override {
    ++fetches;
    return true;
  }
  std::optional<CGFloat> heightForRowAtIndexPath(TLTableView&, const NSIndexPath&) override {
    return 50;  // 20 rows: content 1000 + the 40-point footer
  }
  int refreshes = 0;
  int fetches = 0;
};

// A 320 × 600 list of 20 rows of 50 points, with a screen as its delegate.
class ListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock is switched before the list exists, so that any delay the list starts is measured
    // on the manual clock.
    platform::RunLoop::main().useManualClockForTesting();
    list = TLTableView::create(CGRectMake(0, 0, 320, 600));
    list->setDataSource(rows);
    list->setActionDelegate(screen);
    list->reloadData();
    // Layout has to run before a test reads the content height, because the fetch threshold is
    // worked out from it.
    list->layoutIfNeeded();
  }
  auto advance(double s) { platform::RunLoop::main().advance(s); }
  std::shared_ptr<Rows> rows = std::make_shared<Rows>();
  std::shared_ptr<ListScreen> screen = std::make_shared<ListScreen>();
  std::shared_ptr<TLTableView> list;
};

TEST_F(ListTest, FetchesAtTheEndOfMomentumOnly) {
  int stops = 0;
  auto token = std::make_shared<NSObject>();
  NSNotificationCenter::defaultCenter().addObserver(token, TLMsgTableViewStopScroll,
                                                    [&](const NSNotification&) { ++stops; });
  list->setContentSize({320, 1000});
  // Offsets are written as if the content were 1000 high, where the threshold is 1000 − 600 − 40 =
  // 360. So 359.5 is half a point short and 360 is exactly on it, which already counts.
  struct Case {
    CGFloat offset;
    bool hasMore, loading;
    int rows;
    int fetches;
  };
  const std::vector<Case> cases = {
      {359.5, true, false, 20, 0}, {360, true, false, 20, 1}, {360, false, false, 20, 0},
      {360, true, true, 20, 0},    {360, true, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    screen->fetches = 0;
    // A case that fetched leaves the list loading, and a loading list does not fetch again, so
    // each case starts by ending the previous load.
    list->didFinishLoadData();
    if (c.loading) {  // a first fetch leaves the list loading
      list->setHasMore(true);
      list->setContentOffset({0, list->contentSize().height - 600});
      list->scrollViewDidEndDecelerating(*list);
      ASSERT_TRUE(list->isLoading());
      screen->fetches = 0;
    }
    // This comes before the content height is read, because the setter changes the footer's height
    // and the footer is part of the content.
    list->setHasMore(c.hasMore);
    rows->rows = c.rows;
    list->reloadData();
    // The table sizes its content itself (rows and footer): aim relative to it.
    const CGFloat end = list->contentSize().height - 40 - 600;
    // With a content height of 1040, end is 400, so the 360 case scrolls to 400 and the 359.5 case
    // to 399.5.
    list->setContentOffset({0, end + (c.offset - 360)});
    list->scrollViewDidEndDecelerating(*list);
    EXPECT_EQ(screen->fetches, c.fetches);
    // The case with no rows must not leave an empty table for whatever runs next.
    rows->rows = 20;
    list->reloadData();
  }
  // A lower bound, because the loading case ends a deceleration twice.
  EXPECT_GE(stops, static_cast<int>(cases.size()));
  // A drag that stops without momentum loads nothing but still says scrolling stopped.
  screen->fetches = 0;
  list->didFinishLoadData();
  const int before = stops;
  list->scrollViewDidEndDragging(*list, false);
  EXPECT_EQ(screen->fetches, 0);
  EXPECT_EQ(stops, before + 1);
}

// Engaging takes 0.25 s and the list waits another 0.5 s, so the screen is asked at 0.75 s: not
// yet at 0.7, and once by 0.8.
TEST_F(ListTest, PullingDownRefreshesAboutThreeQuartersOfASecondLater) {
  list->pullingDowntoRefresh();
  advance(0.7);
  EXPECT_EQ(screen->refreshes, 0);
  advance(0.1);
  EXPECT_EQ(screen->refreshes, 1);
  EXPECT_TRUE(list->isRefreshing());
  EXPECT_EQ(list->contentInset().top, 70);
  list->didFinishLoadData();
  advance(0.3);
  EXPECT_EQ(list->contentInset().top, 0);
  EXPECT_FALSE(list->isRefreshing());
  // Finishing the load closes the band without asking the screen for a second refresh.
  EXPECT_EQ(screen->refreshes, 1);
}

TEST_F(ListTest, WithoutADelegateTheBandClosesByItself) {
  list->setActionDelegate({});
  list->pullingDowntoRefresh();
  // The fallback is due at 0.25 + 0.5 + 1 = 1.75 s. The check at 1.74 s finds the band still open
  // and the one at 1.76 s finds it closed.
  advance(0.25 + 0.5 + 0.99);
  EXPECT_EQ(list->refreshControl()->refreshingDirection(), RefreshingDirectionTop);
  advance(0.02);
  EXPECT_EQ(list->refreshControl()->refreshingDirection(), RefreshingDirectionNone);
}

TEST_F(ListTest, ADestroyedListRunsNoDelayedWork) {
  // A screen that declines to reload, so the list schedules its own fallback.
  struct Declining : ListScreen {
    bool tableViewRefresh(TLTableView&) override {
      ++refreshes;
      return false;
    }
  };
  struct Case {
    double at;  // when the list goes
    int refreshesBefore;
  };
  // Inside the engage (0.25 s), the refresh (0.5 s more) and the fallback (1 s more).
  for (const Case& c : {Case{0.1, 0}, Case{0.5, 0}, Case{1.0, 1}}) {
    SCOPED_TRACE(c.at);
    auto recorder = std::make_shared<Declining>();
    auto doomed = TLTableView::create(CGRectMake(0, 0, 320, 600));
    doomed->setActionDelegate(recorder);
    doomed->pullingDowntoRefresh();
    advance(c.at);
    // Confirms that the list is being dropped in the intended stage: at 1.0 s the refresh of 0.75
    // s has been asked for and the fallback of 1.75 s is still waiting.
    ASSERT_EQ(recorder->refreshes, c.refreshesBefore);
    std::weak_ptr<TLTableView> gone = doomed;
    // This drops the test's own reference. A delayed block that held the list strongly would keep
    // the weak pointer alive here.
    doomed.reset();
    EXPECT_TRUE(gone.expired()) << "pending work must not keep the list";
    // Three seconds outlast every delay in the chain, so any block still waiting would have run
    // before the count is compared.
    advance(3);
    EXPECT_EQ(recorder->refreshes, c.refreshesBefore) << "the delegate heard from a gone list";
  }
}

TEST_F(ListTest, FooterHeightAndTip) {
  EXPECT_EQ(height(*list->footerView()), 40);  // fresh, although hasMore is YES
  EXPECT_TRUE(list->hasMore());
  // hasMore is already true, yet the setter still has to do its work: this call is what takes the
  // footer from 40 to 70 points.
  list->setHasMore(true);
  EXPECT_EQ(height(*list->footerView()), 70);
  EXPECT_EQ(list->footLabel()->superview(), nullptr);
  list->setHasMore(false);
  EXPECT_EQ(height(*list->footerView()), 40);
  EXPECT_EQ(list->footLabel()->text(), "已经到底啦");
  list->setContentSize({320, 900});  // not above 1.5 × 600
  // Whether the end-of-list tip shows is decided when a load finishes, so the test calls this
  // after each change of content size.
  list->didFinishLoadData();
  EXPECT_TRUE(list->footLabel()->isHidden());
  EXPECT_TRUE(list->footerImgView()->isHidden());
  list->setContentSize({320, 901});
  list->didFinishLoadData();
  EXPECT_FALSE(list->footLabel()->isHidden());
  EXPECT_FALSE(list->footerImgView()->isHidden());
  EXPECT_EQ(list->footerImgView()->superview(), list->footerView());
}

TEST_F(ListTest, TheEmptyViewTakesTheFooterAwayAndGivesItBack) {
  list->showEmptyView(true);
  EXPECT_EQ(list->tableFooterView(), nullptr);
  // The list keeps its footer while the table has none, which is why the same view can be put
  // back.
  list->showEmptyView(false);
  EXPECT_EQ(list->tableFooterView(), list->footerView());
  // Rules out the comparison above passing because both sides are null.
  ASSERT_NE(list->footerView(), nullptr);
}

TEST_F(ListTest, PromptHidesOnLongContentAndTakesTheFooter) {
  // 300 points of content leave room in the 600-point list, so the prompt shows. At 1000 points,
  // further down, the same call leaves it hidden.
  list->setContentSize({320, 300});
  list->showPromptView(true, 2);
  ASSERT_NE(list->promptView(), nullptr);
  EXPECT_FALSE(list->promptView()->isHidden());
  EXPECT_EQ(list->tableFooterView(), nullptr);
  // The button asks the screen directly: the count rises without the clock being advanced.
  list->promptView()->actionBtn()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  EXPECT_EQ(screen->refreshes, 1);
  list->setContentSize({320, 1000});
  list->showPromptView(true, 0);
  EXPECT_TRUE(list->promptView()->isHidden());
  list->showPromptView(false, 0);
  EXPECT_EQ(list->tableFooterView(), list->footerView());
}

TEST_F(ListTest, RefreshOffStaysOff) {
  list->setCanRefreshable(false);
  // Switching off is final for this list. The later true neither enables the top side nor makes a
  // top view.
  list->setCanRefreshable(true);
  EXPECT_FALSE(list->refreshControl()->topEnabled());
  EXPECT_EQ(list->refreshControl()->topView(), nullptr);
}

// The list is its own table delegate, so the screen's answers about a row's
// swipe-to-delete reach the platform only through the list.
struct EditingRows : UITableViewDataSource {
  int numberOfRowsInSection(UITableView&, int) override { return 3; }
  // Every row is editable as far as the data source goes, so a row that shows no button was
  // refused by the screen.
  bool canEditRowAtIndexPath(UITableView&, const NSIndexPath&) override { return true; }
  void commitEditingStyle(UITableView&, UITableViewCellEditingStyle,
                          const NSIndexPath& p) override {
    log.push_back("commit " + std::to_string(p.row()));
  }
  std::vector<std::string> log;
};

struct EditingScreen : ListScreen {
  // An empty optional leaves the choice to the platform. Only row 2 gets an explicit refusal, so
  // rows 0 and 1 keep the default delete style.
  std::optional<UITableViewCellEditingStyle> editingStyleForRowAtIndexPath(
      TLTableView&, const NSIndexPath& p) override {
    if (p.row() == 2) return UITableViewCellEditingStyle::None;
    return std::nullopt;
  }
  std::optional<std::string> titleForDeleteConfirmationButtonForRowAtIndexPath(
      TLTableView&, const NSIndexPath& p) override {
    if (p.row() == 0) return "从首页删除";
    return std::nullopt;
  }
  void didEndEditingRowAtIndexPath(TLTableView&, const NSIndexPath& p) override {
    ended.push_back(p.row());
  }
  std::vector<int> ended;
};

TEST(ListEditingTest, TheScreenAnswersTheRowsStyleTitleAndEndOfEditing) {
  auto window = UIView::make<UIWindow>(CGRectMake(0, 0, 320, 480));
  window->makeKeyAndVisible();
  auto rows = std::make_shared<EditingRows>();
  auto screen = std::make_shared<EditingScreen>();
  auto list = TLTableView::create(CGRectMake(0, 0, 320, 480));
  list->setDataSource(rows);
  list->setActionDelegate(screen);
  window->addSubview(list);
  list->reloadData();
  window->layoutIfNeeded();
  platform::UIDriver driver(window);
  // Drags 100 points to the left along the row's middle, from x = 250 to 150 in four moves, then
  // lays out so that a revealed button can be found. The row has to be on screen, because its cell
  // is used without a null check. Cell frames serve as window points because the list fills the
  // window from its corner and is not scrolled.
  const auto swipeRow = [&](int row) {
    const CGRect r = list->cellForRowAtIndexPath({0, row})->frame();
    window->sendTouch(UITouchPhase::Began, {250, r.midY()});
    for (int i = 1; i <= 4; ++i) window->sendTouch(UITouchPhase::Moved, {250 - 25.0 * i, r.midY()});
    window->sendTouch(UITouchPhase::Ended, {150, r.midY()});
    window->layoutIfNeeded();
  };
  const auto buttonTitle = [&]() -> std::string {
    auto button = std::dynamic_pointer_cast<UIButton>(driver.viewWithId("deleteConfirmation"));
    return button ? button->titleForState(UIControlState::Normal) : "none";
  };

  swipeRow(2);  // the screen answers no deletion here
  EXPECT_EQ(buttonTitle(), "none");
  swipeRow(1);  // no title from the screen: the platform's
  EXPECT_EQ(buttonTitle(), UITableViewDefaultDeleteConfirmationTitle);
  swipeRow(0);  // another row's button puts the first away
  EXPECT_EQ(buttonTitle(), "从首页删除");
  // Opening row 0 ended the editing of row 1. Row 2 is not in the log because its refused swipe
  // never began any editing.
  EXPECT_EQ(screen->ended, (std::vector<int>{1}));
  // Tapping the button reaches the data source as a commit for row 0, and also ends that row's
  // editing, which adds 0 after 1.
  ASSERT_TRUE(driver.tapId("deleteConfirmation"));
  EXPECT_EQ(rows->log, (std::vector<std::string>{"commit 0"}));
  EXPECT_EQ(screen->ended, (std::vector<int>{1, 0}));
}

// --- the refresh control on a bare scroll view ---

struct Engaged : RefreshControlDelegate {
  void didEngageRefreshDirection(RefreshControl&, int direction) override {
    directions.push_back(direction);
  }
  std::vector<int> directions;
};

// Puts a control with its top side on over a 320 × 480 scroll view with 1000 points of content. No
// list is involved, so the delegate hears from the control directly.
class RefreshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::RunLoop::main().useManualClockForTesting();
    scroll = UIView::make<UIScrollView>(CGRectMake(0, 0, 320, 480));
    scroll->setContentSize({320, 1000});
    control = RefreshControl::create(scroll, delegate);
    control->setTopEnabled(true);
  }
  // Reads the arrow's rotation back from its transform matrix. Without a standard top view it
  // gives NaN, which fails any nearness check. A half turn can read as +π or −π, so callers
  // compare the absolute value.
  CGFloat arrowAngle() {
    auto top = std::dynamic_pointer_cast<RefreshTopView>(control->topView());
    if (!top) return std::nan("");
    const CGAffineTransform t = top->imageView()->transform();
    return std::atan2(t.b, t.a);
  }
  std::shared_ptr<Engaged> delegate = std::make_shared<Engaged>();
  std::shared_ptr<UIScrollView> scroll;
  std::shared_ptr<RefreshControl> control;
};

TEST_F(RefreshTest, ArmsPastSeventyAndEngagesOnRelease) {
  // Exactly −70 does not arm the control; the offset has to go past it.
  scroll->setContentOffset({0, -70});
  EXPECT_NEAR(arrowAngle(), 0, 1e-9);
  UIScrollViewTestApi finger(*scroll);
  finger.drag({0, 200});  // rubber-banded: well past -70
  ASSERT_LT(scroll->contentOffset().y, -70.5);
  EXPECT_NEAR(std::abs(arrowAngle()), std::numbers::pi, 1e-9);
  // Each small move reports a new offset while the control is already armed. A turn added per
  // report would carry the arrow away from the half turn.
  for (int i = 0; i < 10; ++i) finger.drag({0, 0.5});  // repeated: still a half turn
  EXPECT_NEAR(std::abs(arrowAngle()), std::numbers::pi, 1e-9);
  // Armed is not engaged: while the finger is down the delegate hears nothing.
  EXPECT_TRUE(delegate->directions.empty());
  finger.drag({0, 20});
  finger.release();
  finger.settle();
  EXPECT_EQ(control->refreshingDirection(), RefreshingDirectionTop);
  EXPECT_EQ(scroll->contentInset().top, 70);
  EXPECT_EQ(delegate->directions, std::vector<int>{RefreshDirectionTop});
}

TEST_F(RefreshTest, ReleasingShortOfTheThresholdNeverEngages) {
  UIScrollViewTestApi(*scroll).fling({0, 40});
  EXPECT_EQ(control->refreshingDirection(), RefreshingDirectionNone);
  EXPECT_TRUE(delegate->directions.empty());
}

TEST_F(RefreshTest, StartByCodeWorksWithTheTopOffOnce) {
  control->setTopEnabled(false);
  control->startRefreshingDirection(RefreshDirectionTop);
  // Engaging by code takes 0.25 s, so 0.24 s is just before it and the next step, to 0.26 s, just
  // after.
  platform::RunLoop::main().advance(0.24);
  EXPECT_TRUE(delegate->directions.empty());
  platform::RunLoop::main().advance(0.02);
  EXPECT_EQ(scroll->contentInset().top, 70);
  platform::RunLoop::main().advance(1);
  EXPECT_EQ(scroll->contentOffset().y, -70);
  EXPECT_EQ(delegate->directions, std::vector<int>{RefreshDirectionTop});
  // The argument does not choose what to finish: 5 still ends the refresh that was started for the
  // top.
  control->finishRefreshingDirection(5);
  EXPECT_EQ(control->refreshingDirection(), RefreshingDirectionNone);
  EXPECT_EQ(scroll->contentInset().top, 0);
}

TEST_F(RefreshTest, TheInsetHasAFloorButTheThresholdDoesNot) {
  auto other = RefreshControl::create(scroll, delegate);
  // Set before the top side is enabled, because enabling is what makes the view. Its height is the
  // inset plus 45: 30 + 45 = 75 here, against 70 + 45 = 115 by default.
  other->setEnableInsetTop(30);
  other->setTopEnabled(true);
  EXPECT_EQ(other->topView()->frame(), CGRectMake(0, -75, 320, 75));
  other->startRefreshingDirection(RefreshDirectionTop);
  platform::RunLoop::main().advance(0.3);
  // The inset asked for was 30, but the open band never gets less than 45.
  EXPECT_EQ(scroll->contentInset().top, 45);
}

TEST_F(RefreshTest, TopViewLayout) {
  auto top = std::dynamic_pointer_cast<RefreshTopView>(control->topView());
  if (!top) GTEST_FAIL() << "no top view";
  EXPECT_EQ(top->frame(), CGRectMake(0, -115, 320, 115));
  // Run twice on purpose: the second pass has to replace the twelve constraints, not add twelve
  // more.
  top->resetLayoutSubViews();
  top->resetLayoutSubViews();
  EXPECT_EQ(NSLayoutConstraint::constraints(*top).size(), 12u);
  top->layoutIfNeeded();
  EXPECT_EQ(top->imageView()->frame(), CGRectMake(120, 70, 32, 32));
  EXPECT_EQ(top->activityIndicatorView()->frame(), CGRectMake(120, 70, 35, 35));
  EXPECT_EQ(top->promptLabel()->frame(), CGRectMake(160, 70, 160, 32));
  EXPECT_NE(top->imageView()->image(), nullptr);
  // Starting swaps the arrow for the spinner, which sits at the same corner, (120, 70).
  top->startRefreshing();
  EXPECT_TRUE(top->imageView()->isHidden());
  EXPECT_TRUE(top->activityIndicatorView()->isAnimating());
  EXPECT_EQ(top->promptLabel()->text(), "正在加载...");
}

struct NoImages : UIApplicationDelegate, TLImageSwitch {
  bool imageYesOrNo() const override { return false; }
};

TEST_F(RefreshTest, TheArrowPictureFollowsTheDelegateAtCreation) {
  UIApplication::sharedApplication()->setDelegate(std::make_shared<NoImages>());
  auto bare = RefreshTopView::create(CGRectMake(0, 0, 320, 115));
  EXPECT_EQ(bare->imageView()->image(), nullptr);
  // A delegate that does not implement TLImageSwitch counts as a yes, so the arrow has its
  // picture.
  UIApplication::sharedApplication()->setDelegate(std::make_shared<UIApplicationDelegate>());
  EXPECT_NE(RefreshTopView::create(CGRectMake(0, 0, 320, 115))->imageView()->image(), nullptr);
  // The app's own delegate answers yes until told otherwise.
  auto appDelegate = std::make_shared<TLAppDelegate>();
  UIApplication::sharedApplication()->setDelegate(appDelegate);
  EXPECT_NE(RefreshTopView::create(CGRectMake(0, 0, 320, 115))->imageView()->image(), nullptr);
  // The switch is read when a view is created, so each check makes a new view after changing it.
  appDelegate->setImageYesOrNo(false);
  EXPECT_EQ(RefreshTopView::create(CGRectMake(0, 0, 320, 115))->imageView()->image(), nullptr);
}

TEST_F(RefreshTest, AnAutoRefreshEngagesAtTheThresholdWithoutALetGo) {
  control->setAutoRefreshTop(true);
  UIScrollViewTestApi finger(*scroll);
  finger.drag({0, 200});
  ASSERT_LT(scroll->contentOffset().y, -70.5);
  // The finger has not been released; crossing the threshold is enough in this mode.
  EXPECT_EQ(control->refreshingDirection(), RefreshingDirectionTop);
  EXPECT_EQ(delegate->directions, std::vector<int>{RefreshDirectionTop});
}

TEST_F(RefreshTest, TheBottomSideArmsPastItsOwnInsetAndEngagesOnRelease) {
  control->setEnableInsetBottom(30);
  control->setBottomEnabled(true);
  auto bottom = std::dynamic_pointer_cast<RefreshBottomView>(control->bottomView());
  ASSERT_TRUE(bottom);
  // The view starts where the content ends, at 1000, and is 30 + 45 = 75 high.
  EXPECT_EQ(bottom->frame(), CGRectMake(0, 1000, 320, 75));
  EXPECT_TRUE(bottom->loadingLabel()->isHidden());
  scroll->setContentOffset({0, 550});  // the threshold: 1000 + 30 − 480
  EXPECT_EQ(bottom->promptLabel()->text(), "上拉加载更多");
  scroll->setContentOffset({0, 551});
  EXPECT_EQ(bottom->promptLabel()->text(), "松开即可加载");
  EXPECT_TRUE(delegate->directions.empty());
  // Turned on after arming, so the next offset beyond 550 engages at once, with no finger
  // involved.
  control->setAutoRefreshBottom(true);
  scroll->setContentOffset({0, 552});
  EXPECT_EQ(control->refreshingDirection(), RefreshingDirectionBottom);
  EXPECT_EQ(scroll->contentInset().bottom, 45);  // the floor
  EXPECT_FALSE(bottom->loadingLabel()->isHidden());
  EXPECT_EQ(delegate->directions, std::vector<int>{RefreshDirectionBottom});
}

TEST_F(RefreshTest, ARegisteredClassMakesTheNextViewAndAnUnknownOneGivesTheDefault) {
  struct Case {
    const char* name;
    const char* topClass;
    bool topIsArrowOnly;
    bool bySetter = false;  // the class setters take the same check
  };
  control->setBottomEnabled(true);
  // UIView is a real class but not a refresh view, so it is turned down like an unknown name. The
  // last two cases repeat the check through the setters.
  for (const Case& c : {Case{"RefreshView", "RefreshView", true},
                        Case{"UIView", RefreshControl::kDefaultTopClass, false},
                        Case{"", RefreshControl::kDefaultTopClass, false},
                        Case{"RefreshView", "RefreshView", true, true},
                        Case{"UIView", RefreshControl::kDefaultTopClass, false, true}}) {
    if (c.bySetter) {
      control->setTopClass(c.name);
      control->setBottomClass(c.name);
    } else {
      control->registerClassForTopView(c.name);
      control->registerClassForBottomView(c.name);
    }
    EXPECT_EQ(control->topClass(), c.topClass) << c.name;
    EXPECT_EQ(control->bottomClass(),
              c.topIsArrowOnly ? "RefreshView" : RefreshControl::kDefaultBottomClass)
        << c.name;
    // A new class name applies to the next view made, so the side is switched off and on to get
    // one.
    control->setTopEnabled(false);
    control->setTopEnabled(true);
    EXPECT_EQ(std::dynamic_pointer_cast<RefreshView>(control->topView()) != nullptr,
              c.topIsArrowOnly)
        << c.name;
    // The two casts must give opposite answers, which holds as long as neither view class derives
    // from the other.
    EXPECT_EQ(std::dynamic_pointer_cast<RefreshTopView>(control->topView()) != nullptr,
              !c.topIsArrowOnly)
        << c.name;
  }
  // The view in place stays until its side is switched off.
  const auto kept = control->bottomView();
  control->registerClassForBottomView("RefreshView");
  scroll->setContentSize({320, 1200});
  EXPECT_EQ(control->bottomView(), kept);
}

}  // namespace
