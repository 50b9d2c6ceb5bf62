/*
 * Tests a sheet with a picker wheel that slides up over a dimmed screen: its place and layout,
 * where its rows and texts come from, and what it reports. One screen object is the data source,
 * the delegate and the owner of the view the sheet appears in. Its list of heard events takes in
 * delegate calls and notifications alike, so their order can be compared. Slides move on only when
 * a test advances the main run loop, and 0.35 seconds brings one to its end. Most tests therefore
 * show the sheet, advance, clear the list and then act.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "support/UIPickerViewTestApi.h"
#include "ui/TLPickerInfoView.h"

namespace {

// A form screen: the sheet's data source and delegate, noting what it hears.
class PickerFormScreen : public UIViewController,
                         public TLPickerInfoViewDelegate,
                         public TLPickernfoViewSource {
 public:
  // The same value decides whether titles are answered. Emptying it makes the screen a data source
  // without answers, and the sheet then turns to its own data array.
  std::optional<int> rows;  // none: no answer
  std::vector<std::string> heard;

  std::optional<int> numberOfRowsInComponent(TLPickerInfoView&, int) override { return rows; }
  std::optional<std::string> titleForRow(TLPickerInfoView&, int row, int) override {
    // The test is whether a count is set, not whether it is above zero, so with rows at 0 the
    // screen still names row 0.
    return rows ? std::optional<std::string>("row " + std::to_string(row)) : std::nullopt;
  }
  void pickerViewWillApper(TLPickerInfoView&) override { heard.push_back("will appear"); }
  void pickerViewWillDisapper(TLPickerInfoView&) override { heard.push_back("will disappear"); }
  void pickerViewDidSelectedFinish(TLPickerInfoView&) override { heard.push_back("finish"); }
  void didSelectRow(TLPickerInfoView&, int row, int component) override {
    heard.push_back("select " + std::to_string(row) + "/" + std::to_string(component));
  }
};

// Builds a window with the form screen in it and a sheet that is wired up but not yet shown. Each
// test decides when to call show.
class PickerSheetTest : public testing::Test {
 protected:
  void SetUp() override {
    window = UIView::make<UIWindow>();
    window->makeKeyAndVisible();
    screen = std::make_shared<PickerFormScreen>();
    window->addSubview(screen->view());
    sheet = TLPickerInfoView::init();
    sheet->setDelegate(screen);
    sheet->setDataSource(screen);
    for (const char* name : {TLPickerInfoView::kWillAppearNotification,
                             TLPickerInfoView::kWillDisappearNotification}) {
      // The handler reads screen at the moment a notification arrives, so screen must be set
      // whenever a sheet appears or closes.
      NSNotificationCenter::defaultCenter().addObserver(
          listener, name, [this](const NSNotification& n) { screen->heard.push_back(n.name()); });
    }
  }

  // The mask lies below the sheet and is therefore the first subview. Call this only while the
  // sheet is shown, since front needs a subview to return.
  std::shared_ptr<UIView> mask() { return screen->view()->subviews().front(); }

  // Searches two levels down, the sheet's subviews and then theirs, and returns null when no
  // button has the title.
  std::shared_ptr<UIButton> button(const std::string& title) {
    for (const auto& bar : sheet->subviews()) {
      for (const auto& sub : bar->subviews()) {
        auto b = std::dynamic_pointer_cast<UIButton>(sub);
        if (b && b->currentTitle() == title) return b;
      }
    }
    return nullptr;
  }

  // Asks the sheet for a row's view directly, with no old view to reuse, so a test can also ask
  // for rows and columns that do not exist.
  std::string rowText(int row, int component) {
    auto label = std::dynamic_pointer_cast<UILabel>(
        sheet->viewForRow(*sheet->locatePickerView(), row, component, nullptr));
    return label ? label->text() : "<no label>";
  }

  std::shared_ptr<NSObject> listener = std::make_shared<NSObject>();
  std::shared_ptr<UIWindow> window;
  std::shared_ptr<PickerFormScreen> screen;
  std::shared_ptr<TLPickerInfoView> sheet;
};

TEST_F(PickerSheetTest, SlidesUpOverTheDimmedScreenThenSettlesWithoutTheBar) {
  const CGFloat width = UIScreen::mainScreen()->bounds().size.width;
  sheet->setShowTopBar(false);
  sheet->show();
  ASSERT_EQ(sheet->superview(), screen->view());
  ASSERT_EQ(screen->view()->subviews().size(), 2u);  // the mask, then the sheet above it
  // Model values change at once (the platform keeps no record of the start
  // frame, so only the end of the slide can be read).
  const CGFloat maskHeight = mask()->frame().size.height;
  EXPECT_EQ(maskHeight, UIScreen::mainScreen()->bounds().size.height);
  platform::RunLoop::main().advance(0.35);
  EXPECT_EQ(sheet->frame(), CGRectMake(0, maskHeight - 260, width, 260));  // bar or not
  EXPECT_DOUBLE_EQ(mask()->alpha(), 0.45);

  sheet->setNeedsLayout();
  sheet->layoutIfNeeded();
  // The slide ends at a height of 260 even without the bar; only the next layout takes off the 44
  // points and moves the sheet down. On a screen 480 high its top would go from 220 to 264.
  EXPECT_EQ(sheet->frame(), CGRectMake(0, maskHeight - 216, width, 216));
  EXPECT_EQ(sheet->locatePickerView()->frame().origin.y, 0);
  // On appearing, the delegate is told before the notification is posted. On closing it is the
  // other way round.
  EXPECT_EQ(screen->heard,
            (std::vector<std::string>{"will appear", TLPickerInfoView::kWillAppearNotification}));
}

TEST_F(PickerSheetTest, RowsAndTextsFromTheDataSourceOrTheDataArray) {
  screen->rows = 0;  // an answer of no rows still gives one
  sheet->reloadAllComponents();
  EXPECT_EQ(sheet->locatePickerView()->numberOfRowsInComponent(0), 1);
  EXPECT_EQ(rowText(0, 0), "row 0");

  auto bare = TLPickerInfoView::init();  // neither data source nor data
  bare->reloadAllComponents();
  EXPECT_EQ(bare->numberOfComponents(), 1);
  EXPECT_EQ(bare->locatePickerView()->numberOfRowsInComponent(0), 1);
  auto empty = std::dynamic_pointer_cast<UILabel>(
      bare->viewForRow(*bare->locatePickerView(), 0, 0, nullptr));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->text(), "");
  EXPECT_FALSE(empty->isUserInteractionEnabled());

  // With the data source gone, the array supplies the rows, one inner list for each column: two
  // columns here, with 2 rows and 0 rows. An empty column stays at 0, whereas the data source's
  // answer of 0 was raised to 1.
  sheet->setDataSource(std::weak_ptr<TLPickernfoViewSource>());
  sheet->setDelegate(std::weak_ptr<TLPickerInfoViewDelegate>());
  sheet->setDataArr({{"北校区", "南校区"}, {}});
  sheet->reloadAllComponents();
  EXPECT_EQ(sheet->numberOfComponents(), 2);
  EXPECT_EQ(sheet->locatePickerView()->numberOfRowsInComponent(0), 2);
  EXPECT_EQ(sheet->locatePickerView()->numberOfRowsInComponent(1), 0);
  EXPECT_EQ(rowText(1, 0), "南校区");
  // A position outside the data gives a label with empty text, not a missing label.
  EXPECT_EQ(rowText(5, 0), "");  // past the column
  EXPECT_EQ(rowText(0, 3), "");  // no such column
}

TEST_F(PickerSheetTest, FinishTellsTheScreenBeforeClosingAndTheSheetLeaves) {
  sheet->show();
  platform::RunLoop::main().advance(0.35);
  // Drops the two events from appearing, so only what the tap causes is compared.
  screen->heard.clear();
  button(TLPickerInfoView::kFinishTitle)
      ->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  EXPECT_EQ(screen->heard,
            (std::vector<std::string>{"finish", TLPickerInfoView::kWillDisappearNotification,
                                      "will disappear"}));
  // All three reports come during the tap itself, while the sheet is still in the view; it is
  // removed only when the slide is over.
  EXPECT_NE(sheet->superview(), nullptr);
  platform::RunLoop::main().advance(0.35);
  EXPECT_EQ(sheet->superview(), nullptr);
  EXPECT_TRUE(screen->view()->subviews().empty());
}

TEST_F(PickerSheetTest, AMaskTapClosesOnlyWhenAllowed) {
  // The refused tap comes first and leaves the sheet up, so the second round calls show on a sheet
  // that is already on screen.
  for (bool allowed : {false, true}) {
    screen->heard.clear();
    sheet->setTapedDismiss(allowed);
    sheet->show();
    platform::RunLoop::main().advance(0.35);
    // This point is near the top of the screen, above the sheet, so the touch lands on the mask.
    window->sendTouch(UITouchPhase::Began, CGPoint{20, 30});
    window->sendTouch(UITouchPhase::Ended, CGPoint{20, 30});
    platform::RunLoop::main().advance(0.35);
    EXPECT_EQ(sheet->superview() == nullptr, allowed) << allowed;
  }
}

TEST_F(PickerSheetTest, ADelegateOutsideAnyScreenShowsNothing) {
  // A delegate that is not a view controller, and so offers no view to put the sheet in.
  struct Loose : TLPickerInfoViewDelegate {
    int appeared = 0;
    void pickerViewWillApper(TLPickerInfoView&) override { ++appeared; }
  };
  auto loose = std::make_shared<Loose>();
  sheet->show();  // first in the screen
  sheet->setDelegate(loose);
  screen->heard.clear();
  // Showing again with such a delegate takes the sheet and its mask out of the first screen. The
  // delegate call and the notification still happen.
  sheet->show();
  EXPECT_EQ(loose->appeared, 1);
  EXPECT_EQ(screen->heard, (std::vector<std::string>{TLPickerInfoView::kWillAppearNotification}));
  EXPECT_EQ(sheet->superview(), nullptr);
  EXPECT_TRUE(screen->view()->subviews().empty());
}

TEST_F(PickerSheetTest, ARestingWheelIsReportedOnlyThroughTheDataSourceCount) {
  screen->rows = 3;
  sheet->show();
  platform::RunLoop::main().advance(0.35);
  screen->heard.clear();
  UIPickerViewTestApi(*sheet->locatePickerView()).spinToRow(2, 0);
  // Two seconds let the wheel come to rest, since a row is reported only then.
  platform::RunLoop::main().advance(2);
  EXPECT_EQ(screen->heard, (std::vector<std::string>{"select 2/0"}));

  // The delegate is still set here; without a count from the data source, the chosen row is not
  // passed on to it.
  screen->rows.reset();  // rows from dataArr alone: nothing is reported
  sheet->setDataArr({{"a", "b", "c"}});
  sheet->reloadAllComponents();
  screen->heard.clear();
  UIPickerViewTestApi(*sheet->locatePickerView()).spinToRow(1, 0);
  platform::RunLoop::main().advance(2);
  EXPECT_TRUE(screen->heard.empty());
}

TEST_F(PickerSheetTest, ASheetGoneWhileSlidingOutIsNotTouched) {
  sheet->show();
  platform::RunLoop::main().advance(0.35);
  sheet->dismiss(true);
  screen->view()->removeFromSuperview();
  // The fixture's two pointers and the view tree must be the last owners. If the running slide
  // held the sheet too, gone would not be expired.
  std::weak_ptr<TLPickerInfoView> gone = sheet;
  sheet.reset();
  screen.reset();
  EXPECT_TRUE(gone.expired());
  // Runs the slide past its end with the sheet destroyed; whatever it does there must cope with
  // that.
  platform::RunLoop::main().advance(0.35);
}

}  // namespace

// The title label has no accessor in use here, so it is found by its text. Setting a title does
// not make it visible; only setShowTitle does. The shared sheet is one object, separate from those
// made with init, and has mask taps and the top bar switched on.
TEST_F(PickerSheetTest, TheTitleShowsOnlyWhenAskedForAndTheSharedSheetIsOne) {
  sheet->setTitle("选择学校");
  std::shared_ptr<UILabel> title;
  for (const auto& bar : sheet->subviews()) {
    for (const auto& sub : bar->subviews()) {
      auto label = std::dynamic_pointer_cast<UILabel>(sub);
      if (label && label->text() == "选择学校") title = label;
    }
  }
  ASSERT_TRUE(title);
  EXPECT_FALSE(sheet->showTitle());
  EXPECT_TRUE(title->isHidden());
  sheet->setShowTitle(true);
  EXPECT_FALSE(title->isHidden());
  sheet->setShowTitle(false);
  EXPECT_TRUE(title->isHidden());

  const auto shared = TLPickerInfoView::sharedTLInfoPickerView();
  ASSERT_TRUE(shared);
  EXPECT_EQ(TLPickerInfoView::sharedTLInfoPickerView(), shared);
  EXPECT_NE(shared, sheet);
  EXPECT_TRUE(shared->tapedDismiss());
  EXPECT_TRUE(shared->showTopBar());
}
