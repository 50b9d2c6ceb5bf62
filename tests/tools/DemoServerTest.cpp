/*
 * Runs the demo server on free loopback ports and talks to it over real HTTP, checking its
 * replies, sessions, pages, files and refusals. The fixture tests write small JSON files into a
 * folder of their own, one per function, then start a server on that folder and call it through a
 * client that keeps the session cookie. Keys beginning with "$" in those files steer the server
 * and must not show up in a reply. The later tests start a server without options and check the
 * shipped data instead, following the addresses found in replies back to the server. Files written
 * for a test must be in place before the request that needs them.
 */
#include "demo-server/DemoServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/AppFolders.h"

using demo::DemoServer;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// MD5 of "123456", upper-case, as the app sends a password.
constexpr const char* kPasswd = "E1DB6F0379E148A24BE84916D1457BD0";

// Talks to one server the way the app does: form POSTs to "<fn>?", with the
// client fields beside "body", and the session cookie sent back.
class AppClient {
 public:
  explicit AppClient(int port) : http_("127.0.0.1", port) {}

  // Null parameters send no "body" field at all, while an empty object sends "{}"; the tests use
  // both. A failed connection comes back as an object without "code", so a check of the code fails
  // with a readable reply. Text that is not JSON gives a discarded value instead of an exception.
  json call(const std::string& functionId, const json& params = nullptr) {
    httplib::Params form{{"client", "apple"}, {"screen", "750*1334"}, {"networkType", "wifi"}};
    if (!params.is_null()) form.emplace("body", params.dump());
    httplib::Headers headers;
    if (!cookie_.empty()) headers.emplace("Cookie", cookie_);
    auto result = http_.Post(("/ugw-web/" + functionId + "?").c_str(), headers, form);
    if (!result) return {{"transport error", httplib::to_string(result.error())}};
    // This is overwritten by each answer, with an empty string when the header is absent, so a
    // test can tell that the latest reply set no cookie.
    lastSetCookie_ = result->get_header_value("Set-Cookie");
    // Only the name and value go back to the server: "JSESSIONID=ab; Path=/" is kept as
    // "JSESSIONID=ab". An answer without the header leaves the earlier cookie in use. Attributes
    // such as Max-Age are not acted on, so the client goes on sending whatever pair it was given
    // last.
    if (!lastSetCookie_.empty()) cookie_ = lastSetCookie_.substr(0, lastSetCookie_.find(';'));
    return json::parse(result->body, nullptr, false);
  }

  httplib::Client& http() { return http_; }
  const std::string& cookie() const { return cookie_; }
  void setCookie(std::string cookie) { cookie_ = std::move(cookie); }
  const std::string& lastSetCookie() const { return lastSetCookie_; }

 private:
  httplib::Client http_;
  std::string cookie_;
  std::string lastSetCookie_;
};

// A data folder of the test's own, so each case shows what it relies on.
class DemoServerTest : public testing::Test {
 protected:
  // The folder is cleared before use as well as after, because a run that ended before TearDown
  // would leave its files behind and the server would answer from them.
  void SetUp() override {
    data_ = platform::AppFolders::tmp() / "demo-data";
    fs::remove_all(data_);
    fs::create_directories(data_);
    // "$account" holds the credentials a login must match; the other keys are the reply of a
    // successful one.
    write("login", {{"$account", {{"pin", "13800138000"}, {"passwd", kPasswd}}},
                    {"code", "0"},
                    {"errorCode", "0"},
                    {"errorMsg", ""},
                    {"pin", "13800138000"},
                    {"realname", "李明轩"}});
    write("logout", {{"code", "0"}, {"errorCode", "0"}, {"errorMsg", ""}});
    // This function exists only for the tests: a reply behind "$requiresLogin" shows whether the
    // server takes the client's session as valid.
    write("sessionProbe", {{"$requiresLogin", true}, {"code", "0"}, {"yue", "88.50"}});
  }
  void TearDown() override {
    // The server goes first, so it is no longer running when its data folder is deleted.
    server_.reset();
    fs::remove_all(data_);
  }

