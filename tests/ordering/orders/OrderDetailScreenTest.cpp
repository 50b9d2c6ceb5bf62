// The order detail: the delivery header filled and locked, the heading by
// the coupon used, one row per line.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ordering/OrderRecords.h"
#include "ordering/forms/CommodityOrderTableViewCell.h"
#include "ordering/orders/MyOrderDetailController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"

namespace order_detail_screen_test {

using nlohmann::json;

// Builds the server's detail reply, which each case turns into an OrderDetailModel and gives to a
// new controller. The controller's view is then loaded, and its section heading and delivery
// header are read back directly, with no server or window. The coupon's name is in each reply
// whatever the flag says, so only "isUsedTicket" can decide the heading. A null flag leaves that
// key out altogether.
json detailReply(const json& usedTicket) {
  json reply = {{"code", "0"},
                {"name", "李明轩"},
                {"phone", "13800138000"},
                {"school", "北华理工大学"},
                {"dormRoom", "梅园6号楼"},
                {"dormNo", "312"},
                {"desc", ""},
                {"usedTicket", {{{"name", "校园超市满减券"}}}},
                {"items",
                 {{{"id", "101"},
                   {"name", "红富士苹果"},
                   {"schprice", "990"},
                   {"origPrice", "1290"},
                   {"selectNum", "2"}},
                  {{"id", "302"},
                   {"name", "可口可乐"},
                   {"schprice", "320"},
                   {"origPrice", "350"},
                   {"selectNum", "1"}}}}};
  if (!usedTicket.is_null()) reply["isUsedTicket"] = usedTicket;
  return reply;
}

// The labels of a view and its subviews, depth first.
void collectLabels(UIView& view, std::vector<UILabel*>& labels) {
  // The pointers are borrowed, so the caller must keep the root view alive while it reads them. A
  // label is added before its children, which gives the texts in subview order.
  if (auto* label = dynamic_cast<UILabel*>(&view)) labels.push_back(label);
  for (const auto& child : view.subviews()) collectLabels(*child, labels);
}

TEST(OrderDetailScreenTest, TheHeadingFollowsTheCouponAndTheHeaderIsLocked) {
  struct Case {
    json isUsedTicket;
    CGFloat height;
    bool coupon;
  };
  // Only a lower-case "t" counts as a coupon used. "f", a missing key and "T" all give the plain
  // heading of 48, although the reply still names a coupon.
  for (const auto& c : {Case{"t", 128, true}, Case{"f", 48, false}, Case{nullptr, 48, false},
                        Case{"T", 48, false}}) {
    SCOPED_TRACE(c.isUsedTicket.dump());
    auto screen = std::make_shared<MyOrderDetailController>();
    // The order goes in before view() is called, since asking for the view is what loads it and
    // the checks below read what that load filled in.
    screen->setOrderModel(OrderDetailModel::modelWithDic(detailReply(c.isUsedTicket)));
    screen->view();
    auto& table = *screen->listTabelView();
    EXPECT_EQ(screen->heightForHeaderInSection(table, 0), c.height);
    // Held in a local because the labels collected from it are raw pointers.
    const auto heading = screen->viewForHeaderInSection(table, 0);
    ASSERT_TRUE(heading);
    // The view must have the height the table was told; if the two differed, the heading would be
    // cut off or leave a gap above the rows.
    EXPECT_EQ(heading->frame().height(), c.height);
    std::vector<UILabel*> labels;
    collectLabels(*heading, labels);
    std::vector<std::string> texts;
    for (const auto* label : labels) texts.push_back(label->text());
    const std::vector<std::string> expected =
        c.coupon ? std::vector<std::string>{"优惠劵", "校园超市满减券", "商品订单列表"}
                 : std::vector<std::string>{"商品订单列表"};
    EXPECT_EQ(texts, expected);
    if (c.coupon) {
      // Stops here if a label is missing, so that labels[1], the coupon's name, can be read in the
      // next line.
      ASSERT_EQ(labels.size(), 3u);
      EXPECT_TRUE(labels[1]->textColor()->isEqual(*UIColor::colorWithRed(1, 0, 0, 1)));
    }

    const auto& header = screen->hearView();
    EXPECT_EQ(header->receivingPersonField()->text(), "李明轩");
    EXPECT_EQ(header->schoolNameLabel()->text(), "北华理工大学");
    EXPECT_EQ(header->dormitoryButton()->currentTitle(), "梅园6号楼");
    // All four fields are tried, including the remark, which is empty in this order and would be
    // the easiest to leave open.
    for (const auto& field : {header->receivingPersonField(), header->phoneNumberField(),
                              header->dormitoryNumberField(), header->beizhuField()}) {
      EXPECT_FALSE(field->canBecomeFirstResponder()) << "no keyboard";
    }
    EXPECT_FALSE(header->dormitoryButton()->isEnabled()) << "no picker";
    // The order has no remark, and the field must then stay blank instead of inviting the user to
    // write one.
    EXPECT_TRUE(header->beizhuField()->placeholder().empty());
    // One row for each item, not for each piece: quantities of 2 and 1 still make two rows.
    EXPECT_EQ(table.numberOfRowsInSection(0), 2);
  }
}

}  // namespace order_detail_screen_test
