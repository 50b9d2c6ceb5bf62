// The request manager and its HTTP exchange against the fake application
// server: duplicates, ending calls, the reply road, the reply cache, cookies,
// the request as it goes on the wire, and every fault the server can make.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "StubLoading.h"
#include "net/TLAnimatingView.h"
#include "net/TLBaseNetwork.h"
#include "net/TLNetKeys.h"
#include "net/TLNetwork.h"
#include "net/TLRequestSetup.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/foundation/WorkQueue.h"
#include "platform/net/CookieJar.h"
#include "platform/net/HTTPClient.h"
#include "platform/net/HTTPError.h"
#include "platform/net/HTTPRequest.h"
#include "platform/net/ReplyCache.h"
#include "support/FakeServer.h"
#include "support/RequestFixture.h"

namespace {

using platform::RunLoop;
using Reply = FakeServer::Reply;

// The server holds this reply back until releaseStalled(), which leaves a test time to act while
// its call is still running. Only this reply waits: one queued after it without the flag still
// goes out, and the duplicate test relies on that.
Reply stalled(std::string body) {
  Reply reply = Reply::json(std::move(body));
  reply.stall = true;
  return reply;
}

// The body counts for DisconnectDuringBody, which breaks off partway through it. A fault that
// drops the connection before the reply leaves the default unread.
Reply faulty(FakeServer::Fault fault, std::string body = R"({"code":"0"})") {
  Reply reply = Reply::json(std::move(body));
  reply.fault = fault;
  return reply;
}

// The headers are a list of pairs, so one reply can carry Set-Cookie twice, once for each cookie.
// The assignment replaces whatever headers the reply had before.
Reply withCookies(std::string body, FakeServer::Pairs headers) {
  Reply reply = Reply::json(std::move(body));
  reply.headers = std::move(headers);
  return reply;
}

// What the finish block saw, filled in by start(). calls counts the reports, while the other
// fields keep just the latest one, so after a retry they describe the last attempt.
struct Outcome {
  int calls = 0;
  nlohmann::json reply;
  std::optional<NSError> error;
  // What the setup's record maker made for the reply reported.
  TLRequestSetup::ReplyRecord record;
};

class NetworkTest : public RequestTest {
 protected:
  // The function id is used twice: in the address, where the server finds the reply queued for it,
  // and in the setup, from which the manager makes the key that finds duplicates. Two calls with
  // the same id and the default params are therefore duplicates; different params keep them apart.
  std::shared_ptr<TLRequestSetup> call(const std::string& functionId,
                                       const nlohmann::json& params = {{"page", 1}}) {
    auto setup = TLRequestSetup::model();
    setup->setFunctionId(functionId);
    setup->setServerURL(server.baseURL() + functionId);
    setup->convertToJSONStrWithParams(params, "body");
    return setup;
  }

  // A call to a server of its own whose reply waits until released, with
  // its loading box on a view.
  std::shared_ptr<TLRequestSetup> stalledCall(FakeServer& local, const std::string& functionId,
                                              const std::shared_ptr<StubLoading>& box) {
    local.reply(functionId, stalled(R"({"code":"0"})"));
    auto setup = call(functionId);
    // call() has pointed the setup at the fixture's server, so the address is set again to reach
    // the local one that holds the stalled reply.
    setup->setServerURL(local.baseURL() + functionId);
    setup->setLoading(box);
    return setup;
  }

  std::shared_ptr<Outcome> start(TLNetwork& net, const std::shared_ptr<TLRequestSetup>& setup) {
    auto outcome = std::make_shared<Outcome>();
    // The setup holds this finish block, so the block refers back to the setup weakly; a shared
    // pointer would make a cycle that keeps both alive when a call never reports. The outcome is
    // shared, so a late report still writes to live memory.
    net.startWithSetup(
        setup,
        [outcome, made = std::weak_ptr<TLRequestSetup>(setup)](
            const nlohmann::json& reply, const std::optional<NSError>& error) {
          ++outcome->calls;
          outcome->reply = reply;
          outcome->error = error;
          if (auto described = made.lock()) outcome->record = described->takeReplyRecord();
        },
        nullptr);
    return outcome;
  }

