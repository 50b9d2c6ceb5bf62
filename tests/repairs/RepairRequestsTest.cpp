// The repair requests against the fake server: the list's paging, the
// types, and what the single calls send.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "repairs/FaultPairDAO.h"
#include "repairs/FaultPairModel.h"
#include "repairs/FaultPairTypeDAO.h"
#include "repairs/PairTypeModel.h"
#include "repairs/RepairCalls.h"
#include "repairs/ReportModel.h"
#include "support/DAOTest.h"

namespace repair_requests_test {

using json = nlohmann::json;
using dao_replies::body;

// Drives the repair requests through a fake server and checks both the body each one sends and the
// report the screen gets back. A test queues a reply first, then makes the call, then waits for
// the report before looking at the list. This helper builds a list reply whose records and "count"
// are set separately, so the two can disagree; a null count leaves the key out.
json page(int records, json count) {
  json items = json::array();
  for (int i = 0; i < records; ++i) items.push_back({{"id", i + 1}});
  json reply = {{"code", "0"}, {"repairItems", items}};
  if (!count.is_null()) reply["count"] = count;
  return reply;
}

class RepairRequestsTest : public DAOTest {
 protected:
  // Sends the current page and waits for its report (or for the reply
  // when nothing is reported).
  void load(const FakeServer::Reply& reply, bool reported = true) {
    server.reply(kGetRepairListFunctionId, reply);
    // Both totals are taken before the fetch, because the waits below compare against running
    // totals and not against new arrivals.
    const auto before = screen->reports.size();
    const auto requests = server.requestCount();
    list->fetchData();
    if (reported) {
      waitForReports(before + 1);
    } else {
      // With no report to wait for, the request's arrival is the only signal. Settling afterwards
      // gives an unwanted report the time to show up before the totals are compared.
      ASSERT_TRUE(waitForRequests(requests + 1));
      settle();
      EXPECT_EQ(screen->reports.size(), before) << "nothing reported";
    }
  }
  // Works like load, but goes through fetchMoreData, which asks for the page after the current
  // one.
  void more(const FakeServer::Reply& reply, bool reported = true) {
    server.reply(kGetRepairListFunctionId, reply);
    const auto before = screen->reports.size();
    const auto requests = server.requestCount();
    list->fetchMoreData();
    if (reported) {
      waitForReports(before + 1);
    } else {
      ASSERT_TRUE(waitForRequests(requests + 1));
      settle();
      EXPECT_EQ(screen->reports.size(), before) << "nothing reported";
    }
  }

