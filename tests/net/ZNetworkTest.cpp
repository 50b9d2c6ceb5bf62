// The application server's envelope against the fake server: the URL, the
// "body" field and the client fields of a call, the login-expired reply
// code, the base URL check, and the reply cache once parameters are wrapped.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/TLNetKeys.h"
#include "net/TLRequestSetup.h"
#include "net/TLUtil.h"
#include "net/TLZNetwork.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Settings.h"
#include "platform/net/HTTPError.h"
#include "support/FakeServer.h"
#include "support/RequestFixture.h"

namespace {

using json = nlohmann::json;

// What one call reported back. The callback adds to `calls` instead of setting a flag, so a test
// can tell one report from two.
struct ZOutcome {
  int calls = 0;
  json reply;
  std::optional<NSError> error;
};

// Runs calls through TLZNetwork and counts the login notifications they cause. A test builds a
// setup with `call`, queues an answer on the inherited `server`, and hands the setup to `run`,
// which blocks until the callback has come.
class ZNetworkTest : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    // A bare object is enough here: it is what the block is registered under, and the block itself
    // does the counting.
    observer = std::make_shared<NSObject>();
    NSNotificationCenter::defaultCenter().addObserver(
        observer, kTLShowLoginViewNotification, [this](const NSNotification&) { ++loginPosts; });
  }

  // Null parameters mean `setParams` is not called at all, which is a different case from passing
  // an empty object. The test of a call without parameters depends on this default.
  static std::shared_ptr<TLRequestSetup> call(const std::string& functionId,
                                              const json& params = nullptr) {
    auto setup = TLRequestSetup::model();
    setup->setFunctionId(functionId);
    if (!params.is_null()) setup->setParams(params);
    return setup;
  }
  std::shared_ptr<ZOutcome> run(const std::shared_ptr<TLRequestSetup>& setup) {
    // The callback shares ownership of the outcome, so a report that comes after the wait has
    // given up still writes to live memory.
    auto outcome = std::make_shared<ZOutcome>();
    auto net = TLZNetwork::network();
    net->startWithSetup(
        setup,
        [outcome](const json& reply, const std::optional<NSError>& error) {
          ++outcome->calls;
          outcome->reply = reply;
          outcome->error = error;
        },
        nullptr);
    // A timeout is a non-fatal failure, and the caller then gets an outcome with `calls` at 0 and
    // no error set. The wait ends at the first report, so a test that wants to rule out later
    // traffic has to call `settle` afterwards.
    EXPECT_TRUE(waitFor([&] { return outcome->calls > 0; }));
    return outcome;
  }

  std::shared_ptr<NSObject> observer;
  // Counts across the whole test. A test that loops over cases must set it back to 0 before each
  // one.
  int loginPosts = 0;
};

TEST_F(ZNetworkTest, CallTravelsInTheEnvelope) {
  // The remembered name is what the call carries as "pin". It has to be stored before the call
  // starts.
  NSUserDefaults::standardUserDefaults().setString(kRememberedUserNameKey, "20231234");
  server.reply("getBannerList", R"({"code":"0","list":[]})");
  run(call("getBannerList", {{"schoolId", "12"}}));

  ASSERT_EQ(server.requestCount(), 1u);
  const auto request = server.requests()[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, "/ugw-web/getBannerList");
  // The target keeps its "?" even though no query follows, because the parameters travel in the
  // form. `path` is the same address without it.
  EXPECT_EQ(request.target, "/ugw-web/getBannerList?");
  // Fatal, because the next line reads the first form field.
  ASSERT_FALSE(request.form.empty());
  EXPECT_EQ(request.form[0].first, "body") << "the body comes first";
  EXPECT_EQ(request.bodyJSON(), json({{"schoolId", "12"}}));
  const json fields = TLUtil.clientInfoParams();
  // The body plus the client fields and nothing else, so a stray extra field fails here even if
  // every expected one is present.
  EXPECT_EQ(request.form.size(), 1 + fields.size());
  for (const auto& [name, value] : fields.items()) {
    EXPECT_EQ(request.field(name), value.get<std::string>()) << name;
  }
  EXPECT_EQ(request.field("pin"), "20231234");
  EXPECT_EQ(request.field("uuid")->size(), 24u);
}

TEST_F(ZNetworkTest, CallWithoutParametersCarriesOnlyTheClientFields) {
  server.reply("getNoticeCount", R"({"code":"0"})");
  run(call("getNoticeCount"));
  ASSERT_EQ(server.requestCount(), 1u);
  const auto request = server.requests()[0];
  // With no parameters the field is absent, not sent empty.
  EXPECT_FALSE(request.field("body"));
  EXPECT_FALSE(request.field("pin")) << "nobody is remembered";
  // Nine is the number of client fields without "body" and "pin". Adding a client field to every
  // call means changing this number.
  EXPECT_EQ(request.form.size(), 9u);
}

