// The canteen's row and top bar: a reused row shows its new dish's cart
// state; the draw pass stamps a sold-out dish where its rows expect it and
// leaves the minus and the count of a dish in the cart; the bar's buttons
// each send their own message.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ordering/LikeCummodityDefaultManager.h"
#include "ordering/ShopItemModels.h"
#include "ordering/canteen/CustomDishesListCell.h"
#include "ordering/canteen/DishesListTopView.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "support/RendererTestApi.h"

namespace canteen_cells_test {

using nlohmann::json;

// Stock 1 is a dish on sale and 0 a sold-out one. Each call builds a new object, so two dishes
// with the same id are equal to the cart by id alone and never by pointer.
std::shared_ptr<DishesCommodityModel> dish(int id, int stock = 1) {
  return DishesCommodityModel::withValues(
      {{"id", id}, {"isStockout", stock}, {"schprice", "990"}, {"origPrice", "1250"}});
}

// Writes down each cart message with the id of the dish it carried. A null dish is noted as 0, so
// a row without its model shows up as a wrong entry and not as a crash. It changes no cart, so
// touches in the test leave the quantities as they were.
struct RecordingRow : CustomDishesListCellDelegate {
  void addCartDelegateActionForCommodity(const std::shared_ptr<DishesCommodityModel>& d, UIButton&,
                                         UILabel&, UIButton&) override {
    calls.push_back("add " + std::to_string(d ? d->ID() : 0));
  }
  void delectCartDelegateActionForCommodity(const std::shared_ptr<DishesCommodityModel>& d,
                                            UIButton&, UILabel&) override {
    calls.push_back("minus " + std::to_string(d ? d->ID() : 0));
  }
  std::vector<std::string> calls;
};

// How many pixels of `image` (scale 1) inside `box` are not white.
int inked(const UIImage& image, const CGRect& box) {
  const auto& pixels = image.pixels();
  int count = 0;
  // Both ranges stop before the far edge: a box from 10 to 110 covers the pixels 10 to 109. The
  // box must lie within the picture, since the index is not checked.
  for (int y = static_cast<int>(box.minY()); y < static_cast<int>(box.maxY()); ++y) {
    for (int x = static_cast<int>(box.minX()); x < static_cast<int>(box.maxX()); ++x) {
      // Pixels lie row by row with four bytes each. In a picture 320 wide, the pixel at x 2, y 1
      // starts at (320 + 2) * 4 = 1288.
      const std::size_t at = (static_cast<std::size_t>(y) * image.pixelWidth() + x) * 4;
      // One dark channel is enough, so pure red counts as ink while a faint grey of 210 still
      // passes for white.
      if (pixels[at] < 200 || pixels[at + 1] < 200 || pixels[at + 2] < 200) ++count;
    }
  }
  return count;
}

TEST(CanteenCellsTest, AReusedRowShowsItsNewDishsCartStateAndHandsOnTheCartsLine) {
  const auto cart = LikeCummodityDefaultManager::defaultManager();
  // Two separate objects with id 1 must end up as one line of quantity 2, which the count label
  // shows below.
  cart->addCommodity(dish(1));
  cart->addCommodity(dish(1));
  auto cell = UIView::make<CustomDishesListCell>(UITableViewCellStyle::Default,
                                                 CustomDishesListCell::kReuseIdentifier);
  auto recorder = std::make_shared<RecordingRow>();
  cell->setDelegate(recorder);
  // A third object with id 1 that never enters the cart, so the pointer comparison below can tell
  // the cart's record from the listed one.
  const auto listed = dish(1);
  cell->setModel(listed);
  EXPECT_EQ(cell->model(), cart->lineWithID(1)) << "the cart's record, not the list's";
  EXPECT_EQ(cell->addNumberLabel()->text(), "2");
  EXPECT_FALSE(cell->deleteCarButton()->isHidden());

  // The same cell now gets a dish the cart does not hold. The count and the minus left from dish 1
  // have to go.
  cell->setModel(dish(2));
  EXPECT_TRUE(cell->addNumberLabel()->isHidden());
  EXPECT_TRUE(cell->deleteCarButton()->isHidden());
  // Plus is touched while the row shows dish 2 and minus after it shows dish 1 again, so each
  // message must carry the dish set last.
  cell->addCartButton()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  cell->setModel(listed);
  cell->deleteCarButton()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"add 2", "minus 1"}));
}

