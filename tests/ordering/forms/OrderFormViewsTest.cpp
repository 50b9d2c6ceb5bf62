// The order forms' header and line cell on their own: the header's fixed
// place, building prompt, remark placeholder and delegate; the cell's unit
// price by member flag and sale, its exact yuan text and its two fills.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "account/UserModel.h"
#include "ordering/OrderRecords.h"
#include "ordering/ShopItemModels.h"
#include "ordering/forms/CommodityOrderHeaderView.h"
#include "ordering/forms/CommodityOrderTableViewCell.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITextField.h"

namespace order_form_views_test {

using nlohmann::json;

// Each test makes a view on its own through UIView::make, feeds it directly and reads its labels
// or taps its button. Cell prices depend on the user held by the shared UserManager, so
// signInWithFlag has to run before a cell is filled. A negative flag logs out; other values become
// the member flag of a fresh user. That user outlives the call, so both cell tests choose their
// own before the first fill instead of relying on what ran earlier.
void signInWithFlag(std::int64_t flag) {
  if (flag < 0) {
    UserManager::sharedUserManager()->setCurrentLoginUser(nullptr);
    return;
  }
  auto user = UserModel::model();
  user->setUserName("13800138000");
  user->setMemberFlag(flag);
  UserManager::sharedUserManager()->setCurrentLoginUser(user);
}

// Keeps raw pointers only to compare identity; the header owns the button, so a recorded pointer
// means something only while the header lives.
class TapRecorder : public CommodityOrderHeaderViewDelegate {
 public:
  void dormitoryButtonDelegateAction(UIButton& button) override { taps.push_back(&button); }
  std::vector<UIButton*> taps;
};

std::shared_ptr<CommodityOrderTableViewCell> makeCell() {
  return UIView::make<CommodityOrderTableViewCell>(UITableViewCellStyle::Default,
                                                   CommodityOrderTableViewCell::kIdentifier);
}

TEST(OrderFormHeader, LiesAtTheOriginWithTheScreenWidthAndShowsTheBuildingPrompt) {
  const CGFloat W = UIScreen::mainScreen()->bounds().width();
  // A zero frame and a misplaced, oversized one must end at the same place, which shows that
  // neither the origin nor the size handed in counts.
  for (const CGRect frame : {CGRectZero, CGRectMake(30, 70, 100, 900)}) {
    auto header = UIView::make<CommodityOrderHeaderView>(frame);
    EXPECT_EQ(header->frame(), CGRectMake(0, 0, W, 240));
    EXPECT_EQ(header->dormitoryButton()->titleForState(UIControlState::Normal), "请选择宿舍楼");
    EXPECT_EQ(header->receivingPersonField()->placeholder(), "请输入收货人姓名");
    // The remark field starts without a prompt; setIsOrder(true) is what puts the text in, so both
    // sides of the switch are checked on one header.
    EXPECT_EQ(header->beizhuField()->placeholder(), "");
    header->setIsOrder(true);
    EXPECT_EQ(header->beizhuField()->placeholder(), "有什么想对小哥说的吗");
  }
}

TEST(OrderFormHeader, TheBuildingButtonReachesOnlyALiveDelegate) {
  auto header = UIView::make<CommodityOrderHeaderView>(CGRectZero);
  // No delegate is set yet, so there is nothing to compare: the tap only has to return normally.
  header->dormitoryButton()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);

  auto owner = std::make_shared<TapRecorder>();
  header->setDelegate(owner);
  header->dormitoryButton()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  ASSERT_EQ(owner->taps.size(), 1u);
  EXPECT_EQ(owner->taps[0], header->dormitoryButton().get());

  // This drops the test's own reference to the delegate. The recorder can no longer be read, so
  // the last tap, like the first, is checked by getting through it.
  owner.reset();
  header->dormitoryButton()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
}

