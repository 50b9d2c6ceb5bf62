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
  nlohmann::json settings = nullptr;
  std::string method = "POST";  // or "GET"
  // The one line: its start, then fragments it must hold.
  std::string lineStart = {};
  std::vector<std::string> fragments = {};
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

  // Arrangements: the server holds `reply` for the call; the https server
  // holds a good one and the call names it by `host`.
  std::function<std::string()> serving(Reply reply) {
    return [this, reply] {
      server.reply("getBills", reply);
      return server.baseURL();
    };
  }
  std::function<std::string()> servingSecurely(std::string host) {
    return [this, host] {
      secure.reply("getBills", R"({"code":"0"})");
      return "https://" + host + ":" + std::to_string(secure.port()) + "/ugw-web/";
    };
  }

  // Every cause of a failure, with the start of its one line and what else
  // the line must name.
  std::vector<LogCase> causes() {
    int closedPort = 0;
    {
      FakeServer gone;
      closedPort = gone.port();
    }
    const std::string closed = "http://127.0.0.1:" + std::to_string(closedPort) + "/ugw-web/";
    Reply stalled = Reply::json(R"({"code":"0"})");
    stalled.stall = true;
    Reply cut = Reply::json(std::string(R"({"code":"0","pad":")") + kReplySecret + "\"}");
    cut.fault = FakeServer::Fault::DisconnectDuringBody;
    const std::string failed = "exchange failed: POST ";
    const std::string address = server.baseURL() + "getBills";
    const std::string secureAddress = secure.baseURL() + "getBills";
    const std::string subject = "subject \"CN=127.0.0.1,O=Talvenor test server\"";
    const std::string issuer = "issuer \"CN=127.0.0.1,O=Talvenor test server\"";
    const std::string otherPin = "sha256//AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";
    // A label longer than 63 characters is refused by the resolver itself, so
    // no name query leaves this machine.
    const std::string unknownHost = std::string(70, 'x') + ".invalid";
    return {
        {.name = "refused",
         .arrange = [closed] { return closed; },
         .lineStart = failed + closed + "getBills: connection refused"},
        {.name = "unknown name",
         .arrange = [unknownHost] { return "http://" + unknownHost + "/ugw-web/"; },
         .lineStart = failed + "http://" + unknownHost + "/ugw-web/getBills: name not resolved"},
        {.name = "time-out",
         .arrange = serving(stalled),
         .lineStart = failed + address + ": time-out after 15 s",
         .stalls = true},
        {.name = "server error",
         .arrange = serving(Reply::withStatus(500, "<html>oops</html>")),
         .lineStart = failed + address + ": HTTP status 500"},
        {.name = "not found, by GET",
         .arrange = serving(Reply::withStatus(404, R"({"code":"404"})")),
         .method = "GET",
         .lineStart = "exchange failed: GET " + address + ": HTTP status 404"},
        {.name = "self-signed certificate",
         .arrange = servingSecurely("127.0.0.1"),
         .lineStart = failed + secureAddress + ": certificate not trusted (",
         .fragments = {"self", subject, issuer}},
        {.name = "certificate of another host",
         .arrange = servingSecurely("localhost"),
         .settings = {{"trustedCAFile", secure.certificateFile()}},
         .lineStart = failed + "https://localhost:" + std::to_string(secure.port()) +
                      "/ugw-web/getBills: certificate not trusted (",
         .fragments = {"host name", subject, issuer}},
        {.name = "another key pinned",
         .arrange = servingSecurely("127.0.0.1"),
         .settings = {{"trustedCAFile", secure.certificateFile()}, {"pinnedPublicKey", otherPin}},
         .lineStart = failed + secureAddress + ": pinned key mismatch",
         .fragments = {subject, issuer}},
        {.name = "too large",
         .arrange = serving(Reply::json(std::string(4096, ' ') + "{}")),
         .settings = {{"maxReplyBytes", 1024}},
         .lineStart = failed + address + ": reply too large (over 1024 bytes)"},
        {.name = "cut short",
         .arrange = serving(cut),
         .lineStart = failed + address + ": connection lost before the reply was complete"},
        {.name = "not JSON",
         .arrange = serving(Reply::json(std::string("<html>") + kReplySecret + "</html>")),
         .lineStart = "request getBills failed: reply not JSON (",
         .fragments = {"bytes), HTTP status 200"}},
        {.name = "empty",
         .arrange = serving(Reply::withStatus(200)),
         .lineStart = "request getBills failed: empty reply, HTTP status 200"},
    };
  }

  // Exactly one line, as the case says it starts and with all it must
  // hold, naming no secret of the call and not its query.
  static void expectOneLineInPlainWords(const LogCase& c, const std::vector<std::string>& lines) {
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

  FakeServer secure{FakeServer::Scheme::HTTPS};
};

TEST_F(FailureLogTest, EachCauseGivesOneLineInPlainWords) {
  for (const auto& c : causes()) {
    SCOPED_TRACE(c.name);
    expectOneLineInPlainWords(c, linesOf(c));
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