// Callers that hold the manager as a plain TLNetwork still get the envelope
// and the report: the start is virtual.
TEST_F(ZNetworkTest, StartThroughTheBaseClassStillWrapsSendsAndReports) {
  server.reply("getBannerList", R"({"code":"0","list":[]})");
  // The shared pointer has to stay in scope, since `base` is a plain reference and keeps nothing
  // alive.
  auto manager = TLZNetwork::network();
  TLNetwork& base = *manager;
  ZOutcome outcome;
  base.startWithSetup(
      call("getBannerList", {{"schoolId", "12"}}),
      [&outcome](const json& reply, const std::optional<NSError>& error) {
        ++outcome.calls;
        outcome.reply = reply;
        outcome.error = error;
      },
      nullptr);
  ASSERT_TRUE(waitFor([&] { return outcome.calls > 0; }));
  EXPECT_FALSE(outcome.error);
  EXPECT_EQ(outcome.reply["code"], "0");
  ASSERT_EQ(server.requestCount(), 1u);
  const auto request = server.requests()[0];
  EXPECT_EQ(request.target, "/ugw-web/getBannerList?");
  EXPECT_EQ(request.bodyJSON(), json({{"schoolId", "12"}}));
  EXPECT_EQ(request.field("client"), "apple");
}

TEST_F(ZNetworkTest, OwnServerURLIsKept) {
  // Registered under the last part of the overriding URL, not under the function id of the setup,
  // which stays "getBannerList".
  server.reply("elsewhere", R"({"code":"0"})");
  auto setup = call("getBannerList");
  setup->setServerURL(server.url("/other/elsewhere"));
  run(setup);
  ASSERT_EQ(server.requestCount(), 1u);
  EXPECT_EQ(server.requests()[0].path, "/other/elsewhere");
}