TEST(OrderLineCell, ACartLineShowsItsUnitPriceForTheCurrentUser) {
  // Prices are strings in fen: "1590" must show as ￥15.90. The quantity of 3 is there to show that
  // the label gives the unit price and not the line's total of ￥47.70.
  const json plain = {{"id", "1"},
                      {"name", "薯片"},
                      {"schprice", "1590"},
                      {"origPrice", "1800"},
                      {"select_num", 3}};
  json flash = plain;
  // The sale mark is the only change from the plain item, so the non-member's move from origPrice
  // to schprice can come from nothing else.
  flash["activityType"] = "lm_sale";
  const struct {
    const char* what;
    json item;
    bool dish;
    std::int64_t flag;  // -1: nobody logged in
    const char* price;
  } cases[] = {
      {"member, goods", plain, false, 1, "￥15.90"},
      {"member, dish", plain, true, 1, "￥15.90"},
      {"non-member, goods", plain, false, 0, "￥18.00"},
      {"non-member, dish", plain, true, 0, "￥18.00"},
      {"non-member, flash sale", flash, false, 0, "￥15.90"},
      {"flag 2, goods", plain, false, 2, "￥18.00"},
      {"nobody, goods", plain, false, -1, "￥18.00"},
      {"empty price", {{"id", "2"}, {"origPrice", ""}}, false, 0, "--"},
      {"negative price", {{"id", "2"}, {"origPrice", -1}}, true, 0, "--"},
      {"odd fen", {{"id", "3"}, {"origPrice", "1"}}, true, 0, "￥0.01"},
  };
  // Only flag 1 or the sale mark selects schprice; flag 2 and no user fall back to origPrice. An
  // empty or negative price becomes "--", while "1" is one fen and keeps its zeros as ￥0.01.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    signInWithFlag(c.flag);
    // Dishes and goods are different models behind one base pointer, so both go through the same
    // setModel and must follow the same price rule.
    std::shared_ptr<ShopItemModel> line;
    if (c.dish) {
      line = DishesCommodityModel::withValues(c.item);
    } else {
      line = CommodityModel::modelWithDic(c.item);
    }
    auto cell = makeCell();
    cell->setModel(line);
    EXPECT_EQ(cell->commodityPriceLabel()->text(), c.price);
    EXPECT_EQ(cell->model(), line);
  }
}

TEST(OrderLineCell, TheTwoFillsWriteTheirQuantityAndNoObjectKeepsTheCell) {
  signInWithFlag(0);
  auto cell = makeCell();
  auto line = CommodityModel::modelWithDic(
      {{"id", "7"}, {"name", "矿泉水"}, {"origPrice", "200"}, {"select_num", 3}});
  cell->setModel(line);
  EXPECT_EQ(cell->commodityNameLabel()->text(), "矿泉水");
  EXPECT_EQ(cell->commodityNumberLabel()->text(), "数量:3");

  // A null fill of either kind must leave the labels and the kept model as the last real fill set
  // them, not blank the row.
  cell->setModel(nullptr);
  cell->refreshOrderModel(nullptr);
  EXPECT_EQ(cell->commodityNameLabel()->text(), "矿泉水");
  EXPECT_EQ(cell->commodityPriceLabel()->text(), "￥2.00");
  EXPECT_EQ(cell->model(), line);

  // A stored order spells its quantity "selectNum" and holds it as a string, where the cart line
  // above has a numeric "select_num".
  const json stored = {
      {"name", "牛奶"}, {"schprice", "350"}, {"origPrice", "420"}, {"selectNum", "3"}};
  cell->refreshOrderModel(OrderCommodityModel::modelWithDic(stored));
  EXPECT_EQ(cell->commodityNameLabel()->text(), "牛奶");
  EXPECT_EQ(cell->commodityPriceLabel()->text(), "￥4.20");
  // This fill puts a space after the colon and the cart fill does not, so the two texts are not
  // interchangeable.
  EXPECT_EQ(cell->commodityNumberLabel()->text(), "数量: 3");
  EXPECT_EQ(cell->model(), line) << "an order line is not kept";

  // The same stored line is filled again for a member: 350 fen replaces 420, so the price is
  // picked from the user current at the fill.
  signInWithFlag(1);
  cell->refreshOrderModel(OrderCommodityModel::modelWithDic(stored));
  EXPECT_EQ(cell->commodityPriceLabel()->text(), "￥3.50");
}

}  // namespace order_form_views_test
