// The campus map walked as a user would: the whole start-up against the
// demo server, "校园地图" on the home grid (a login first), the district
// chooser that opens by itself, a district, the place-type grid, a type's
// place map, back, and a search with its place map.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "DemoScriptFixture.h"
#include "map/MapDetailViewController.h"
#include "map/MapViewController.h"
#include "map/TLMapModel.h"

namespace map_script_test {

class MapScriptTest : public DemoScriptTest {
 protected:
  MapScriptTest() : DemoScriptTest("map") {}
};

TEST_F(MapScriptTest, TheDemoStudentFindsTheCanteensOfTheSouthCampusAndTheLibraries) {
  ASSERT_EQ(run(R"(
wait "校园地图"
tap "校园地图"
)" + demo_login::kFormSteps +
                R"(wait "请选择所在校区"
advance 1
shot map-districts
tap "南校区"
advance 1
tap #map.place
advance 1
shot map-types
tap "食堂"
advance 2
shot map-canteens
)"),
            "");
  auto canteens =
      std::dynamic_pointer_cast<MapDetailViewController>(selectedTab()->topViewController());
  ASSERT_TRUE(canteens);
  ASSERT_EQ(canteens->dataArr().size(), 1u);
  EXPECT_EQ(canteens->dataArr()[0]->name(), "第二食堂");
  EXPECT_TRUE(driver.viewWithId("map.pin.第二食堂"));
  EXPECT_TRUE(std::filesystem::exists(shots / "map-canteens.png"));

  ASSERT_EQ(run(R"(
tap #nav.back
advance 1
tap #map.search
advance 1
type "lib\n"
advance 2
shot map-libraries
)"),
            "");
  auto libraries =
      std::dynamic_pointer_cast<MapDetailViewController>(selectedTab()->topViewController());
  ASSERT_TRUE(libraries);
  EXPECT_EQ(libraries->customTitle(), std::optional<std::string>("lib"));
  EXPECT_EQ(libraries->dataArr().size(), 2u);
  for (const char* shot : {"map-districts", "map-types", "map-canteens", "map-libraries"}) {
    EXPECT_TRUE(std::filesystem::exists(shots / (std::string(shot) + ".png"))) << shot;
  }
}

}  // namespace map_script_test
