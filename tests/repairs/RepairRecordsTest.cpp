// The repair records read from replies, and what the form's record sends.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "repairs/FaultPairModel.h"
#include "repairs/PairTypeModel.h"
#include "repairs/ReportModel.h"
#include "repairs/StatusModel.h"
#include "ui/ImageItemModel.h"

namespace repair_records_test {

using json = nlohmann::json;
using Urls = std::optional<std::vector<std::string>>;

// Checks how repair records, status steps and repair types are built from reply dictionaries, and
// how the form's record turns into request parameters. The reading half feeds in awkward input:
// numbers sent as text, null, empty or wrongly typed values, and replies that are no dictionary.
// The sending half changes one record step by step and reads it back through reportParams.
TEST(RepairRecordsTest, ARecordReadsItsKeysAndSplitsItsPhotos) {
  const auto full = FaultPairModel::modelWithDic({{"id", "12"},
                                                  {"schoolId", 3},
                                                  {"name", "李明轩"},
                                                  {"content", "水管漏水"},
                                                  {"time1", "2026-12-01 10:00"},
                                                  {"star", "4"},
                                                  {"imgs", "a,b"},
                                                  {"statusItems", {{{"status", "已提交"}}}},
                                                  {"loss_name", nullptr}});
  EXPECT_EQ(full->pairId(), 12);
  EXPECT_EQ(FaultPairModel::modelWithDic({{"id", 12}})->pairId(), 12) << "numbers alike";
  EXPECT_EQ(full->schoolId(), 3);
  EXPECT_EQ(full->userName(), "李明轩");
  EXPECT_EQ(full->dateTime(), "2026-12-01 10:00");
  EXPECT_EQ(full->star(), "4");
  EXPECT_EQ(full->statusCount(), 1u);
  EXPECT_EQ(full->loss_name(), std::nullopt);

  struct Case {
    json imgs;
    Urls urls;
  };
  // Each comma separates two entries, so "a,b," gives three with an empty last one, and "," gives
  // two empty ones. Empty text does not become a list of one empty entry: like null and a number,
  // it leaves the list unset.
  const Case cases[] = {
      {"a,b", std::vector<std::string>{"a", "b"}},
      {"a,b,", std::vector<std::string>{"a", "b", ""}},
      {",", std::vector<std::string>{"", ""}},
      {"", std::nullopt},
      {nullptr, std::nullopt},
      {7, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.imgs.dump());
    EXPECT_EQ(FaultPairModel::modelWithDic({{"imgs", c.imgs}})->imgUrls(), c.urls);
  }
  // A missing or empty "imgs" leaves the list as it was.
  full->setDataWithDic({{"imgs", ""}});
  EXPECT_EQ(full->imgUrls(), (Urls{{"a", "b"}}));

  // A value that is no object is ignored as a whole: the id 5 and the phone stay, and a record
  // built from it alone has id 0.
  for (const json& notADictionary : {json("x"), json::array(), json(nullptr)}) {
    const auto kept = FaultPairModel::modelWithDic({{"id", 5}, {"phone", "138"}});
    kept->setDataWithDic(notADictionary);
    EXPECT_EQ(kept->pairId(), 5);
    EXPECT_EQ(kept->phone(), "138");
    EXPECT_EQ(FaultPairModel::modelWithDic(notADictionary)->pairId(), 0);
  }
}

TEST(RepairRecordsTest, AStepStartsWithItsFlagsClearAndATypeReadsItsId) {
  auto step = StatusModel::modelWithDic({{"time", "10:00"}, {"message", "正在处理中"}});
  step->setState(1);
  step->setLastState(true);
  // Both flags are raised beforehand, so that clearing them can be told from leaving them alone.
  // The dictionary's own flags are not taken over either: 1 and true go in, 0 and false come out.
  step->setDataWithDic({{"time", "11:00"}, {"message", "m"}, {"state", 1}, {"lastState", true}});
  EXPECT_EQ(step->state(), 0);
  EXPECT_FALSE(step->lastState());
  EXPECT_EQ(step->shownText(), "11:00  m");

  EXPECT_EQ(PairTypeModel::modelWithDic({{"id", "7"}, {"name", "水电"}})->typeId(), 7);
  EXPECT_EQ(PairTypeModel::modelWithDic({{"id", 7}})->name(), std::nullopt);
}

TEST(RepairRecordsTest, TheReportSendsItsTypesAndPhotosJoined) {
  auto report = ReportModel::model();
  report->setName("李明轩");
  report->setSchooled(3);
  report->setImageItems(std::vector<ReportModel::ImageInput>{ImageItemModel::itemWithUrl("u1"),
                                                             ImageItemModel::itemWithUrl("u2"),
                                                             json{{"imageUrl", "u3"}}});
  ASSERT_EQ(report->imageItems().size(), 3u);
  EXPECT_EQ(report->imageItems()[2]->imageUrl(), "u3");
  // The setter must cope with being handed the list it is about to replace.
  report->setImageItems(report->imageItems());
  EXPECT_EQ(report->imageItems().size(), 3u) << "its own list stays whole";

  struct Case {
    std::vector<std::string> ids;
    const char* typeId;
  };
  // A single id goes bare, but with two each is followed by a semicolon, the last included. The
  // photos below are joined by commas with none at the end.
  for (const auto& c : {Case{{"12"}, "12"}, Case{{"5", "7"}, "5;7;"}, Case{{}, ""}}) {
    report->setPairtypeId(std::make_shared<ReportModel::TypeIds>(c.ids));
    EXPECT_EQ(report->reportParams()["typeId"], c.typeId);
  }
  const auto params = report->reportParams();
  EXPECT_EQ(params["imgs"], "u1,u2,u3");
  EXPECT_EQ(params["schoolId"], 3);
  EXPECT_EQ(params["addr"], "");
  EXPECT_EQ(params["location"], "repair_submit$value$");
  // Fields that were never set are sent too, as "addr" shows, so adding or dropping a parameter
  // changes this count.
  EXPECT_EQ(params.size(), 10u);
  report->setImageItems(ReportModel::ImageItems{});
  EXPECT_EQ(report->reportParams()["imgs"], "");
}

}  // namespace repair_records_test