  void write(const std::string& functionId, const json& reply) {
    // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
    // when write() returns. The file's stem is the function's name: write("logout", ...) makes
    // logout.json.
    std::ofstream(data_ / (functionId + ".json")) << reply.dump(2);
  }

  // Port 0 asks for any free port, so the client must be built from port() after the start. A
  // failed start is not checked here; it leaves base_ empty. Calling this again replaces the
  // previous server.
  AppClient start() {
    DemoServer::Options options;
    options.dataDir = data_;
    server_ = std::make_unique<DemoServer>(options);
    base_ = server_->start(0);
    return AppClient(server_->port());
  }

  fs::path data_;
  std::unique_ptr<DemoServer> server_;
  std::string base_;
};

TEST_F(DemoServerTest, StartsOnAFreeLoopbackPortAndStops) {
  DemoServer one, two;
  const std::string base = one.start(0);
  ASSERT_FALSE(base.empty());
  EXPECT_EQ(base, "http://127.0.0.1:" + std::to_string(one.port()) + "/ugw-web/");
  EXPECT_EQ(one.start(0), base) << "a running server stays as it is";
  ASSERT_FALSE(two.start(0).empty());
  EXPECT_NE(one.port(), two.port());

  // A start on a fixed port that is in use reports failure by an empty address and does not move
  // to another port.
  EXPECT_TRUE(DemoServer().start(one.port()).empty()) << "the port is taken";

  // The number is kept so that the same port can be tried after the stop, when nothing should
  // answer on it.
  const int port = one.port();
  one.stop();
  EXPECT_FALSE(one.isRunning());
  EXPECT_EQ(one.baseURL(), "");
  httplib::Client client("127.0.0.1", port);
  // A result without a response converts to false, which here means that the connection failed. An
  // error status such as 404 would still count as a response.
  EXPECT_FALSE(client.Get("/ugw-web/logout"));
  EXPECT_FALSE(one.start(0).empty()) << "a stopped server starts again";
}

// With fewer workers than clients, a connection waits for a worker instead
// of being dropped, and stop() still returns.
TEST_F(DemoServerTest, MoreClientsThanWorkersAreAnsweredInTurn) {
  DemoServer::Options options;
  options.dataDir = data_;
  // One worker against three clients, each making two calls, forces connections to wait for their
  // turn.
  options.workers = 1;
  server_ = std::make_unique<DemoServer>(options);
  ASSERT_FALSE(server_->start(0).empty());
  constexpr int kClients = 3;
  // The vector has its full size before the threads start and each thread writes only its own
  // element, so no lock is needed. Growing it inside the threads would be a data race.
  std::vector<std::string> codes(kClients);
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i) {
    // The index is captured by value because the loop changes i while the threads run; everything
    // else is captured by reference and outlives them through the joins below.
    clients.emplace_back([&, i] {
      AppClient app(server_->port());
      app.call("logout");
      // Only the second answer is kept, so each client must be served again after its first call.
      // A dropped connection yields "none" and spoils the comparison with "0".
      codes[static_cast<std::size_t>(i)] = app.call("logout").value("code", "none");
    });
  }
  for (auto& client : clients) client.join();
  EXPECT_EQ(codes, std::vector<std::string>(kClients, "0"));
  server_->stop();
  EXPECT_FALSE(server_->isRunning());
}

