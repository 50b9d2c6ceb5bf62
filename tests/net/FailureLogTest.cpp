// Every failed exchange of a call leaves exactly one log line that tells an
// operator what went wrong (a wrong address from a bad certificate), naming
// the function or its address and never a parameter, a cookie or the reply.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/TLNetwork.h"
#include "net/TLRequestSetup.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/net/CookieJar.h"
#include "platform/net/HTTPClient.h"
#include "platform/net/ReplyCache.h"
#include "support/FakeServer.h"
#include "support/RequestFixture.h"
#include "support/Watchdog.h"

namespace {

using platform::RunLoop;
using Reply = FakeServer::Reply;

constexpr const char* kPassword = "pw-typed-by-the-user";
constexpr const char* kSessionCookie = "session-cookie-value";
constexpr const char* kReplySecret = "reply-body-secret";

std::vector<std::string>& failureLogLines() {
  static std::vector<std::string> lines;
  return lines;
}

struct LogCase {
  std::string name;
  // Sets up the servers; answers the call's base URL.
  std::function<std::string()> arrange;
  nlohmann::json settings;
  std::string method;  // "POST" or "GET"
  // The one line: its start, then fragments it must hold.
  std::string lineStart;
  std::vector<std::string> fragments;
  bool stalls = false;
};

class FailureLogTest : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    failureLogLines().clear();
    platform::setLogSinkForTesting(
        [](std::string_view line) { failureLogLines().emplace_back(line); });
  }
  void TearDown() override {
    platform::setLogSinkForTesting(nullptr);
    secure.releaseStalled();
    RequestTest::TearDown();
  }

  // Runs one call of "getBills" with a password among its parameters and a
  // session cookie in the jar, and answers the lines it logged.
  std::vector<std::string> linesOf(const LogCase& c) {
    const std::string base = c.arrange();
    nlohmann::json settings = c.settings;
    settings["serverBaseURL"] = base;
    platform::Settings::setForTesting(settings);
    platform::endSharedObjectForTesting<platform::HTTPClient>();  // the next reads the settings
    platform::CookieJar::shared()->setCookiesFromResponse(
        base, {std::string("JSESSIONID=") + kSessionCookie + "; Path=/"});
    failureLogLines().clear();

    auto setup = TLRequestSetup::model();
    setup->setFunctionId("getBills");
    setup->setServerURL(base + "getBills?");
    setup->setReqeustMethod(c.method);
    setup->setTimeOut(15);
    if (c.method == "GET") {
      setup->setParams({{"account", "13800138000"}, {"password", kPassword}});
    } else {
      setup->convertToJSONStrWithParams({{"account", "13800138000"}, {"password", kPassword}},
                                        "body");
    }
    bool reported = false;
    auto net = TLNetwork::network();
    net->startWithSetup(
        setup, [&](const nlohmann::json&, const std::optional<NSError>&) { reported = true; },
        nullptr);
    if (c.stalls) {
      EXPECT_TRUE(RunLoop::main().runUntil([&] { return server.requestCount() > 0; }, kWatchdog));
      RunLoop::main().advance(15.5);
    }
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return reported; }, kWatchdog));
    return failureLogLines();
  }

  FakeServer secure{FakeServer::Scheme::HTTPS};
};