  std::shared_ptr<FaultPairDAO> list = make<FaultPairDAO>();
};

TEST_F(RepairRequestsTest, PagesFollowTheirCountAndARefusedLaterPageStepsBackSilently) {
  load(body(page(10, 10)));
  EXPECT_EQ(lastBody(),
            (json{{"pageNum", 1}, {"pageSize", 10}, {"location", "repair_list$value$"}}));
  EXPECT_EQ(lastReport().kind, "finish");
  EXPECT_TRUE(list->hasMore());

  // The refused request did ask for page 2, yet the current page returns to 1, so the next call
  // asks for page 2 again instead of skipping it.
  more(body({{"code", "1"}}), false);
  EXPECT_EQ(lastBody()["pageNum"], 2);
  EXPECT_EQ(list->currentPage(), 1);
  EXPECT_EQ(list->dataArr().size(), 10u);

  more(body(page(10, "10")));
  EXPECT_EQ(list->currentPage(), 2);
  // Unlike a refusal, an empty page 3 is reported. "IsEmpty" is false because the 20 records
  // already loaded stay, and the page steps back from 3 to 2.
  more(body(page(0, 0)));
  EXPECT_EQ(lastBody()["pageNum"], 3);
  EXPECT_EQ(lastReport(),
            (DAOReportScreen::Report{"fail", {{"NoData", true}, {"IsEmpty", false}}}));
  EXPECT_EQ(list->currentPage(), 2);
  EXPECT_FALSE(list->hasMore());
  EXPECT_EQ(list->dataArr().size(), 20u);

  struct Case {
    json count;
    bool hasMore;
  };
  // The count decides, not the number of records: three records with a count of "10" still promise
  // more, while a count of 7 or none at all does not.
  for (const auto& c : {Case{7, false}, Case{nullptr, false}, Case{"10", true}}) {
    list->reloadData();
    load(body(page(3, c.count)));
    EXPECT_EQ(list->hasMore(), c.hasMore) << c.count.dump();
    EXPECT_EQ(list->dataArr().size(), 3u) << "a reload's reply replaces the records";
  }
}

TEST_F(RepairRequestsTest, AReloadsReplyEmptiesTheListWhateverItsOutcome) {
  struct Case {
    const char* why;
    FakeServer::Reply reply;
    DAOReportScreen::Report report;
  };
  // A refusal reports no details at all, while a lost connection and an empty page each say what
  // happened. "IsEmpty" is true here because the reload leaves no records behind.
  const Case cases[] = {
      {"transport", dao_replies::dropped(), {"fail", {{"NetError", true}}}},
      {"refusal", body({{"code", "2"}}), {"fail", nullptr}},
      {"empty", body(page(0, 0)), {"fail", {{"NoData", true}, {"IsEmpty", true}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    list->reloadData();
    // Each round starts from ten records, so that the emptying can be seen.
    load(body(page(10, 10)));
    list->reloadData();
    EXPECT_EQ(list->dataArr().size(), 10u) << "kept until the reply";
    load(c.reply);
    EXPECT_EQ(lastReport(), c.report);
    EXPECT_TRUE(list->dataArr().empty());
  }
}

TEST_F(RepairRequestsTest, TypesEmptyFirstAndTheCallsSendTheirParameters) {
  auto types = make<FaultPairTypeDAO>();
  server.reply(kGetRepairTypeListFunctionId,
               body({{"code", "0"}, {"repairTypeItems", {{{"id", 5}, {"name", "水电"}}}}}));
  types->getFaultpairTypeList();
  // The number is the total of reports in this test, across all the request objects, so a call
  // inserted here shifts each later number.
  waitForReports(1);
  ASSERT_EQ(types->dataArr().size(), 1u);
  EXPECT_EQ(types->typeAt(0)->name(), "水电");
  // A refused second request also removes the type that the first one had loaded.
  server.reply(kGetRepairTypeListFunctionId, body({{"code", "1"}}));
  types->getFaultpairTypeList();
  waitForReports(2);
  EXPECT_EQ(lastReport(), (DAOReportScreen::Report{"fail", nullptr}));
  EXPECT_TRUE(types->dataArr().empty());

  auto star = make<PairStarDAO>();
  star->setPairId(42);
  // The star count is set as a number but travels as text, "4", while the id stays a number.
  star->setStarNum(4);
  server.reply(kRepairStarSubmitFunctionId, body({{"code", "0"}}));
  star->repairStarSubmit();
  waitForReports(3);
  EXPECT_EQ(lastBody(), (json{{"id", 42}, {"star", "4"}}));
  EXPECT_EQ(lastReport().kind, "finish");

  auto cancel = make<RepairCancelDAO>();
  cancel->setRepairId(42);
  server.reply(kRepairCancelFunctionId, body({{"code", "5"}}));
  cancel->repairCancel();
  waitForReports(4);
  EXPECT_EQ(lastBody(), (json{{"id", 42}, {"location", "repair_repairCancel$value$"}}));
  EXPECT_EQ(lastReport(), (DAOReportScreen::Report{"fail", nullptr}));

  auto report = make<ReportDAO>();
  auto model = ReportModel::model();
  model->setPairtypeId(std::make_shared<ReportModel::TypeIds>(ReportModel::TypeIds{"12"}));
  // The connection drops only after the request has reached the server, so its body can still be
  // checked. A record holding nothing but a type is sent as it is.
  server.reply(kRepairSubmitFunctionId, dao_replies::dropped());
  report->report(*model);
  waitForReports(5);
  EXPECT_EQ(lastBody()["typeId"], "12");
  EXPECT_EQ(lastReport(), (DAOReportScreen::Report{"fail", {{"NetError", true}}}));
}

}  // namespace repair_requests_test
