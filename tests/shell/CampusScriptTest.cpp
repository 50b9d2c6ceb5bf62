// Idle classrooms, bus notices and parcels walked as a user would: the
// whole start-up against the demo server, a login first, then each road
// with a shot of every new screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "DemoScriptFixture.h"
#include "account/UserManagerHomeItems.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIWindow.h"

namespace campus_script_test {

class CampusScriptTest : public DemoScriptTest {
 protected:
  CampusScriptTest() : DemoScriptTest("campus") {}

  // Whether the window shows a picture a page wide and high (no banner).
  static bool showsPicture() {
    const auto window = UIApplication::sharedApplication()->keyWindow();
    if (!window) return false;
    std::vector<std::shared_ptr<UIView>> views{window};
    while (!views.empty()) {
      const auto view = views.back();
      views.pop_back();
      const auto picture = std::dynamic_pointer_cast<UIImageView>(view);
      if (picture && !picture->isHidden() && picture->image() &&
          picture->bounds().width() >= window->bounds().width() &&
          picture->bounds().height() >= window->bounds().height() / 2) {
        return true;
      }
      for (const auto& sub : view->subviews()) views.push_back(sub);
    }
    return false;
  }

  bool shotExists(const char* name) const {
    return std::filesystem::exists(shots / (std::string(name) + ".png"));
  }
};

TEST_F(CampusScriptTest, IdleRoomsOfABuildingDayByDayAndTabByTab) {
  ASSERT_EQ(logInFromHome(), "");
  ASSERT_EQ(run(R"(
push {"key": "getSchoolInfo"}
wait "空教室查询"
wait "第一教学楼"
wait "总共42间"
shot rooms-buildings
tap "第一教学楼"
wait "今天"
wait "101"
shot rooms-day
tap #room.before
wait "年"
wait "101"
tap "下午"
advance 1
wait "101"
shot rooms-afternoon
)"),
            "");
  for (const char* shot : {"rooms-buildings", "rooms-day", "rooms-afternoon"}) {
    EXPECT_TRUE(shotExists(shot)) << shot;
  }
}

TEST_F(CampusScriptTest, BusNoticesPageAndOpenAsPictureOrPage) {
  ASSERT_EQ(logInFromHome(), "");
  ASSERT_EQ(run(R"(
push {"key": "getBusList"}
wait "校园班车"
wait "第1期班车通知"
shot bus-list
tap "第3期班车通知"
wait "班车详情"
)"),
            "");
  // The timetable arrives over the network and is decoded on a worker,
  // which a shot does not wait for.
  ASSERT_TRUE(platform::RunLoop::main().runUntil([this] { return showsPicture(); }, 10));
  ASSERT_EQ(run(R"(
shot bus-timetable
tap #nav.back
advance 1
wait "第1期班车通知"
swipe up
advance 2
swipe up
advance 2
swipe up
advance 2
wait "第22期班车通知"
swipe up
advance 2
swipe up
advance 2
swipe up
advance 2
wait "第23期班车通知"
tap "第23期班车通知"
wait "班车详情"
advance 2
shot bus-notice
)"),
            "");
  for (const char* shot : {"bus-list", "bus-notice", "bus-timetable"}) {
    EXPECT_TRUE(shotExists(shot)) << shot;
  }
}

class ParcelScriptTest : public CampusScriptTest {
 protected:
  void SetUp() override {
    // The home grid offers "快递" only once stored there.
    NSUserDefaults::standardUserDefaults().setObject(
        kHomePageListInfoDicsKey,
        nlohmann::json::array(
            {{{"itemName", "洗浴"}, {"itemId", "kOneCardType"}, {"placeHolder", "home_btn_bath"}},
             {{"itemName", "快递"},
              {"itemId", "kDeliveryType"},
              {"placeHolder", "home_btn_elife"}}}));
    CampusScriptTest::SetUp();
  }
};

TEST_F(ParcelScriptTest, ACourierAndTheDemoNumberShowTheTimeline) {
  ASSERT_EQ(run(R"(
wait "快递"
tap "快递"
)" + demo_login::kFormSteps +
                R"(wait "查询"
tap #delivery.company
wait "迅风速运"
advance 1
shot parcels-picker
tap #pickerInfoMask
advance 1
tap #delivery.number
type "TV20250901"
tap #delivery.query
wait "已签收"
advance 1
shot parcels-timeline
)"),
            "");
  for (const char* shot : {"parcels-picker", "parcels-timeline"}) {
    EXPECT_TRUE(shotExists(shot)) << shot;
  }
}

}  // namespace campus_script_test
