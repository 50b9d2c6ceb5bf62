// The cookie jar: which cookies it keeps and sends where, expiry on the run
// loop's clock, the file it keeps across launches, and cookies travelling
// with real exchanges.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/net/CookieJar.h"
#include "platform/net/HTTPClient.h"
#include "platform/net/HTTPRequest.h"
#include "support/FakeServer.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Keeps the jar's order and any duplicates, so a test comparing the result checks the order of the
// cookies as well as which ones are there.
std::vector<std::string> names(const std::vector<HTTPCookie>& cookies) {
  std::vector<std::string> out;
  for (const auto& c : cookies) out.push_back(c.name);
  return out;
}

// Deletes the whole folder `name` under the temporary folder and does not make it again: the path
// returned names nothing yet, and whoever writes there first has to create the folder. A folder
// that was not there is no error. Tests use different names, so one does not wipe another's file.
fs::path freshFile(const std::string& name) {
  fs::path file = AppFolders::tmp() / name / "cookies.json";
  std::error_code ec;
  fs::remove_all(file.parent_path(), ec);
  return file;
}

// Each case is one response from `from`, with one or more Set-Cookie lines, followed by the header
// a request to `to` would carry. The header is compared as text, so order and separators count; an
// empty one means nothing is sent.
TEST(CookieJar, SendsCookiesBackByDomainPathAndScheme) {
  struct Case {
    const char* from;
    std::vector<std::string> setCookie;
    const char* to;
    const char* expected;
  };
  // Two worth tracing. A cookie set by /app/login without a Path gets the folder /app, so
  // /app/list matches and /other does not. With a=1 on /, b=2 on /x and c=3 on /, a request for
  // /x/y gets b first for its longer path, then a before c because a came earlier in the same
  // response. The 1969 date is -1 in Unix seconds, the value curl_getdate also returns for text it
  // cannot read, yet it has to count as past and not as a missing date.
  const std::vector<Case> cases = {
      {"http://a.example.com/", {"id=1"}, "http://a.example.com/x", "id=1"},
      {"http://H.Example.COM/", {"id=1"}, "http://h.example.com/", "id=1"},
      // host-only unless Domain is given
      {"http://example.com/", {"id=1"}, "http://a.example.com/", ""},
      {"http://example.com/", {"id=1; Domain=.example.com"}, "http://a.example.com/", "id=1"},
      {"http://a.example.com/", {"id=1; Domain=example.com"}, "http://example.com/", "id=1"},
      {"http://a.example.com/", {"id=1; Domain=example.com"}, "http://badexample.com/", ""},
      // a Domain the host does not belong to, a bare top-level name, an IP's tail
      {"http://example.com/", {"id=1; Domain=other.com"}, "http://other.com/", ""},
      {"http://example.com/", {"id=1; Domain=com"}, "http://x.com/", ""},
      {"http://10.0.0.1/", {"id=1; Domain=0.0.1"}, "http://10.0.0.1/", ""},
      // public suffixes, from either part of the list, or under no listed one
      {"http://www.example.co.uk/", {"id=1; Domain=co.uk"}, "http://other.co.uk/", ""},
      {"http://www.example.co.uk/", {"id=1; Domain=co.uk"}, "http://www.example.co.uk/", ""},
      {"http://www.example.co.uk/",
       {"id=1; Domain=example.co.uk"},
       "http://shop.example.co.uk/",
       "id=1"},
      {"http://a.github.io/", {"id=1; Domain=github.io"}, "http://b.github.io/", ""},
      {"http://a.localhost/", {"id=1; Domain=localhost"}, "http://b.localhost/", ""},
      // a host that is a public suffix itself keeps its cookie host-only
      {"http://co.uk/", {"id=1; Domain=co.uk"}, "http://co.uk/", "id=1"},
      {"http://co.uk/", {"id=1; Domain=co.uk"}, "http://www.co.uk/", ""},
      // Path: the request's folder by default; a prefix only at a slash
      {"http://h.com/app/login", {"id=1"}, "http://h.com/app/list", "id=1"},
      {"http://h.com/app/login", {"id=1"}, "http://h.com/other", ""},
      {"http://h.com/", {"id=1; Path=/ab"}, "http://h.com/abc", ""},
      {"http://h.com/", {"id=1; Path=/ab"}, "http://h.com/ab/c", "id=1"},
      {"http://h.com/", {"id=1; Path=/ab/"}, "http://h.com/ab/c", "id=1"},
      // Secure goes over https only
      {"https://h.com/", {"id=1; Secure"}, "http://h.com/", ""},
      {"https://h.com/", {"id=1; Secure; HttpOnly"}, "https://h.com/", "id=1"},
      // expiry: Max-Age wins over Expires, whatever their order
      {"http://h.com/", {"id=1; Expires=Wed, 21 Oct 2015 07:28:00 GMT"}, "http://h.com/", ""},
      {"http://h.com/", {"id=1; Expires=Wed, 31 Dec 1969 23:59:59 GMT"}, "http://h.com/", ""},
      {"http://h.com/",
       {"id=1; Expires=Wed, 21 Oct 2015 07:28:00 GMT; Max-Age=100"},
       "http://h.com/",
       "id=1"},
      {"http://h.com/",
       {"id=1; Max-Age=0; Expires=Fri, 01 Jan 2100 00:00:00 GMT"},
       "http://h.com/",
       ""},
      // not a cookie at all
      {"http://h.com/", {"junk"}, "http://h.com/", ""},
      {"http://h.com/", {"=1"}, "http://h.com/", ""},
      // longer paths first, then older first; a later cookie replaces its slot
      {"http://h.com/",
       {"a=1; Path=/", "b=2; Path=/x", "c=3; Path=/"},
       "http://h.com/x/y",
       "b=2; a=1; c=3"},
      {"http://h.com/", {"id=1", "id=2"}, "http://h.com/", "id=2"},
      {"http://h.com/", {"id=1", "id=; Max-Age=0"}, "http://h.com/", ""},
  };
  for (const auto& c : cases) {
    // front() needs at least one Set-Cookie in each case, even one added to show that nothing is
    // sent.
    SCOPED_TRACE(testing::Message() << c.from << " " << c.setCookie.front() << " -> " << c.to);
    // A new jar for each case, or the id=1 of one would turn up in the next on the same host.
    CookieJar jar("");
    jar.setCookiesFromResponse(c.from, c.setCookie);
    EXPECT_EQ(jar.cookieHeaderForURL(c.to), c.expected);
  }
}