TEST_F(DemoServerTest, LoginGivesASessionCookieThatLogoutEnds) {
  auto app = start();
  ASSERT_FALSE(base_.empty());

  // Code "3" means that a session is needed, as distinct from the "1" of a refused request.
  EXPECT_EQ(app.call("sessionProbe")["code"], "3") << "no session yet";

  struct Refusal {
    const char* why;
    json params;
  };
  const Refusal refusals[] = {
      {"wrong password", {{"pin", "13800138000"}, {"passwd", "0123456789ABCDEF0123456789ABCDEF"}}},
      {"unknown user", {{"pin", "13900000000"}, {"passwd", kPasswd}}},
      {"no password", {{"pin", "13800138000"}}},
      {"no parameters", nullptr},
  };
  // All four refusals must look alike, with the same code and errorCode, and none may set a
  // cookie. The null parameters of the last one make call() leave out the "body" field.
  for (const auto& refusal : refusals) {
    auto reply = app.call("login", refusal.params);
    EXPECT_EQ(reply["code"], "1") << refusal.why;
    EXPECT_EQ(reply["errorCode"], "1001") << refusal.why;
    EXPECT_EQ(app.lastSetCookie(), "") << refusal.why;
  }

  auto login = app.call("login", {{"pin", "13800138000"},
                                  {"passwd", kPasswd},
                                  {"token", ""},
                                  {"location", "login_login$value$"}});
  EXPECT_EQ(login["code"], "0");
  EXPECT_EQ(login["realname"], "李明轩");
  EXPECT_FALSE(login.contains("$account")) << "the account never leaves the server";
  EXPECT_TRUE(app.cookie().starts_with("JSESSIONID=")) << app.lastSetCookie();
  // A copy is needed because the answer to logout replaces the client's own cookie; the old value
  // is sent again further down.
  const std::string session = app.cookie();

  auto yue = app.call("sessionProbe");
  EXPECT_EQ(yue["code"], "0");
  EXPECT_EQ(yue["yue"], "88.50");
  EXPECT_FALSE(yue.contains("$requiresLogin"));

  // Another client's made-up cookie is no session.
  AppClient stranger(server_->port());
  stranger.setCookie("JSESSIONID=0000");
  EXPECT_EQ(stranger.call("sessionProbe")["code"], "3");

  EXPECT_EQ(app.call("logout")["code"], "0");
  EXPECT_NE(app.lastSetCookie().find("Max-Age=0"), std::string::npos) << app.lastSetCookie();
  // Even a client that kept the old cookie is logged out.
  app.setCookie(session);
  // The old cookie is the exact value that worked before, so this refusal shows that logout ended
  // the session on the server and not just in the client.
  EXPECT_EQ(app.call("sessionProbe")["code"], "3");

  // The app's own name for the field works as well as the protocol's "pin".
  EXPECT_EQ(app.call("login", {{"userName", "13800138000"}, {"passwd", kPasswd}})["code"], "0");
}

TEST_F(DemoServerTest, ListsAreSlicedByPage) {
  json items = json::array();
  for (int i = 1; i <= 25; ++i) items.push_back({{"id", i}});
  // "$page" tells the server which fields to work on: "items" is the list to cut, "totalCount"
  // receives the length of the whole list and "count" the number of entries left on the page.
  write("getRepairList",
        {{"$page", {{"list", "items"}, {"total", "totalCount"}, {"count", "count"}}},
         {"code", "0"},
         {"items", items}});
  auto app = start();

  struct Case {
    json params;
    std::vector<int> ids;
  };
  // Both ends are included: range(21, 25) gives five ids.
  auto range = [](int first, int last) {
    std::vector<int> ids;
    for (int i = first; i <= last; ++i) ids.push_back(i);
    return ids;
  };
  // Page n of size s starts at id (n - 1) * s + 1. Page 3 of 10 starts at 21 and stops at 25,
  // where the list ends; page 4 would start at 31 and is empty. The huge pair does not fit in 32
  // bits, and its product, about 10^22, does not fit in 64 bits either, yet the answer must be an
  // empty page.
  const Case cases[] = {
      {{{"pageNum", 1}, {"pageSize", 10}}, range(1, 10)},
      {{{"pageNum", 3}, {"pageSize", 10}}, range(21, 25)},
      {{{"pageNum", 4}, {"pageSize", 10}}, {}},
      {{{"pageNum", "2"}, {"pageSize", "5"}}, range(6, 10)},  // texts, as some screens send
      {{{"pageNum", 1}, {"pageSize", 25}}, range(1, 25)},
      {{{"pageNum", 99999999999}, {"pageSize", 99999999999}}, {}},
      {json::object(), range(1, 10)},                      // defaults: page 1 of 10
      {{{"pageNum", 0}, {"pageSize", -3}}, range(1, 10)},  // nonsense: the defaults
  };
  for (const auto& c : cases) {
    auto reply = app.call("getRepairList", c.params);
    std::vector<int> ids;
    for (const auto& item : reply["items"]) ids.push_back(item["id"].get<int>());
    EXPECT_EQ(ids, c.ids) << c.params.dump();
    // The total stays 25 on each page, even an empty one, while count follows the page.
    EXPECT_EQ(reply["totalCount"], 25) << c.params.dump();
    EXPECT_EQ(reply["count"], c.ids.size()) << "the entries of this page: " << c.params.dump();
    EXPECT_FALSE(reply.contains("$page"));
  }
}

