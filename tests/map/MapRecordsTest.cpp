// The campus map's records and requests: the crossed keys and the edge
// cases of reading a place or a type, a place's texts kept whole, a pin
// pointing at its place, the places' own memory given back, and the place and type requests'
// reports, reload and failure rules, against the fake server.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "map/MapDAO.h"
#include "map/MapPlaceAnnotation.h"
#include "map/MapTypeDAO.h"
#include "map/MapTypeModel.h"
#include "map/PlaceMemory.h"
#include "map/TLMapModel.h"
#include "net/TLNetwork.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/services/MapGeometry.h"
#include "support/DAOTest.h"

namespace map_records_test {

using nlohmann::json;

TEST(MapRecordsTest, APlaceReadsItsCrossedKeysAndEdgeCases) {
  struct Case {
    const char* what;
    json element;
    std::int64_t itemId, districtId, typeId;
    std::optional<std::string> name, imageUrl, iconUrl, longitude, latitude;
    CLLocationCoordinate2D coordinate;
  };
  const Case cases[] = {
      {"crossed keys, integers from text and numbers",
       {{"id", "7"},
        {"districtId", 2},
        {"typeId", "3"},
        {"name", "图书馆"},
        {"icon", "http://h/pin.png"},
        {"imageUrl", "http://h/big.png"},
        {"lot", "114.4101"},
        {"lat", "30.5123"}},
       7,
       2,
       3,
       "图书馆",
       "http://h/pin.png",
       "http://h/big.png",
       "114.4101",
       "30.5123",
       {30.5123, 114.4101}},
      {"nulls give 0 and absent texts",
       {{"id", 1}, {"districtId", nullptr}, {"name", nullptr}, {"lot", "east"}},
       1,
       0,
       0,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       "east",
       std::nullopt,
       {0, 0}},
      {"coordinates sent as numbers keep their digits",
       {{"lot", 114.5}, {"lat", 30.25}, {"typeId", "3.9"}},
       0,
       0,
       3,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       "114.5",
       "30.25",
       {30.25, 114.5}},
      {"an element that is no dictionary leaves the record empty",
       json::array({1, 2}),
       0,
       0,
       0,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto place = TLMapModel::modelWithDic(c.element);
    EXPECT_EQ(place->itemId(), c.itemId);
    EXPECT_EQ(place->districtId(), c.districtId);
    EXPECT_EQ(place->typeId(), c.typeId);
    EXPECT_EQ(place->name(), c.name);
    EXPECT_EQ(place->imageUrl(), c.imageUrl);
    EXPECT_EQ(place->iconUrl(), c.iconUrl);
    EXPECT_EQ(place->longitude(), c.longitude);
    EXPECT_EQ(place->latitude(), c.latitude);
    EXPECT_EQ(place->coordinate(), c.coordinate);
  }
  const auto type = MapTypeModel::modelWithDic({{"id", "4"}, {"name", "食堂"}, {"icon", "u"}});
  EXPECT_EQ(type->itemId(), 4);
  EXPECT_EQ(type->name(), "食堂");
  EXPECT_EQ(type->imageUrl(), "u");
  EXPECT_EQ(MapTypeModel::modelWithDic("食堂")->name(), std::nullopt);
}

// The texts share one block: each must come back as the reply gave it,
// whatever its length (none, empty, short, longer than a slab's quarter),
// and setting one leaves the others and keeps the degrees, and where they
// stand on the map's projection, in step.
TEST(MapRecordsTest, APlaceKeepsEveryTextAsGivenAndEachSetterChangesOnlyItsOwn) {
  const std::string longName(300'000, 'x');
  const json element = {{"id", 9},           {"districtId", "4"},
                        {"typeId", 6},       {"name", longName},
                        {"icon", ""},        {"imageUrl", "http://h/图书馆.png"},
                        {"lot", "114.4101"}, {"lat", 30.5123}};
  const auto place = TLMapModel::modelWithDic(element);
  EXPECT_EQ(place->itemId(), 9);
  EXPECT_EQ(place->districtId(), 4);
  EXPECT_EQ(place->typeId(), 6);
  EXPECT_EQ(place->name(), longName);
  EXPECT_EQ(place->imageUrl(), "");
  EXPECT_EQ(place->iconUrl(), "http://h/图书馆.png");
  EXPECT_EQ(place->longitude(), "114.4101");
  EXPECT_EQ(place->latitude(), "30.5123");
  EXPECT_EQ(place->coordinate(), CLLocationCoordinate2DMake(30.5123, 114.4101));
  const auto projectedInStep = [&] {
    EXPECT_EQ(place->worldFraction(), platform::mercator::worldFraction(place->coordinate()));
  };
  projectedInStep();

  place->setName(std::nullopt);
  place->setImageUrl("http://h/pin.png");
  place->setLatitude("north");
  EXPECT_EQ(place->name(), std::nullopt);
  EXPECT_EQ(place->imageUrl(), "http://h/pin.png");
  EXPECT_EQ(place->iconUrl(), "http://h/图书馆.png");
  EXPECT_EQ(place->longitude(), "114.4101");
  EXPECT_EQ(place->latitude(), "north");
  EXPECT_EQ(place->coordinate(), CLLocationCoordinate2DMake(0, 114.4101));
  projectedInStep();
  place->setLongitude(std::nullopt);
  place->setName("");
  EXPECT_EQ(place->name(), "");
  EXPECT_EQ(place->coordinate(), CLLocationCoordinate2DMake(0, 0));
  projectedInStep();
  const auto blank = TLMapModel::model();
  EXPECT_EQ(blank->name(), std::nullopt);
  EXPECT_EQ(blank->coordinate(), CLLocationCoordinate2DMake(0, 0));
  EXPECT_EQ(blank->worldFraction(), platform::mercator::worldFraction({0, 0}));
}

// A pin points at its place: its coordinate, title and picture address are
// the place's, until the pin is given its own.
TEST(MapRecordsTest, APinTellsItsPlacesNameAndPictureUntilGivenItsOwn) {
  const auto place = TLMapModel::modelWithDic(
      {{"name", "第一食堂"}, {"icon", "http://h/a.png"}, {"lat", "30.5"}, {"lot", "114.4"}});
  const auto pin = place_memory::makeShared<MapPlaceAnnotation>(place);
  EXPECT_EQ(pin->place(), place);
  EXPECT_EQ(pin->coordinate(), CLLocationCoordinate2DMake(30.5, 114.4));
  EXPECT_EQ(pin->worldFraction(), platform::mercator::worldFraction(pin->coordinate()));
  EXPECT_EQ(pin->title(), "第一食堂");
  EXPECT_EQ(pin->imageUrl(), "http://h/a.png");
  EXPECT_EQ(pin->subtitle(), std::nullopt);
  pin->setTitle(std::nullopt);
  pin->setImageUrl(std::nullopt);
  EXPECT_EQ(pin->title(), std::nullopt);
  EXPECT_EQ(pin->imageUrl(), std::nullopt);
  EXPECT_EQ(place->name(), "第一食堂") << "the place keeps its own";
  const auto bare = std::make_shared<MapPlaceAnnotation>();
  EXPECT_EQ(bare->title(), std::nullopt);
  bare->setImageUrl("u");
  EXPECT_EQ(bare->imageUrl(), "u");
}

// Places come from one thread and go on another; a slab goes back to the
// system once its blocks have gone and no thread cuts from it.
TEST(MapRecordsTest, ThePlacesMemoryIsGivenBackWhenThePlacesGo) {
  const std::size_t before = place_memory::mappedSlabs();
  std::vector<std::shared_ptr<TLMapModel>> places;
  std::thread reader([&] {
    for (int i = 0; i < 20'000; ++i) {
      places.push_back(TLMapModel::modelWithDic(
          {{"id", i}, {"name", "教学楼" + std::to_string(i)}, {"lat", "30.5"}, {"lot", "114.4"}}));
    }
    auto* odd = static_cast<char*>(place_memory::allocate(3, 1));
    auto* aligned = place_memory::allocate(40, 64);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned) % 64, 0u);
    place_memory::deallocate(odd);
    place_memory::deallocate(aligned);
  });
  reader.join();
  EXPECT_GT(place_memory::mappedSlabs(), before + 10);
  for (int i : {0, 19'999}) EXPECT_EQ(places[i]->name(), "教学楼" + std::to_string(i));
  places.clear();
  EXPECT_EQ(place_memory::mappedSlabs(), before);
}

// The main thread, once it has filled a slab, cuts the next ones from
// slabs whose pages a worker has made: writing every byte of one takes
// (nearly) no page fault, where a slab of fresh pages takes one a page.
TEST(MapRecordsTest, TheMainThreadCutsItsLaterSlabsFromPagesMadeAhead) {
  constexpr std::size_t block = place_memory::kSlabBytes / 16;
  std::vector<void*> blocks;
  const auto slabOf = [](const void* p) {
    return reinterpret_cast<std::uintptr_t>(p) / place_memory::kSlabBytes;
  };
  // Cuts up to the first block of the slab after the one the next block
  // lands in (wherever the slab being cut from stands).
  const auto cutIntoTheNextSlab = [&] {
    blocks.push_back(place_memory::allocate(block, 8));
    const auto from = slabOf(blocks.back());
    do {
      blocks.push_back(place_memory::allocate(block, 8));
    } while (slabOf(blocks.back()) == from);
  };
  const auto faults = [] {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
  };
  blocks.reserve(64);
  cutIntoTheNextSlab();  // one filled: the next ones are asked for
  platform::DispatchQueue::global()->waitUntilIdle();
  cutIntoTheNextSlab();  // into one made ahead
  const auto ahead = slabOf(blocks.back());
  const long before = faults();
  std::size_t written = 0;
  for (; slabOf(blocks.back()) == ahead; blocks.push_back(place_memory::allocate(block, 8))) {
    std::memset(blocks.back(), 1, block);
    written += block;
  }
  EXPECT_GE(written, 15 * block);
  EXPECT_LT(faults() - before, 8) << "a page fault for each of the " << written / 4096
                                  << " pages written";
  for (void* b : blocks) place_memory::deallocate(b);
}

class MapRequestsTest : public DAOTest {
 protected:
  static FakeServer::Reply reply(const json& body) { return dao_replies::body(body); }
  static json places(const json& items) { return {{"code", "0"}, {"items", items}}; }
  static json place(int id) { return {{"id", id}, {"name", "P" + std::to_string(id)}}; }
  static json types(const json& items) { return {{"code", "0"}, {"mapTypeItems", items}}; }
};

TEST_F(MapRequestsTest, ThePlaceListReportsEachKindOfReplyAndEmptiesOnlyAfterAReload) {
  struct Case {
    const char* what;
    bool reload;
    FakeServer::Reply answer;
    DAOReportScreen::Report report;
    std::size_t kept;
  };
  // Past the request layer's worker size: read, and its places made, off
  // the main thread.
  json many = json::array();
  for (int i = 0; i < 12'000; ++i) many.push_back(place(i));
  ASSERT_GE(places(many).dump().size(), TLNetwork::kReadOnWorkerBytes);
  const Case cases[] = {
      {"places", true, reply(places({place(1), place(2)})), {"finish", nullptr}, 2},
      {"a long list after a reload", true, reply(places(many)), {"finish", nullptr}, 12'000},
      {"a short one after it", true, reply(places({place(1), place(2)})), {"finish", nullptr}, 2},
      {"more places without a reload are added",
       false,
       reply(places(json::array({place(3)}))),
       {"finish", nullptr},
       3},
      {"no places without a reload keep the list",
       false,
       reply(places(json::array())),
       {"fail", {{"NoData", true}, {"IsEmpty", false}}},
       3},
      {"a refusal after a reload empties it", true, reply({{"code", "1"}}), {"fail", nullptr}, 0},
      {"a transport error", true, dao_replies::dropped(), {"fail", {{"NetError", true}}}, 0},
      {"\"items\" [] after a reload",
       true,
       reply(places(json::array())),
       {"fail", {{"NoData", true}, {"IsEmpty", true}}},
       0},
      {"\"items\" of another kind",
       true,
       reply(places("none")),
       {"fail", {{"NoData", true}, {"IsEmpty", true}}},
       0},
  };
  auto dao = make<MapDAO>();
  dao->setSchoolId(1);
  std::size_t count = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server.reply(kGetSchoolMapListFunctionId, c.answer);
    if (c.reload) dao->reloadData();
    dao->fetchData();
    EXPECT_TRUE(dao->loadingData());
    waitForReports(++count);
    EXPECT_EQ(lastReport(), c.report) << lastReport().userInfo.dump();
    EXPECT_EQ(dao->dataArr().size(), c.kept);
    EXPECT_FALSE(dao->loadingData());
  }
  EXPECT_EQ(lastBody(), (json{{"schoolId", 1}, {"location", "map_list$value$"}}));
}

TEST_F(MapRequestsTest, ASecondLoadDropsTheFirstReply) {
  auto first = reply(places(json::array({place(1)})));
  first.stall = true;
  server.reply(kGetSchoolMapListFunctionId, first);
  server.reply(kGetSchoolMapListFunctionId, reply(places({place(2), place(3)})));
  auto dao = make<MapDAO>();
  dao->setSchoolId(1);
  dao->reloadData();
  dao->fetchData();
  ASSERT_TRUE(waitForRequests(1));
  dao->reloadData();
  dao->fetchData();
  waitForReports(1);
  server.releaseStalled();
  settle();
  ASSERT_EQ(screen->reports.size(), 1u);
  ASSERT_EQ(dao->places().size(), 2u);
  EXPECT_EQ(dao->places()[0]->name(), "P2");
}

TEST_F(MapRequestsTest, TheTypesKeepOnFailuresAndEmptyOnEveryGoodReply) {
  struct Case {
    const char* what;
    FakeServer::Reply answer;
    DAOReportScreen::Report report;
    std::size_t kept;
  };
  const json twoTypes =
      json::array({{{"id", 1}, {"name", "教学楼"}}, {{"id", 2}, {"name", "食堂"}}});
  const Case cases[] = {
      {"types", reply(types(twoTypes)), {"finish", nullptr}, 2},
      {"a failed exchange keeps them", dao_replies::dropped(), {"fail", {{"NetError", true}}}, 2},
      {"a refusal keeps them", reply({{"code", "2"}}), {"fail", nullptr}, 2},
      {"a reply without \"mapTypeItems\" empties them",
       reply({{"code", "0"}}),
       {"fail", {{"NoData", true}, {"IsEmpty", true}}},
       0},
  };
  auto dao = make<MapTypeDAO>();
  std::size_t count = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server.reply(kGetMapTypeListFunctionId, c.answer);
    dao->getMapTypeList();
    waitForReports(++count);
    EXPECT_EQ(lastReport(), c.report);
    EXPECT_EQ(dao->dataArr().size(), c.kept);
  }
  EXPECT_EQ(lastBody(), (json{{"location", "map_typeList$value$"}}));
}

}  // namespace map_records_test