TEST(CanteenCellsTest, TheDrawPassStampsASoldOutDishAndKeepsItsCartControls) {
  const CGFloat width = UIScreen::mainScreen()->bounds().width();
  // A square of 100 points, set in from the right edge and centred in the height: a row 120 high
  // would put its top at 10.
  const CGRect stamp = CGRectMake(width - CustomDishesListCell::kStampInset,
                                  (CustomDishesListCell::kHeight - 100) / 2, 100, 100);
  struct Case {
    const char* name;
    int stock;
    bool inCart;
  };
  // The two sold-out cases differ only in the cart. That separates the plus, which follows the
  // stock, from the minus and the count, which follow the cart.
  for (const auto& c : {Case{"in stock", 1, false}, Case{"sold out", 0, false},
                        Case{"sold out in the cart", 0, true}}) {
    SCOPED_TRACE(c.name);
    const auto cart = LikeCummodityDefaultManager::defaultManager();
    // The cart is shared between the rounds, and dish 5 comes back in each of them.
    cart->clearAll();
    const auto item = dish(5, c.stock);
    // This comes before setModel, because the row takes up the cart's line when it gets its model.
    if (c.inCart) cart->addCommodity(item);
    auto cell = UIView::make<CustomDishesListCell>(UITableViewCellStyle::Default,
                                                   CustomDishesListCell::kReuseIdentifier);
    cell->setFrame(CGRectMake(0, 0, width, CustomDishesListCell::kHeight));
    cell->setModel(item);
    // The buttons are left out of the picture, so only the stamp can ink it.
    for (const auto& control : {cell->addCartButton(), cell->deleteCarButton()})
      control->setAlpha(0);
    // Alpha is used and not the hidden flag, because the hidden flags are what the end of the
    // round checks.
    cell->addNumberLabel()->setAlpha(0);
    // At scale 1 a point is a pixel, so the stamp's frame serves as pixel coordinates. The hidden
    // flags are read only after this draw.
    const auto image = platform::RendererTestApi(platform::Renderer(1)).renderView(*cell);
    ASSERT_TRUE(image);
    const bool soldOut = c.stock == 0;
    // 500 is a twentieth of the 10,000 pixels in the square. Comparing with soldOut checks both
    // directions: a sold-out dish must ink it, one in stock must not.
    EXPECT_EQ(inked(*image, stamp) > 500, soldOut);
    EXPECT_EQ(inked(*image, CGRectMake(stamp.maxX() + 2, 0, width - stamp.maxX() - 2, 100)), 0)
        << "nothing right of the stamp";
    EXPECT_EQ(cell->addCartButton()->isHidden(), soldOut);
    EXPECT_EQ(cell->deleteCarButton()->isHidden(), !c.inCart);
    EXPECT_EQ(cell->addNumberLabel()->isHidden(), !c.inCart);
  }
}

struct RecordingBar : DishesListTopViewDelegate {
  void goBackByNavigation() override { calls.push_back("back"); }
  void clickCategoryButtonDelegateAaction() override { calls.push_back("category"); }
  void clickSortButtonDelegateAaction() override { calls.push_back("sort"); }
  std::vector<std::string> calls;
};

TEST(CanteenCellsTest, EachButtonOfTheTopBarSendsItsOwnMessage) {
  const CGFloat width = UIScreen::mainScreen()->bounds().width();
  auto bar = UIView::make<DishesListTopView>(CGRectMake(0, 20, width, 50));
  auto recorder = std::make_shared<RecordingBar>();
  // Without a delegate a touch does nothing.
  bar->backButton()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  bar->setDelegate(recorder);
  // Three touches must give exactly three entries: the earlier touch without a delegate left
  // nothing behind, and no button sends a second message.
  for (const auto& button : {bar->backButton(), bar->categoryButton(), bar->sortButton()})
    button->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"back", "category", "sort"}));
  EXPECT_EQ(bar->categoryButton()->currentTitle(), DishesListTopView::kCategoryTitle);
  EXPECT_EQ(bar->sortButton()->frame().minX(), width / 2);
  EXPECT_TRUE(bar->searchImageView()->subviews().empty()) << "an empty search box";

  // A bar taller than 65 points holds its whole second row above its line.
  auto tall = UIView::make<DishesListTopView>(CGRectMake(0, 0, width, 80));
  // The separating line is found as the bar's last subview, so this check depends on the order in
  // which the bar adds its views.
  EXPECT_LE(tall->categoryButton()->frame().maxY(), tall->subviews().back()->frame().minY());
  // The line takes the last point of the height: 80 - 1 = 79.
  EXPECT_EQ(tall->subviews().back()->frame().minY(), 79);
}

}  // namespace canteen_cells_test
