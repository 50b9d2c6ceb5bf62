// The campus map's three pop-ups on screens of several widths: the
// place-type grid's geometry and its sideways columns, the district box's
// size for n districts and its choosing, the search pad's geometry and its
// ride on the keyboard, and the setDataArr identity rules of the grid and
// the box.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/SchoolModel.h"
#include "map/DistrictCell.h"
#include "map/DistrictHeadView.h"
#include "map/MapDistrictListView.h"
#include "map/MapPlaceItemCell.h"
#include "map/MapPlaceListView.h"
#include "map/MapPopUp.h"
#include "map/MapSearchInputPad.h"
#include "map/MapTypeModel.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIViewAnimation.h"
#include "platform/ui/UIWindow.h"

namespace map_popups_test {

using nlohmann::json;
using platform::RunLoop;

// The height is the same in all tests. Only the width varies, so vertical positions below are
// worked out from 568.
constexpr CGFloat kScreenHeight = 568;

// The screen hosting the pop-ups; notes what they hand it.
class PopUpHost : public UIViewController,
                  public MapPlaceListViewDelegate,
                  public MapDistrictListViewDelegate,
                  public MapSearchInputPadDelegate {
 public:
  // The pointer is kept as handed over, so tests can check that it is the very record given to the
  // pop-up and not an equal one.
  void didPlaceButtonClicked(const std::shared_ptr<MapTypeModel>& type) override {
    types.push_back(type);
  }
  void didDistrictButtonClicked(const std::shared_ptr<SchoolModel>& district) override {
    districts.push_back(district);
  }
  void searchButtonClicked(const std::string& text) override { searches.push_back(text); }
  std::vector<std::shared_ptr<MapTypeModel>> types;
  std::vector<std::shared_ptr<SchoolModel>> districts;
  std::vector<std::string> searches;
};

// Each test opens a screen of its chosen width first, then makes a pop-up and gives it the host as
// delegate. The pop-ups show themselves in the host's view.
class MapPopUpsTest : public testing::Test {
 protected:
  // The order matters: pending slides run out first, while the screen settings and the application
  // still exist. Then the sizes are cleared and the shared application is ended, so the next test
  // starts with its own.
  void TearDown() override {
    RunLoop::main().advance(3);
    platform::Settings::setForTesting(json::object());
    platform::endSharedObjectForTesting<UIApplication>();
  }
  // A window of `width` points with the host screen in it.
  void openScreen(CGFloat width) {
    // Set before the window is made, because the window takes its size from the main screen's
    // bounds.
    platform::Settings::setForTesting({{"screenWidth", width}, {"screenHeight", kScreenHeight}});
    // The result is dropped: the call is there so that the shared keyboard exists before the
    // window and the pad do.
    platform::Keyboard::shared();
    window = UIView::make<UIWindow>(UIScreen::mainScreen()->bounds());
    window->makeKeyAndVisible();
    // A fresh host each time, so its records are empty even when one test opens several screens.
    host = std::make_shared<PopUpHost>();
    window->setRootViewController(host);
    window->layoutIfNeeded();
  }
  // Every call builds new objects, even for the same count. The identity tests rely on that: two
  // calls give lists that look equal but share no record. Ids start at 1 and names at 0, so the
  // item at index 1 has id 2 and the name "类1".
  static std::vector<std::shared_ptr<MapTypeModel>> makeTypes(int count) {
    std::vector<std::shared_ptr<MapTypeModel>> list;
    for (int i = 0; i < count; ++i) {
      list.push_back(
          MapTypeModel::modelWithDic({{"id", i + 1}, {"name", "类" + std::to_string(i)}}));
    }
    return list;
  }
  // Like makeTypes, new records on every call, with ids from 1 and names from 0.
  static MapDistrictListView::Districts makeDistricts(int count) {
    MapDistrictListView::Districts list;
    for (int i = 0; i < count; ++i) {
      list.push_back(
          SchoolModel::modelWithDic({{"id", i + 1}, {"name", "校区" + std::to_string(i)}}));
    }
    return list;
  }