TEST_F(DemoServerTest, RepliesVaryByParameterAndPointAtTheRunningServer) {
  // The value of the "area" parameter picks one of the objects under "$variants", whose fields are
  // merged into the reply. A value that is not listed adds nothing and leaves the plain envelope.
  write("getNewMsgNotice",
        {{"code", "0"},
         {"$variants",
          {{"area",
            {{"firstPage", {{"postFlag1", 12}}}, {"personPage", {{"myPostCommentFlag", 2}}}}}}}});
  // The server puts its own address in place of "{{base}}", at each occurrence: "content" has two.
  // The port is not known before the start, so the data file could not hold the address itself.
  write("getBannerList", json::parse(R"({
    "code": "0",
    "schoolItems": [{"imgUrl": "{{base}}/demo/pictures/a.png", "content": "{{base}} and {{base}}"}]
  })"));
  auto app = start();
  const std::string origin = "http://127.0.0.1:" + std::to_string(server_->port());

  auto home = app.call("getNewMsgNotice", {{"area", "firstPage"}});
  // Comparing whole objects also proves that "$variants" and the fields of other areas stay out of
  // the reply.
  EXPECT_EQ(home, (json{{"code", "0"}, {"postFlag1", 12}}));
  auto person = app.call("getNewMsgNotice", {{"area", "personPage"}});
  EXPECT_EQ(person, (json{{"code", "0"}, {"myPostCommentFlag", 2}}));
  EXPECT_EQ(app.call("getNewMsgNotice", {{"area", "elsewhere"}}), (json{{"code", "0"}}));

  auto banners = app.call("getBannerList");
  EXPECT_EQ(banners["schoolItems"][0]["imgUrl"], origin + "/demo/pictures/a.png");
  EXPECT_EQ(banners["schoolItems"][0]["content"], origin + " and " + origin);
}

TEST_F(DemoServerTest, CountersRiseEveryFewAnswersThatCarryThem) {
  // Each number under "$rising" says after how many answers the counter of that name goes up by
  // one. "noticeFlag" is text here and "missing" is in no reply, so neither may change anything or
  // cause an error.
  write("getNewMsgNotice", {{"code", "0"},
                            {"$variants",
                             {{"area",
                               {{"firstPage", {{"postFlag1", 12}, {"noticeFlag", "3"}}},
                                {"personPage", {{"myPostCommentFlag", 2}}}}}}},
                            {"$rising", {{"postFlag1", 2}, {"noticeFlag", 1}, {"missing", 1}}}});
  auto app = start();
  std::vector<json> seen;
  for (int i = 0; i < 5; ++i) {
    seen.push_back(app.call("getNewMsgNotice", {{"area", "firstPage"}})["postFlag1"]);
    // Replies without the counter neither change nor count.
    EXPECT_EQ(app.call("getNewMsgNotice", {{"area", "personPage"}}),
              (json{{"code", "0"}, {"myPostCommentFlag", 2}}));
  }
  // With a step of 2, answer n counted from 0 carries 12 plus n / 2 rounded down: 12, 12, 13, 13,
  // 14. The calls for the other area in between are not counted, or the rise would come sooner.
  EXPECT_EQ(seen, (std::vector<json>{12, 12, 13, 13, 14}));
  EXPECT_EQ(app.call("getNewMsgNotice", {{"area", "firstPage"}})["noticeFlag"], "3")
      << "only numbers rise";

  server_->stop();
  ASSERT_FALSE(server_->start(0).empty());
  // A new client is needed because the restart on port 0 may have picked another port.
  AppClient again(server_->port());
  EXPECT_EQ(again.call("getNewMsgNotice", {{"area", "firstPage"}})["postFlag1"], 12)
      << "a restarted server starts again from the data";
}