  // One call to its report.
  std::shared_ptr<Outcome> run(const std::shared_ptr<TLRequestSetup>& setup) {
    // The manager lives only as long as this method, and a manager that goes away ends its calls,
    // so the wait has to come before the return. It stops at the first report; a test that expects
    // several attempts uses start() with a manager of its own.
    auto net = TLNetwork::network();
    auto outcome = start(*net, setup);
    EXPECT_TRUE(waitFor([&] { return outcome->calls > 0; }));
    return outcome;
  }
  // Returns the count reached rather than whether the wait succeeded, so comparing it for equality
  // also catches more requests than expected. The count covers the server's whole life, not just
  // the latest calls.
  std::size_t waitForRequests(std::size_t count) {
    waitFor([&] { return server.requestCount() >= count; });
    return server.requestCount();
  }
};

TEST_F(NetworkTest, DuplicateEndsTheRunningCallAndTakesItsLoadingBoxAway) {
  // Replies to one function go out in the order they were queued: the first call gets the stalled
  // n=1, the second n=2. Seeing 2 in the second outcome shows that it was sent as a request of its
  // own and not joined to the running one.
  server.reply("getNotices", stalled(R"({"code":"0","n":1})"));
  server.reply("getNotices", R"({"code":"0","n":2})");
  auto net = TLNetwork::network();
  auto host = UIView::make<UIView>();
  auto firstBox = UIView::make<StubLoading>();
  host->addSubview(firstBox);
  auto first = call("getNotices");
  first->setLoading(firstBox);
  auto firstOutcome = start(*net, first);
  ASSERT_EQ(waitForRequests(1), 1u);
  EXPECT_TRUE(firstBox->animating);

  auto secondOutcome = start(*net, call("getNotices"));
  ASSERT_TRUE(waitFor([&] { return secondOutcome->calls > 0; }));
  // The stalled n=1 is let go only after the second call has reported, which gives the late reply
  // its chance to reach the first block. The first outcome's 0 calls then means that the reply was
  // dropped, not that it never came.
  server.releaseStalled();
  settle();
  EXPECT_EQ(firstOutcome->calls, 0);
  EXPECT_EQ(secondOutcome->calls, 1);
  EXPECT_EQ(secondOutcome->reply["n"], 2);
  EXPECT_FALSE(firstBox->animating);
  EXPECT_EQ(firstBox->superview(), nullptr);
  EXPECT_EQ(net->requestList().size(), 1u);  // the finished call stays until replaced
}

TEST_F(NetworkTest, TwoPagesOfOneListBothReport) {
  server.reply("getNotices", R"({"code":"0","page":1})");
  server.reply("getNotices", R"({"code":"0","page":2})");
  auto net = TLNetwork::network();
  // The two calls share a function id and differ only in their params. Were the key made from the
  // id alone, the second start would end the first and page1 would never report. Which page gets
  // which reply is not checked, as either request may reach the server first.
  auto page1 = start(*net, call("getNotices", {{"page", 1}}));
  auto page2 = start(*net, call("getNotices", {{"page", 2}}));
  ASSERT_TRUE(waitFor([&] { return page1->calls && page2->calls; }));
  EXPECT_FALSE(page1->error);
  EXPECT_FALSE(page2->error);
}

TEST_F(NetworkTest, AnEndedCallNeverReportsEvenWhenItsReplyComesLater) {
  // The ways take the manager's pointer by reference so that the last one can reset the test's
  // own. The second goes below the manager to the transport; begin() is the right entry because
  // only one call was started.
  const std::vector<std::pair<std::string, std::function<void(std::shared_ptr<TLNetwork>&)>>> ways =
      {
          {"cancel", [](auto& net) { net->cancel(); }},
          {"destroy the transport",
           [](auto& net) { net->requestList().begin()->second->destroy(); }},
          {"manager goes away", [](auto& net) { net.reset(); }},
      };
  for (const auto& [name, end] : ways) {
    SCOPED_TRACE(name);
    FakeServer local;  // a server of its own: released stalls stay released
    auto net = TLNetwork::network();
    auto host = UIView::make<UIView>();
    auto box = UIView::make<StubLoading>();
    host->addSubview(box);
    auto setup = stalledCall(local, "getBills", box);
    auto outcome = start(*net, setup);
    ASSERT_TRUE(waitFor([&] { return local.requestCount() == 1; }));
    end(net);
    // Without this release the 0 calls below would prove little, since no reply would have been on
    // its way to the ended call.
    local.releaseStalled();
    settle();
    EXPECT_EQ(outcome->calls, 0);
    EXPECT_FALSE(box->animating);
    // The other two ways end the call through the manager, which also takes the box off its host.
    // For a transport destroyed directly, only the stopped animation is required.
    if (name != "destroy the transport") {
      EXPECT_EQ(box->superview(), nullptr);
    }
  }
}

// The wait-dialog call is let go of either way (its cancel runs and its
// loading box stops), but the exchange itself ends only when the call let
// itself be cancelled; otherwise its box stays and its reply still reports.
TEST_F(NetworkTest, CancellingTheWaitDialogCallEndsItOnlyWhenItMayBeCancelled) {
  for (const bool canCancel : {true, false}) {
    SCOPED_TRACE(canCancel ? "may be cancelled" : "may not be cancelled");
    FakeServer local;
    auto net = TLNetwork::network();
    auto host = UIView::make<UIView>();
    auto box = UIView::make<StubLoading>();
    host->addSubview(box);
    auto setup = stalledCall(local, "logout", box);
    setup->waitDailog(true, canCancel);
    int finished = 0;
    int cancelled = 0;
    net->startWithSetup(
        setup, [&](const nlohmann::json&, const std::optional<NSError>&) { ++finished; },
        [&] { ++cancelled; });
    ASSERT_TRUE(waitFor([&] { return local.requestCount() == 1; }));

    net->cancelLoadingDailog();
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(box->animating);
    EXPECT_EQ(box->superview() == nullptr, canCancel);  // an ended call's box leaves its host
    net->cancelLoadingDailog();  // the wait-dialog state is gone: nothing more runs
    EXPECT_EQ(cancelled, 1);
    local.releaseStalled();
    // Showing that nothing comes needs settle(); showing that something comes waits for the report
    // itself. For the call that may not be cancelled both blocks run in the end: cancel at once,
    // finish when the released reply arrives.
    if (canCancel) {
      settle();
      EXPECT_EQ(finished, 0);
    } else {
      EXPECT_TRUE(waitFor([&] { return finished == 1; }));
    }
  }
}

TEST_F(NetworkTest, WithoutServerURLOrKeyNothingIsSent) {
  auto net = TLNetwork::network();
  // This setup has a key but no address, while noKey below has an address but no function id to
  // make a key from. Neither start reports an error either: the finish block stays silent, so code
  // that waits for it learns nothing of the refusal.
  auto noURL = call("getBills");
  noURL->setServerURL("");
  auto box = UIView::make<StubLoading>();
  noURL->setLoading(box);
  auto outcome = start(*net, noURL);
  auto noKey = TLRequestSetup::model();
  noKey->setServerURL(server.baseURL() + "x");
  auto noKeyOutcome = start(*net, noKey);
  settle();
  EXPECT_EQ(server.requestCount(), 0u);
  EXPECT_EQ(outcome->calls + noKeyOutcome->calls, 0);
  // No request exists that could stop the box later, so the refused start must not leave it
  // running.
  EXPECT_FALSE(box->animating);
}

TEST_F(NetworkTest, StatusIsNotExaminedButABodyIsRequired) {
  // The two replies cross over: a 500 with a body reports no error and a 200 without one does, so
  // the outcome follows the body and not the status.
  server.reply("f500", Reply::withStatus(500, R"({"code":"0"})"));
  server.reply("fEmpty", Reply::withStatus(200));
  auto ok = run(call("f500"));
  EXPECT_FALSE(ok->error);
  EXPECT_EQ(ok->reply["code"], "0");
  auto empty = run(call("fEmpty"));
  ASSERT_TRUE(empty->error);
  EXPECT_EQ(empty->error->domain, "TLRequestErrorDomain");
  EXPECT_EQ(empty->error->code, 12);
  // The text is compared letter for letter, spelling included, so a change to it in the network
  // code has to be made here as well.
  EXPECT_EQ(empty->error->localizedDescription, "unknow error");
}

TEST_F(NetworkTest, CacheAnswersAFailedCallOfTheSameUserOnlyWithAGoodReply) {
  auto& defaults = NSUserDefaults::standardUserDefaults();
  defaults.setString(kRememberedUserNameKey, "alice");
  // Queued replies go before the dispatcher, which answers when nothing is queued. Each
  // server.reply() below therefore lets a single call through, and the next call of that function
  // meets the dropped connection again.
  const Reply drop = faulty(FakeServer::Fault::DisconnectAfterRequest);
  // Failures come from the dispatcher, so a client that retries on a fresh
  // connection meets the same fault.
  server.setDispatcher([drop](const FakeServer::Request&) { return drop; });
  // Every setup made here for one function has the same params, so they share one cache key for as
  // long as the remembered user stays the same.
  auto cacheable = [&](const std::string& fid) {
    auto setup = call(fid);
    setup->setShouldCache(true);
    return setup;
  };

  // Never stored: the transport error.
  auto miss = run(cacheable("getDishes"));
  ASSERT_TRUE(miss->error);
  EXPECT_EQ(miss->error->domain, platform::HTTPError::kDomain);

  // Stored, then served after a restart of the cache and past its age.
  server.reply("getDishes", R"({"code":"0","list":[1,2]})");
  EXPECT_FALSE(run(cacheable("getDishes"))->error);
  platform::endSharedObjectForTesting<platform::ReplyCache>();
  RunLoop::main().advance(TLNetwork::kReplyCacheMaxAge + 1);
  // Nothing is queued for this call, so the connection drops and the good answer can only come
  // from the cache. The shared cache object was ended just before, so the entry must have been
  // kept outside it.
  auto served = run(cacheable("getDishes"));
  // gtest evaluates the streamed message only when the check fails, so the error is not read while
  // it is empty.
  EXPECT_FALSE(served->error) << served->error->domain << served->error->code;
  EXPECT_EQ(served->reply["list"], nlohmann::json({1, 2}));

  // Another user is not served alice's reply.
  defaults.setString(kRememberedUserNameKey, "bob");
  EXPECT_TRUE(run(cacheable("getDishes"))->error);

  // A failure reply never replaces a good one, and is never served.
  server.reply("getBuses", R"({"code":"1","msg":"busy"})");
  // The caller gets the "1" as the server sent it. The second call then meets the drop; a stored
  // busy reply would have answered it and hidden the error.
  EXPECT_EQ(run(cacheable("getBuses"))->reply["code"], "1");
  EXPECT_TRUE(run(cacheable("getBuses"))->error);
}

TEST_F(NetworkTest, ReplyFromAnotherUserIsFiledUnderTheUserWhoAsked) {
  auto& defaults = NSUserDefaults::standardUserDefaults();
  defaults.setString(kRememberedUserNameKey, "alice");
  server.reply("getCoupons", stalled(R"({"code":"0"})"));
  auto net = TLNetwork::network();
  auto setup = call("getCoupons");
  setup->setShouldCache(true);
  // The setup is given no cache user name, so the user has to be noted while the call starts. By
  // the time the reply comes the remembered name is gone, and a key made then would not be
  // alice's.
  auto outcome = start(*net, setup);
  ASSERT_EQ(waitForRequests(1), 1u);
  defaults.removeObjectForKey(kRememberedUserNameKey);  // logout while the call runs
  server.releaseStalled();
  ASSERT_TRUE(waitFor([&] { return outcome->calls > 0; }));

  // This setup is never started; it only yields cache keys. It has the same function and params as
  // the call above, so the user name is the one part that differs between the two lookups.
  auto later = call("getCoupons");
  later->setShouldCache(true);
  later->setCacheUserName("alice");
  EXPECT_TRUE(platform::ReplyCache::shared()->get(TLNetwork::cacheKeyForSetup(*later)));
  later->setCacheUserName("");
  EXPECT_FALSE(platform::ReplyCache::shared()->get(TLNetwork::cacheKeyForSetup(*later)));
}

TEST_F(NetworkTest, CookiesGoBackUntilTheSessionIsCleared) {
  // sid has no Max-Age and lasts for the session, while keep has 86400 seconds, one day, and so
  // may outlive a restart.
  server.reply("login",
               withCookies(R"({"code":"0"})", {{"Set-Cookie", "sid=s1; Path=/"},
                                               {"Set-Cookie", "keep=k1; Max-Age=86400; Path=/"}}));
  run(call("login"));
  // A restart: the persistent cookie comes back from disk, no longer in this launch's list.
  platform::endSharedObjectForTesting<platform::HTTPClient>();
  platform::endSharedObjectForTesting<platform::CookieJar>();
  server.reply("getBills", R"({"code":"0"})");
  run(call("getBills"));
  EXPECT_EQ(server.requests().back().cookie("keep"), "k1");

  // keep came back from disk and is not in this launch's list, so deleting the listed cookies
  // alone would leave it. The request that follows must carry no cookie at all.
  TLNetwork::clearSession();
  server.reply("getBills", R"({"code":"0"})");
  run(call("getBills"));
  EXPECT_TRUE(server.requests().back().cookies.empty());
}

TEST_F(NetworkTest, ClearingTheCookiesOfAnAddressKeepsThoseOfOtherPaths) {
  server.reply("login", withCookies(R"({"code":"0"})", {{"Set-Cookie", "sid=s1; Path=/"},
                                                        {"Set-Cookie", "pay=p1; Path=/pay"}}));
  run(call("login"));
  ASSERT_EQ(TLNetwork::sessionCookies().size(), 2u);

  // getBills lies below /ugw-web, so sid with the path / applies to it and pay with the path /pay
  // does not. Only what would be sent to the address goes, and the list shrinks from 2 to 1.
  TLNetwork::clearCookiesWithURL(server.baseURL() + "getBills");
  const auto left = TLNetwork::sessionCookies();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left.front().name, "pay");
  server.reply("getBills", R"({"code":"0"})");
  run(call("getBills"));
  // pay is still in the store; its path alone keeps it off this request.
  EXPECT_TRUE(server.requests().back().cookies.empty());
}

