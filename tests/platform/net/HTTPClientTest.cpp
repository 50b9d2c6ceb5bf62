// The HTTP client against the fake application server: what goes on the
// wire, what comes back, the queue, time-outs, cancelling and the safety
// rules (schemes, certificates, reply size).
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/net/CookieJar.h"
#include "platform/net/HTTPClient.h"
#include "platform/net/HTTPRequest.h"
#include "support/FakeServer.h"
#include "support/HTTPRequestTestApi.h"
#include "support/HighDescriptors.h"
#include "support/Watchdog.h"

namespace platform {
namespace {

using Reply = FakeServer::Reply;

// Runs the main loop while waiting, which is what lets blocks and timers go off; merely sleeping
// here would wait for a report that cannot arrive. False means that kWatchdog ran out first.
bool waitFor(const std::function<bool()>& done) {
  return RunLoop::main().runUntil(done, kWatchdog);
}

// What a request reported, in order.
struct Report {
  // Some tests add "headers" and "data" here beside the two outcomes.
  std::vector<std::string> events;
  // Looks at the last event only. Headers or data heard so far do not end a request, and an empty
  // list means nothing was reported yet.
  bool ended() const {
    return !events.empty() && (events.back() == "completed" || events.back() == "failed");
  }
};

// Has to be called before the request starts. The blocks share ownership of the report, so one
// that goes off late still has somewhere to write. A request has one block of each kind: setting
// the completion block again afterwards replaces the one set here.
std::shared_ptr<Report> watch(HTTPRequest& request) {
  auto report = std::make_shared<Report>();
  request.setCompletionBlock([report](HTTPRequest&) { report->events.push_back("completed"); });
  request.setFailedBlock([report](HTTPRequest&) { report->events.push_back("failed"); });
  return report;
}

// The base of most tests here: a server, a jar and a client made on demand, so that a test can
// choose the settings first or do without a client. The client is declared last and therefore
// destroyed first, before the jar and the server.
class HTTPClientTest : public testing::Test {
 protected:
  // The client is null in tests that only build requests. It shuts down before the server stops,
  // so no exchange is left talking to it. Some tests have shut it down themselves, so a second
  // shutdown has to be harmless. The settings are shared by the whole process and are emptied for
  // the next test.
  void TearDown() override {
    if (client) client->shutdown();
    server.stop();
    Settings::setForTesting(nlohmann::json::object());
  }

  // The settings go in first, so they are in place when the client is made. A second call replaces
  // the client, and with it the kept-alive connections, but hands on the same jar. The reference
  // is good until the next call.
  HTTPClient& makeClient(const nlohmann::json& settings = nlohmann::json::object()) {
    Settings::setForTesting(settings);
    client = HTTPClient::create(jar);
    return *client;
  }

  // Starts the request and runs the loop until it reports.
  std::shared_ptr<Report> run(const std::shared_ptr<HTTPRequest>& request) {
    if (!client) makeClient();
    // This sets the completion and failure blocks, replacing any the caller had set; tests that
    // need their own start the request themselves. Other blocks are left alone.
    auto report = watch(*request);
    client->start(request);
    EXPECT_TRUE(waitFor([&] { return report->ended(); })) << request->url();
    return report;
  }

  // 0 stands for "no error", which lets a table of cases give success and failure in one column.
  long errorCode(const HTTPRequest& request) { return request.error() ? request.error()->code : 0; }

  // Every reply is its function id, held back until releaseStalled().
  void holdEveryReplyNamingItsFunction() {
    // A held request still counts in requestCount(), so a test can wait until the server has it
    // and then act while it is certainly in flight.
    server.setDispatcher([](const FakeServer::Request& r) {
      Reply reply = Reply::json(r.functionId);
      reply.stall = true;
      return reply;
    });
  }