TEST_F(FailureLogTest, EachCauseGivesOneLineInPlainWords) {
  int closedPort = 0;
  {
    FakeServer gone;
    closedPort = gone.port();
  }
  auto serve = [this](Reply reply) {
    return [this, reply] {
      server.reply("getBills", reply);
      return server.baseURL();
    };
  };
  auto serveSecurely = [this](const std::string& host) {
    return [this, host] {
      secure.reply("getBills", R"({"code":"0"})");
      return "https://" + host + ":" + std::to_string(secure.port()) + "/ugw-web/";
    };
  };
  Reply stalled = Reply::json(R"({"code":"0"})");
  stalled.stall = true;
  Reply cut = Reply::json(std::string(R"({"code":"0","pad":")") + kReplySecret + "\"}");
  cut.fault = FakeServer::Fault::DisconnectDuringBody;
  const std::string address = server.baseURL() + "getBills";
  const std::string secureAddress = secure.baseURL() + "getBills";
  const std::string subject = "subject \"CN=127.0.0.1,O=Talvenor test server\"";
  const std::string issuer = "issuer \"CN=127.0.0.1,O=Talvenor test server\"";
  const std::string otherPin = "sha256//AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";
  // A label longer than 63 characters is refused by the resolver itself, so
  // no name query leaves this machine.
  const std::string unknownHost = std::string(70, 'x') + ".invalid";

  const std::vector<LogCase> cases = {
      {"refused",
       [&] { return "http://127.0.0.1:" + std::to_string(closedPort) + "/ugw-web/"; },
       {},
       "POST",
       "exchange failed: POST http://127.0.0.1:" + std::to_string(closedPort) +
           "/ugw-web/getBills: connection refused",
       {}},
      {"unknown name",
       [&] { return "http://" + unknownHost + "/ugw-web/"; },
       {},
       "POST",
       "exchange failed: POST http://" + unknownHost + "/ugw-web/getBills: name not resolved",
       {}},
      {"time-out",
       serve(stalled),
       {},
       "POST",
       "exchange failed: POST " + address + ": time-out after 15 s",
       {},
       true},
      {"server error",
       serve(Reply::withStatus(500, "<html>oops</html>")),
       {},
       "POST",
       "exchange failed: POST " + address + ": HTTP status 500",
       {}},
      {"not found, by GET",
       serve(Reply::withStatus(404, R"({"code":"404"})")),
       {},
       "GET",
       "exchange failed: GET " + address + ": HTTP status 404",
       {}},
      {"self-signed certificate",
       serveSecurely("127.0.0.1"),
       {},
       "POST",
       "exchange failed: POST " + secureAddress + ": certificate not trusted (",
       {"self", subject, issuer}},
      {"certificate of another host",
       serveSecurely("localhost"),
       {{"trustedCAFile", secure.certificateFile()}},
       "POST",
       "exchange failed: POST https://localhost:" + std::to_string(secure.port()) +
           "/ugw-web/getBills: certificate not trusted (",
       {"host name", subject, issuer}},
      {"another key pinned",
       serveSecurely("127.0.0.1"),
       {{"trustedCAFile", secure.certificateFile()}, {"pinnedPublicKey", otherPin}},
       "POST",
       "exchange failed: POST " + secureAddress + ": pinned key mismatch",
       {subject, issuer}},
      {"too large",
       serve(Reply::json(std::string(4096, ' ') + "{}")),
       {{"maxReplyBytes", 1024}},
       "POST",
       "exchange failed: POST " + address + ": reply too large (over 1024 bytes)",
       {}},
      {"cut short",
       serve(cut),
       {},
       "POST",
       "exchange failed: POST " + address + ": connection lost before the reply was complete",
       {}},
      {"not JSON",
       serve(Reply::json(std::string("<html>") + kReplySecret + "</html>")),
       {},
       "POST",
       "request getBills failed: reply not JSON (",
       {"bytes), HTTP status 200"}},
      {"empty",
       serve(Reply::withStatus(200)),
       {},
       "POST",
       "request getBills failed: empty reply, HTTP status 200",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto lines = linesOf(c);
    ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
    const std::string& line = lines[0];
    EXPECT_EQ(line.substr(0, c.lineStart.size()), c.lineStart) << line;
    for (const auto& fragment : c.fragments) {
      EXPECT_NE(line.find(fragment), std::string::npos) << fragment << " in " << line;
    }
    for (const std::string secret : {kPassword, kSessionCookie, kReplySecret, "13800138000"}) {
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
    EXPECT_EQ(line.find('?'), std::string::npos) << "no query: " << line;
  }
}

TEST_F(FailureLogTest, GoodAndEndedExchangesLogNothing) {
  const LogCase good{"good",
                     [this] {
                       server.reply("getBills", R"({"code":"0"})");
                       return server.baseURL();
                     },
                     {},
                     "POST",
                     "",
                     {}};
  EXPECT_EQ(linesOf(good), std::vector<std::string>{});

  // A call ended before its exchange failed: nobody hears of the failure.
  Reply stalled = Reply::withStatus(500);
  stalled.stall = true;
  server.reply("getBills", stalled);
  auto setup = TLRequestSetup::model();
  setup->setFunctionId("getBills");
  setup->setServerURL(server.baseURL() + "getBills?");
  auto net = TLNetwork::network();
  net->startWithSetup(setup, nullptr, nullptr);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return server.requestCount() > 1; }, kWatchdog));
  net->cancel();
  server.releaseStalled();
  ASSERT_TRUE(platform::HTTPClient::shared()->waitUntilIdleForTesting(kWatchdog));
  RunLoop::main().runUntil([] { return RunLoop::main().isIdle(); }, kWatchdog);
  EXPECT_EQ(failureLogLines(), std::vector<std::string>{});
}

TEST(AddressForLog, KeepsNoQueryFragmentOrCredentials) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"http://127.0.0.1:8080/ugw-web/getBills?", "http://127.0.0.1:8080/ugw-web/getBills"},
      {"https://h.edu/p?account=1&password=2#top", "https://h.edu/p"},
      {"https://user:secret@h.edu:8443/p", "https://h.edu:8443/p"},
      {"http://user@h.edu", "http://h.edu/"},
      {"http://h.edu/a@b", "http://h.edu/a@b"},
      {"not an address?password=2", "(not an address)"},
  };
  for (const auto& [url, shown] : cases) {
    EXPECT_EQ(platform::HTTPClient::addressForLog(url), shown) << url;
  }
}

}  // namespace