// A description that asks for XML gets nothing (and no error), one that
// asks for neither kind gets the bytes; a blocking exchange has reported
// before the start returns.
TEST_F(NetworkTest, TheParseTypeAndTheBlockingExchangeHandOnWhatTheyAsk) {
  // The page is not JSON, so reading it as such would end in an error. That neither of the two
  // calls below reports one shows that their parse type was followed.
  const std::string page = "<b>x</b>";
  server.reply("getPage", Reply::json(page));
  auto xml = call("getPage");
  xml->setParseType(1);
  const auto none = run(xml);
  EXPECT_TRUE(none->reply.is_null());
  EXPECT_FALSE(none->error);

  server.reply("getPage", Reply::json(page));
  auto raw = call("getPage");
  raw->setParseType(2);
  const auto bytes = run(raw);
  // The bytes arrive as a JSON value of the binary kind, not as a string, so a caller must use
  // get_binary(); asking this value for a std::string would throw.
  ASSERT_TRUE(bytes->reply.is_binary());
  EXPECT_EQ(std::string(bytes->reply.get_binary().begin(), bytes->reply.get_binary().end()), page);
  EXPECT_FALSE(bytes->error);

  server.reply("getBills", R"({"code":"0"})");
  auto blocking = call("getBills");
  blocking->setSynchronous(true);
  auto net = TLNetwork::network();
  // No wait follows this start: calls must already be 1 when it returns. run() would not do here,
  // because its wait would hide a report that came late.
  const auto outcome = start(*net, blocking);
  EXPECT_EQ(outcome->calls, 1);
  EXPECT_EQ(outcome->reply, nlohmann::json({{"code", "0"}}));
  EXPECT_FALSE(outcome->error);
}

