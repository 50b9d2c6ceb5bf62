// The demo campus map: school 1's places lie in the districts that
// "getSchoolInfo" gives it, near their centres, with pictures the server
// has; the nine types have theirs; other schools have no places and a
// school id that is no number is refused.
#include "demo-server/DemoMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "demo-server/DemoServer.h"

namespace demo_map_test {

using nlohmann::json;

// Parsing throws if the file is missing or is not valid JSON, which fails the test that asked for
// it.
json dataFile(const std::string& name) {
  std::ifstream in(demo::DemoServer::defaultDataDir() / (name + ".json"));
  return json::parse(in);
}

// The picture a served address names exists among the demo's pictures.
bool pictureExists(const std::string& address) {
  // The data files keep `{{base}}` as literal text, so it is matched as it stands. `rfind` with
  // position 0 can match at the start alone, and an address with another beginning counts as
  // having no picture.
  const std::string prefix = "{{base}}/demo/pictures/";
  if (address.rfind(prefix, 0) != 0) return false;
  return std::filesystem::exists(demo::DemoServer::defaultPicturesDir() /
                                 address.substr(prefix.size()));
}

// Treats the small area as flat: 111320 metres to a degree of latitude, and that times the cosine
// of the latitude for longitude. A step of 0.001 degrees north is about 111 m; the same step east
// at latitude 60 is about 56 m.
double metresBetween(double lat1, double lon1, double lat2, double lon2) {
  const double dy = (lat2 - lat1) * 111320;
  const double dx = (lon2 - lon1) * 111320 * std::cos(lat1 * 3.14159265358979 / 180);
  return std::hypot(dx, dy);
}

TEST(DemoMapTest, SchoolOnesPlacesLieNearTheirDistrictsWithServedPictures) {
  // The file holds one reply for each school under `$variants`; this takes the one for `id` "1".
  const auto info = dataFile("getSchoolInfo")["$variants"]["id"]["1"];
  std::map<long long, std::pair<double, double>> centres;
  for (const auto& d : info["districtItems"]) {
    centres[d["id"].get<long long>()] = {std::stod(d["latitude"].get<std::string>()),
                                         std::stod(d["longitude"].get<std::string>())};
  }
  ASSERT_EQ(centres.size(), 2u);
  const auto reply =
      demo::DemoMap::answer("getSchoolMapList", {{"schoolId", 1}}, dataFile("getSchoolMapList"));
  const auto& places = reply["items"];
  ASSERT_GE(places.size(), 15u);
  std::set<long long> districts, types;
  int latin = 0;
  for (const auto& p : places) {
    SCOPED_TRACE(p.dump());
    const auto district = p["districtId"].get<long long>();
    // Stops the test here on an unknown district, because `centres[district]` below would
    // otherwise insert a centre at 0, 0 and report a misleading distance.
    ASSERT_TRUE(centres.count(district));
    districts.insert(district);
    types.insert(std::stoll(p["typeId"].get<std::string>()));
    const auto [lat, lon] = centres[district];
    // `lot` is the key for the longitude. Coordinates are strings in the data, so they are
    // converted before measuring; each place must lie within 400 metres of its district's centre.
    EXPECT_LT(metresBetween(lat, lon, std::stod(p["lat"].get<std::string>()),
                            std::stod(p["lot"].get<std::string>())),
              400);
    EXPECT_TRUE(pictureExists(p["icon"]));
    const auto name = p["name"].get<std::string>();
    // Counts places with Latin letters in their names, of which the data must hold at least three.
    if (name.find("LIBRARY") != std::string::npos || name.find("Library") != std::string::npos ||
        name.find("ATM") != std::string::npos) {
      ++latin;
    }
  }
  EXPECT_EQ(districts.size(), 2u);
  EXPECT_GE(types.size(), 5u);
  EXPECT_GE(latin, 3);

  const auto kinds = dataFile("getMapTypeList")["mapTypeItems"];
  ASSERT_EQ(kinds.size(), 9u);
  for (const auto& k : kinds) EXPECT_TRUE(pictureExists(k["icon"])) << k.dump();
}

TEST(DemoMapTest, OtherSchoolsHaveNoPlacesAndABadIdIsRefused) {
  const auto data = dataFile("getSchoolMapList");
  // The id "1" is sent as a string here and as a number in the test above, and both must find the
  // school. The other two are accepted as well but give an empty list, not a refusal.
  for (const json& id : {json(2), json("1"), json(99)}) {
    const auto reply = demo::DemoMap::answer("getSchoolMapList", {{"schoolId", id}}, data);
    EXPECT_EQ(reply["code"], "0");
    EXPECT_EQ(reply["items"].empty(), id != json("1")) << id;
  }
  // A missing id and one that is not a number are refused, and the places from the data file must
  // not remain in that reply.
  for (const json& params : {json::object(), json{{"schoolId", "一"}}}) {
    const auto reply = demo::DemoMap::answer("getSchoolMapList", params, data);
    EXPECT_EQ(reply["code"], "1");
    EXPECT_FALSE(reply.contains("items"));
  }
}

}  // namespace demo_map_test
