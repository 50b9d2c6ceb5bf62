// The shop's messages card presented over a pushed screen: its rows sized
// by their text, and its closing by a row or by a touch outside the table,
// which leaves the tab bar hidden.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "advice/EAdviceModel.h"
#include "base/TLAppDelegate.h"
#include "base/TLSubViewController.h"
#include "base/TLTabBarControllerManager.h"
#include "ordering/shop/PreferentialTableViewCell.h"
#include "ordering/shop/PreferentialViewController.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedObject.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIWindow.h"

namespace messages_card_test {

using nlohmann::json;
using platform::RunLoop;

// The advices share the id "1", so the tests tell them apart by text and position.
std::shared_ptr<EAdviceModel> advice(const std::string& text) {
  return EAdviceModel::modelWithDic({{"id", "1"}, {"text", text}});
}

// Repeats one sentence to steer the height: 6 copies give a row taller than one line, 80 reach the
// upper limit.
std::string tallText(int sentences) {
  std::string text;
  for (int i = 0; i < sentences; ++i) text += "本周水果特价，满三十元免配送费，欢迎选购。";
  return text;
}

class MessagesCardTest : public testing::Test {
 protected:
  void SetUp() override {
    // The delegate has to be in place before the launch, and the window is used after it. The shop
    // is then pushed above a plain root, so the card is presented from a screen inside a
    // navigation stack.
    UIApplication::sharedApplication()->setDelegate(app);
    UIApplication::sharedApplication()->launchWithOptions(json::object());
    shop = std::make_shared<TLSubViewController>();
    navigation =
        UINavigationController::initWithRootViewController(std::make_shared<TLSubViewController>());
    app->window()->setRootViewController(navigation);
    navigation->pushViewController(shop, false);
    RunLoop::main().advance(0.5);
    // The observers are added after the start-up has settled, so the notifications of the launch
    // and the push stay out of the record.
    NSNotificationCenter::defaultCenter().addObserver(
        listener, kTLHideTabBarNotification,
        [this](const NSNotification& note) { hidden.push_back(note.userInfo()); });
    NSNotificationCenter::defaultCenter().addObserver(
        listener, kTLShowTabBarNotification,
        [this](const NSNotification&) { hidden.push_back("shown"); });
  }
  void TearDown() override {
    // The fixture lets go of its screens before the shared objects are ended.
    card.reset();
    shop.reset();
    navigation.reset();
    platform::endSharedObjects();
  }

  void present(std::vector<std::shared_ptr<EAdviceModel>> items) {
    // A new card is made on each call, since one test presents twice. The texts are set before the
    // presentation, so the table has its rows when the card appears.
    card = std::make_shared<PreferentialViewController>();
    card->setTextArray(std::move(items));
    card->setModalPresentationStyle(UIModalPresentationStyle::OverCurrentContext);
    shop->presentViewController(card, false);
    RunLoop::main().advance(0.5);
    // Whatever the presentation itself posted is dropped, so the entries found later belong to the
    // closing.
    hidden.clear();
  }