// The store's cookies of an address are read as they would be sent; a list
// handed to setSessionCookies() is what the next call deletes.
TEST_F(NetworkTest, AGivenSessionListIsDeletedByTheNextOne) {
  server.reply("login", withCookies(R"({"code":"0"})", {{"Set-Cookie", "sid=s1; Path=/"},
                                                        {"Set-Cookie", "pay=p1; Path=/pay"}}));
  run(call("login"));
  const auto forBills = TLNetwork::cookiesWithURL(server.baseURL() + "getBills");
  ASSERT_EQ(forBills.size(), 1u);
  EXPECT_EQ(forBills.front().name, "sid");

  // Each call deletes the cookies of the list given before it and then keeps its own. The first
  // call has no earlier list, so 2 cookies stay; the second deletes sid, given by the first, and
  // leaves 1; the third follows an empty list and leaves pay alone. sessionCookies() reads 2 after
  // a list of one was given, so it does not simply hand that list back.
  TLNetwork::setSessionCookies(forBills);
  EXPECT_EQ(TLNetwork::sessionCookies().size(), 2u) << "the first list deletes nothing";
  TLNetwork::setSessionCookies({});
  EXPECT_TRUE(TLNetwork::cookiesWithURL(server.baseURL() + "getBills").empty());
  ASSERT_EQ(TLNetwork::sessionCookies().size(), 1u);
  EXPECT_EQ(TLNetwork::sessionCookies().front().name, "pay");
  TLNetwork::setSessionCookies({});
  EXPECT_EQ(TLNetwork::sessionCookies().size(), 1u) << "an empty list deletes nothing";
}

TEST_F(NetworkTest, RequestOnTheWireFormAndQueryAndTimeOuts) {
  server.setDispatcher([](const FakeServer::Request&) { return Reply::json(R"({"code":"0"})"); });
  auto net = TLNetwork::network();
  auto withClientFields = [](const std::shared_ptr<TLRequestSetup>& setup) {
    // For the POST this "body" meets the one that convertToJSONStrWithParams() made from {"q":"a
    // b"}. The later value wins, so x goes out and the JSON text does not. The GET has no earlier
    // "body", so there the pair is simply added.
    setup->setSpecialParamsBlock([] { return nlohmann::json{{"client", "apple"}, {"body", "x"}}; });
    return setup;
  };
  auto post = withClientFields(call("postIt", {{"q", "a b"}}));
  auto quick = call("quickIt");
  quick->setTimeOut(15);
  auto get = TLRequestSetup::model();
  get->setFunctionId("search");
  // The address of a GET ends in "?" because the encoded params are appended to it.
  get->setServerURL(server.baseURL() + "search?");
  get->setReqeustMethod("GET");
  get->setParams({{"q", "a b&c"}});
  withClientFields(get);
  for (const auto& setup : {post, quick, get}) start(*net, setup);
  ASSERT_EQ(waitForRequests(3), 3u);

  std::vector<double> timeOuts;
  for (const auto& setup : {post, quick, get}) {
    // Finished calls stay in the request list, so each transport is found whether or not its reply
    // has come. The key is optional; it can be dereferenced here because all three setups have a
    // function id.
    auto key = *TLNetwork::keyForSetup(*setup);
    timeOuts.push_back(net->requestList().at(key)->httpRequest()->timeOutSeconds());
  }
  // In the order post, quick, get: 60 is the default for a POST, 15 was set by hand, and 30 is the
  // default for a GET.
  EXPECT_EQ(timeOuts, (std::vector<double>{60, 15, 30}));

  // The three requests may arrive in any order, so each is recognised by its function id and not
  // by its place.
  for (const auto& request : server.requests()) {
    if (request.functionId == "postIt") {
      EXPECT_EQ(request.method, "POST");
      // "body" first; a later pair of the same name replaces the earlier one.
      ASSERT_EQ(request.form.size(), 2u);
      EXPECT_EQ(request.form, (FakeServer::Pairs{{"body", "x"}, {"client", "apple"}}));
    } else if (request.functionId == "search") {
      EXPECT_EQ(request.method, "GET");
      // The space becomes %20 and the ampersand %26, which keeps "a b&c" one value. The special
      // params follow the setup's own, body before client, because a JSON object keeps its keys
      // sorted.
      EXPECT_EQ(request.target, "/ugw-web/search?q=a%20b%26c&body=x&client=apple");
    }
  }
}