// Dates are libcurl's reading: the formats servers send, with their zone.
TEST(CookieJar, ReadsCookieDatesAsLibcurlDoes) {
  // With the clock later than 1994 the cookies would be expired on arrival, and there would be
  // nothing left in the jar to read the date from.
  RunLoop::main().useManualClockForTesting(700'000'000);  // 1992, so 1994 is ahead
  const double sunday = 784'111'777;                      // Sun, 06 Nov 1994 08:49:37 GMT
  struct Case {
    const char* expires;
    std::optional<double> expected;  // nullopt: the date is ignored (a session cookie)
  };
  // The +0100 case says 09:49:37 an hour east of GMT, which is 08:49:37 GMT and the same instant
  // as the first. February 2030 has 28 days, so its 31st lies three days past the end: 3 March at
  // 10:00 GMT, the number given.
  const std::vector<Case> cases = {
      {"Sun, 06 Nov 1994 08:49:37 GMT", sunday},
      {"Sunday, 06-Nov-94 08:49:37 GMT", sunday},
      {"Sun Nov  6 08:49:37 1994", sunday},
      {"Sun, 06 Nov 1994 09:49:37 +0100", sunday},
      {"Sun, 06 Nov 1994 25:49:37 GMT", std::nullopt},
      {"tomorrow", std::nullopt},
      {"", std::nullopt},
      // Where it differs from RFC 6265's algorithm: this text is not read,
      // and an impossible day rolls over (31 Feb is 3 March).
      {"6 november 1994 8:49:37", std::nullopt},
      {"Thu, 31 Feb 2030 10:00:00 GMT", 1'898'762'400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expires);
    CookieJar jar("");
    jar.setCookiesFromResponse("http://h.com/", {std::string("id=1; Expires=") + c.expires});
    auto cookies = jar.cookiesForTesting();
    // An unreadable date drops only the expiry, not the cookie, so one cookie is expected in each
    // case. The assertion ends the test before cookies[0] could index an empty list.
    ASSERT_EQ(cookies.size(), 1u);
    EXPECT_EQ(cookies[0].expires, c.expected);
  }
}

// Max-Age=10 counts from arrival on the loop's clock: after 9 s the cookie is still sent, after 9
// + 2 = 11 s it is gone. The cookie without an age stays, and the list of session cookies drops
// the expired one too.
TEST(CookieJar, CookiesExpireOnTheRunLoopClock) {
  CookieJar jar("");
  jar.setCookiesFromResponse("http://h.com/", {"short=1; Max-Age=10", "session=2"});
  RunLoop::main().advance(9);
  EXPECT_EQ(jar.cookieHeaderForURL("http://h.com/"), "short=1; session=2");
  RunLoop::main().advance(2);
  EXPECT_EQ(jar.cookieHeaderForURL("http://h.com/"), "session=2");
  EXPECT_EQ(names(jar.sessionCookies()), std::vector<std::string>{"session"});
}

TEST(CookieJar, RefusesFloodsAndOversizedCookies) {
  CookieJar jar("");
  // The value alone is as long as the limit, so the name pushes the whole cookie over it.
  jar.setCookiesFromResponse("http://h.com/",
                             {"big=" + std::string(CookieJar::kMaxCookieBytes, 'x')});
  EXPECT_TRUE(jar.cookiesForTesting().empty());
  // The <= is meant: it stores one cookie more than a domain may keep, so exactly one has to go.
  for (std::size_t i = 0; i <= CookieJar::kMaxCookiesPerDomain; ++i) {
    jar.setCookiesFromResponse("http://h.com/", {"c" + std::to_string(i) + "=1"});
    // A second between cookies gives each its own age; without it "the oldest" would not be
    // decided by time.
    RunLoop::main().advance(1);
  }
  // The names are all different, so a full count without c0 means that c0 alone was given up.
  auto kept = names(jar.cookiesForTesting());
  EXPECT_EQ(kept.size(), CookieJar::kMaxCookiesPerDomain);
  EXPECT_EQ(std::count(kept.begin(), kept.end(), "c0"), 0) << "the oldest goes first";
}

// Three jars on one file stand for three launches. Cookies with Max-Age or Expires come back, in
// their old order; temp has neither and ends with its jar.
TEST(CookieJar, PersistentCookiesSurviveANewJarSessionCookiesDoNot) {
  const fs::path file = freshFile("persist");
  {
    CookieJar jar(file);
    jar.setCookiesFromResponse("http://h.com/", {"keep=1; Max-Age=3600", "temp=2",
                                                 "dated=3; Expires=Fri, 01 Jan 2100 00:00:00 GMT"});
  }
  // The mask leaves only the permission bits of st_mode. 0600 lets the owner alone read and write
  // the file, which holds log-in cookies.
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  CookieJar reloaded(file);
  EXPECT_EQ(reloaded.cookieHeaderForURL("http://h.com/"), "keep=1; dated=3");
  EXPECT_TRUE(reloaded.sessionCookies().empty()) << "nothing arrived in this launch yet";

  // Time passes between launches too.
  RunLoop::main().advance(3601);
  // keep had 3600 s and 3601 have passed, though no jar was asked in between. The file therefore
  // has to hold the moment of expiry: with a remaining time, each launch would start the count
  // again.
  CookieJar later(file);
  EXPECT_EQ(later.cookieHeaderForURL("http://h.com/"), "dated=3");
}

// An unreadable file must neither stop the jar from opening nor stop it from saving later: the
// cookie set afterwards has to replace the damaged text.
TEST(CookieJar, ADamagedFileGivesAnEmptyJar) {
  const fs::path file = freshFile("damaged");
  ASSERT_TRUE(writeFileAtomically(file, "{not json"));
  CookieJar jar(file);
  EXPECT_TRUE(jar.cookiesForTesting().empty());
  jar.setCookiesFromResponse("http://h.com/", {"keep=1; Max-Age=60"});
  // The first jar is still alive here, so this works only if a change is in the file by the time
  // the setter returns, and not when the jar is destroyed.
  EXPECT_EQ(CookieJar(file).cookieHeaderForURL("http://h.com/"), "keep=1");
}

// Clearing a.example.com takes host, which belongs to that host alone, and wide, which the whole
// domain gets. other belongs to b.example.com and would not be sent to a, so it stays.
TEST(CookieJar, ClearingAHostRemovesWhatWouldBeSentThereFromTheStoreTheListAndTheFile) {
  const fs::path file = freshFile("clear");
  CookieJar jar(file);
  jar.setCookiesFromResponse("http://a.example.com/",
                             {"host=1; Max-Age=60", "wide=2; Domain=example.com"});
  jar.setCookiesFromResponse("http://b.example.com/", {"other=3; Max-Age=60"});
  jar.setCookiesFromResponse("http://unrelated.org/", {"far=4"});

  jar.clearCookiesForHost("a.example.com");
  EXPECT_EQ(names(jar.cookiesForTesting()), (std::vector<std::string>{"other", "far"}));
  EXPECT_EQ(names(jar.sessionCookies()), (std::vector<std::string>{"other", "far"}));
  EXPECT_EQ(CookieJar(file).cookieHeaderForURL("http://a.example.com/"), "");

  // A full URL does as well as a bare host name; its path plays no part and capitals do not
  // matter.
  jar.clearCookiesForHost("http://B.example.com/any/path");
  EXPECT_EQ(names(jar.cookiesForTesting()), std::vector<std::string>{"far"});
  // far is still in the jar but has no expiry, so it was not written: the file is empty once other
  // has gone.
  EXPECT_EQ(names(CookieJar(file).cookiesForTesting()), std::vector<std::string>{});
}

// "Session" here means this launch, not a missing expiry: remember has a Max-Age and is forgotten
// all the same, while old, read from the file, stays. The file has to lose remember too, or it
// would return at the next launch.
TEST(CookieJar, ClearSessionForgetsWhatArrivedInThisLaunchOnly) {
  const fs::path file = freshFile("session");
  { CookieJar(file).setCookiesFromResponse("http://h.com/", {"old=1; Max-Age=600"}); }
  CookieJar jar(file);
  jar.setCookiesFromResponse("http://h.com/", {"login=2", "remember=3; Max-Age=600"});
  EXPECT_EQ(names(jar.sessionCookies()), (std::vector<std::string>{"login", "remember"}));

  jar.clearSession();
  EXPECT_TRUE(jar.sessionCookies().empty());
  EXPECT_EQ(jar.cookieHeaderForURL("http://h.com/"), "old=1");
  EXPECT_EQ(CookieJar(file).cookieHeaderForURL("http://h.com/"), "old=1");

  // Only old is left by now. Deleting a single cookie has to reach the file just as clearing does.
  jar.deleteCookie(jar.cookiesForTesting().at(0));
  EXPECT_TRUE(CookieJar(file).cookiesForTesting().empty());
}

// --- Over the wire ---

class CookiesOverHTTP : public testing::Test {
 protected:
  // The client goes first, so that its exchanges have ended before the server they talk to stops.
  void TearDown() override {
    client->shutdown();
    server.stop();
  }

  // Sends a POST to `functionId` and waits for its report.
  FakeServer::Request call(const std::string& functionId) {
    auto request = HTTPRequest::requestWithURL(server.baseURL() + functionId + "?");
    request->addPostValue("client", "apple");
    // On the heap and shared with both blocks: should the wait below give up after 10 s, a late
    // report still has a flag to write to.
    auto done = std::make_shared<bool>(false);
    request->setCompletionBlock([done](HTTPRequest&) { *done = true; });
    request->setFailedBlock([done](HTTPRequest&) { *done = true; });
    client->start(request);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return *done; }, 10));
    // Calls are made one after another and each is waited for, so the last request the server saw
    // is this one, with the cookies it carried.
    return server.requests().back();
  }

  FakeServer server;
  // Declared before the client, whose initialiser reads it. Both are made anew for each test, and
  // freshFile has removed the earlier test's cookies by then.
  std::shared_ptr<CookieJar> jar = std::make_shared<CookieJar>(freshFile("wire"));
  std::shared_ptr<HTTPClient> client = HTTPClient::create(jar);
};