  FakeServer server;
  std::shared_ptr<CookieJar> jar = std::make_shared<CookieJar>("");
  std::shared_ptr<HTTPClient> client;
};

// Checks the bytes of the form and then the form as the server decodes it, so that an escaping
// fault cannot hide behind a decoder that forgives it.
TEST_F(HTTPClientTest, FormPostSendsFieldsInTheCallersOrderPercentEscaped) {
  server.reply("getBannerList", R"({"code":"0"})");
  auto request = HTTPRequest::requestWithURL(server.baseURL() + "getBannerList?");
  // The sym field mixes characters that separate fields, such as & and =, with ones that may stand
  // unescaped. An empty value has to be sent too, as a name and its equals sign.
  const HTTPRequest::Fields fields = {
      {"body", R"({"schoolId":"1 2","name":"张三"})"},
      {"client", "apple"},
      {"screen", "750*1334"},
      {"sym", "a+b=c&d/e?f~g-h_i.j!*'()"},
      {"empty", ""},
  };
  for (const auto& [name, value] : fields) request->addPostValue(name, value);
  run(request);

  ASSERT_EQ(server.requestCount(), 1u);
  const auto got = server.requests()[0];
  EXPECT_EQ(got.method, "POST");
  EXPECT_EQ(got.functionId, "getBannerList");
  EXPECT_EQ(got.header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
  // A space becomes %20 and not a plus, and a real plus becomes %2B. Of the punctuation only ~ - _
  // . stay as they are; even ! * ' ( ) are escaped. Other text is escaped byte by byte in UTF-8,
  // so 张 takes three escapes, %E5%BC%A0.
  EXPECT_EQ(got.body,
            "body=%7B%22schoolId%22%3A%221%202%22%2C%22name%22%3A%22%E5%BC%A0%E4%B8%89%22%7D"
            "&client=apple&screen=750%2A1334"
            "&sym=a%2Bb%3Dc%26d%2Fe%3Ff~g-h_i.j%21%2A%27%28%29&empty=");
  EXPECT_EQ(got.form, fields);
  EXPECT_EQ(got.bodyJSON().value("name", ""), "张三");
  EXPECT_EQ(request->responseData(), R"({"code":"0"})");
}

TEST_F(HTTPClientTest, SetPostValueReplacesEarlierFieldsOfThatName) {
  server.reply("f", "{}");
  auto request = HTTPRequest::requestWithURL(server.baseURL() + "f");
  request->addPostValue("a", "1");
  request->addPostValue("b", "2");
  request->addPostValue("a", "3");
  // Both earlier a fields go and the new one is put at the end, not in the place of the first:
  // hence b=2 before a=4.
  request->setPostValue("a", "4");
  run(request);
  EXPECT_EQ(server.requests().at(0).body, "b=2&a=4");
}

// A whole form set at once is the form its fields set one by one make,
// names given twice and fields already there included.
TEST(HTTPRequestFormTest, SetPostValuesIsSetPostValueOfEachInTurn) {
  struct Case {
    HTTPRequest::Fields before, fields;
    std::string body;
  };
  // The third case, step by step: from b=0, c=9, setting a appends it, then setting b removes b=0
  // and appends b=2, which leaves c=9&a=1&b=2. In the second, a=3 removes the a=1 that came in the
  // same list.
  const std::vector<Case> cases = {
      {{}, {{"body", "{\"a\":1}"}, {"client", "x y"}}, "body=%7B%22a%22%3A1%7D&client=x%20y"},
      {{}, {{"a", "1"}, {"b", "2"}, {"a", "3"}}, "b=2&a=3"},
      {{{"b", "0"}, {"c", "9"}}, {{"a", "1"}, {"b", "2"}}, "c=9&a=1&b=2"},
      {{}, {}, ""},
  };
  for (const auto& c : cases) {
    auto bulk = HTTPRequest::requestWithURL("http://127.0.0.1/f");
    auto oneByOne = HTTPRequest::requestWithURL("http://127.0.0.1/f");
    for (const auto& [name, value] : c.before) {
      bulk->addPostValue(name, value);
      oneByOne->addPostValue(name, value);
    }
    // One request gets the whole list, its twin one field at a time. Comparing the two, and not
    // only the expected text, ties the shortcut to the meaning of setPostValue.
    bulk->setPostValues(c.fields);
    for (const auto& [name, value] : c.fields) oneByOne->setPostValue(name, value);
    EXPECT_EQ(bulk->encodedBody(), oneByOne->encodedBody()) << c.body;
    EXPECT_EQ(bulk->encodedBody().first, c.body);
    // The empty list matters here: its twin has had no setter called at all, so setting no fields
    // must leave the method as it was too.
    EXPECT_EQ(bulk->requestMethod(), oneByOne->requestMethod()) << c.body;
  }
}

// Bytes go out untouched, even ones a form would escape, with their own
// content type and in place of any fields.
TEST_F(HTTPClientTest, ARawBodyGoesOutAsItIsInPlaceOfTheFields) {
  server.reply("f", "{}");
  // The length is given because the text holds a zero byte after its first 11 characters; without
  // it the string would end there and the last four bytes would never be tested.
  const std::string bytes("{\"a\":\"b c\"}\0&=%", 15);
  auto request = HTTPRequest::requestWithURL(server.baseURL() + "f");
  request->addPostValue("dropped", "1");
  request->setPostBody(bytes, "application/json");
  run(request);

  const auto got = server.requests().at(0);
  EXPECT_EQ(got.method, "POST");
  EXPECT_EQ(got.header("Content-Type"), "application/json");
  EXPECT_EQ(got.body, bytes);
  EXPECT_TRUE(got.form.empty());
}

// A status such as 404 or 500 is an answer, not a failure: the request completes, has no error and
// keeps the body. Only an exchange that could not be carried through reports "failed".
TEST_F(HTTPClientTest, AnyStatusCompletesWithItsHeadersAndExactBytes) {
  struct Case {
    int status;
    std::string body;
    bool chunked;
  };
  // The cases include bytes that are not text (a zero and 0xff) and empty bodies, both with a
  // length and chunked.
  const std::vector<Case> cases = {
      {200, R"({"code":"0"})", false},         {404, "not here", false}, {500, "", false},
      {200, std::string("\0\xff{", 3), false}, {201, "{}", true},        {200, "", true},
  };
  for (const auto& c : cases) {
    Reply reply = Reply::withStatus(c.status, c.body);
    reply.chunked = c.chunked;
    reply.headers = {{"X-Reply", "yes"}};
    server.reply("f", reply);
    auto request = HTTPRequest::requestWithURL(server.baseURL() + "f");
    auto report = run(request);
    SCOPED_TRACE(testing::Message() << c.status << " '" << c.body << "' chunked " << c.chunked);
    EXPECT_EQ(report->events, std::vector<std::string>{"completed"});
    EXPECT_EQ(request->responseStatusCode(), c.status);
    EXPECT_EQ(request->responseData(), c.body);
    // Asked for in lower case though the server wrote X-Reply: header names are matched without
    // regard to case.
    EXPECT_EQ(HTTPRequestTestApi(*request).responseHeader("x-reply"), "yes");
    // A chunked reply does not announce its length, which is reported as -1. An empty reply that
    // does announce it gives 0, so the two can be told apart.
    EXPECT_EQ(request->expectedContentLength(),
              c.chunked ? -1 : static_cast<std::int64_t>(c.body.size()));
    EXPECT_FALSE(request->error());
  }
}

TEST_F(HTTPClientTest, RequestHeadersAreSentBrokenOnesRefusedAndUserInfoTravels) {
  server.reply("f", "{}");
  auto request = HTTPRequest::requestWithURL(server.baseURL() + "f");
  request->addRequestHeader("X-Client", "apple");
  // Sent as it stands, the line break would end this header and start a second one chosen by
  // whoever supplied the value. The whole header is refused, not cut at the break, so neither name
  // arrives.
  request->addRequestHeader("X-Evil", "1\r\nX-Injected: yes");
  request->addRequestHeader("Bad:Name", "1");
  // The std::string is spelt out because any_cast in the block asks for exactly that type; a bare
  // literal would be stored as a const char* and the cast would throw.
  request->setUserInfo(std::string("setup-42"));
  std::string seen;
  request->setCompletionBlock(
      [&seen](HTTPRequest& r) { seen = std::any_cast<std::string>(r.userInfo()); });
  makeClient().start(request);
  // run() would replace the completion block that reads the user info, so this test starts the
  // request and waits by itself.
  ASSERT_TRUE(waitFor([&] { return !seen.empty(); }));

  EXPECT_EQ(seen, "setup-42");
  const auto got = server.requests().at(0);
  EXPECT_EQ(got.method, "GET");
  EXPECT_EQ(got.header("X-Client"), "apple");
  EXPECT_FALSE(got.header("X-Evil"));
  EXPECT_FALSE(got.header("X-Injected"));
  EXPECT_FALSE(got.header("Bad"));
}

// Exchanges with equal header lines share one list of them: each exchange,
// in flight beside others or after them, still sends its own lines only.
TEST_F(HTTPClientTest, EachExchangeSendsItsOwnHeaderLinesTogetherOrInTurn) {
  // The replies are held so that the first three exchanges are sure to overlap; three are within
  // the four that may run at once.
  holdEveryReplyNamingItsFunction();
  makeClient();
  // The function's first letter names its lines.
  auto request = [&](const std::string& tag, bool form) {
    auto r = HTTPRequest::requestWithURL(server.baseURL() + tag);
    // a1 and a2 thus send the same X-Lines, b another. Forms also carry a Content-Type that plain
    // GETs must not, so a list of lines passed on by mistake shows in either header.
    r->addRequestHeader("X-Lines", tag.substr(0, 1));
    if (form) r->addPostValue("t", tag);
    return r;
  };
  // Together: the same lines twice, then others while both still run.
  const std::vector<std::pair<std::string, bool>> together = {
      {"a1", true}, {"a2", true}, {"b", false}};
  // In turn: the lines change from one exchange to the next and back.
  const std::vector<std::pair<std::string, bool>> inTurn = {
      {"c1", true}, {"d", false}, {"c2", true}, {"c3", true}};
  std::vector<std::shared_ptr<Report>> reports;
  for (const auto& [tag, form] : together) {
    auto r = request(tag, form);
    reports.push_back(watch(*r));
    client->start(r);
  }
  // Waiting for all of them at the server before letting go proves they were in flight together.
  ASSERT_TRUE(waitFor([&] { return server.requestCount() >= together.size(); }));
  server.releaseStalled();
  ASSERT_TRUE(waitFor([&] {
    return std::all_of(reports.begin(), reports.end(), [](auto& r) { return r->ended(); });
  }));
  // From here on replies come at once; with the holding dispatcher a run() could wait for a reply
  // nobody lets go.
  server.setDispatcher([](const FakeServer::Request& r) { return Reply::json(r.functionId); });
  for (const auto& [tag, form] : inTurn) run(request(tag, form));

  const auto seen = server.requests();
  ASSERT_EQ(seen.size(), together.size() + inTurn.size());
  for (const auto& got : seen) {
    EXPECT_EQ(got.header("X-Lines"), got.functionId.substr(0, 1));
    // b and d are the two plain GETs. They are judged by what the server received, whatever order
    // the requests arrived in.
    const bool form = got.functionId != "b" && got.functionId != "d";
    EXPECT_EQ(got.header("Content-Type").has_value(), form) << got.functionId;
    EXPECT_EQ(got.body, form ? "t=" + got.functionId : "") << got.functionId;
  }
}

// Five are started with every reply held, so no place can come free by itself and the counts below
// stay still while they are read.
TEST_F(HTTPClientTest, FourExchangesRunAtOnceAndTheFifthWaitsItsTurn) {
  holdEveryReplyNamingItsFunction();
  makeClient();
  std::vector<std::shared_ptr<Report>> reports;
  for (int i = 1; i <= 5; ++i) {
    auto request = HTTPRequest::requestWithURL(server.baseURL() + "f" + std::to_string(i));
    reports.push_back(watch(*request));
    client->start(request);
  }
  ASSERT_TRUE(waitFor([&] { return server.requestCount() >= 4; }));
  EXPECT_EQ(client->runningCountForTesting(), 4u);
  EXPECT_EQ(client->queuedCountForTesting(), 1u);
  // The fifth must be waiting in the client and not merely unanswered: the server may not have
  // seen it.
  for (const auto& r : server.requests()) EXPECT_NE(r.functionId, "f5");

  // This frees places for the fifth, which reaches the server only afterwards although its reply
  // is marked to stall too: releasing has to let later replies through as well, or the wait below
  // would run out.
  server.releaseStalled();
  ASSERT_TRUE(waitFor([&] {
    return std::all_of(reports.begin(), reports.end(), [](auto& r) { return r->ended(); });
  }));
  EXPECT_EQ(server.requests().at(4).functionId, "f5");
  // Counted by the server, so it also covers the moment when the fifth takes over a place.
  EXPECT_EQ(server.peakConcurrency(), 4u);
  EXPECT_EQ(client->runningCountForTesting() + client->queuedCountForTesting(), 0u);
}

TEST_F(HTTPClientTest, AnExchangeThatOutlastsItsTimeOutFailsAsTimedOut) {
  Reply stalled = Reply::json("{}");
  stalled.stall = true;
  server.reply("slow", stalled);
  auto request = HTTPRequest::requestWithURL(server.baseURL() + "slow");
  request->setTimeOutSeconds(15);
  auto report = watch(*request);
  makeClient().start(request);
  // The request has to be on the wire before the clock moves, because the time-out counts from
  // there.
  ASSERT_TRUE(waitFor([&] { return server.requestCount() == 1; }));

  // Jumps the loop's clock just past the 15 s set above; the test itself does not wait that long.
  RunLoop::main().advance(15.5);
  ASSERT_TRUE(waitFor([&] { return report->ended(); }));
  EXPECT_EQ(report->events, std::vector<std::string>{"failed"});
  EXPECT_EQ(request->error()->domain, HTTPError::kDomain);
  EXPECT_EQ(request->error()->code, HTTPError::kTimedOut);
}

// A time-out is the loop's timer for one exchange, from the moment it goes
// on the wire: one that waited in the queue has its whole time left when
// the others fail, and a cancelled one never fails later.
TEST_F(HTTPClientTest, EachTimeOutCountsFromWhenItsExchangeWentOnTheWire) {
  // On the loop's clock: four start at 0 s and are due at 10. At 6 s the first is cancelled and
  // the fifth takes its place, due at 16. At 10.5 s the second, third and fourth fail, and at 16.5
  // s the fifth. Counted from start(), the fifth would have failed with the others.
  holdEveryReplyNamingItsFunction();
  makeClient();
  std::vector<std::shared_ptr<HTTPRequest>> requests;
  std::vector<std::shared_ptr<Report>> reports;
  for (int i = 1; i <= 5; ++i) {
    requests.push_back(HTTPRequest::requestWithURL(server.baseURL() + "f" + std::to_string(i)));
    requests.back()->setTimeOutSeconds(10);
    reports.push_back(watch(*requests.back()));
    client->start(requests.back());
  }
  // The fifth is still queued. All four need to be on the wire at 0 s, or their time-outs would
  // fall later than the steps below expect.
  ASSERT_TRUE(waitFor([&] { return server.requestCount() == 4; }));
  auto& loop = RunLoop::main();
  loop.advance(6);
  requests[0]->cancel();  // the fifth takes its place now, 6 s on
  ASSERT_TRUE(waitFor([&] { return server.requestCount() == 5; }));

  loop.advance(4.5);
  ASSERT_TRUE(waitFor([&] { return reports[3]->ended(); }));
  const std::vector<std::string> failed{"failed"};
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(reports[i]->events, failed) << i;
    EXPECT_EQ(requests[i]->error()->code, HTTPError::kTimedOut) << i;
  }
  // The fifth has used 4.5 of its 10 s, so it has to be running still, neither failed nor caught
  // up in the others' end.
  EXPECT_FALSE(reports[4]->ended());
  EXPECT_TRUE(HTTPRequestTestApi(*requests[4]).isExecuting());

  loop.advance(6);
  ASSERT_TRUE(waitFor([&] { return reports[4]->ended(); }));
  EXPECT_EQ(reports[4]->events, failed);
  EXPECT_EQ(requests[4]->error()->code, HTTPError::kTimedOut);
  // The cancelled one has passed its original deadline by now and still reports nothing.
  EXPECT_TRUE(reports[0]->events.empty());
  EXPECT_FALSE(loop.nextFireTime()) << "no time-out outlives its exchange";
}

// libcurl names its sockets through its callback and the network thread
// polls them, so a connection numbered past select()'s 1024 is watched like
// any other and its reply arrives.
TEST_F(HTTPClientTest, AConnectionNumberedPastTheSelectLimitIsWatchedAndAnswered) {
  // Has to come before the client makes its connection, so that the new socket gets a number above
  // the limit, and lives to the end of the test.
  test_support::HighDescriptors high;
  if (!high.available()) GTEST_SKIP() << "the hard limit of open files is too low";
  Reply stalled = Reply::json(R"({"code":"0"})");
  stalled.stall = true;
  server.reply("slow", stalled);
  auto request = HTTPRequest::requestWithURL(server.baseURL() + "slow");
  auto report = watch(*request);
  makeClient().start(request);
  ASSERT_TRUE(waitFor([&] { return server.requestCount() == 1; }));

  const auto watched = client->watchedSocketsForTesting();
  // While the reply is held there is one connection, so the one number in the list belongs to this
  // exchange.
  ASSERT_EQ(watched.size(), 1u);
  EXPECT_GE(watched[0], test_support::HighDescriptors::kAboveSelectLimit);
  server.releaseStalled();
  ASSERT_TRUE(waitFor([&] { return report->ended(); }));
  EXPECT_EQ(report->events, std::vector<std::string>{"completed"});
  EXPECT_EQ(request->responseData(), R"({"code":"0"})");
}

// libcurl takes back the socket of an exchange once it is over, however it
// ended; the client forgets it then, or what it keeps for its poll grows
// with every exchange.
TEST_F(HTTPClientTest, NoSocketIsStillWatchedAfterACancelATimeOutOrAClosedConnection) {
  Reply stalled = Reply::json(R"({"code":"0"})");
  stalled.stall = true;
  Reply dropped;
  dropped.fault = FakeServer::Fault::DisconnectAfterRequest;
  // `end` is what the test does to finish the exchange; it is null where the server closes the
  // connection itself. `error` is the exact code if positive, 0 for no error, and -1 for some
  // error, whichever it may be.
  struct Case {
    const char* name;
    Reply reply;
    std::function<void(HTTPRequest&)> end;
    std::vector<std::string> reported;
    long error;
  };
  const std::vector<Case> cases{
      {"cancelled while the server holds the reply",
       stalled,
       [](HTTPRequest& r) { r.cancel(); },
       {},
       0},
      {"timed out while the server holds the reply",
       stalled,
       [](HTTPRequest&) { RunLoop::main().advance(5.5); },
       {"failed"},
       HTTPError::kTimedOut},
      {"closed by the server after the request", dropped, nullptr, {"failed"}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The position in the table makes a name for each case, so a reply can only be taken by the
    // case it was queued for. The loop variable has to stay a reference for this subtraction to
    // work.
    const std::string fid = "end" + std::to_string(&c - cases.data());
    server.reply(fid, c.reply);
    auto request = HTTPRequest::requestWithURL(server.baseURL() + fid);
    request->setTimeOutSeconds(5);
    auto report = watch(*request);
    makeClient().start(request);
    // Each case sends one request, so the case at position n waits for n + 1 in all. Only then is
    // the socket sure to be in use.
    ASSERT_TRUE(
        waitFor([&] { return server.requestCount() == std::size_t(&c - cases.data()) + 1; }));
    if (c.end) {
      EXPECT_EQ(client->watchedSocketsForTesting().size(), 1u) << "on the wire";
      c.end(*request);
    }
    // Two things have to settle: the exchange on the network side and its report in the main loop.
    // Checking after only one of them could read the list of events too early.
    ASSERT_TRUE(
        waitFor([&] { return client->runningCountForTesting() == 0 && RunLoop::main().isIdle(); }));
    EXPECT_EQ(report->events, c.reported);
    if (c.error > 0) {
      EXPECT_EQ(errorCode(*request), c.error);
    } else if (c.error < 0) {
      EXPECT_NE(errorCode(*request), 0);
    }
    // Comparing with an empty list, and not just asking for the size, prints the sockets left
    // behind when this fails.
    EXPECT_EQ(client->watchedSocketsForTesting(), std::vector<int>{});
  }
}

TEST_F(HTTPClientTest, ACancelledExchangeNeverReports) {
  Reply stalled = Reply::json(R"({"code":"0"})");
  stalled.stall = true;
  server.reply("stalled", stalled);
  server.reply("answered", R"({"code":"0"})");
  makeClient();

  // Cancelled while the server holds the reply.
  auto waiting = HTTPRequest::requestWithURL(server.baseURL() + "stalled");
  auto waitingReport = watch(*waiting);
  client->start(waiting);
  ASSERT_TRUE(waitFor([&] { return server.requestCount() == 1; }));
  waiting->cancel();
  server.releaseStalled();

  // Cancelled after the worker finished, while its report sits in the loop.
  auto answered = HTTPRequest::requestWithURL(server.baseURL() + "answered");
  auto answeredReport = watch(*answered);
  client->start(answered);
  // This waits for the network side without running the main loop; otherwise the report would be
  // delivered here and there would be nothing left to cancel. The next line makes sure of that.
  ASSERT_TRUE(client->waitUntilIdleForTesting(kWatchdog));
  ASSERT_FALSE(RunLoop::main().isIdle()) << "the report should be waiting in the loop";
  answered->cancel();

  // Runs the loop dry first, so a report that had slipped past cancel() would have been heard
  // before the events are checked.
  EXPECT_TRUE(waitFor([] { return RunLoop::main().isIdle(); }));
  EXPECT_TRUE(waitingReport->events.empty());
  EXPECT_TRUE(answeredReport->events.empty());
  EXPECT_TRUE(waiting->isCancelled());
  EXPECT_TRUE(answered->isCancelled());
  EXPECT_EQ(server.requestCount(), 2u);
}

// The network thread reads a reply while the main thread is busy elsewhere
// and hands it over once, whole; a time-out that falls once the reply is
// read but before it is delivered does not fail it.
TEST_F(HTTPClientTest, AReplyIsReadWithoutTheMainLoopAndHandedOverWhole) {
  // 2 << 20 is 2,097,152 characters, about 2 MiB, too long to arrive in a single read.
  const std::string body = R"({"code":"0","text":")" + std::string(2 << 20, 'x') + R"("})";
  Reply stalled = Reply::json(body);
  stalled.stall = true;
  server.reply("long", stalled);
  auto request = HTTPRequest::requestWithURL(server.baseURL() + "long");
  request->setTimeOutSeconds(10);
  auto report = watch(*request);
  std::thread::id reportedOn;
  // Takes the place of the completion block that watch() set, to note the thread as well; the
  // failure block from watch() stays.
  request->setCompletionBlock([report, &reportedOn](HTTPRequest&) {
    reportedOn = std::this_thread::get_id();
    report->events.push_back("completed");
  });
  makeClient().start(request);
  ASSERT_TRUE(waitFor([&] { return server.requestCount() == 1; }));
  ASSERT_TRUE(RunLoop::main().nextFireTime()) << "the time-out is set";

  // The main loop does not run from here until the reply is read.
  server.releaseStalled();
  // Real time, because the loop's clock is no use while the loop stands still.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(kWatchdog);
  // waitFor() would run the main loop, and the point is that the reply gets read without it.
  while (client->runningCountForTesting() > 0 && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::yield();
  }
  ASSERT_EQ(client->runningCountForTesting(), 0u) << "the reply was not read beside the loop";
  EXPECT_TRUE(report->events.empty()) << "reports run on the main loop only";

  // 11 s is past the limit of 10, so the time-out falls due while the whole reply waits for
  // delivery. The reply has to win: one "completed", no "failed".
  RunLoop::main().advance(11);
  ASSERT_TRUE(client->waitUntilIdleForTesting(kWatchdog));
  EXPECT_TRUE(waitFor([] { return RunLoop::main().isIdle(); }));
  EXPECT_EQ(report->events, std::vector<std::string>{"completed"});
  EXPECT_EQ(reportedOn, std::this_thread::get_id());
  EXPECT_EQ(request->responseData(), body);
  EXPECT_FALSE(RunLoop::main().nextFireTime()) << "no time-out outlives its exchange";
}

// Of six requests four are on the wire and two wait in the queue when cancelAll() comes, so both
// kinds are covered.
TEST_F(HTTPClientTest, CancelAllSilencesRunningAndQueuedExchanges) {
  server.setDispatcher([](const FakeServer::Request&) {
    Reply reply = Reply::json("{}");
    reply.stall = true;
    return reply;
  });
  makeClient();
  std::vector<std::shared_ptr<Report>> reports;
  for (int i = 0; i < 6; ++i) {
    auto request = HTTPRequest::requestWithURL(server.baseURL() + "f" + std::to_string(i));
    reports.push_back(watch(*request));
    client->start(request);
  }
  ASSERT_TRUE(waitFor([&] { return server.requestCount() == 4; }));
  client->cancelAll();
  // The client has to be done before the replies are released; otherwise one could still be read,
  // and the test would depend on which came first.
  ASSERT_TRUE(client->waitUntilIdleForTesting(kWatchdog));
  server.releaseStalled();

  EXPECT_TRUE(waitFor([] { return RunLoop::main().isIdle(); }));
  for (const auto& report : reports) EXPECT_TRUE(report->events.empty());
  EXPECT_EQ(server.requestCount(), 4u) << "the queued ones were never sent";
}

TEST_F(HTTPClientTest, CancellingFromItsOwnHeadersBlockStopsTheRest) {
  // The headers go out and the body is held back, so the cancel falls between the two and not
  // after a reply that was already whole.
  Reply heldBody = Reply::json(std::string(10'000, 'b'));
  heldBody.stallBody = true;
  server.reply("f", heldBody);
  auto request = HTTPRequest::requestWithURL(server.baseURL() + "f");
  auto report = watch(*request);
  // The request is cancelled from inside a call the client is making for it. The client has to
  // come back from that block and then deliver neither data nor an outcome.
  request->setHeadersReceivedBlock([report](HTTPRequest& r) {
    report->events.push_back("headers");
    r.cancel();
  });
  request->setDataReceivedBlock(
      [report](HTTPRequest&, std::string_view) { report->events.push_back("data"); });
  makeClient().start(request);
  ASSERT_TRUE(waitFor([&] { return !report->events.empty(); }));
  server.releaseStalled();  // the body is on its way only after the cancel
  ASSERT_TRUE(client->waitUntilIdleForTesting(kWatchdog));
  EXPECT_TRUE(waitFor([] { return RunLoop::main().isIdle(); }));
  EXPECT_EQ(report->events, std::vector<std::string>{"headers"});
  EXPECT_TRUE(request->isCancelled());
}

// The client keeps its finished exchanges' handles for the next ones: what
// one exchange asked of its handle (its method, its body, upload progress,
// a redirect not followed, a connection of its own) never reaches the next.
TEST_F(HTTPClientTest, AnExchangeTakesNothingFromTheOneBeforeIt) {
  Reply moved = Reply::withStatus(302, "moved");
  moved.headers.emplace_back("Location", server.baseURL() + "there");
  // Declared after `moved`, which it refers to, and so gone before it. It answers by function and
  // not from a queue, because the number of requests differs from case to case.
  const FakeServer::ScopedDispatcher answers(server, [&moved](const FakeServer::Request& r) {
    return r.functionId == "moved" ? moved : Reply::json(R"({"code":"0"})");
  });
  // The order of the table is part of the test, as all cases run through one client: a POST with a
  // body comes before a plain GET, a HEAD before a PUT with a body, and each must find nothing
  // left of its forerunner.
  struct Case {
    const char* name;
    std::function<void(HTTPRequest&)> build;
    std::string function;
    std::string method;  // as the server saw the last leg
    std::string body;
    bool uploadHeard;
  };
  const std::vector<Case> cases = {
      {"a form, heard uploading, not repeatable",
       [](HTTPRequest& r) {
         r.addPostValue("a", "1");
         r.setUploadProgressBlock([](HTTPRequest&, std::uint64_t, std::uint64_t) {});
       },
       "moved", "POST", "a=1", true},
      {"a plain GET, redirected", [](HTTPRequest&) {}, "moved", "GET", "", false},
      {"HEAD", [](HTTPRequest& r) { r.setRequestMethod("HEAD"); }, "f", "HEAD", "", false},
      {"a raw PUT",
       [](HTTPRequest& r) {
         r.setRequestMethod("PUT");
         r.setPostBody("{}", "application/json");
       },
       "f", "PUT", "{}", false},
      {"DELETE with no body", [](HTTPRequest& r) { r.setRequestMethod("DELETE"); }, "f", "DELETE",
       "", false},
      {"GET named", [](HTTPRequest& r) { r.setRequestMethod("GET"); }, "f", "GET", "", false},
      {"POST with no body", [](HTTPRequest& r) { r.setRequestMethod("POST"); }, "f", "POST", "",
       false},
  };
  for (const auto& c : cases) {
    auto request = HTTPRequest::requestWithURL(server.baseURL() + c.function);
    c.build(*request);
    bool heard = false;
    // Replaces the empty block from the table with one that can be checked. The other cases set
    // none, and `heard` would be true if an earlier case's progress were still switched on.
    if (c.uploadHeard) {
      request->setUploadProgressBlock(
          [&heard](HTTPRequest&, std::uint64_t, std::uint64_t) { heard = true; });
    }
    const std::size_t before = server.requestCount();
    EXPECT_EQ(run(request)->events, std::vector<std::string>{"completed"}) << c.name;
    const auto seen = server.requests();
    ASSERT_GT(seen.size(), before) << c.name;
    const auto& last = seen.back();
    EXPECT_EQ(last.method, c.method) << c.name;
    EXPECT_EQ(last.body, c.body) << c.name;
    EXPECT_EQ(heard, c.uploadHeard) << c.name;
    if (c.function == "moved") {
      // Followed only when the request may be sent twice.
      const bool followed = request->isRepeatable();
      // A followed redirect makes two requests and ends in the 200 of "there"; one not followed
      // makes a single request and hands the 302 itself to the caller as its reply.
      EXPECT_EQ(seen.size() - before, followed ? 2u : 1u) << c.name;
      EXPECT_EQ(request->responseStatusCode(), followed ? 200 : 302) << c.name;
    }
  }
}

// A server must not be able to send the client to a local file or to another protocol by way of a
// Location header. Such a redirect ends the request with an error; one to http goes through.
TEST_F(HTTPClientTest, RedirectsGoOnlyToHttpAndHttpsAndOnlySoFar) {
  struct Case {
    std::string location;
    long expectedError;  // 0: success
  };
  const std::vector<Case> cases = {
      {"file:///etc/passwd", HTTPError::kUnsupportedURL},
      {"ftp://127.0.0.1:21/pub/file", HTTPError::kUnsupportedURL},
      {"dict://127.0.0.1:2628/d:word", HTTPError::kUnsupportedURL},
      {server.baseURL() + "landing", 0},
  };
  makeClient();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location);
    Reply redirect = Reply::withStatus(302);
    redirect.headers = {{"Location", c.location}};
    server.reply("moved", redirect);
    server.reply("landing", R"({"landed":true})");
    auto request = HTTPRequest::requestWithURL(server.baseURL() + "moved");
    run(request);
    EXPECT_EQ(errorCode(*request), c.expectedError);
    if (!c.expectedError) {
      EXPECT_EQ(request->responseData(), R"({"landed":true})");
    }
  }

  // The same rule holds for the URL a caller gives, not only for a redirect's target.
  auto direct = HTTPRequest::requestWithURL("file:///etc/passwd");
  run(direct);
  EXPECT_EQ(errorCode(*direct), HTTPError::kUnsupportedURL);

  // A loop: the first request and kMaxRedirects more, then the client gives up.
  const auto before = server.requestCount();
  // The address is copied into the dispatcher, which stays with the server until TearDown, after
  // the locals of this test are gone.
  server.setDispatcher([location = server.baseURL() + "loop"](const FakeServer::Request&) {
    Reply again = Reply::withStatus(302);
    again.headers = {{"Location", location}};
    return again;
  });
  auto looping = HTTPRequest::requestWithURL(server.baseURL() + "loop");
  run(looping);
  EXPECT_EQ(errorCode(*looping), HTTPError::kHTTPTooManyRedirects);
  // The count leaves out the earlier requests. The first request is no redirect, hence the 1 on
  // top of the limit.
  EXPECT_EQ(server.requestCount() - before, 1u + HTTPClient::kMaxRedirects);
}

TEST_F(HTTPClientTest, AReplyOverTheSizeCapFailsTheExchange) {
  makeClient({{HTTPClient::kMaxReplyBytesSetting, 1000}});
  struct Case {
    std::size_t size;
    bool chunked;
    bool streamed;  // chunks go to a data block instead of the reply
    bool fails;
  };
  // The cap is inclusive: 1000 bytes pass and 1001 do not. A reply with a length can be judged
  // from its headers; a chunked one has to be counted as it arrives, whether its bytes are
  // collected or streamed to a block.
  const std::vector<Case> cases = {
      {1000, false, false, false}, {1001, false, false, true}, {1000, true, false, false},
      {1001, true, false, true},   {5000, true, true, true},   {1000, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.size << " chunked " << c.chunked << " streamed " << c.streamed);
    Reply reply = Reply::json(std::string(c.size, 'x'));
    reply.chunked = c.chunked;
    server.reply("big", reply);
    auto request = HTTPRequest::requestWithURL(server.baseURL() + "big");
    std::size_t streamedBytes = 0;
    if (c.streamed) {
      request->setDataReceivedBlock([&streamedBytes](HTTPRequest&, std::string_view chunk) {
        streamedBytes += chunk.size();
      });
    }
    auto report = run(request);
    EXPECT_EQ(errorCode(*request), c.fails ? HTTPError::kDataLengthExceedsMaximum : 0);
    EXPECT_EQ(report->events.back(), c.fails ? "failed" : "completed");
    // Even the 5000 byte reply may hand over no more than 1000 before it fails, so a streaming
    // caller is never given more than the cap.
    EXPECT_LE(request->responseData().size() + streamedBytes, 1000u);
  }
}

TEST_F(HTTPClientTest, ConnectionFaultsFailWithTheirOwnCodes) {
  // A server is started only to learn its port. Once it is gone nothing listens there, which gives
  // a port that refuses connections.
  int closedPort = 0;
  {
    FakeServer gone;
    closedPort = gone.port();
  }
  struct Case {
    const char* name;
    FakeServer::Fault fault;
    long expected;
  };
  const std::vector<Case> cases = {
      {"refused", FakeServer::Fault::None, HTTPError::kCannotConnectToHost},
      {"at start", FakeServer::Fault::DisconnectAtStart, HTTPError::kNetworkConnectionLost},
      {"after request", FakeServer::Fault::DisconnectAfterRequest,
       HTTPError::kNetworkConnectionLost},
      {"during body", FakeServer::Fault::DisconnectDuringBody, HTTPError::kNetworkConnectionLost},
      {"after headers", FakeServer::Fault::DisconnectAfterHeaders,
       HTTPError::kNetworkConnectionLost},
  };
  makeClient();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string url = server.baseURL() + "f";
    // Fault::None marks the case without a server; the others are answered by the real one with
    // the fault built into the reply.
    if (c.fault == FakeServer::Fault::None) {
      url = "http://127.0.0.1:" + std::to_string(closedPort) + "/ugw-web/f";
    } else {
      Reply reply = Reply::json(std::string(2000, 'x'));
      reply.fault = c.fault;
      server.reply("f", reply);
    }
    auto request = HTTPRequest::requestWithURL(url);
    // The form makes the request a POST, which is not repeatable by default, so the client does
    // not ask again and each drop shows its code after one attempt. A GET would be asked a second
    // time.
    request->addPostValue("body", "{}");
    auto report = run(request);
    EXPECT_EQ(report->events, std::vector<std::string>{"failed"});
    EXPECT_EQ(errorCode(*request), c.expected);
    EXPECT_FALSE(request->error()->localizedDescription.empty());
    // Where the connection drops during the body some bytes have arrived already, and they must
    // not be left where a caller could take them for a reply.
    EXPECT_TRUE(request->responseData().empty()) << "no half reply";
  }
}

// Whether a request may be sent twice fails closed: a GET or HEAD may, any
// other method only when its caller says so; the caller's word holds
// whatever the method becomes.
TEST_F(HTTPClientTest, OnlyGetAndHeadAreRepeatableUnlessTheCallerSays) {
  struct Case {
    const char* name;
    std::function<void(HTTPRequest&)> build;
    bool repeatable;
  };
  // Methods are compared letter by letter, so "get" is not GET and counts as not repeatable. The
  // last case sets the caller's word before the form turns the request into a POST; the word has
  // to outlast the change.
  const std::vector<Case> cases = {
      {"a plain GET", [](HTTPRequest&) {}, true},
      {"GET named", [](HTTPRequest& r) { r.setRequestMethod("GET"); }, true},
      {"HEAD", [](HTTPRequest& r) { r.setRequestMethod("HEAD"); }, true},
      {"a form", [](HTTPRequest& r) { r.addPostValue("body", "{}"); }, false},
      {"a raw body", [](HTTPRequest& r) { r.setPostBody("{}", "application/json"); }, false},
      {"POST with no body", [](HTTPRequest& r) { r.setRequestMethod("POST"); }, false},
      {"PUT", [](HTTPRequest& r) { r.setRequestMethod("PUT"); }, false},
      {"DELETE", [](HTTPRequest& r) { r.setRequestMethod("DELETE"); }, false},
      {"PATCH", [](HTTPRequest& r) { r.setRequestMethod("PATCH"); }, false},
      {"OPTIONS", [](HTTPRequest& r) { r.setRequestMethod("OPTIONS"); }, false},
      {"a method spelt in lower case", [](HTTPRequest& r) { r.setRequestMethod("get"); }, false},
      {"a form its caller calls repeatable",
       [](HTTPRequest& r) {
         r.addPostValue("body", "{}");
         r.setRepeatable(true);
       },
       true},
      {"a GET its caller calls not repeatable", [](HTTPRequest& r) { r.setRepeatable(false); },
       false},
      {"said before the body came",
       [](HTTPRequest& r) {
         r.setRepeatable(true);
         r.addPostValue("body", "{}");
       },
       true},
  };
  // Nothing is sent here: the answer has to follow from the request alone, before a client ever
  // sees it.
  for (const auto& c : cases) {
    auto request = HTTPRequest::requestWithURL(server.baseURL() + "f");
    c.build(*request);
    EXPECT_EQ(request->isRepeatable(), c.repeatable) << c.name;
  }
}

// What the blocks of a request heard: the headers, the body as it streamed
// and the download progress.
struct Heard {
  std::vector<std::string> headers;
  std::string body;
  std::vector<std::pair<std::uint64_t, std::int64_t>> progress;

