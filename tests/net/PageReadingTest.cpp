// The shared reading of a list page's reply: when rows go, where the page
// number steps back, what each outcome reports and how hasMore() is read,
// for every choice a list can make; the declining load-more; and the paged
// base's cancel and reload of a call under way.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/TLBaseDAO.h"
#include "net/TLPagedDAO.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "support/FakeServer.h"
#include "support/RequestFixture.h"

namespace page_reading_test {

using json = nlohmann::json;
using Reading = TLBaseDAO::PageReading;

// Opens the protected steps; a taken row is a plain object.
class ReaderDAO : public TLBaseDAO {
 public:
  // A failed exchange is stood in for by a fixed NSError; otherwise the error is empty and the
  // reply alone decides the outcome. The taker adds one object per row whatever the row holds, so
  // a change in dataArr().size() equals the number of rows handed over.
  void read(const json& reply, bool transportFailed, const Reading& how) {
    const auto error = transportFailed ? std::optional<NSError>(NSError{"net", -1, "down"})
                                       : std::optional<NSError>();
    // The taker appends and never clears. Rows that vanish in a test were therefore emptied by
    // readPage(), not by the taker.
    readPage(reply, error, how, [this](const json& rows) {
      for (std::size_t i = 0; i < rows.size(); ++i)
        dataArr().push_back(std::make_shared<NSObject>());
    });
  }
  void startReload() { restartPaging(); }
  void promiseMore(bool more) { setHasMore(more); }
  void moreOrDecline() { fetchMoreOrDecline(); }
  // No request is sent and no reply follows, so a test sets the loading flag itself and feeds the
  // reply through read().
  void fetchData() override { ++fetches; }
  int fetches = 0;
};

// What the list heard: "finish", "fail" or "" for nothing, with the info.
struct Listener : NSObject, DAODelegate {
  // Each report overwrites the one before, so a test sees the last one. A report whose info is
  // null differs from silence only in the first member of the pair.
  void didFinishDAO(TLBaseDAO&, const json& info) override { heard = {"finish", info}; }
  void didFailDAO(TLBaseDAO&, const json& info) override { heard = {"fail", info}; }
  std::pair<std::string, json> heard{"", nullptr};
};

json rowsReply(int rows, std::optional<int> count) {
  json reply = {{"code", "0"}, {"items", json::array()}};
  for (int i = 0; i < rows; ++i) reply["items"].push_back({{"id", i}});
  // Without a count the key is left out altogether, which is a different reply from one whose
  // count is 0.
  if (count) reply["count"] = *count;
  return reply;
}

// The state a reply meets.
enum class Before { FirstLoad, Reload, FurtherPage };

// After a reply: rows held (three are held before), page (a further page
// is 2), hasMore, what the list heard.
struct After {
  // The three rows held before are included: two rows appended give 5, and a reload that empties
  // and takes none gives 0.
  std::size_t rows;
  std::int64_t page;
  bool more;
  std::string heard;
  json info;
};

struct Case {
  const char* name;
  Reading how;  // the list key is "items" unless set
  Before before;
  std::optional<json> reply;  // none: the exchange failed
  After after;
};

Case at(const char* name, Reading how, Before before, std::optional<json> reply, After after) {
  return {name, std::move(how), before, std::move(reply), std::move(after)};
}

// Three rows are held in every state, so emptying, keeping and appending give different sizes. A
// first load is the DAO as built, on page 1 with no further page promised.
std::shared_ptr<ReaderDAO> daoMeeting(Before before) {
  auto dao = std::make_shared<ReaderDAO>();
  for (int i = 0; i < 3; ++i) dao->dataArr().push_back(std::make_shared<NSObject>());
  if (before == Before::Reload) dao->startReload();
  if (before == Before::FurtherPage) {
    // The promise goes first so that there is a further page to ask for. fetchMoreData() then
    // moves the page from 1 to 2 and calls the counting fetchData(), leaving the DAO as if page 2
    // were awaited.
    dao->promiseMore(true);
    dao->fetchMoreData();
  }
  return dao;
}

TEST(PageReading, EachChoiceReadsItsOutcome) {
  using E = Reading::Emptying;
  using M = Reading::More;
  using R = Reading::LaterRefusal;
  const json refused = {{"code", "1"}};
  // IsEmpty is false because the three earlier rows are still held; it tells of the list as it
  // stands, not of the page just read.
  const json noData = {{"NoData", true}, {"IsEmpty", false}};
  const json netError = {{"NetError", true}};
  // The code accepts this reply while errorCode objects, so the same bytes finish with one row or
  // fail depending on the choices made in the Reading.
  const json errorCoded = {{"code", "0"}, {"errorCode", 7}, {"items", {1}}, {"count", 1}};
  const json nullErrorCode = {{"code", "0"}, {"errorCode", nullptr}, {"items", {1}}, {"count", 1}};
  // The JSON library turns a braced list of key and value pairs into an object, so "items" is
  // {"id":1} here and not an array. It must count as a page without rows.
  const json dictionary = {{"code", "0"}, {"items", {{"id", 1}}}, {"count", 1}};
  const auto down = std::nullopt;
  // With the default choice hasMore() compares the count with the page size of 10: two rows with
  // count 10 promise more, ten rows with count 12 do not. RowsFillPage looks at the rows alone, so
  // ten without a count are enough. HeldBelowCount compares all rows held: 3 + 2 = 5 is below 6
  // but not below 5.
  const std::vector<Case> cases = {
      // When rows go.
      at("a reload's refusal empties first", {}, Before::Reload, refused,
         {0, 1, false, "fail", nullptr}),
      at("a reload's failed exchange too", {}, Before::Reload, down,
         {0, 1, false, "fail", netError}),
      at("the taker decides", {.emptying = E::ByTaker}, Before::Reload, refused,
         {3, 1, false, "fail", nullptr}),
      at("page 1 accepted without rows", {.emptying = E::AcceptedFirstPage}, Before::FirstLoad,
         rowsReply(0, 0), {0, 1, false, "fail", json({{"NoData", true}, {"IsEmpty", true}})}),
      at("page 1 refused", {.emptying = E::AcceptedFirstPage}, Before::FirstLoad, refused,
         {3, 1, false, "fail", nullptr}),
      at("page 2 accepted", {.emptying = E::AcceptedFirstPage}, Before::FurtherPage,
         rowsReply(2, 2), {5, 2, false, "finish", nullptr}),
      // Failures step a further page back, never the first.
      at("a further page's failed exchange", {}, Before::FurtherPage, down,
         {3, 1, true, "fail", netError}),
      at("the first page's failed exchange", {}, Before::FirstLoad, down,
         {3, 1, false, "fail", netError}),
      at("a further page refused, silently", {}, Before::FurtherPage, refused,
         {3, 1, true, "", nullptr}),
      at("unexplained", {.laterRefusal = R::Unexplained}, Before::FurtherPage, refused,
         {3, 1, true, "fail", nullptr}),
      at("declined", {.laterRefusal = R::Declined}, Before::FurtherPage, refused,
         {3, 1, true, "fail", json({{"Declined", true}})}),
      at("a refused first page is reported", {.laterRefusal = R::Declined}, Before::FirstLoad,
         refused, {3, 1, false, "fail", nullptr}),
      at("an error code refuses first", {.errorCodeRefuses = true}, Before::FurtherPage, errorCoded,
         {3, 1, true, "fail", json({{"errorCode", true}})}),
      at("a null error code does not", {.errorCodeRefuses = true}, Before::FirstLoad, nullErrorCode,
         {4, 1, false, "finish", nullptr}),
      at("nor one not chosen", {}, Before::FirstLoad, errorCoded, {4, 1, false, "finish", nullptr}),
      at("a non-zero error code fails with the reply", {.errorCodeFailsWithReply = true},
         Before::FurtherPage, errorCoded, {3, 1, true, "fail", errorCoded}),
      at("once the code has accepted", {.errorCodeFailsWithReply = true}, Before::FirstLoad,
         json({{"code", "1"}, {"errorCode", 7}}), {3, 1, false, "fail", nullptr}),
      at("a zero error code passes", {.errorCodeFailsWithReply = true}, Before::FirstLoad,
         json({{"code", "0"}, {"errorCode", "0"}, {"items", {1}}, {"count", 1}}),
         {4, 1, false, "finish", nullptr}),
      at("a refused first page as a lost exchange",
         {.firstRefusal = Reading::FirstRefusal::NetError}, Before::FirstLoad, refused,
         {3, 1, false, "fail", netError}),
      at("a further page still as chosen",
         {.laterRefusal = R::Unexplained, .firstRefusal = Reading::FirstRefusal::NetError},
         Before::FurtherPage, refused, {3, 1, true, "fail", nullptr}),
      at("a page with rows finishes with the reply", {.finishWithReply = true}, Before::FirstLoad,
         rowsReply(2, 2), {5, 1, false, "finish", rowsReply(2, 2)}),
      // Rows and the count.
      at("a count of the page size", {}, Before::FirstLoad, rowsReply(2, 10),
         {5, 1, true, "finish", nullptr}),
      at("a full page, another count", {}, Before::FirstLoad, rowsReply(10, 12),
         {13, 1, false, "finish", nullptr}),
      at("a full page when rows decide", {.more = M::RowsFillPage}, Before::FirstLoad,
         rowsReply(10, std::nullopt), {13, 1, true, "finish", nullptr}),
      at("fewer held than the count", {.more = M::HeldBelowCount}, Before::FirstLoad,
         rowsReply(2, 6), {5, 1, true, "finish", nullptr}),
      at("as many held as the count", {.more = M::HeldBelowCount}, Before::FirstLoad,
         rowsReply(2, 5), {5, 1, false, "finish", nullptr}),
      // A page without rows: a further one steps back, the count still read.
      at("no rows, a count of the page size", {}, Before::FurtherPage, rowsReply(0, 10),
         {3, 1, true, "fail", noData}),
      at("no rows when rows decide", {.more = M::RowsFillPage}, Before::FurtherPage,
         rowsReply(0, 10), {3, 1, false, "fail", noData}),
      at("a dictionary for the list", {}, Before::FirstLoad, dictionary,
         {3, 1, false, "fail", noData}),
      at("rows under another key", {.listKey = "other"}, Before::FirstLoad, rowsReply(2, 2),
         {3, 1, false, "fail", noData}),
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto how = c.how;
    // Only an unset key is filled in, so the case that names "other" keeps it and finds no rows in
    // a reply that carries "items".
    if (how.listKey.empty()) how.listKey = "items";
    auto listener = std::make_shared<Listener>();
    auto dao = daoMeeting(c.before);
    // The listener is attached after the state has been prepared, so whatever it hears comes from
    // the reading itself.
    dao->setDelegate(listener);
    // The flag is raised by hand because the stub fetchData() does not raise it. Every outcome,
    // the silent one included, must lower it again.
    dao->setLoadingData(true);
    // A case without a reply passes an empty object together with the transport error.
    dao->read(c.reply.value_or(json::object()), !c.reply, how);
    EXPECT_FALSE(dao->loadingData());
    EXPECT_EQ(dao->dataArr().size(), c.after.rows);
    EXPECT_EQ(dao->currentPage(), c.after.page);
    // A further page that failed steps back from 2 to 1 with hasMore() still true, so the next
    // load-more can ask for page 2 again.
    EXPECT_EQ(dao->hasMore(), c.after.more);
    EXPECT_EQ(listener->heard.first, c.after.heard);
    EXPECT_EQ(listener->heard.second, c.after.info);
  }
}

TEST(PageReading, ListsKeptElsewhereUseTheirOwnEmptyingAndEmptiness) {
  std::vector<int> kept = {1, 2};
  // Both callbacks hold kept by reference, so it has to outlive every read() made with this
  // Reading.
  const Reading how{.listKey = "items",
                    .emptyRows = [&kept] { kept.clear(); },
                    .holdsNothing = [&kept] { return kept.empty(); }};
  auto listener = std::make_shared<Listener>();
  auto dao = daoMeeting(Before::Reload);
  dao->setDelegate(listener);
  dao->read(rowsReply(0, 0), false, how);
  EXPECT_TRUE(kept.empty());
  EXPECT_EQ(dao->dataArr().size(), 3u) << "dataArr() is not the list";
  // Emptying runs before emptiness is asked: the two kept rows go first, then holdsNothing()
  // answers true.
  EXPECT_EQ(listener->heard.second, json({{"NoData", true}, {"IsEmpty", true}}));

  // The reload is over: the next reply appends.
  kept = {1};
  // The first reply used up the reload although it brought no rows. emptyRows() is not called this
  // time, so the one kept row stays and IsEmpty turns false.
  dao->read(rowsReply(0, 0), false, how);
  EXPECT_EQ(kept.size(), 1u);
  EXPECT_EQ(listener->heard.second, json({{"NoData", true}, {"IsEmpty", false}}));
}

TEST(PageReading, ALoadMoreItCannotAskIsDeclinedAtOnce) {
  struct MoreCase {
    const char* name;
    bool loading, more;
    int fetches;
    std::int64_t page;
    std::string heard;
  };
  // A load under way or no further page each suffices to decline: nothing is fetched and the page
  // stays 1. When idle with more, the page moves to 2 and one fetch goes out, with nothing heard
  // since no reply comes.
  for (const auto& c : {MoreCase{"loading", true, true, 0, 1, "fail"},
                        MoreCase{"no further page", false, false, 0, 1, "fail"},
                        MoreCase{"idle with more", false, true, 1, 2, ""}}) {
    SCOPED_TRACE(c.name);
    auto listener = std::make_shared<Listener>();
    auto dao = std::make_shared<ReaderDAO>();
    dao->setDelegate(listener);
    dao->setLoadingData(c.loading);
    dao->promiseMore(c.more);
    dao->moreOrDecline();
    EXPECT_EQ(dao->fetches, c.fetches);
    EXPECT_EQ(dao->currentPage(), c.page);
    // Nothing is waited for between the call and this check, so the refusal has to be reported
    // before fetchMoreOrDecline() returns.
    EXPECT_EQ(listener->heard.first, c.heard);
    if (c.heard == "fail") {
      EXPECT_EQ(listener->heard.second, json({{"Declined", true}}));
    }
  }
}

// The DAO starts on page 2 with more promised and a load marked, so each of the three has
// something to reset. The fetch count of 1 comes from daoMeeting(); restarting sends nothing
// itself.
TEST(PageReading, ARestartGoesBackToPageOneAndEndsTheLoadKeepingTheRows) {
  auto dao = daoMeeting(Before::FurtherPage);
  dao->setLoadingData(true);
  dao->startReload();
  EXPECT_EQ(dao->currentPage(), 1);
  EXPECT_FALSE(dao->hasMore());
  EXPECT_FALSE(dao->loadingData());
  EXPECT_EQ(dao->dataArr().size(), 3u);
  EXPECT_EQ(dao->fetches, 1) << "only the further page was sent";
}

// A paged list sending "getPagedRows" and reading it as most lists do.
class PagedRowsDAO : public TLPagedDAO {
 public:
  void fetchData() override {
    // Raised before the request starts, so the later check that cancel() or reloadData() lowers it
    // has something to show.
    setLoadingData(true);
    auto setup = TLRequestSetup::model();
    setup->setFunctionId("getPagedRows");
    network_->startWithSetup(setup, replyHandler(&PagedRowsDAO::didReply), nullptr);
  }