TEST_F(DemoServerTest, DetailPagesAndChatVoicesAreServedFromTheDataFolder) {
  fs::create_directories(data_ / "pages");
  std::ofstream(data_ / "pages" / "news.html")
      << "<p>新闻</p><img src=\"{{base}}/demo/pictures/a.png\">";
  auto app = start();
  const std::string origin = "http://127.0.0.1:" + std::to_string(server_->port());
  auto page = app.http().Get("/demo/pages/news.html");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(page->body, "<p>新闻</p><img src=\"" + origin + "/demo/pictures/a.png\">");
  fs::create_directories(data_ / "chat");
  // This file and its folder are made while the server is already running, so the server has to
  // look for them when asked and not only at the start. Binary mode keeps the line break as one
  // byte on every platform, which the comparison of the body relies on.
  std::ofstream(data_ / "chat" / "hello.amr", std::ios::binary) << "#!AMR\n<";
  auto voice = app.http().Get("/demo/chat/hello.amr");
  ASSERT_TRUE(voice);
  EXPECT_EQ(voice->get_header_value("Content-Type"), "audio/amr");
  EXPECT_EQ(voice->body, "#!AMR\n<");
  // "%2F" is an encoded slash, so one of these paths decodes to "../login.json", a file that SetUp
  // really wrote. A 404 there comes from refusing the name and not from a missing file. The .json
  // names ask for a type that these two folders do not serve.
  for (const char* path :
       {"/demo/pages/missing.html", "/demo/pages/..%2Flogin.json", "/demo/pages/news.json",
        "/demo/chat/missing.amr", "/demo/chat/..%2Flogin.amr", "/demo/chat/kefu1001.json"}) {
    auto result = app.http().Get(path);
    ASSERT_TRUE(result) << path;
    EXPECT_EQ(result->status, 404) << path;
  }
}

TEST_F(DemoServerTest, UnknownFunctionsBadParametersAndStrayPathsAreRefused) {
  // This is written directly because write() takes a json value and could only produce valid JSON.
  std::ofstream(data_ / "broken.json") << "{ not json";
  auto app = start();

  struct Case {
    const char* functionId;
    std::string body;  // sent as the "body" field
    const char* errorCode;
  };
  // Each errorCode has its own cause: no data file for the function, a body that is not a JSON
  // object (an array, or text cut short), and a data file that does not parse. The sessionProbe
  // cases send no session and still get 400 instead of code "3", so the parameters are checked
  // before the login.
  const Case cases[] = {
      {"getSomethingNew", "{}", "404"},
      {"sessionProbe", "[1, 2]", "400"},
      {"sessionProbe", "{\"pageNum\":", "400"},
      {"broken", "{}", "500"},
  };
  for (const auto& c : cases) {
    // The plain HTTP client is used because call() turns a json value into text and could not send
    // a malformed body.
    auto result = app.http().Post((std::string("/ugw-web/") + c.functionId + "?").c_str(),
                                  httplib::Params{{"body", c.body}});
    ASSERT_TRUE(result) << c.functionId;
    auto reply = json::parse(result->body, nullptr, false);
    EXPECT_EQ(reply["code"], "1") << c.functionId << " " << c.body;
    EXPECT_EQ(reply["errorCode"], c.errorCode) << c.functionId << " " << c.body;
  }
  EXPECT_EQ(app.call("getSomethingNew"),
            (json{{"code", "1"}, {"errorCode", "404"}, {"errorMsg", "演示服务器不支持该功能"}}));

  // Nothing outside the data and picture folders can be named.
  for (const char* path : {"/ugw-web/..%2Flogin", "/ugw-web/../data/login",
                           "/demo/pictures/..%2F..%2Fdata%2Flogin.json",
                           "/demo/pictures/missing.png", "/demo/data/login.json"}) {
    auto result = app.http().Get(path);
    ASSERT_TRUE(result) << path;
    EXPECT_EQ(result->status, 404) << path;
  }
}