  // The blocks keep a pointer to this object, so it has to outlive the exchange and stay where it
  // is. With `streams` false no data block is set, and the body is collected in the request
  // instead.
  void listen(HTTPRequest& request, bool streams) {
    request.setHeadersReceivedBlock([this](HTTPRequest& r) {
      // One entry for each time the block is called, so headers told twice would show as two
      // entries. The form is "200 120000", or -1 in place of the length when there is none.
      headers.push_back(std::to_string(r.responseStatusCode()) + " " +
                        std::to_string(r.expectedContentLength()));
    });
    if (streams) {
      request.setDataReceivedBlock([this](HTTPRequest&, std::string_view chunk) { body += chunk; });
    }
    request.setDownloadProgressBlock([this](HTTPRequest&, std::uint64_t got, std::int64_t of) {
      progress.emplace_back(got, of);
    });
  }
};

// One list for the process, because the log sink is shared too and may be called outside any test
// object's reach. Tests clear it before each case.
std::vector<std::string>& loggedLines() {
  static std::vector<std::string> lines;
  return lines;
}

class CutShortTest : public HTTPClientTest {
 protected:
  void SetUp() override {
    loggedLines().clear();
    // The sink copies the line: a string_view promises nothing about the text once the call is
    // over.
    setLogSinkForTesting([](std::string_view line) { loggedLines().emplace_back(line); });
  }
  void TearDown() override {
    // The sink goes first, so lines logged while the client shuts down do not land in the list.
    setLogSinkForTesting(nullptr);
    HTTPClientTest::TearDown();
  }