// Each kind of POST body as it reaches the server, byte for byte. Fields a
// request had before go out only where a form replaces them by name.
TEST_F(NetworkTest, APostBodyGoesOutAsBytesTextFormOrNothing) {
  server.setDispatcher([](const FakeServer::Request&) { return Reply::json("{}"); });
  struct Case {
    const char* name;
    nlohmann::json data;
    std::string body;
  };
  // The length is given because the text contains a null byte: a, =, b, the null, & and % make 6.
  // Without it the string would end after "a=b".
  const std::string bytes("a=b\0&%", 6);
  // In the form the null field is left out, true becomes 1, the space becomes %20 and the keys
  // come sorted: n, on, t. Bytes and text go out unescaped, so their & stays as it is. An array is
  // none of these kinds and leaves the body empty.
  const std::vector<Case> cases = {
      {"bytes", nlohmann::json::binary({bytes.begin(), bytes.end()}), bytes},
      {"text", "caf\u00e9 & co", "caf\u00e9 & co"},
      {"form", {{"n", 3}, {"gone", nullptr}, {"on", true}, {"t", "a b"}}, "n=3&on=1&t=a%20b"},
      {"other", nlohmann::json::array({1, 2}), ""},
  };
  // An empty delegate is enough, since the transport is used only to fill in the requests. They
  // are started directly, so no manager, duplicate check or report is involved.
  auto transport = std::make_shared<TLBaseNetwork>(std::weak_ptr<TLBaseNetworkDelegate>{});
  for (const auto& c : cases) {
    auto request = platform::HTTPRequest::requestWithURL(server.baseURL() + c.name);
    // GET and the earlier field are both there to be overridden: all four cases must arrive as
    // POST, and "earlier" must not appear in any body. For the form the field is named t, so the
    // form's own t takes its place.
    request->setRequestMethod("GET");
    request->addPostValue(c.data.is_object() ? "t" : "stale", "earlier");
    transport->setupRequestByPostWithRequest(*request, c.data);
    request->startAsynchronous();
  }
  ASSERT_EQ(waitForRequests(cases.size()), cases.size());
  settle();
  const auto requests = server.requests();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = std::find_if(requests.begin(), requests.end(),
                                  [&](const auto& r) { return r.functionId == c.name; });
    ASSERT_NE(got, requests.end());
    EXPECT_EQ(got->method, "POST");
    EXPECT_EQ(got->body, c.body);
    if (c.data.is_object()) {
      EXPECT_EQ(got->header("Content-Type"), platform::HTTPRequest::kFormContentType);
    }
  }
}

TEST_F(NetworkTest, UntrustedCertificateIsATransportError) {
  FakeServer tls(FakeServer::Scheme::HTTPS);
  tls.reply("getBills", R"({"code":"0"})");
  auto setup = call("getBills");
  setup->setServerURL(tls.baseURL() + "getBills");
  auto outcome = run(setup);
  ASSERT_TRUE(outcome->error);
  EXPECT_EQ(outcome->error->domain, platform::HTTPError::kDomain);
  // Two codes are accepted, as the refusal may be reported either as an untrusted certificate or
  // as a failed secure connection.
  EXPECT_TRUE(outcome->error->code == platform::HTTPError::kServerCertificateUntrusted ||
              outcome->error->code == platform::HTTPError::kSecureConnectionFailed);
  // The connection ended during the handshake, before any request was sent, so the reply queued
  // above stays unused.
  EXPECT_EQ(tls.requestCount(), 0u);
}

TEST_F(NetworkTest, HooksSeeRepliesOnlyOfCallsThatUseThem) {
  std::vector<long> posted;
  int seen = 0;
  // The first handler sees the reply and may turn it into an error; the second receives that
  // error. nullopt lets the reply pass, and the default in value() covers an object without a
  // code.
  auto net = TLNetwork::networkWithExceptionHandler(
      [&](const nlohmann::json& reply) -> std::optional<NSError> {
        ++seen;
        if (reply.value("code", "") == "9") return NSError{"server", 9, "kicked out"};
        return std::nullopt;
      },
      [&](const NSError& error) { posted.push_back(error.code); });
  server.reply("a", R"({"code":"9"})");
  server.reply("b", R"({"code":"9"})");
  auto used = start(*net, call("a"));
  auto unused = call("b");
  unused->setExceptionUsed(false);
  auto unusedOutcome = start(*net, unused);
  ASSERT_TRUE(waitFor([&] { return used->calls && unusedOutcome->calls; }));
  // Both replies carry the code 9, so setExceptionUsed(false) alone makes the difference: one hook
  // run, one posted error, and the 9 of the second call reported as an ordinary reply.
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(posted, std::vector<long>{9});
  ASSERT_TRUE(used->error);
  EXPECT_EQ(used->reply["code"], "9");  // the reply goes along with the hook's error
  EXPECT_FALSE(unusedOutcome->error);
}