// The data shipped beside the server: every reply is a well-formed envelope,
// the home page's functions are there, and their pictures are served.
TEST(DemoServerData, ShippedRepliesAreEnvelopesAndTheirPicturesAreServed) {
  std::vector<std::string> functions;
  for (const auto& file : fs::directory_iterator(DemoServer::defaultDataDir())) {
    // The iterator does not descend into subfolders, so files such as schedule/schedule.json are
    // not visited and need not be envelopes.
    if (file.path().extension() != ".json") continue;
    functions.push_back(file.path().stem().string());
    std::ifstream in(file.path());
    // Parsing without exceptions turns a malformed file into a discarded value, which fails the
    // is_object() check below with the file's path in the message.
    auto reply = json::parse(in, nullptr, false);
    ASSERT_TRUE(reply.is_object()) << file.path();
    for (const char* key : {"code", "errorCode", "errorMsg"}) {
      EXPECT_TRUE(reply.contains(key) && reply[key].is_string()) << file.path() << " " << key;
    }
  }
  for (const char* needed :
       {"login", "logout", "getBannerList", "getNewClientVersion", "getNewMsgNotice"}) {
    EXPECT_NE(std::find(functions.begin(), functions.end(), needed), functions.end()) << needed;
  }

  DemoServer server;
  ASSERT_FALSE(server.start(0).empty());
  AppClient app(server.port());
  auto login = app.call("login", {{"pin", "13800138000"}, {"passwd", kPasswd}, {"token", ""}});
  EXPECT_EQ(login["code"], "0");
  EXPECT_EQ(login["errorCode"], "0");

  // The addresses of the avatar, the banners and the launch picture are gathered first and then
  // checked by one loop.
  std::vector<std::string> pictures = {login["avatarUrl"].get<std::string>()};
  auto banners =
      app.call("getBannerList", {{"schoolId", "1"}, {"location", "rollPg_bannerList$value$"}});
  ASSERT_FALSE(banners["schoolItems"].empty());
  for (const auto& banner : banners["schoolItems"]) pictures.push_back(banner["imgUrl"]);
  auto launch = app.call("getFirstImageUrl", json::object());
  EXPECT_EQ(launch["result"]["resultCode"], "0");
  pictures.push_back(launch["result"]["imgUrl"].get<std::string>());
  EXPECT_FALSE(app.call("getDiscoveryList", json::object())["items"].empty());

  const std::string origin = "http://127.0.0.1:" + std::to_string(server.port());
  for (const auto& url : pictures) {
    ASSERT_TRUE(url.starts_with(origin)) << url;
    // The client is already bound to host and port, so the origin is cut off and only the path is
    // requested. The check above has to come first, since cutting a foreign address at that length
    // would give a meaningless path.
    auto result = app.http().Get(url.substr(origin.size()).c_str());
    ASSERT_TRUE(result) << url;
    EXPECT_EQ(result->status, 200) << url;
    EXPECT_EQ(result->get_header_value("Content-Type"), "image/png") << url;
    EXPECT_TRUE(result->body.starts_with("\x89PNG")) << url;
  }
}