TEST_F(CookiesOverHTTP, CookiesSetByTheServerComeBackUntilTheHostIsCleared) {
  FakeServer::Reply login = FakeServer::Reply::json(R"({"code":"0"})");
  login.headers = {{"Set-Cookie", "JSESSIONID=abc123; Path=/ugw-web; HttpOnly"},
                   {"Set-Cookie", "remember=me; Max-Age=3600; Path=/"}};
  server.reply("login", login);
  server.setDispatcher([](const FakeServer::Request&) { return FakeServer::Reply::json("{}"); });

  // The server sees the request as it was sent, before its own reply set anything, so the first
  // call has no cookies.
  EXPECT_TRUE(call("login").cookies.empty());
  EXPECT_EQ(names(jar->sessionCookies()), (std::vector<std::string>{"JSESSIONID", "remember"}));

  auto next = call("getBannerList");
  EXPECT_EQ(next.cookie("JSESSIONID"), "abc123");
  EXPECT_EQ(next.cookie("remember"), "me");

  // The host alone, without the server's port: cookies are not kept apart by port.
  jar->clearCookiesForHost("127.0.0.1");
  EXPECT_TRUE(call("getBannerList").cookies.empty());
  EXPECT_TRUE(jar->sessionCookies().empty());
}

// The cookies of an exchange are settled when it is started, not when it goes on the wire.
// Otherwise a log-out that clears the jar at once would reach the server without the session it is
// to end.
TEST_F(CookiesOverHTTP, AnExchangeStartedBeforeTheJarIsClearedKeepsItsCookies) {
  FakeServer::Reply login = FakeServer::Reply::json("{}");
  login.headers = {{"Set-Cookie", "JSESSIONID=abc123; Path=/"}};
  server.reply("login", login);
  server.setDispatcher([](const FakeServer::Request&) { return FakeServer::Reply::json("{}"); });
  call("login");

  auto started = HTTPRequest::requestWithURL(server.baseURL() + "logout?");
  bool done = false;
  started->setCompletionBlock([&done](HTTPRequest&) { done = true; });
  client->start(started);
  jar->clearCookiesForHost(server.baseURL());  // before the worker has even seen it
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return done; }, 10));

  EXPECT_EQ(server.requests().back().cookie("JSESSIONID"), "abc123");
  EXPECT_TRUE(call("getBannerList").cookies.empty());
}

// The second jar gets the path written out, because another call of freshFile would delete the
// very file under test. session has no expiry and must not come back.
TEST_F(CookiesOverHTTP, PersistentCookiesFromTheServerSurviveARestart) {
  FakeServer::Reply login = FakeServer::Reply::json("{}");
  login.headers = {{"Set-Cookie", "session=s1"}, {"Set-Cookie", "remember=me; Max-Age=86400"}};
  server.reply("login", login);
  server.setDispatcher([](const FakeServer::Request&) { return FakeServer::Reply::json("{}"); });
  call("login");
  client->shutdown();

  // The next launch: a new jar from the same file, a new client.
  jar = std::make_shared<CookieJar>(AppFolders::tmp() / "wire" / "cookies.json");
  // This replaces the client already shut down above, so TearDown shuts down the new one.
  client = HTTPClient::create(jar);
  auto next = call("getBannerList");
  EXPECT_EQ(next.cookie("remember"), "me");
  EXPECT_FALSE(next.cookie("session"));
}

}  // namespace
}  // namespace platform