  std::shared_ptr<UIWindow> window;
  std::shared_ptr<PopUpHost> host;
};

TEST_F(MapPopUpsTest, TheGridFitsFourColumnsAtEachWidthAndANinthTypeStartsAFifth) {
  // The icon grows with the width from 35 at 320: 35 * 375 / 320 = 41.015625. An item is 45 wider
  // and 38 taller than its icon, the grid is two items plus 26 high (2 * 79.015625 + 26 =
  // 184.03125), and the inset is half of what four columns leave over: (375 - 344.0625) / 2 =
  // 15.46875.
  struct Case {
    CGFloat width, iconSide, itemWidth, itemHeight, height, sideInset;
  };
  const Case cases[] = {
      {320, 35, 80, 73, 172, 0},
      {375, 41.015625, 86.015625, 79.015625, 184.03125, 15.46875},
      {414, 45.28125, 90.28125, 83.28125, 192.5625, 26.4375},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    openScreen(c.width);
    // The static calculation is checked by itself first, then the shown grid is held against the
    // same numbers.
    const auto g = MapPlaceListView::geometryForWidth(c.width);
    EXPECT_DOUBLE_EQ(g.iconSide, c.iconSide);
    EXPECT_DOUBLE_EQ(g.itemWidth, c.itemWidth);
    EXPECT_DOUBLE_EQ(g.itemHeight, c.itemHeight);
    EXPECT_DOUBLE_EQ(g.height, c.height);
    EXPECT_DOUBLE_EQ(g.sideInset, c.sideInset);

    auto grid = UIView::make<MapPlaceListView>(CGRectZero);
    grid->setDelegate(host);
    grid->setDataArr(makeTypes(9));
    grid->show();
    grid->reloadData();
    window->layoutIfNeeded();
    // The grid sits on the bottom edge. At width 320 its top is 568 - 172 = 396.
    EXPECT_EQ(grid->frame(), CGRectMake(0, kScreenHeight - c.height, c.width, c.height));
    EXPECT_EQ(grid->collectionView()->frame(), CGRectMake(0, 0, c.width, c.height));
    for (int i = 0; i < 9; ++i) {
      const auto a = grid->collectionView()->layoutAttributesForItemAtIndexPath({0, i});
      ASSERT_TRUE(a);
      // Items fill a column downwards before the next one starts: i / 2 is the column and i % 2
      // the row. At width 320, item 5 lies at x 160, y 73, and item 8 starts the fifth column at x
      // 320, just outside the view.
      EXPECT_EQ(a->frame(), CGRectMake(c.sideInset + c.itemWidth * (i / 2), c.itemHeight * (i % 2),
                                       c.itemWidth, c.itemHeight))
          << i;
    }
    // The four columns end where the right inset starts; the fifth beyond.
    EXPECT_DOUBLE_EQ(c.sideInset + 4 * c.itemWidth, c.width - c.sideInset);
    auto cell = std::dynamic_pointer_cast<MapPlaceItemCell>(
        grid->collectionView()->cellForItemAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    // The icon is centred across the item and 10 from its top; at width 320 its left edge is (80 -
    // 35) / 2 = 22.5.
    EXPECT_EQ(cell->iconView()->frame(),
              CGRectMake((c.itemWidth - c.iconSide) / 2, 10, c.iconSide, c.iconSide));
    EXPECT_EQ(cell->titleLabel()->text(), "类0");
    EXPECT_TRUE(cell->iconView()->image());  // the default icon, no address
    // Closed without a slide, so nothing is still moving when the next width opens its window.
    grid->dismiss(false);
  }
}

TEST_F(MapPopUpsTest, TheGridReloadsForOtherRecordsOnlyAndATapLeavesItOpen) {
  openScreen(320);
  auto grid = UIView::make<MapPlaceListView>(CGRectZero);
  grid->setDelegate(host);
  const auto types = makeTypes(3);
  grid->setDataArr(types);
  const int reloads = grid->reloadCountForTesting();
  // The vector is a copy but its pointers are the same, so the grid compares the records one by
  // one and not the list object.
  grid->setDataArr(std::vector<std::shared_ptr<MapTypeModel>>(types));  // the same objects
  EXPECT_EQ(grid->reloadCountForTesting(), reloads);
  // The same three records in another order count as a change, because each position is compared.
  grid->setDataArr({types[1], types[0], types[2]});
  EXPECT_EQ(grid->reloadCountForTesting(), reloads + 1);
  grid->setDataArr(makeTypes(3));  // equal-looking, but new records
  EXPECT_EQ(grid->reloadCountForTesting(), reloads + 2);

  grid->show();
  grid->reloadData();
  window->layoutIfNeeded();
  // Selecting from code is kept apart from the report to the delegate, so the handler is called by
  // hand below. The count of one shows that the host was told once.
  grid->collectionView()->selectItemAtIndexPath({0, 1}, false,
                                                UICollectionViewScrollPosition::None);
  grid->didSelectItemAtIndexPath(*grid->collectionView(), {0, 1});
  ASSERT_EQ(host->types.size(), 1u);
  EXPECT_EQ(host->types[0], grid->dataArr()[1]);
  // Unlike the district box, the grid stays up after a choice, so several types can be tried in a
  // row.
  EXPECT_TRUE(grid->superview());
  grid->tapAction();
  // The two steps bracket a slide of about 0.35: at 0.34 the grid is still attached, at 0.36 it
  // has been removed. A changed duration has to be followed here.
  RunLoop::main().advance(0.34);
  EXPECT_TRUE(grid->superview());
  RunLoop::main().advance(0.02);
  EXPECT_FALSE(grid->superview());
  // The mask is a view of its own beside the grid and must go too, or it would stay over the map.
  EXPECT_FALSE(grid->maskBgView()->superview());
  grid->dismiss(true);  // closed already: harmless
  RunLoop::main().advance(1);
  EXPECT_FALSE(grid->superview());
}

TEST_F(MapPopUpsTest, TheDistrictBoxIsSizedForItsCountAndRisesToTheMiddle) {
  // Height is 30 for the header plus 45 per district, up to six rows: 3 gives 165, 6 gives 300 and
  // 9 stays at 300, where the list has to scroll. With none, the header alone remains.
  struct Case {
    int count;
    CGFloat height;
  };
  for (const CGFloat width : {320.0, 375.0}) {
    openScreen(width);
    // One box serves all counts of a width and is not closed in between, so every showWithItems
    // has to resize a box that is already open.
    auto box = UIView::make<MapDistrictListView>(CGRectZero);
    box->setDelegate(host);
    for (const auto& c : {Case{1, 75}, Case{3, 165}, Case{6, 300}, Case{9, 300}, Case{0, 30}}) {
      SCOPED_TRACE(std::to_string(width) + "/" + std::to_string(c.count));
      box->setDataArr(makeDistricts(c.count));
      box->showWithItems(c.count);
      // The box leaves 48 on either side and is centred in height: for one district the top is
      // (568 - 75) / 2 = 246.5. No time passes after showing, so the frame already holds the
      // resting place while the rise is only drawn.
      EXPECT_EQ(box->frame(), CGRectMake(48, (kScreenHeight - c.height) / 2, width - 96, c.height));
      EXPECT_EQ(box->headerView()->frame(), CGRectMake(0, 0, width - 96, 30));
      // The list takes what the header leaves, which is a height of 0 when there are no districts.
      EXPECT_EQ(box->listView()->frame(), CGRectMake(0, 30, width - 96, c.height - 30));
      EXPECT_EQ(box->superview(), host->view());
    }
    box->dismiss(false);
    EXPECT_FALSE(box->superview());
  }
  // Two districts: 30 + 2 * 45 = 120.
  EXPECT_DOUBLE_EQ(MapDistrictListView::heightForCount(2), 120);
}

TEST_F(MapPopUpsTest, ChoosingADistrictClosesTheBoxFirstAndAMaskTapTellsNothing) {
  openScreen(320);
  auto box = UIView::make<MapDistrictListView>(CGRectZero);
  box->setDelegate(host);
  const auto districts = makeDistricts(2);
  box->setDataArr(districts);
  box->showWithItems(2);
  window->layoutIfNeeded();
  EXPECT_EQ(box->headerView()->titleLabel()->text(), "请选择所在校区");
  auto second =
      std::dynamic_pointer_cast<DistrictCell>(box->listView()->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->titleBtn()->currentTitle(), "校区1");
  // The name is drawn by a button that takes no touches itself, so a tap on it reaches the row and
  // selects it.
  EXPECT_FALSE(second->titleBtn()->isUserInteractionEnabled());
  EXPECT_EQ(second->selectionStyle(), UITableViewCellSelectionStyle::None);

  box->didSelectRowAtIndexPath(*box->listView(), {0, 1});
  // Checked before any time has run, so the host is told at once and does not wait for the slide
  // to end.
  ASSERT_EQ(host->districts.size(), 1u);
  EXPECT_EQ(host->districts[0], districts[1]);
  // The row is deselected again, so a reopened box starts without a chosen district.
  EXPECT_FALSE(box->listView()->indexPathForSelectedRow());
  RunLoop::main().advance(0.36);
  EXPECT_FALSE(box->superview());

  // The same box is opened a second time to show that it can be reused after closing.
  box->showWithItems(2);
  box->tapAction();
  RunLoop::main().advance(0.36);
  EXPECT_FALSE(box->superview());
  // Still the one from before: closing by the mask reports no choice.
  EXPECT_EQ(host->districts.size(), 1u);
}

TEST_F(MapPopUpsTest, TheDistrictBoxIgnoresOnlyItsOwnListObject) {
  openScreen(320);
  auto box = UIView::make<MapDistrictListView>(CGRectZero);
  box->setDelegate(host);
  const auto districts = makeDistricts(2);
  box->setDataArr(districts);
  box->showWithItems(2);
  window->layoutIfNeeded();
  // Reads what the first cell last drew, not what the record says now. The gap between the two
  // reveals whether a reload took place.
  const auto shownName = [&box] {
    auto cell =
        std::dynamic_pointer_cast<DistrictCell>(box->listView()->cellForRowAtIndexPath({0, 0}));
    return cell ? cell->titleBtn()->currentTitle() : std::string("none");
  };
  // Changed behind the box's back: the cell goes on showing the old name until something reloads
  // it.
  districts[0]->setName("东区");
  box->setDataArr(box->dataArr());  // its own list: nothing reloads
  window->layoutIfNeeded();
  EXPECT_EQ(shownName(), "校区0");
  // Here the box differs from the grid: it compares the list object, so a copied list reloads
  // although every record in it is the same.
  box->setDataArr(MapDistrictListView::Districts(districts));  // the same records, a new list
  window->layoutIfNeeded();
  EXPECT_EQ(shownName(), "东区");
  box->setDataArr(makeDistricts(5));  // the height waits for the next opening
  // Still the 120 for two districts. Five would need 30 + 5 * 45 = 255, which is applied by
  // showWithItems and not by setDataArr.
  EXPECT_DOUBLE_EQ(box->frame().height(), 120);
}

TEST_F(MapPopUpsTest, ThePadRidesOnTheKeyboardWhileEditingAndRestsAtTheBottom) {
  openScreen(320);
  auto pad = UIView::make<MapSearchInputPad>(CGRectZero);
  pad->setDelegate(host);
  pad->showKeyBoard();
  // Enough time for the keyboard and the pad to finish sliding before frames are read.
  RunLoop::main().advance(0.5);
  // Mode 0 is the editing layout, with the search button and a shorter field. Mode 1, checked
  // further down, is the resting one.
  EXPECT_EQ(pad->inputPadMode(), 0);
  EXPECT_EQ(pad->bgView()->frame(), CGRectMake(0, 0, 320, 41));
  // The field gives up 40 of its resting width of 300, which makes room for the button of 30 at x
  // 280.
  EXPECT_DOUBLE_EQ(pad->textField()->frame().width(), 260);
  EXPECT_EQ(pad->searchBtn()->frame(), CGRectMake(280, 3, 30, 35));
  EXPECT_FALSE(pad->searchBtn()->isHidden());
  EXPECT_EQ(pad->textField()->placeholder(), "亲，支持搜索学校内的地点哦");
  // The bar's bottom on the keyboard's top, for either keyboard.
  EXPECT_DOUBLE_EQ(pad->frame().origin.y, kScreenHeight - 216 - 41);
  platform::Keyboard::shared()->setHeightForTesting(253);
  // The pad follows a change of keyboard height at once while it is being edited: its top moves
  // from 568 - 216 - 41 = 311 to 568 - 253 - 41 = 274.
  EXPECT_DOUBLE_EQ(pad->frame().origin.y, kScreenHeight - 253 - 41);
  // The pad is taller than its bar of 41. The other 45 points lie below the keyboard's top edge
  // while editing.
  EXPECT_DOUBLE_EQ(pad->frame().height(), 86);

  // The button sends any text, the empty one too, and puts the pad down.
  pad->searchBtn()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  RunLoop::main().advance(0.5);
  EXPECT_EQ(host->searches, (std::vector<std::string>{""}));
  EXPECT_EQ(pad->inputPadMode(), 1);
  // At rest the whole pad stands on the bottom edge: 568 - 86 = 482.
  EXPECT_DOUBLE_EQ(pad->frame().origin.y, kScreenHeight - 86);
  EXPECT_DOUBLE_EQ(pad->textField()->frame().width(), 300);
  EXPECT_TRUE(pad->searchBtn()->isHidden());

  // The return key sends only text of at least one character.
  ASSERT_TRUE(pad->textField()->becomeFirstResponder());
  RunLoop::main().advance(0.5);
  // A typed newline stands for the return key. With an empty field it sends nothing and leaves the
  // focus where it is, so the pad stays in editing.
  pad->textField()->insertText("\n");
  EXPECT_EQ(host->searches.size(), 1u);
  EXPECT_TRUE(pad->textField()->isFirstResponder());
  // One space is enough: length is what counts, and the text is passed on untrimmed.
  pad->textField()->insertText(" ");
  pad->textField()->insertText("\n");
  RunLoop::main().advance(0.5);
  EXPECT_EQ(host->searches, (std::vector<std::string>{"", " "}));
  EXPECT_DOUBLE_EQ(pad->frame().origin.y, kScreenHeight - 86);

  // A keyboard of another field moves nothing of a resting pad.
  platform::Keyboard::shared()->setHeightForTesting(216);
  // At rest the pad takes no part in keyboard changes, or a field elsewhere on the screen would
  // drag it along.
  EXPECT_DOUBLE_EQ(pad->frame().origin.y, kScreenHeight - 86);
}

TEST_F(MapPopUpsTest, AMaskTapClosesThePadSilentlyAndTheTextSurvives) {
  openScreen(320);
  auto pad = UIView::make<MapSearchInputPad>(CGRectZero);
  pad->setDelegate(host);
  pad->showKeyBoard();
  // Typed while the pad is still sliding in, and it must survive both the slide and the closing
  // below.
  pad->textField()->insertText("lib");
  RunLoop::main().advance(0.5);
  pad->tapAction();
  RunLoop::main().advance(0.5);
  EXPECT_FALSE(pad->superview());
  EXPECT_FALSE(pad->maskBgView()->superview());
  // Closing has to give up the focus as well, or the keyboard would stay up with no field in view.
  EXPECT_FALSE(platform::Keyboard::shared()->isVisible());
  EXPECT_TRUE(host->searches.empty());

  pad->showKeyBoard();
  RunLoop::main().advance(0.5);
  EXPECT_EQ(pad->superview(), host->view());
  // The same pad object is shown again, and closing did not clear its field.
  EXPECT_EQ(pad->textField()->text(), "lib");
  EXPECT_TRUE(pad->textField()->isFirstResponder());
  // Closed and opened again within the slide: it stays open.
  pad->dismiss(true);
  pad->showKeyBoard();
  // Longer than a slide, so the end of the interrupted closing has come by now and would have
  // removed the pad if it still counted.
  RunLoop::main().advance(1);
  EXPECT_EQ(pad->superview(), host->view());
}

// The slide-out's check holds the count weakly: asked after its pop-up (and
// the count) has gone, it answers "not closing", so nothing is moved.
TEST(MapPopUpOpeningsTest, AClosingCheckOutlivingItsCountAnswersNo) {
  // Held by pointer so that the count can be destroyed in the middle of the test while the checks
  // taken from it live on.
  auto openings = std::make_unique<map_popup::OpeningCount>();
  const auto first = openings->closing();
  EXPECT_TRUE(first());
  openings->opened();
  // Each check remembers the opening it was taken at. One more opening makes it stale for good,
  // while a check taken afterwards answers yes again.
  EXPECT_FALSE(first());
  const auto second = openings->closing();
  EXPECT_TRUE(second());
  openings.reset();
  EXPECT_FALSE(second());
}

}  // namespace map_popups_test