// The home page's data as the app meets it: banners per school, each with a
// picture of the server's own and a detail page or text; the advice texts of
// the three areas; badges that can appear; no version prompt.
TEST(DemoServerData, HomePageDataIsBelievable) {
  DemoServer server;
  ASSERT_FALSE(server.start(0).empty());
  AppClient app(server.port());
  const std::string origin = "http://127.0.0.1:" + std::to_string(server.port());
  // An address that is not the server's own, a failed connection and a status other than 200 all
  // give nullopt, so one ASSERT_TRUE covers the three. An empty body with status 200 still counts
  // as found.
  const auto fetch = [&](const std::string& url) -> std::optional<std::string> {
    if (!url.starts_with(origin)) return std::nullopt;
    auto result = app.http().Get(url.substr(origin.size()).c_str());
    if (!result || result->status != 200) return std::nullopt;
    return result->body;
  };

  // The first banner's id is collected per school; two different ids among the three schools are
  // enough.
  std::set<std::string> firstBanners;
  for (const char* school : {"0", "1", "12"}) {
    auto reply =
        app.call("getBannerList", {{"schoolId", school}, {"location", "rollPg_bannerList$value$"}});
    EXPECT_EQ(reply["code"], "0") << school;
    const auto& banners = reply["schoolItems"];
    ASSERT_GE(banners.size(), 3u) << school;
    firstBanners.insert(banners[0]["id"].get<std::string>());
    for (const auto& banner : banners) {
      const auto picture = fetch(banner["imgUrl"]);
      ASSERT_TRUE(picture) << school << " " << banner["imgUrl"];
      EXPECT_TRUE(picture->starts_with("\x89PNG")) << banner["imgUrl"];
      EXPECT_FALSE(banner["title"].get<std::string>().empty()) << banner;
      const std::string detailUrl = banner["detailUrl"];
      // A banner needs either a detail page that the server delivers or a text of its own to show.
      if (detailUrl.empty()) {
        EXPECT_FALSE(banner["content"].get<std::string>().empty()) << banner;
      } else {
        const auto page = fetch(detailUrl);
        ASSERT_TRUE(page) << detailUrl;
        EXPECT_NE(page->find("<html"), std::string::npos) << detailUrl;
      }
    }
  }
  EXPECT_GE(firstBanners.size(), 2u) << "schools see different banners";
  EXPECT_EQ(app.call("advicePv", {{"location", "rollPg_advicePv$value$1001"}})["code"], "0");

  int pictures = 0;
  for (const char* code : {"chargeAd", "dAvozeZov", "repairAd"}) {
    auto reply = app.call("getAdviceList", {{"code", code}, {"location", "market_advice"}});
    EXPECT_EQ(reply["code"], "0") << code;
    ASSERT_TRUE(reply["items"].is_array() && !reply["items"].empty()) << code;
    const std::string text = reply["items"][0]["text"];
    // An advice text is either plain words or a picture's address. An address must be one of this
    // server's, since fetch() turns down others, and at least one of the three areas must have
    // one.
    if (text.starts_with("http")) {
      ASSERT_TRUE(fetch(text)) << text;
      ++pictures;
    }
  }
  EXPECT_GE(pictures, 1);
  EXPECT_TRUE(app.call("getAdviceList", {{"code", "other"}})["items"].empty());

  // A counter rises within a few visits of the home page, so a badge shows.
  const json baseline = app.call("getNewMsgNotice", {{"area", "firstPage"}});
  for (const char* key : {"postFlag1", "postFlag2", "noticeFlag", "dAvozeZovFlag"}) {
    EXPECT_TRUE(baseline[key].is_number()) << key;
  }
  bool rose = false;
  // With the baseline, up to five answers are seen. A counter with step n first shows its rise in
  // answer n + 1, so at least one of the four needs a step of 4 or less for this to pass.
  for (int visit = 0; visit < 4 && !rose; ++visit) {
    const json later = app.call("getNewMsgNotice", {{"area", "firstPage"}});
    for (const char* key : {"postFlag1", "postFlag2", "noticeFlag", "dAvozeZovFlag"}) {
      rose = rose || later[key].get<long long>() > baseline[key].get<long long>();
    }
  }
  EXPECT_TRUE(rose);
  EXPECT_TRUE(
      app.call("getNewMsgNotice", {{"area", "personPage"}})["myPostCommentFlag"].is_number());

  auto version = app.call("getNewClientVersion",
                          {{"buildId", "16"}, {"location", "update_clientVersion$value$"}});
  EXPECT_EQ(version["code"], "0");
  // The rule is compared as a number, unlike the code above it; the text "0" would not be equal.
  EXPECT_EQ(version["upgradedRule"], 0) << "the demo starts without a prompt";
}

}  // namespace