// A long reply is read on the global queue: it reports as a short one does,
// good or unreadable, and a call that ends while its reply is being read
// never reports.
TEST_F(NetworkTest, ALongReplyIsReadOffTheMainLoopAndReportsUnlessItsCallEnded) {
  // Whole entries are added until the text reaches kReadOnWorkerBytes, so the reply built around
  // it is past the limit whatever that value is. Each entry ends in a comma, and the "last" entry
  // closes the list validly.
  std::string items;
  while (items.size() < TLNetwork::kReadOnWorkerBytes) items += R"({"name":"第一食堂"},)";
  const std::string good = R"({"code":"0","items":[)" + items + R"({"name":"last"}]})";
  // Dropping the closing ] and } leaves a text that goes wrong only at its very end and is still
  // long enough to be read on the global queue.
  const std::string broken = good.substr(0, good.size() - 2);
  server.reply("getLong", good);
  server.reply("getLong", broken);
  auto read = run(call("getLong"));
  EXPECT_FALSE(read->error);
  EXPECT_EQ(read->reply["items"].back()["name"], "last");
  auto unreadable = run(call("getLong"));
  ASSERT_TRUE(unreadable->error);
  EXPECT_TRUE(unreadable->reply.is_null());

  auto& queue = platform::DispatchQueue::global()->workQueueForTesting();
  // With the queue suspended, the call can be stopped at a known point: its bytes have arrived but
  // have not been read.
  queue.setSuspendedForTesting(true);
  server.reply("getLong", good);
  auto net = TLNetwork::network();
  auto ended = start(*net, call("getLong"));
  ASSERT_TRUE(waitFor([&] { return server.requestCount() == 3; }));
  // The order of the waits matters. The server has seen the request, then the idle client shows
  // that the exchange is over, then the idle loop shows that the reading was handed to the queue.
  // A cancel before that would only repeat the plain case of ending a running exchange.
  ASSERT_TRUE(platform::HTTPClient::shared()->waitUntilIdleForTesting(kWatchdog));
  // The reply's reading is held on the suspended queue: only the loop settles.
  ASSERT_TRUE(waitFor([] { return platform::RunLoop::main().isIdle(); }));
  net->cancel();
  queue.setSuspendedForTesting(false);
  // The queue is emptied before the loop settles, because the finished reading may still post its
  // result to the loop. The other way round, that result could arrive after the check.
  platform::DispatchQueue::global()->waitUntilIdle();
  settle();
  EXPECT_EQ(ended->calls, 0);
}

