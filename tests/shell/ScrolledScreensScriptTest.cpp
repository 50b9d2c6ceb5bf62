// Scrolled screens as a user meets them, through the real start-up against
// the demo server: the bath query of the demo student's two cards, where a
// swipe over the list brings the second card ("2/2") and a swipe beside it
// leaves the form in sight; the canteen scrolled down, whose rows stay below
// its top bar ("类别/排序"); and "我的" after a logout made from its foot,
// back at its top with "点此登录". One shot per state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "DemoScriptFixture.h"
#include "bathcard/BathResultViewController.h"
#include "ordering/canteen/DishesListViewController.h"
#include "personal/MineViewController.h"
#include "platform/foundation/AppFolders.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIScrollView.h"

namespace scrolled_screens_script_test {

class ScrolledScreensScriptTest : public DemoScriptTest {
 protected:
  ScrolledScreensScriptTest() : DemoScriptTest("scrolled-screens") {}

  std::shared_ptr<UIImage> shot(const std::string& name) const {
    std::string bytes;
    if (!platform::readFile(shots / (name + ".png"), bytes)) return nullptr;
    return UIImage::imageWithData(bytes);
  }

  template <class Screen>
  std::shared_ptr<Screen> shown() const {
    auto tab = selectedTab();
    if (tab && tab->topViewController()) {
      if (auto screen = std::dynamic_pointer_cast<Screen>(tab->topViewController())) return screen;
    }
    const auto stack = delegate->rootVC()->navigationController();
    return stack ? std::dynamic_pointer_cast<Screen>(stack->topViewController()) : nullptr;
  }
};

// Whether the band [top, bottom) of the screen (points) is the same in both
// shots.
bool sameBand(const UIImage& a, const UIImage& b, CGFloat top, CGFloat bottom) {
  if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) return false;
  const CGFloat scale = a.pixelWidth() / UIScreen::mainScreen()->bounds().width();
  const auto rowBytes = static_cast<std::size_t>(a.pixelWidth()) * 4;
  const auto from = static_cast<std::size_t>(top * scale) * rowBytes;
  const auto to = static_cast<std::size_t>(bottom * scale) * rowBytes;
  if (to > a.pixels().size()) return false;
  return std::equal(a.pixels().begin() + static_cast<std::ptrdiff_t>(from),
                    a.pixels().begin() + static_cast<std::ptrdiff_t>(to),
                    b.pixels().begin() + static_cast<std::ptrdiff_t>(from));
}

TEST_F(ScrolledScreensScriptTest, TheSecondBathCardIsASwipeOverTheListAway) {
  ASSERT_EQ(run(R"(
wait "洗浴"
tap "洗浴"
)" + demo_login::kFormSteps +
                R"(wait "卡片查询"
tap "卡片查询"
wait "卡片编号如下图红框内所示"
tap #bathQuery.field
type "2015011234"
tap #bathQuery.submit
wait "880012345"
wait "1/2"
advance 3
shot bath-first-card
swipe up #bathResult.list
wait "880012346"
wait "2/2"
advance 1
shot bath-second-card
swipe up
advance 1
shot bath-swiped-beside
)"),
            "");
  auto result = shown<BathResultViewController>();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->pageLabel()->text(), "2/2");
  // The list rests with the second card whole in view.
  const auto list = result->BathResultTableView();
  const CGFloat offset = list->contentOffset().y;
  const auto second = list->rectForRowAtIndexPath(NSIndexPath(1, 0));
  EXPECT_EQ(second.minY(), offset);
  EXPECT_LE(second.maxY(), offset + list->bounds().height());
  // A swipe beside the list leaves the form and its button where they were.
  EXPECT_EQ(result->container()->contentOffset().y, 0);
  for (const char* name : {"bath-first-card", "bath-second-card", "bath-swiped-beside"}) {
    EXPECT_TRUE(shot(name)) << name;
  }
}

TEST_F(ScrolledScreensScriptTest, TheCanteenScrolledDownKeepsItsRowsBelowTheTopBar) {
  ASSERT_EQ(logInFromHome(), "");
  ASSERT_EQ(run(R"(
push {"key": "getDishes"}
wait "红烧肉"
advance 1
shot canteen-top
swipe up #canteen.dishes
advance 3
shot canteen-scrolled
)"),
            "");
  auto canteen = shown<DishesListViewController>();
  ASSERT_TRUE(canteen);
  const auto list = canteen->disheseLisaTabelView();
  ASSERT_GT(list->contentOffset().y, 100) << "the swipe scrolled the dishes";
  const auto top = shot("canteen-top");
  const auto scrolled = shot("canteen-scrolled");
  ASSERT_TRUE(top && scrolled);
  // Above the list's own top the screen is the same however far it scrolled:
  // the status strip and the whole top bar, its line included.
  EXPECT_TRUE(sameBand(*top, *scrolled, 0, list->frame().minY()));
}

TEST_F(ScrolledScreensScriptTest, MineIsAtItsTopAfterALogoutMadeFromItsFoot) {
  ASSERT_EQ(run(R"(
wait "首页"
tap "我的"
)" + demo_login::kFormSteps +
                R"(wait "用户名："
swipe up
advance 1
shot mine-scrolled
tap "账户安全"
wait "登陆密码修改"
tap #security.logout
wait "确认要退出登录吗？"
tap "退出"
wait "点此登录"
wait "￥0.00"
advance 2
shot mine-after-logout
)"),
            "");
  auto mine = shown<MineViewController>();
  ASSERT_TRUE(mine);
  EXPECT_EQ(mine->tableView()->contentOffset(), mine->tableView()->minimumContentOffset());
  EXPECT_TRUE(shot("mine-after-logout"));
}

}  // namespace scrolled_screens_script_test