// The notices page as the app pages them (more exactly after a full page),
// their detail pages show a served picture and link to a second page, and
// the agreement's links and pictures are absolute addresses of the server.
TEST(DemoServerData, NoticesAndTheAgreementAreBelievable) {
  DemoServer server;
  ASSERT_FALSE(server.start(0).empty());
  AppClient app(server.port());
  const std::string origin = "http://127.0.0.1:" + std::to_string(server.port());
  const auto fetch = [&](const std::string& url) -> std::optional<std::string> {
    if (!url.starts_with(origin)) return std::nullopt;
    auto result = app.http().Get(url.substr(origin.size()).c_str());
    if (!result || result->status != 200) return std::nullopt;
    return result->body;
  };
  const auto params = [](int pageNum) {
    return json{{"pageSize", 10}, {"pageNum", pageNum}, {"location", "notice_list$value$"}};
  };

  std::vector<std::size_t> sizes;
  std::set<long long> ids;
  int detailPages = 0;
  // The fourth page lies past the end on purpose: 25 notices give pages of 10, 10, 5 and 0.
  for (int pageNum = 1; pageNum <= 4; ++pageNum) {
    auto reply = app.call("getNoticeList", params(pageNum));
    ASSERT_EQ(reply["code"], "0");
    const auto& items = reply["noticeItems"];
    sizes.push_back(items.size());
    EXPECT_EQ(reply["count"], items.size()) << pageNum;
    for (const auto& notice : items) {
      ids.insert(notice["id"].get<long long>());
      EXPECT_FALSE(notice["title"].get<std::string>().empty());
      EXPECT_FALSE(notice["dateTime"].get<std::string>().empty());
      EXPECT_FALSE(notice["author"].get<std::string>().empty());
      const std::string detailUrl = notice["detailUrl"];
      if (detailUrl.empty()) {
        EXPECT_NE(notice["content"].get<std::string>().find("<p>"), std::string::npos);
        continue;
      }
      ++detailPages;
      const auto page = fetch(detailUrl);
      ASSERT_TRUE(page) << detailUrl;
      const auto src = page->find("src=\"" + origin);
      ASSERT_NE(src, std::string::npos) << detailUrl;
      // The 5 is the length of src=" and the end is the next quotation mark. With src at 10 and an
      // address of 30 characters, the address starts at 15, the closing mark is at 45, and 45 - 10
      // - 5 gives back 30.
      const auto picture = page->substr(src + 5, page->find('"', src + 5) - src - 5);
      ASSERT_TRUE(fetch(picture)) << picture;
      const auto href = page->find("href=\"");
      ASSERT_NE(href, std::string::npos) << detailUrl;
      const auto link = page->substr(href + 6, page->find('"', href + 6) - href - 6);
      // The link is taken as relative to the folder of the page it stands on: ".../pages/a.html"
      // with "b.html" becomes ".../pages/b.html". An absolute link in the page would make a wrong
      // address here and fail.
      const auto second = detailUrl.substr(0, detailUrl.rfind('/') + 1) + link;
      ASSERT_TRUE(fetch(second)) << second;
    }
  }
  EXPECT_EQ(sizes, (std::vector<std::size_t>{10, 10, 5, 0}));
  // Four pages adding up to 25 entries with 25 different ids means that no notice is repeated from
  // one page to the next.
  EXPECT_EQ(ids.size(), 25u);
  EXPECT_GE(detailPages, 2);

  auto agreement = app.call("getUserAgreement", {{"location", "register_agree$value$"}});
  ASSERT_EQ(agreement["code"], "0");
  const std::string html = agreement["content"];
  int addresses = 0;
  for (const char* attribute : {"href=\"", "src=\""}) {
    // The search resumes one character after the last hit, which both finds the next attribute and
    // ensures that the loop ends.
    for (auto at = html.find(attribute); at != std::string::npos;
         at = html.find(attribute, at + 1)) {
      const auto start = at + std::string(attribute).size();
      const auto url = html.substr(start, html.find('"', start) - start);
      // Unlike the notices' links, these must be absolute, because fetch() gives nothing for an
      // address without the origin. EXPECT lets the loop go on and report each bad address.
      EXPECT_TRUE(fetch(url)) << url << ": an absolute address of the server";
      ++addresses;
    }
  }
  EXPECT_GE(addresses, 2);
}
