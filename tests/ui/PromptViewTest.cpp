/*
 * Tests the three forms of one prompt view, a full-size list prompt, a toast bar and a send-state
 * box, and the choice of list prompt after a failed load. The list prompt is driven by its view
 * type, which sets the text, the button, the second line and the plane's place. Since a type can
 * be changed on a live view, several tests switch back and forth to see that nothing of the
 * earlier type remains. Positions are compared with each other where they depend on the height of
 * the text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "ui/TLPromptView.h"
#include "ui/UIViewTLCategory.h"

namespace {

constexpr const char* kNoData = "灰常抱歉，暂无数据哦～";

// No icon and a height of 400, so the text starts at 400 / 4 = 100.
std::shared_ptr<TLPromptView> listPrompt() {
  return TLPromptView::initWithFrame(CGRectMake(0, 0, 320, 400), nullptr, kNoData);
}

TEST(ListPrompt, WithoutIconEveryTypeButFourStartsAtAQuarter) {
  struct Case {
    int type;
    std::string text;
    bool button;
  };
  // Types 0, 7 and -1 show the text given at creation, so an unknown type behaves like plain no
  // data. Only type 2 in this table has a button.
  const std::vector<Case> cases = {
      {0, kNoData, false},
      {1, "灰常抱歉，您的网络出错啦～", false},
      {2, "数据加载失败啦，请点击按钮重新重试～", true},
      {3, "抢到沙发啦，发起第一篇主题吧～", false},
      {5, "灰常抱歉，没有找到符合条件的商品，请重新筛选！", false},
      {6, "^_^灰常抱歉，此功能暂未开通，敬请期待", false},
      {7, kNoData, false},
      {-1, kNoData, false},
  };
  auto prompt = listPrompt();
  EXPECT_EQ(prompt->iconView(), nullptr);
  EXPECT_EQ(top(*prompt->contentLabel()), 100);
  EXPECT_EQ(top(*prompt->subContentLabel()), 125);  // taken before the label grew
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    prompt->setViewType(4);  // the one type that moves the text: it must come back
    prompt->setViewType(c.type);
    EXPECT_EQ(prompt->viewType(), c.type);
    EXPECT_EQ(prompt->contentLabel()->text(), c.text);
    EXPECT_EQ(top(*prompt->contentLabel()), 100);
    EXPECT_EQ(prompt->actionBtn()->isHidden(), !c.button);
    EXPECT_TRUE(prompt->subContentLabel()->isHidden());
    EXPECT_FALSE(prompt->planeRect().has_value());
  }
}

TEST(ListPrompt, ButtonAndPlanePlacesForTypesTwoAndFour) {
  auto prompt = listPrompt();
  prompt->setViewType(2);
  // Type 2 gives the height of a single line, which is the unit for the checks below: type 0 has
  // two lines, and type 4 centres on one, a third of the way down the remaining space.
  const CGFloat line = height(*prompt->contentLabel());
  EXPECT_EQ(top(*prompt->actionBtn()), bottom(*prompt->contentLabel()) + 21);
  EXPECT_EQ(prompt->actionBtn()->center().x, 160);
  EXPECT_EQ(prompt->actionBtn()->titleForState(UIControlState::Normal), "重新加载");

  prompt->setViewType(0);
  EXPECT_EQ(height(*prompt->contentLabel()), 2 * line);

  prompt->setViewType(4);
  EXPECT_EQ(top(*prompt->contentLabel()), (400 - line) / 3);
  EXPECT_FALSE(prompt->subContentLabel()->isHidden());
  EXPECT_EQ(prompt->subContentLabel()->text(), "去寻找感兴趣的圈子吧！");
  EXPECT_EQ(top(*prompt->actionBtn()), bottom(*prompt->subContentLabel()) + 42);
  ASSERT_TRUE(prompt->planeRect().has_value());
  // The plane is 116 wide and ends at the right edge, so it starts at 320 - 116 = 204. It reaches
  // 10 points up into the second line's bottom.
  EXPECT_EQ(*prompt->planeRect(),
            CGRectMake(320 - 116, bottom(*prompt->subContentLabel()) - 10, 116, 71));
  EXPECT_TRUE(prompt->needsDisplay());
}

// With an icon, the text hangs 10 points below it instead of starting at a quarter of the height.
// Type 4 empties the image but keeps the image view, so a later type can fill it again.
TEST(ListPrompt, WithAnIconTheTextFollowsItAndTypeFourClearsIt) {
  auto icon = UIImage::imageNamed(TLPromptView::kNoDataImage);
  ASSERT_NE(icon, nullptr);
  auto prompt = TLPromptView::initWithFrame(CGRectMake(0, 0, 320, 400), icon, kNoData);
  const CGFloat iconBottom = bottom(*prompt->iconView());
  EXPECT_EQ(top(*prompt->contentLabel()), iconBottom + 10);
  prompt->setViewType(4);
  EXPECT_EQ(prompt->iconView()->image(), nullptr);
  prompt->setViewType(3);
  EXPECT_EQ(prompt->iconView()->image(), UIImage::imageNamed("shafa_icon.png"));
}

struct Counting : TLPromptViewDelegate {
  void didReloadBtnTapped() override { ++taps; }
  int taps = 0;
};

TEST(ListPrompt, ReloadTapReachesOnlyAnAnsweringDelegate) {
  auto prompt = listPrompt();
  prompt->setViewType(2);
  // A tap with no delegate set must pass without effect.
  prompt->actionBtn()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);  // no delegate

  // The base delegate can be created as it is, and its own answer to the tap does nothing.
  auto silent = std::make_shared<TLPromptViewDelegate>();
  prompt->setDelegate(silent);
  prompt->actionBtn()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);

  auto counting = std::make_shared<Counting>();
  prompt->setDelegate(counting);
  prompt->actionBtn()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  EXPECT_EQ(counting->taps, 1);
  // This was the only owner, so the prompt's reference is now empty. The last tap has no count
  // left to check; it only has to return normally.
  counting.reset();  // weak: a gone delegate is not reached
  prompt->actionBtn()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
}

TEST(ToastBar, OneOrTwoLinesBesideTheIcon) {
  const CGFloat s = UIScreen::mainScreen()->bounds().size.width;
  auto bar = TLPromptView::initWithTitle(std::nullopt, "网络不给力", 0, nullptr);
  EXPECT_EQ(bar->frame(), CGRectMake(0, 65, s, 40));
  EXPECT_EQ(bar->postOffset(), 65);
  EXPECT_EQ(bar->iconView()->image(), UIImage::imageNamed(TLPromptView::kAlertImage));
  EXPECT_TRUE(bar->titleLabel()->isHidden());
  // Without a title the line of 20 sits in the middle of the bar's 40: (40 - 20) / 2 = 10. With
  // one, the title starts at 5 and the text moves down to 25.
  EXPECT_EQ(bar->contentLabel()->frame(), CGRectMake(right(*bar->iconView()) + 5, 10, s - 20, 20));

  auto titled = TLPromptView::initWithTitle(std::string("提示"), "网络不给力", 0, nullptr);
  EXPECT_EQ(top(*titled->titleLabel()), 5);
  EXPECT_EQ(top(*titled->contentLabel()), 25);
}

TEST(SendStateBox, TextsByType) {
  EXPECT_EQ(TLPromptView::initWithPublishType(0)->contentLabel()->text(), "发送失败");
  auto sending = TLPromptView::initWithPublishType(2);
  EXPECT_EQ(sending->contentLabel()->text(), "发送中...");
  EXPECT_EQ(sending->iconView()->image(), nullptr);
  // A type with no text of its own gives an empty label rather than that of another state.
  EXPECT_EQ(TLPromptView::initWithPublishType(7)->contentLabel()->text(), "");
}

// A failed load's report: a flag counts when true or a number other than 0;
// no data wins over a network error, and anything else is a failed load.
TEST(FailurePrompt, FlagsAndTheListPromptTheyPick) {
  struct Case {
    nlohmann::json userInfo;
    bool noData;
    int prompt;
  };
  // The prompt numbers are the list prompt's view types: 0 no data, 1 network error, 2 failed load
  // with a button. With NoData 0 and NetError 2, the first does not count and the second does,
  // which gives 1. A null flag, a list that merely contains the word, and a null report all count
  // as no flag and give 2.
  const std::vector<Case> cases = {
      {{{"NoData", true}, {"NetError", true}}, true, 0},
      {{{"NoData", 1}, {"IsEmpty", false}}, true, 0},
      {{{"NoData", 0}, {"NetError", 2}}, false, 1},
      {{{"NoData", false}, {"NetError", false}}, false, 2},
      {{{"NoData", nullptr}}, false, 2},
      {nlohmann::json::array({"NoData"}), false, 2},
      {nullptr, false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.userInfo.dump());
    EXPECT_EQ(failureFlag(c.userInfo, "NoData"), c.noData);
    EXPECT_EQ(promptTypeForFailure(c.userInfo), c.prompt);
  }
}

}  // namespace