TEST_F(ZNetworkTest, CodeThreePostsTheLoginNotificationAndStillReportsTheReply) {
  struct Case {
    const char* reply;
    int posts;
  };
  // A string "3", a number 3 and a padded " 3" all count as login expired. "30" does not, so the
  // match is on the whole value and not on a prefix. A null, missing or boolean code posts
  // nothing, and neither does a code inside an array, since the reply itself must be the object
  // that holds it.
  const std::vector<Case> cases = {
      {R"({"code":"3","errorMsg":"expired"})", 1},
      {R"({"code":3})", 1},
      {R"({"code":" 3"})", 1},
      {R"({"code":"0"})", 0},
      {R"({"code":"30"})", 0},
      {R"({"code":null,"x":1})", 0},
      {R"({"x":1})", 0},
      {R"({"code":true})", 0},
      {R"([{"code":"3"}])", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    loginPosts = 0;
    server.reply("getOrders", c.reply);
    const auto outcome = run(call("getOrders", {{"pageNum", 1}}));
    // Read straight after `run`, so the post must have happened by the time the reply has been
    // reported.
    EXPECT_EQ(loginPosts, c.posts);
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_FALSE(outcome->error);
    // The reply arrives unchanged and without an error even for code 3: the notification comes on
    // top of the report and does not replace it.
    EXPECT_EQ(outcome->reply, json::parse(c.reply));
  }
}

TEST_F(ZNetworkTest, CacheStaysPerUserOnceParametersAreWrapped) {
  auto& defaults = NSUserDefaults::standardUserDefaults();
  defaults.setString(kRememberedUserNameKey, "alice");
  auto cacheable = [](const json& params) {
    auto setup = call("getDishes", params);
    setup->setShouldCache(true);
    return setup;
  };
  server.reply("getDishes", R"({"code":"0","list":[1]})");
  // This successful call fills the cache for alice and "north".
  ASSERT_FALSE(run(cacheable({{"canteen", "north"}}))->error);

  // From here on the server reads a request and then hangs up, so a call that still succeeds was
  // answered from the cache. The dropped reply has no "list" either, so the [1] checked below can
  // come from the first answer alone.
  FakeServer::Reply drop = FakeServer::Reply::json(R"({"code":"0"})");
  drop.fault = FakeServer::Fault::DisconnectAfterRequest;
  server.setDispatcher([drop](const FakeServer::Request&) { return drop; });
  const auto served = run(cacheable({{"canteen", "north"}}));
  EXPECT_FALSE(served->error);
  EXPECT_EQ(served->reply["list"], json({1}));
  EXPECT_TRUE(run(cacheable({{"canteen", "south"}}))->error) << "other parameters, other entry";
  // Same function and same parameters as the cached call; the user name is the one thing that
  // differs, so it must be part of what identifies an entry.
  defaults.setString(kRememberedUserNameKey, "bob");
  EXPECT_TRUE(run(cacheable({{"canteen", "north"}}))->error) << "another user's entry";
}

// The server drops the kept-alive connection once it has read the call. A
// read goes out again on a new connection and answers; a call that moves
// money or files a report went out once and fails, whatever the server did.
TEST_F(ZNetworkTest, OnlyReadsAreSentAgainWhenTheKeptAliveConnectionDies) {
  struct Case {
    const char* functionId;
    bool repeatable;
  };
  const Case cases[] = {{"getYue", true}, {"submitItemOrder", false}, {"cardLossReport", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.functionId);
    server.reply("getBannerList", R"({"code":"0"})");
    // Two answers are queued for the function: the first sending meets the dropped connection, a
    // second one would get the good reply.
    auto dropped = FakeServer::Reply::json("{}");
    dropped.fault = FakeServer::Fault::DisconnectAfterRequest;
    server.reply(c.functionId, dropped);
    server.reply(c.functionId, R"({"code":"0","yue":"5000"})");
    // This read has to succeed first, because it leaves behind the open connection that the tested
    // call may reuse.
    ASSERT_FALSE(run(call("getBannerList"))->error);
    // Taken after the read, so the difference below counts the sendings of the tested call alone:
    // 2 for "getYue", 1 for "submitItemOrder".
    const std::size_t before = server.requestCount();

    const auto outcome = run(call(c.functionId, {{"amount", "1250"}}));
    // Gives an unwanted repeat time to reach the server before the requests are counted.
    settle();
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_EQ(server.requestCount() - before, c.repeatable ? 2u : 1u);
    if (c.repeatable) {
      EXPECT_FALSE(outcome->error);
      EXPECT_EQ(outcome->reply.value("yue", ""), "5000");
    } else {
      ASSERT_TRUE(outcome->error);
      EXPECT_EQ(outcome->error->domain, platform::HTTPError::kDomain);
      EXPECT_EQ(outcome->error->code, platform::HTTPError::kNetworkConnectionLost);
    }
  }
}

// A submission added after the table was written is in no table: it goes
// out once, on a connection of its own (not the kept-alive one the read
// before it left open), and neither a dropped connection nor a redirect
// sends it a second time, since the server may have acted on it.
TEST_F(ZNetworkTest, ASubmissionInNoTableIsSentOnceOnAConnectionOfItsOwn) {
  auto dropped = FakeServer::Reply::json("{}");
  dropped.fault = FakeServer::Fault::DisconnectAfterRequest;
  // A 307 asks the client to repeat the same method and body at the new address, so following it
  // would submit a second time.
  auto redirect = FakeServer::Reply::withStatus(307, R"({"code":"0","moved":"1"})");
  // The target has an answer queued in each round, so a followed redirect would succeed quietly
  // and show up as an extra request.
  redirect.headers = {{"Location", server.baseURL() + "getYue?"}};
  struct Case {
    const char* functionId;
    FakeServer::Reply reply;
    bool fails;
  };
  const Case cases[] = {{"dormKeySubmit", dropped, true}, {"lockerRentSubmit", redirect, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.functionId);
    server.reply("getBannerList", R"({"code":"0"})");
    server.reply(c.functionId, c.reply);
    // What a second sending would get, so one would show.
    server.reply(c.functionId, R"({"code":"0","second":"1"})");
    server.reply("getYue", R"({"code":"0","yue":"5000"})");
    ASSERT_FALSE(run(call("getBannerList"))->error);
    const std::size_t before = server.requestCount();

    const auto outcome = run(call(c.functionId, {{"room", "A-302"}}));
    settle();
    EXPECT_EQ(outcome->calls, 1);
    const auto requests = server.requests();
    // Fatal, because the lines below take the last request to be the submission and the one before
    // it to be the read.
    ASSERT_EQ(requests.size() - before, 1u) << "sent once, never redirected";
    EXPECT_EQ(requests.back().functionId, c.functionId);
    // Index `before - 1` is the banner read, the last request before the submission. A different
    // client port means a different connection.
    EXPECT_NE(requests.back().clientPort, requests[before - 1].clientPort)
        << "not on the read's kept-alive connection";
    if (c.fails) {
      ASSERT_TRUE(outcome->error);
      EXPECT_EQ(outcome->error->code, platform::HTTPError::kNetworkConnectionLost);
    } else {
      EXPECT_FALSE(outcome->error);
      EXPECT_EQ(outcome->reply.value("moved", ""), "1") << "the redirect is its reply";
    }
  }
}

TEST_F(ZNetworkTest, BaseURLMustEndInASlash) {
  // The function id is joined directly to the base, as in `baseURL() + "getYue?"`, so without the
  // slash the two names would run together. An empty URL passes the check.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"https://campus.example/ugw-web/", true},
      {"", true},
      {"https://campus.example/ugw-web", false},
  };
  for (const auto& [url, good] : cases) {
    EXPECT_EQ(!TLZNetwork::validateServerBaseURL(url).has_value(), good) << url;
    // The same URL goes in through the settings, so the startup check has to agree with the direct
    // one in each case.
    useSettings({{platform::Settings::kServerBaseURL, url}});
    EXPECT_EQ(!TLZNetwork::startupConfigurationError().has_value(), good) << url;
  }
}

}  // namespace