  static std::string picture() {
    std::string bytes(120'000, '\0');
    // i * 13 alone would repeat every 256 bytes; i / 251 shifts the pattern a little each time
    // round. A stretch that is dropped, doubled or out of place therefore shows when the bytes are
    // compared.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13 + i / 251);
    return bytes;
  }
  static Reply pictureReply(std::string bytes, FakeServer::Fault fault = FakeServer::Fault::None) {
    Reply reply = Reply::json(std::move(bytes));
    reply.contentType = "image/png";
    reply.fault = fault;
    return reply;
  }
  // The client ports of the requests from the `before`th on.
  std::vector<int> portsSince(std::size_t before) const {
    // The length of the list tells how many requests were made, and equal ports mean that they
    // shared a connection.
    std::vector<int> ports;
    const auto all = server.requests();
    for (std::size_t i = before; i < all.size(); ++i) ports.push_back(all[i].clientPort);
    return ports;
  }
};

// libcurl asks again only when no byte of the reply came. A read whose
// connection drops after its headers or part of its body is asked once
// more, on a fresh connection, and its blocks hear one reply: the headers
// once, every byte once and in order, progress that only grows, one
// completion, and no failure line.
TEST_F(CutShortTest, AReadCutShortAfterPartOfItsReplyIsAskedOnceMoreOnAFreshConnection) {
  struct Case {
    const char* name;
    FakeServer::Fault fault;
    bool streams;  // a data block takes the body, else it is collected
    bool post;     // a form its caller calls repeatable, else a plain GET
  };
  const std::string bytes = picture();
  const std::string length = std::to_string(bytes.size());
  for (const Case& c : {
           Case{"after headers, streamed", FakeServer::Fault::DisconnectAfterHeaders, true, false},
           Case{"during body, streamed", FakeServer::Fault::DisconnectDuringBody, true, false},
           Case{"after headers, collected", FakeServer::Fault::DisconnectAfterHeaders, false,
                false},
           Case{"during body, collected", FakeServer::Fault::DisconnectDuringBody, false, false},
           Case{"during body, a repeatable form", FakeServer::Fault::DisconnectDuringBody, false,
                true},
       }) {
    SCOPED_TRACE(c.name);
    // A new client for each case, so that no connection kept alive from the case before plays a
    // part.
    makeClient();
    loggedLines().clear();
    // Replies queued under one name are taken in turn: the first request meets the one with the
    // fault, the second the whole picture.
    server.reply("photo.png", pictureReply(bytes, c.fault));
    server.reply("photo.png", pictureReply(bytes));
    const std::size_t before = server.requestCount();
    auto request = HTTPRequest::requestWithURL(server.url("/pictures/photo.png"));
    if (c.post) {
      request->addPostValue("body", "{}");
      request->setRepeatable(true);
    }
    Heard heard;
    heard.listen(*request, c.streams);
    auto report = run(request);

    EXPECT_EQ(report->events, std::vector<std::string>{"completed"});
    const auto ports = portsSince(before);
    ASSERT_EQ(ports.size(), 2u) << "asked once more";
    EXPECT_NE(ports[0], ports[1]) << "on a fresh connection";
    if (c.post) {
      EXPECT_EQ(server.requests().back().field("body"), "{}") << "with its form again";
    }
    // Exactly one entry although the server sent its headers twice. The second set serves to check
    // that the reply is the same one.
    EXPECT_EQ(heard.headers, std::vector<std::string>{"200 " + length});
    EXPECT_EQ(request->responseStatusCode(), 200);
    EXPECT_EQ(c.streams ? heard.body : request->responseData(), bytes);
    if (c.streams) {
      EXPECT_TRUE(request->responseData().empty());
    }
    ASSERT_FALSE(heard.progress.empty());
    // is_sorted lets equal neighbours pass, so the adjacent_find below is needed as well: together
    // they mean that progress strictly grows, with no step back when the second reply starts from
    // its first byte.
    EXPECT_TRUE(std::is_sorted(heard.progress.begin(), heard.progress.end()));
    EXPECT_EQ(std::adjacent_find(heard.progress.begin(), heard.progress.end()),
              heard.progress.end())
        << "no report twice";
    EXPECT_EQ(heard.progress.back(), (std::pair<std::uint64_t, std::int64_t>{
                                         bytes.size(), static_cast<std::int64_t>(bytes.size())}));
    // A drop that was made good is not worth a failure line; the next test has the drops that are.
    EXPECT_EQ(loggedLines(), std::vector<std::string>{});
  }
}

// The second asking is the last, a request that is not repeatable is never
// asked again, and a second reply that is not the one whose start its
// blocks heard is no continuation of it: each ends in the failure the drop
// gave, reported and logged once, whatever befell the second asking.
TEST_F(CutShortTest, ASubmissionASecondDropOrAnotherSecondReplyIsTheDropsFailure) {
  const std::string bytes = picture();
  std::string other = bytes;
  // Byte 30,000 of 120,000. The connection drops after half, 60,000 bytes, so the changed byte
  // lies in what the block has already been given, and the second reply cannot pass for the same
  // one.
  other[other.size() / 4] ^= 0x5A;  // within what the first half told
  const Reply cut = pictureReply(bytes, FakeServer::Fault::DisconnectDuringBody);
  const Reply nothingBack = pictureReply(bytes, FakeServer::Fault::DisconnectAfterRequest);
  struct Case {
    const char* name;
    std::vector<Reply> replies;
    bool post;  // a form left to its default, else a GET
    bool streams;
    std::size_t asked;
  };
  // Where a second or third asking would be wrong, a good reply is left waiting for it in the
  // queue, so a client that asked once too often would complete and be found out. `asked` counts
  // the requests in all, the first included.
  const std::vector<Case> cases = {
      {"a submission", {cut, pictureReply(bytes)}, true, false, 1},
      {"cut short twice", {cut, cut, pictureReply(bytes)}, false, false, 2},
      {"another reply the second time", {cut, pictureReply(other)}, false, true, 2},
      {"another status the second time", {cut, Reply::withStatus(404, bytes)}, false, true, 2},
      {"nothing the second time", {cut, nothingBack}, false, true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    makeClient();
    loggedLines().clear();
    // A name of its own, so a reply left in the queue stays with its case.
    const std::string name = "photo" + std::to_string(&c - cases.data()) + ".png";
    for (const auto& reply : c.replies) server.reply(name, reply);
    const std::size_t before = server.requestCount();
    auto request = HTTPRequest::requestWithURL(server.url("/pictures/" + name));
    if (c.post) request->addPostValue("body", "{}");
    Heard heard;
    heard.listen(*request, c.streams);
    auto report = run(request);

    EXPECT_EQ(report->events, std::vector<std::string>{"failed"});
    // The code is that of the first drop even where the second asking brought a 404 or another
    // picture: what went wrong for the caller is the lost connection.
    EXPECT_EQ(errorCode(*request), HTTPError::kNetworkConnectionLost);
    EXPECT_EQ(portsSince(before).size(), c.asked);
    EXPECT_TRUE(request->responseData().empty()) << "no half reply";
    EXPECT_EQ(heard.headers.size(), 1u);
    // A streaming block keeps the first 60,000 bytes, which cannot be taken back, but nothing from
    // the second reply may be added. When the body is collected the block does not exist and this
    // stays empty.
    EXPECT_EQ(heard.body, c.streams ? bytes.substr(0, bytes.size() / 2) : "")
        << "nothing of the second reply";
    // One line for the whole request, not one for each attempt.
    ASSERT_EQ(loggedLines().size(), 1u) << testing::PrintToString(loggedLines());
    EXPECT_NE(loggedLines()[0].find("connection lost before the reply was complete"),
              std::string::npos)
        << loggedLines()[0];
  }
}

// A kept-alive connection that dies once the server has read the request
// looks, to the client, like one the server had closed while idle: libcurl
// sends the request again on a new connection. Only a repeatable request
// may go out twice; one that is not never rides the reused connection.
TEST_F(HTTPClientTest, OnlyARepeatableRequestIsSentAgainWhenItsKeptAliveConnectionDies) {
  struct Case {
    const char* functionId;
    bool post;
    // None: the request's own default.
    std::optional<bool> repeatable;
    bool resent;
  };
  for (const Case& c :
       {Case{"getYue", true, true, true}, Case{"submitItemOrder", true, false, false},
        Case{"payGoodsOrder", true, std::nullopt, false},
        Case{"getItems", false, std::nullopt, true}}) {
    SCOPED_TRACE(c.functionId);
    makeClient();  // so the warm exchange's is its one kept-alive connection
    // The warm-up exchange leaves a connection open and idle; whether the next request uses it is
    // what the cases differ in.
    server.reply("warm", R"({"code":"0"})");
    Reply dropped = Reply::json("{}");
    dropped.fault = FakeServer::Fault::DisconnectAfterRequest;
    server.reply(c.functionId, dropped);
    // For a request that must go out once only, this reply is bait: a second sending would find it
    // and complete. It stays in the queue under a name no other case uses.
    server.reply(c.functionId, R"({"code":"0","second":true})");

    auto warm = HTTPRequest::requestWithURL(server.baseURL() + "warm");
    warm->addPostValue("body", "{}");
    ASSERT_EQ(run(warm)->events, std::vector<std::string>{"completed"});
    const std::size_t before = server.requestCount();
    auto request = HTTPRequest::requestWithURL(server.baseURL() + c.functionId +
                                               (c.post ? "" : "?body=%7B%7D"));
    if (c.post) request->addPostValue("body", R"({"amount":"1250"})");
    if (c.repeatable) request->setRepeatable(*c.repeatable);
    auto report = run(request);

    const auto all = server.requests();
    // The request just before this one is the warm-up, so its client port identifies the
    // connection that was kept.
    const int keptAlive = all.at(before - 1).clientPort;
    std::vector<int> ports;
    for (std::size_t i = before; i < all.size(); ++i) ports.push_back(all[i].clientPort);
    // Traced for getYue: the first sending goes on the kept connection and is dropped after the
    // server has read it, the second goes on a new one and completes. submitItemOrder starts on a
    // connection of its own, so the drop cannot look like an idle one that had been closed, and it
    // fails after one sending.
    if (c.resent) {
      ASSERT_EQ(ports.size(), 2u);
      EXPECT_EQ(ports[0], keptAlive) << "the read rode the kept-alive connection";
      EXPECT_NE(ports[1], keptAlive);
      EXPECT_EQ(report->events, std::vector<std::string>{"completed"});
      EXPECT_EQ(request->responseData(), R"({"code":"0","second":true})");
    } else {
      ASSERT_EQ(ports.size(), 1u) << "sent once";
      EXPECT_NE(ports[0], keptAlive) << "on a connection of its own";
      EXPECT_EQ(report->events, std::vector<std::string>{"failed"});
      EXPECT_EQ(errorCode(*request), HTTPError::kNetworkConnectionLost);
      EXPECT_TRUE(request->responseData().empty());
    }
  }

  // A redirect's next leg may ride a kept-alive connection and, after a
  // 307, carries the body again: a request that is not repeatable is not
  // redirected, the redirect is its reply.
  server.reply("warm", R"({"code":"0"})");
  // 307 tells a client to repeat the same method with the same body, unlike 302, after which a
  // POST is commonly turned into a GET. Following it would submit the form a second time.
  Reply moved = Reply::withStatus(307, "moved");
  moved.headers.emplace_back("Location", server.baseURL() + "elsewhere");
  server.reply("checkItemOrder", moved);
  run(HTTPRequest::requestWithURL(server.baseURL() + "warm"));
  auto request = HTTPRequest::requestWithURL(server.baseURL() + "checkItemOrder");
  request->addPostValue("body", "{}");
  request->setRepeatable(false);
  // It completes, since the 307 is a reply like any other; the caller sees the status and the body
  // that came with it.
  EXPECT_EQ(run(request)->events, std::vector<std::string>{"completed"});
  EXPECT_EQ(request->responseStatusCode(), 307);
  EXPECT_EQ(request->responseData(), "moved");
  EXPECT_EQ(server.requests().back().functionId, "checkItemOrder") << "nothing followed";
}

TEST_F(HTTPClientTest, HttpsVerifiesTheCertificateChainTheHostNameAndThePin) {
  // A second server, since the fixture's own speaks plain http. Its certificate signs itself, so
  // it is trusted only where the settings name it.
  FakeServer secure(FakeServer::Scheme::HTTPS);
  const std::string wrongPin = "sha256//AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";
  struct Case {
    const char* name;
    nlohmann::json settings;
    std::string host;
    long expected;
  };
  // The checks add up. A trusted certificate is still refused under another host name, and a
  // certificate good in both respects is refused when the pinned key is not the server's. The last
  // has its own error code, so a wrong pin can be told from an untrusted certificate.
  const std::vector<Case> cases = {
      {"self-signed, not trusted", nlohmann::json::object(), "127.0.0.1",
       HTTPError::kServerCertificateUntrusted},
      {"trusted", {{"trustedCAFile", secure.certificateFile()}}, "127.0.0.1", 0},
      {"trusted, wrong host name",
       {{"trustedCAFile", secure.certificateFile()}},
       "localhost",
       HTTPError::kServerCertificateUntrusted},
      {"trusted and pinned",
       {{"trustedCAFile", secure.certificateFile()}, {"pinnedPublicKey", secure.publicKeyPin()}},
       "127.0.0.1",
       0},
      {"trusted, another key pinned",
       {{"trustedCAFile", secure.certificateFile()}, {"pinnedPublicKey", wrongPin}},
       "127.0.0.1",
       HTTPError::kSecureConnectionFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own settings and so its own client; the one before is shut down first.
    if (client) client->shutdown();
    makeClient(c.settings);
    secure.reply("f", R"({"code":"0"})");
    auto request = HTTPRequest::requestWithURL("https://" + c.host + ":" +
                                               std::to_string(secure.port()) + "/ugw-web/f");
    run(request);
    EXPECT_EQ(errorCode(*request), c.expected);
    if (!c.expected) {
      EXPECT_EQ(request->responseData(), R"({"code":"0"})");
    }
  }
}

TEST_F(HTTPClientTest, DownloadsReportHeadersThenChunksAndProgressThenCompletion) {
  std::string picture(300'000, '\0');
  // Bytes that change from one to the next, so lost or exchanged pieces show in the comparison.
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<char>(i * 7);
  Reply reply = Reply::json(picture);
  reply.contentType = "image/jpeg";
  server.reply("photo.jpg", reply);

  auto request = HTTPRequest::requestWithURL(server.url("/pictures/photo.jpg"));
  request->setTimeOutSeconds(15);
  std::vector<std::string> order;
  std::string received;
  std::vector<std::pair<std::uint64_t, std::int64_t>> progress;
  request->setHeadersReceivedBlock([&](HTTPRequest& r) {
    order.push_back("headers " + std::to_string(r.responseStatusCode()) + " " +
                    std::to_string(r.expectedContentLength()));
  });
  request->setDataReceivedBlock([&](HTTPRequest&, std::string_view chunk) {
    // Folds the many chunks into one "data", since how the reply is cut up depends on the network.
    // It also relies on the headers having come first: with `order` still empty there would be no
    // last element to look at.
    if (order.back() != "data") order.push_back("data");
    received.append(chunk);
  });
  request->setDownloadProgressBlock([&](HTTPRequest&, std::uint64_t got, std::int64_t expected) {
    progress.emplace_back(got, expected);
  });
  auto report = run(request);

  EXPECT_EQ(order, (std::vector<std::string>{"headers 200 300000", "data"}));
  EXPECT_EQ(report->events, std::vector<std::string>{"completed"});
  EXPECT_EQ(received, picture);
  // Bytes given to a data block are not kept in the request as well, which is what lets a caller
  // download something large without holding it twice.
  EXPECT_TRUE(request->responseData().empty());
  ASSERT_FALSE(progress.empty());
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(progress.back(), (std::pair<std::uint64_t, std::int64_t>{300'000, 300'000}));
}

TEST_F(HTTPClientTest, UploadProgressCountsTheBodyUpToItsSize) {
  server.reply("upload", R"({"code":"0"})");
  // The fake server takes a form of at most 8 KiB.
  const std::string body(8000, 'p');
  auto request = HTTPRequest::requestWithURL(server.baseURL() + "upload");
  request->addPostValue("b", body);
  std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
  request->setUploadProgressBlock([&](HTTPRequest&, std::uint64_t sent, std::uint64_t total) {
    progress.emplace_back(sent, total);
  });
  run(request);

  // 8000 letters that need no escaping and the two characters before them: 8002 bytes. Progress is
  // measured in encoded bytes, not in the length of the value.
  const std::size_t sent = body.size() + 2;  // "b=" before the unescaped letters
  EXPECT_EQ(server.requests().at(0).body.size(), sent);
  ASSERT_FALSE(progress.empty());
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  // The total has to be right from the first report on, not only at the end, or a progress bar
  // would jump.
  for (const auto& [sentSoFar, total] : progress) EXPECT_EQ(total, sent);
  EXPECT_EQ(progress.back().first, sent);
}

// The caller waits in startSynchronous() and reads the result from the request straight
// afterwards, without the main loop having run.
TEST_F(HTTPClientTest, TheBlockingModeAnswersOnTheCallingThreadWithoutBlocks) {
  server.reply("f", Reply::withStatus(202, "sync"));
  auto request = HTTPRequest::requestWithURL(server.baseURL() + "f");
  request->addPostValue("a", "1");
  // The blocks are set only to show that this mode leaves them alone.
  auto report = watch(*request);
  makeClient().startSynchronous(*request);

  EXPECT_TRUE(HTTPRequestTestApi(*request).isFinished());
  EXPECT_EQ(request->responseStatusCode(), 202);
  EXPECT_EQ(request->responseData(), "sync");
  EXPECT_EQ(server.requests().at(0).body, "a=1");
  // Gives a report that was queued by mistake the chance to go off before the check.
  RunLoop::main().runUntil([] { return RunLoop::main().isIdle(); }, kWatchdog);
  EXPECT_TRUE(report->events.empty());
}

TEST_F(HTTPClientTest, AfterShutdownNothingReportsAndNothingStarts) {
  Reply stalled = Reply::json("{}");
  stalled.stall = true;
  // The reply is copied into the dispatcher, which stays with the server after this test's locals
  // are gone.
  server.setDispatcher([stalled](const FakeServer::Request&) { return stalled; });
  makeClient();
  auto running = HTTPRequest::requestWithURL(server.baseURL() + "a");
  auto another = HTTPRequest::requestWithURL(server.baseURL() + "b");
  auto runningReport = watch(*running);
  auto anotherReport = watch(*another);
  client->start(running);
  ASSERT_TRUE(waitFor([&] { return server.requestCount() == 1; }));
  // Not waited for, unlike the first: the shutdown may meet it anywhere between being started and
  // being on the wire, and it has to be silent in each case.
  client->start(another);

  client->shutdown();
  server.releaseStalled();
  auto late = HTTPRequest::requestWithURL(server.baseURL() + "c");
  auto lateReport = watch(*late);
  // Starting on a client that was shut down is allowed and does nothing: no report, not even a
  // failure, and the request does not count as executing. A caller waiting for an outcome would
  // wait in vain.
  client->start(late);

  RunLoop::main().runUntil([] { return RunLoop::main().isIdle(); }, kWatchdog);
  EXPECT_TRUE(runningReport->events.empty());
  EXPECT_TRUE(anotherReport->events.empty());
  EXPECT_TRUE(lateReport->events.empty());
  EXPECT_FALSE(HTTPRequestTestApi(*late).isExecuting());
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST_F(HTTPClientTest, TheLoopIsNotQuiescentWhileAnExchangeIsInFlight) {
  server.reply("slow", R"({"code":"0"})");
  auto request = HTTPRequest::requestWithURL(server.baseURL() + "slow?");
  // Made before the first check, so that a client with nothing to do is shown not to hold the loop
  // up.
  makeClient();
  auto report = watch(*request);
  EXPECT_TRUE(RunLoop::main().isQuiescent());
  client->start(request);
  // Checked without running the loop in between: the exchange has to count from the moment start()
  // returns, or something waiting for quiet could go ahead in the gap before the request is on the
  // wire.
  EXPECT_FALSE(RunLoop::main().isQuiescent());
  ASSERT_TRUE(waitFor([&] { return report->ended(); }));
  // Waited for and not checked at once, because the report may come while the loop still has the
  // end of the exchange to deal with.
  EXPECT_TRUE(waitFor([&] { return RunLoop::main().isQuiescent(); }));
}

}  // namespace
}  // namespace platform