// A setup's record maker makes the caller's record where the reply is
// read: on the main loop for a short reply, on the global queue for a long
// one. A reply that cannot be read, or that the exception hook refuses,
// reports no record.
TEST_F(NetworkTest, TheRecordOfAGoodReplyIsMadeWhereTheReplyIsRead) {
  std::string items;
  while (items.size() < TLNetwork::kReadOnWorkerBytes) items += R"({"name":"第一食堂"},)";
  const std::string longReply = R"({"code":"0","items":[)" + items + R"({"name":"last"}]})";
  struct Case {
    const char* name;
    std::string reply;
    bool recorded;
    // Also tells a short reply from a long one, which the check on the response bytes uses.
    bool onMain;
  };
  const Case cases[] = {
      {"short", R"({"code":"0","items":[{"name":"last"}]})", true, true},
      {"long", longReply, true, false},
      {"long and broken", longReply.substr(0, longReply.size() - 2), false, false},
      {"refused", R"({"code":"9","items":[{"name":"last"}]})", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.reply("getItems", c.reply);
    auto net = TLNetwork::networkWithExceptionHandler(
        [](const nlohmann::json& reply) -> std::optional<NSError> {
          if (reply.value("code", "") == "9") return NSError{"server", 9, "refused"};
          return std::nullopt;
        },
        nullptr);
    auto setup = call("getItems");
    // -1 means that the maker has not run, so a maker that was skipped cannot pass for either 0 or
    // 1. The value is atomic because a long reply sets it from another thread.
    auto madeOnMain = std::make_shared<std::atomic<int>>(-1);
    setup->setReplyRecordMaker([madeOnMain](const nlohmann::json& reply) {
      *madeOnMain = platform::RunLoop::main().isMainThread() ? 1 : 0;
      return TLRequestSetup::ReplyRecord::of(
          std::make_shared<std::string>(reply["items"].back()["name"].get<std::string>()));
    });
    auto outcome = start(*net, setup);
    ASSERT_TRUE(waitFor([&] { return outcome->calls > 0; }));
    // A long reply's bytes go once it is reported, though its transport
    // stays; a short one's stay with its request.
    const auto& transport = net->requestList().at(*TLNetwork::keyForSetup(*setup));
    EXPECT_EQ(transport->httpRequest()->responseData().empty(), !c.onMain);
    if (c.recorded) {
      ASSERT_TRUE(outcome->record);
      const auto made = outcome->record.take<std::string>();
      ASSERT_TRUE(made);
      EXPECT_EQ(*made, "last");
      EXPECT_EQ(*madeOnMain, c.onMain ? 1 : 0);
    } else {
      // madeOnMain is not checked here, so it stays open whether the maker ran for a refused
      // reply; what counts is that no record reaches the caller.
      EXPECT_FALSE(outcome->record);
      EXPECT_TRUE(outcome->error);
    }
  }
}

// A list maker's models are made where the reply is read, off the main
// loop even for a short reply; the reply reported leaves the list out and
// the record holds the models in reply order.
TEST_F(NetworkTest, AListMakersModelsAreMadeOffTheMainLoopAtAnyLength) {
  struct Named : NSObject {
    explicit Named(std::string n) : name(std::move(n)) {}
    std::string name;
  };
  server.reply("getItems", R"({"code":"0","count":2,"items":[{"name":"甲"},{"name":"乙"}]})");
  auto setup = call("getItems");
  // Counts the items made on the main loop. A 0 at the end would also fit a maker that never ran,
  // so the two names have to be checked with it.
  auto madeOnMain = std::make_shared<std::atomic<int>>(0);
  setup->setReplyListMaker("items", [madeOnMain](const nlohmann::json& item) {
    if (platform::RunLoop::main().isMainThread()) ++*madeOnMain;
    return std::shared_ptr<NSObject>(std::make_shared<Named>(item.value("name", "")));
  });
  auto read = run(setup);
  ASSERT_FALSE(read->error);
  EXPECT_EQ(read->reply, nlohmann::json({{"code", "0"}, {"count", 2}}));
  const auto made = read->record.take<TLRequestSetup::ListRecord>();
  ASSERT_TRUE(made);
  std::vector<std::string> names;
  // The record holds NSObject pointers and this cast is unchecked; it is valid because the maker
  // above returns nothing but Named.
  for (const auto& model : *made) names.push_back(std::static_pointer_cast<Named>(model)->name);
  EXPECT_EQ(names, (std::vector<std::string>{"甲", "乙"}));
  EXPECT_EQ(*madeOnMain, 0);
}

// A read with a retry schedule reports every failed attempt, then the
// outcome of the attempt that ends it; nothing reports after that.
TEST_F(NetworkTest, RetryRelaunchesOnTheScheduleAndReportsEveryAttempt) {
  // The empty 200 fails with code 12 and sets off the schedule; the JSON queued behind it answers
  // the second attempt.
  server.reply("getWalletHis", Reply::withStatus(200));
  server.reply("getWalletHis", R"({"code":"0"})");
  auto net = TLNetwork::network();
  auto setup = call("getWalletHis");
  setup->setRetryInterval({5});
  auto outcome = start(*net, setup);
  ASSERT_TRUE(waitFor([&] { return outcome->calls == 1; }));
  EXPECT_EQ(outcome->error->code, 12);
  EXPECT_EQ(net->retryLastSetup(), setup);
  // The interval is 5 seconds on the loop's clock. At 4.9 no second request may be out; a further
  // 0.2 makes 5.1, just past the mark.
  RunLoop::main().advance(4.9);
  EXPECT_EQ(server.requestCount(), 1u);
  RunLoop::main().advance(0.2);
  ASSERT_TRUE(waitFor([&] { return outcome->calls == 2; }));
  EXPECT_FALSE(outcome->error);
  EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(NetworkTest, RetryThatRunsOutReportsEachFailureAndThenNothing) {
  server.setDispatcher([](const FakeServer::Request&) { return Reply::withStatus(200); });
  auto net = TLNetwork::network();
  auto setup = call("getWalletHis");
  setup->setRetryInterval({1, 2});
  auto outcome = start(*net, setup);
  // Two intervals allow three attempts: the first and two retries. Each turn waits for the request
  // and its failure before it moves the clock by 2.5, which is longer than either interval, so one
  // step sets off one retry. After the third turn nothing is left to start.
  for (std::size_t attempt = 1; attempt <= 3; ++attempt) {
    SCOPED_TRACE(attempt);
    ASSERT_EQ(waitForRequests(attempt), attempt);
    settle();
    EXPECT_EQ(outcome->calls, static_cast<int>(attempt));
    RunLoop::main().advance(2.5);
  }
  ASSERT_TRUE(outcome->error);
  EXPECT_EQ(outcome->error->code, 12);
  EXPECT_FALSE(net->retryLastSetup());
  EXPECT_FALSE(setup->finishBlock()) << "the last report takes the block";
  RunLoop::main().advance(10);
  settle();
  EXPECT_EQ(server.requestCount(), 3u);
  EXPECT_EQ(outcome->calls, 3);
}

TEST_F(NetworkTest, ASubmissionWithARetryScheduleIsSentOnceAndFailsOnce) {
  server.setDispatcher([](const FakeServer::Request&) { return Reply::withStatus(200); });
  auto net = TLNetwork::network();
  // The schedule and the empty reply are like those of getWalletHis above; the function id is what
  // rules out the retry. Sending a submission again could carry it out twice on the server.
  auto setup = call("getBills");
  setup->setRetryInterval({1, 2});
  auto outcome = start(*net, setup);
  ASSERT_EQ(waitForRequests(1), 1u);
  settle();
  ASSERT_TRUE(outcome->error);
  EXPECT_FALSE(net->retryLastSetup());
  RunLoop::main().advance(10);
  settle();
  EXPECT_EQ(server.requestCount(), 1u);
  EXPECT_EQ(outcome->calls, 1);
}

// The log sink captures nothing and finds its list here. The list lives as long as the process, so
// each case has to clear it before it counts lines.
std::vector<std::string>& loggedLines() {
  static std::vector<std::string> lines;
  return lines;
}

// A read whose connection drops halfway through its reply is asked once
// more, and the call hears one reply: its answer, progress that only grows,
// the reply cache holding the whole of it, and no failure line. A
// submission cut the same way is asked once and fails once, logged once,
// with nothing stored.
TEST_F(NetworkTest, AReadCutShortIsAskedOnceMoreAndTheCallSeesOneReply) {
  struct Case {
    std::string functionId;
    std::string method;
    bool recovers;
  };
  const std::string body = R"({"code":"0","yue":5000,"pad":")" + std::string(40'000, 'p') + "\"}";
  platform::setLogSinkForTesting([](std::string_view line) { loggedLines().emplace_back(line); });
  for (const Case& c : {Case{"getYue", "POST", true}, Case{"getWalletHis", "GET", true},
                        Case{"submitItemOrder", "POST", false}}) {
    SCOPED_TRACE(c.functionId);
    loggedLines().clear();
    // The cut reply is queued before the whole one, so a repeated request gets the good answer.
    // For the submission the second reply stays unused.
    server.reply(c.functionId, faulty(FakeServer::Fault::DisconnectDuringBody, body));
    server.reply(c.functionId, body);
    // The server's count runs on across the three cases, so each is measured from here: 2 requests
    // for a read, 1 for the submission.
    const std::size_t before = server.requestCount();
    auto setup = call(c.functionId);
    if (c.method == "GET") {
      setup->setReqeustMethod("GET");
      setup->setServerURL(server.baseURL() + c.functionId + "?");
      setup->setParams({{"page", "1"}});
    }
    // Caching is on for the submission too, so its missing entry comes from the failure and not
    // from the setting.
    setup->setShouldCache(true);
    std::vector<std::pair<std::uint64_t, std::int64_t>> progress;
    setup->setProgressView([&progress](std::uint64_t done, std::int64_t total) {
      progress.emplace_back(done, total);
    });
    auto outcome = run(setup);
    settle();

    EXPECT_EQ(outcome->calls, 1);
    EXPECT_EQ(server.requestCount() - before, c.recovers ? 2u : 1u);
    // Pairs compare by the bytes done first, so a sorted list means that progress did not fall
    // back when the repeated request started again from the beginning. adjacent_find looks for
    // equal neighbours, so the same progress reported twice fails as well.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(std::adjacent_find(progress.begin(), progress.end()), progress.end());
    const auto cached = platform::ReplyCache::shared()->get(TLNetwork::cacheKeyForSetup(*setup));
    if (c.recovers) {
      EXPECT_FALSE(outcome->error) << outcome->error->localizedDescription;
      // Comparing inside EXPECT_TRUE keeps a failure from printing the 40,000 characters of
      // padding.
      EXPECT_TRUE(outcome->reply == nlohmann::json::parse(body));
      ASSERT_TRUE(cached);
      EXPECT_TRUE(cached->bytes == body);
      EXPECT_EQ(loggedLines(), std::vector<std::string>{});
      if (c.method == "GET") {
        ASSERT_FALSE(progress.empty());
        // The last figure must be the size of the body alone; counting the part received before
        // the cut as well would go past it.
        EXPECT_EQ(progress.back().first, body.size());
      }
    } else {
      ASSERT_TRUE(outcome->error);
      EXPECT_EQ(outcome->error->code, platform::HTTPError::kNetworkConnectionLost);
      EXPECT_FALSE(cached);
      EXPECT_EQ(loggedLines().size(), 1u) << testing::PrintToString(loggedLines());
    }
  }
  // Later tests would otherwise go on logging into the list.
  platform::setLogSinkForTesting(nullptr);
}

TEST_F(NetworkTest, EveryServerFaultEndsInADefinedResultAndStoresNothing) {
  using Fault = FakeServer::Fault;
  struct Case {
    std::string name;
    Reply reply;
    std::string errorDomain;  // empty: no error
    // 0 means that the code is not checked: for the disconnects only the domain is fixed.
    long errorCode;
    nlohmann::json object;
  };
  const std::string net = platform::HTTPError::kDomain;
  // The domain tells the failures apart: transport, unreadable JSON, empty body and empty object
  // each have their own. The empty object is handed on along with its error, and status 500 is the
  // one case that reports no error.
  const std::vector<Case> cases = {
      {"disconnect at start", faulty(Fault::DisconnectAtStart), net, 0, nullptr},
      {"disconnect after request", faulty(Fault::DisconnectAfterRequest), net, 0, nullptr},
      {"disconnect during body",
       faulty(Fault::DisconnectDuringBody, "{\"code\":\"0\",\"pad\":\"0123456789\"}"), net, 0,
       nullptr},
      {"no reply past the time-out", stalled("{\"code\":\"0\"}"), net,
       platform::HTTPError::kTimedOut, nullptr},
      {"status 500", Reply::withStatus(500, "{\"code\":\"500\"}"), "", 0, {{"code", "500"}}},
      {"malformed JSON", Reply::json("{\"code\":"), "NSCocoaErrorDomain", 3840, nullptr},
      {"empty body", Reply::withStatus(200), "TLRequestErrorDomain", 12, nullptr},
      {"empty object", Reply::json("{}"), "paserJsonError", 2, nlohmann::json::object()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The distance from the start of the vector is the case's index, so the ids run from fault0 to
    // fault7 and no case can meet a reply or cache entry of another.
    const std::string fid = "fault" + std::to_string(&c - cases.data());
    server.reply(fid, c.reply);
    server.setDispatcher(
        [reply = c.reply](const FakeServer::Request&) { return reply; });  // a retry meets it too
    auto manager = TLNetwork::network();
    auto setup = call(fid);
    setup->setShouldCache(true);
    auto outcome = start(*manager, setup);
    if (c.reply.stall) {
      waitForRequests(server.requestCount() + 1);
      // call() makes a POST without a time-out of its own, so the POST default applies; moving the
      // clock one second past it ends the call without a real wait.
      RunLoop::main().advance(TLBaseNetwork::kDefaultPostTimeOut + 1);
    }
    ASSERT_TRUE(waitFor([&] { return outcome->calls > 0; }));
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_EQ(outcome->error ? outcome->error->domain : "", c.errorDomain);
    if (c.errorCode && outcome->error) {
      EXPECT_EQ(outcome->error->code, c.errorCode);
    }
    EXPECT_EQ(outcome->reply, c.object);
    // Caching was asked for, so an entry here could later answer a failed call. The status 500
    // case reports no error and still must not be stored: its code is "500", not a good reply's
    // "0".
    EXPECT_FALSE(platform::ReplyCache::shared()->get(TLNetwork::cacheKeyForSetup(*setup)));
  }
}

}  // namespace