  std::shared_ptr<TLAppDelegate> app = std::make_shared<TLAppDelegate>();
  std::shared_ptr<UINavigationController> navigation;
  std::shared_ptr<TLSubViewController> shop;
  std::shared_ptr<PreferentialViewController> card;
  std::shared_ptr<NSObject> listener = std::make_shared<NSObject>();
  // Hide and show notifications in the order they came, see SetUp.
  std::vector<json> hidden;
  platform::UIDriver driver;
};

TEST_F(MessagesCardTest, RowsAreFortyForOneLineElseTheirHeightPlusTenUpToFiveHundred) {
  // The text takes 0.6875 of the screen's width, for example 220 of 320. The expected heights are
  // measured at this width, so it has to match the one getSizeHeight uses.
  const CGFloat width = UIScreen::mainScreen()->bounds().width() * 0.6875;
  const auto shortText = advice("满30元免配送费");
  const auto tall = advice(tallText(6));
  const auto tallest = advice(tallText(80));
  EXPECT_EQ(PreferentialTableViewCell::getSizeHeight(*shortText), 40);
  const CGFloat tallHeight = PreferentialTableViewCell::textHeight(*tall, width);
  // From 30 of text upwards, the ten added give at least 40, so the row under test lies on the
  // measured side of the rule and not on the fixed one-line height.
  ASSERT_GE(tallHeight, 30);
  EXPECT_EQ(PreferentialTableViewCell::getSizeHeight(*tall), tallHeight + 10);
  EXPECT_EQ(PreferentialTableViewCell::getSizeHeight(*tallest),
            PreferentialTableViewCell::textHeight(*tallest, width) + 10);
  // 500 of text plus the 10 make 510. The check for more than 400 makes sure the 80 sentences
  // really come near that limit.
  EXPECT_LE(PreferentialTableViewCell::getSizeHeight(*tallest), 510) << "at most 500 of text";
  EXPECT_GT(PreferentialTableViewCell::getSizeHeight(*tallest), 400);

  present({shortText, tall, tallest});
  const auto& table = card->listTableiView();
  ASSERT_TRUE(table);
  EXPECT_EQ(table->numberOfRowsInSection(0), 3);
  EXPECT_EQ(table->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)).height(), 40);
  // The table must use the same height that getSizeHeight reports, or the text would be cut or
  // leave a gap.
  EXPECT_EQ(table->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0)).height(),
            tallHeight + 10);
  const auto cell = std::dynamic_pointer_cast<PreferentialTableViewCell>(
      table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0)));
  ASSERT_TRUE(cell);
  // The frames compared below are set by the layout, so it has to run first.
  cell->layoutIfNeeded();
  EXPECT_EQ(cell->contentLabel()->text(), tall->adviceText());
  EXPECT_EQ(cell->contentLabel()->frame().minX(), cell->leftImageView()->frame().maxX() + 5);
  EXPECT_TRUE(cell->leftImageView()->image()) << "the bullet is drawn";
  EXPECT_EQ(card->titleLabel()->text(), "rez消息");
  EXPECT_EQ(card->titleLabel()->font()->pointSize(), 18);
}

TEST_F(MessagesCardTest, ARowOrATouchOutsideTheTableClosesItAndTheTabBarStaysHidden) {
  struct Case {
    const char* name;
    const char* rowId;  // else a touch outside the table
  };
  // A null rowId selects the touch outside. Both cases present over the same shop, so the first
  // card must be gone before the second can come up.
  const std::vector<Case> cases = {{"a row", "shop.message.0"}, {"outside the table", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    present({advice("满30元免配送费"), advice("本周特价")});
    ASSERT_EQ(shop->presentedViewController(), card);
    // Inside the table but below its rows: the card stays.
    const CGRect table = card->listTableiView()->frame();
    // Two short rows do not reach the bottom of the table, so a point 5 above its lower edge hits
    // the table but no row.
    ASSERT_TRUE(driver.tapAt(CGPointMake(table.midX(), table.maxY() - 5)));
    RunLoop::main().advance(0.5);
    EXPECT_EQ(shop->presentedViewController(), card);

    if (c.rowId) {
      ASSERT_TRUE(driver.tapId(c.rowId));
    } else {
      // This point has to stay outside the table's frame. If a change of layout moved the table
      // over it, the touch would leave the card open, as the one just above does.
      ASSERT_TRUE(driver.tapAt(CGPointMake(20, 600)));
    }
    RunLoop::main().advance(0.5);
    EXPECT_FALSE(shop->presentedViewController());
    ASSERT_FALSE(hidden.empty());
    // Just the last entry is compared: a "shown" before it is allowed, a "shown" after it fails
    // the test.
    EXPECT_EQ(hidden.back(), json({{"animation", false}}))
        << "hidden again after the base showed it";
  }
}

}  // namespace messages_card_test