 private:
  void didReply(const json& reply, const std::optional<NSError>& error) {
    // Apart from the key the choices are the defaults, so a count of 10 would promise a further
    // page.
    readPage(reply, error, {.listKey = "items"}, [this](const json& rows) {
      for (std::size_t i = 0; i < rows.size(); ++i)
        dataArr().push_back(std::make_shared<NSObject>());
    });
  }
};

// A released stall lets every later one go too: one ending a test.
class PagedBaseTest : public RequestTest {
 protected:
  void endTheCallUnderWay(bool reload) {
    // Ten rows with count 10 make a wrongly read reply visible: the list would grow from 1 to 11
    // and hasMore() would turn true.
    auto stalled = FakeServer::Reply::json(rowsReply(10, 10).dump());
    stalled.stall = true;
    server.reply("getPagedRows", stalled);
    auto listener = std::make_shared<Listener>();
    auto dao = std::make_shared<PagedRowsDAO>();
    dao->setDelegate(listener);
    dao->dataArr().push_back(std::make_shared<NSObject>());
    const auto sent = server.requestCount();
    dao->fetchData();
    // Waiting until the server has counted the request makes sure the call is really under way
    // when it is ended.
    ASSERT_TRUE(waitFor([&] { return server.requestCount() > sent; }));
    reload ? dao->reloadData() : dao->cancel();
    EXPECT_FALSE(dao->loadingData());
    // The stalled reply is let go and given time to arrive before silence is checked; otherwise
    // the checks below would pass merely for being early.
    server.releaseStalled();
    settle();
    EXPECT_EQ(listener->heard.first, "");
    EXPECT_EQ(dao->dataArr().size(), 1u) << "rows stay until a reply";
    EXPECT_FALSE(dao->hasMore());

    // The next reply is read; after a reload it replaces the rows.
    server.reply("getPagedRows", rowsReply(2, 2).dump());
    dao->fetchData();
    ASSERT_TRUE(waitFor([&] { return !listener->heard.first.empty(); }));
    EXPECT_EQ(listener->heard.first, "finish");
    // After a reload the two new rows replace the old one, giving 2; after a cancel they are
    // appended to it, giving 1 + 2 = 3.
    EXPECT_EQ(dao->dataArr().size(), reload ? 2u : 3u);
  }
};

TEST_F(PagedBaseTest, ACancelEndsTheCallUnderWayWhoseReplyNeverComes) {
  // A cancel leaves the paging as it was, so the row held before survives the next reply.
  endTheCallUnderWay(false);
}

TEST_F(PagedBaseTest, SoDoesAReloadWhoseNextReplyReplacesTheRows) {
  // Here the old row outlasts the ended call and goes only when the next reply is read.
  endTheCallUnderWay(true);
}

}  // namespace page_reading_test
