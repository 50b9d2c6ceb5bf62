// Card-loss reports as a user walks them: the whole start-up against the
// demo server with a picture folder, a login, "洗浴" and its loss entry (the
// list), the bar's report button (the form, name and number prefilled), an
// ID photo from "本地上传", "挂 失", the new report at "已提交" heading the
// list, and the seeded finished report's detail rated with three stars.
// One shot per screen. A new report moves on as the demo server says: after
// the list has shown it three times at a step.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CardLossSteps.h"
#include "DemoScriptFixture.h"
#include "bathcard/CardLossDAO.h"
#include "bathcard/CardLossListViewController.h"
#include "bathcard/DetailView.h"
#include "bathcard/ReportViewController.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITextField.h"
#include "repairs/FaultPairModel.h"
#include "ui/DetailItemView.h"

namespace card_loss_script_test {

class CardLossScriptTest : public card_loss_steps::CardLossPhotoTest {
 protected:
  CardLossScriptTest() : CardLossPhotoTest("card-loss") {}
};

TEST_F(CardLossScriptTest, AReportWithAPhotoHeadsTheListAndTheFinishedOneIsRated) {
  ASSERT_EQ(logInFromHome(), "");
  ASSERT_EQ(run(card_loss_steps::kListSteps + R"(advance 2
shot card-loss-list
tap #cardLoss.add
wait "挂失说明"
advance 2
shot card-loss-form
)"),
            "");
  auto form = std::dynamic_pointer_cast<ReportViewController>(selectedTab()->topViewController());
  ASSERT_TRUE(form);
  EXPECT_EQ(form->detailView()->nameView()->contentField()->text(), "李明轩");
  EXPECT_EQ(form->detailView()->schoolIDView()->contentField()->text(), "2015011234");

  ASSERT_EQ(run(R"(
tap #cardLoss.photo
wait "本地上传"
tap "本地上传"
advance 1
shot card-loss-picker
tap #imagePicker.picture.0
advance 3
shot card-loss-form-photo
tap #cardLoss.submit
wait "提交成功"
advance 3
wait "已提交"
advance 2
shot card-loss-list-new
)"),
            "");
  auto list =
      std::dynamic_pointer_cast<CardLossListViewController>(selectedTab()->topViewController());
  ASSERT_TRUE(list);
  const auto first = list->cardLossDAO()->recordAt(0);
  ASSERT_TRUE(first);
  ASSERT_EQ(first->statusCount(), 1u);
  EXPECT_EQ(first->statusItems()[0]["status"], "已提交");
  EXPECT_EQ(first->loss_name(), "李明轩");
  EXPECT_NE(first->verfiUrl().value_or("").find("/demo/uploads/"), std::string::npos);

  ASSERT_EQ(run(R"(
tap "2026-11-28 10:20:15"
wait "处理进度"
advance 2
shot card-loss-detail
swipe up
advance 2
swipe up
advance 2
tap #repairs.star.3
tap "评价"
wait "评价成功啦"
shot card-loss-rated
tap #nav.back
advance 2
)"),
            "");
  const auto seeded = list->cardLossDAO()->recordAt(1);
  ASSERT_TRUE(seeded);
  EXPECT_EQ(seeded->star(), "3");
  for (const char* shot :
       {"card-loss-list", "card-loss-form", "card-loss-picker", "card-loss-form-photo",
        "card-loss-list-new", "card-loss-detail", "card-loss-rated"}) {
    EXPECT_TRUE(std::filesystem::exists(shots / (std::string(shot) + ".png"))) << shot;
  }
}

// The list coming back after "挂 失" shows the report once; every opening
// of the list from the bath page shows it again. Three showings at
// "已提交", three at "正在处理", then "处理完毕" for good.
TEST_F(CardLossScriptTest, ANewReportMovesOnAfterTheListHasShownItThreeTimesAtAStep) {
  ASSERT_EQ(logInFromHome(), "");
  ASSERT_EQ(
      run(card_loss_steps::kListSteps + card_loss_steps::fileReportSteps("3") + R"(wait "提交成功"
advance 3
wait "已提交"
advance 2
)"),
      "");
  // The newest step of the report heading the list shown now.
  const auto shownStatus = [&]() -> std::string {
    auto list =
        std::dynamic_pointer_cast<CardLossListViewController>(selectedTab()->topViewController());
    const auto first = list && list->cardLossDAO() ? list->cardLossDAO()->recordAt(0) : nullptr;
    if (!first || first->statusCount() == 0) return "";
    return first->statusItems()[0]["status"].get<std::string>();
  };
  std::vector<std::string> seen = {shownStatus()};
  for (int opening = 0; opening < 6; ++opening) {
    ASSERT_EQ(run(R"(
tap #nav.back
wait "洗浴服务"
tap "卡片挂失"
wait "2026-11-28 10:20:15"
advance 2
shot card-loss-opened
)"),
              "");
    seen.push_back(shownStatus());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"已提交", "已提交", "已提交", "正在处理", "正在处理",
                                            "正在处理", "处理完毕"}));
}

}  // namespace card_loss_script_test
