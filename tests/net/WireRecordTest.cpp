// Calls of the request layer as the server receives them, byte for byte:
// the request line, the headers the client sends and the body, for form
// POSTs and a GET through TLZNetwork, a plain TLNetwork call with fields of
// its own, and the reply cache's key of a cached call (a cache written by
// one build must be found by the next). The texts below were recorded from
// the exchanges; a change to how parameters, client fields or keys are put
// together must leave them as they are.
//
// The fields that come from the machine (screen, system and app version,
// model, the device identifiers) and the server's port differ between
// machines, so the record names them; each is checked against TLUtil's own
// value.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/TLNetKeys.h"
#include "net/TLNetwork.h"
#include "net/TLRequestSetup.h"
#include "net/TLURICode.h"
#include "net/TLUtil.h"
#include "net/TLZNetwork.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/net/ReplyCache.h"
#include "support/FakeServer.h"
#include "support/RequestFixture.h"

namespace {

using json = nlohmann::json;

// Parameters with everything a form or a query must escape, and JSON text
// must write one way only: Chinese, an emoji, reserved characters, quotes and
// controls, a bad UTF-8 byte, numbers, a flag, a null and nested values.
const json& specialParams() {
  static const json value = {
      {"name", "食堂 A&B=C+D/E?F#G%H"},
      {"quote", "say \"hi\"\n\ttab\\"},
      {"emoji", "😀"},
      {"control", std::string("\x01", 1)},
      {"bad", std::string("a\xff")},
      {"pageNum", 1},
      {"pageSize", 10},
      {"price", 12.5},
      {"negative", -3},
      {"ok", true},
      {"none", nullptr},
      {"items", {1, "二", {{"k", "v"}}}},
      {"location", "rollPg_bannerList$value$"},
  };
  return value;
}

// The client fields whose values come from the machine.
std::map<std::string, std::string> machineFields() {
  const json fields = TLUtil.clientInfoParams();
  std::map<std::string, std::string> out;
  for (const char* name : {"screen", "uuid", "osVersion", "clientVersion", "openudid", "d_model"}) {
    out[name] = fields.value(name, "");
  }
  return out;
}

// "name=value&…" with each machine field's value replaced by its name in
// braces, after checking that it is TLUtil's value.
std::string withMachineFieldsNamed(const std::string& pairs) {
  const auto machine = machineFields();
  std::string out;
  std::size_t start = 0;
  for (bool first = true;; first = false) {
    const std::size_t end = std::min(pairs.find('&', start), pairs.size());
    std::string pair = pairs.substr(start, end - start);
    if (const auto equals = pair.find('='); equals != std::string::npos) {
      const std::string name = pair.substr(0, equals);
      if (auto it = machine.find(name); it != machine.end()) {
        EXPECT_EQ(TLURICode::unescapeURIComponent(pair.substr(equals + 1)), it->second) << name;
        pair = name + "={" + name + "}";
      }
    }
    if (!first) out += '&';
    out += pair;
    if (end == pairs.size()) return out;
    start = end + 1;
  }
}

std::string withPortNamed(std::string text, int port) {
  const std::string origin = "127.0.0.1:" + std::to_string(port);
  for (auto at = text.find(origin); at != std::string::npos; at = text.find(origin, at)) {
    text.replace(at, origin.size(), "{host}");
  }
  return text;
}

// The user agent names the app's version.
std::string withVersionNamed(std::string text) {
  const std::string version = machineFields().at("clientVersion");
  if (const auto at = text.find(version); !version.empty() && at != std::string::npos) {
    text.replace(at, version.size(), "{clientVersion}");
  }
  return text;
}

// The request as the server got it: the request line (the query's machine
// fields named), the headers but the host and the connection's addresses,
// then the body.
std::string rendered(const FakeServer::Request& request) {
  std::string target = request.target;
  if (const auto query = target.find('?'); query != std::string::npos) {
    target = target.substr(0, query + 1) + withMachineFieldsNamed(target.substr(query + 1));
  }
  std::string out = request.method + " " + target + "\n";
  for (const auto& [name, value] : request.headers) {
    if (name == "Host" || name.rfind("REMOTE_", 0) == 0 || name.rfind("LOCAL_", 0) == 0) continue;
    if (name == "Content-Length") {
      EXPECT_EQ(value, std::to_string(request.body.size()));
      out += name + ": {length}\n";
      continue;
    }
    out += name + ": " + withVersionNamed(value) + "\n";
  }
  out += "\n";
  if (!request.body.empty()) out += withMachineFieldsNamed(request.body) + "\n";
  return out;
}

class WireRecordTest : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    server.setDispatcher(
        [](const FakeServer::Request&) { return FakeServer::Reply::json(R"({"code":"0"})"); });
  }

  // Runs the call to its report and answers what the server got.
  std::string exchange(TLNetwork& network, const std::shared_ptr<TLRequestSetup>& setup) {
    const std::size_t before = server.requestCount();
    bool done = false;
    network.startWithSetup(
        setup, [&done](const json&, const std::optional<NSError>&) { done = true; }, nullptr);
    EXPECT_TRUE(waitFor([&] { return done; }));
    const auto requests = server.requests();
    EXPECT_EQ(requests.size(), before + 1);
    return requests.empty() ? std::string() : rendered(requests.back());
  }

  static std::shared_ptr<TLRequestSetup> call(const std::string& functionId, const json& params) {
    auto setup = TLRequestSetup::model();
    setup->setFunctionId(functionId);
    if (!params.is_null()) setup->setParams(params);
    return setup;
  }
};

TEST_F(WireRecordTest, FormPostsAndAGetOfTheApplicationManagerAreSentAsRecorded) {
  NSUserDefaults::standardUserDefaults().setString(kRememberedUserNameKey, "13800138000");
  auto network = TLZNetwork::network();
  auto cached = call("getBannerList", specialParams());
  cached->setShouldCache(true);
  auto get = call("getExpressInfo", {{"no", "SF 1234&5"}, {"courier", "顺丰"}});
  get->setReqeustMethod("GET");

  struct Case {
    const char* what;
    std::shared_ptr<TLRequestSetup> setup;
    std::string recorded;
  };
  const Case cases[] = {
      {"a cached POST with special parameters", cached,
       "POST /ugw-web/getBannerList?\n"
       "Accept: */*\n"
       "Content-Length: {length}\n"
       "Content-Type: application/x-www-form-urlencoded; charset=utf-8\n"
       "User-Agent: Talvenor/{clientVersion}\n"
       "\n"
       "body=%7B%22bad%22%3A%22a%EF%BF%BD%22%2C%22control%22%3A%22%5Cu0001%22"
       "%2C%22emoji%22%3A%22%F0%9F%98%80%22%2C%22items%22%3A%5B1%2C%22%E4%BA%8C"
       "%22%2C%7B%22k%22%3A%22v%22%7D%5D%2C%22location%22%3A"
       "%22rollPg_bannerList%24value%24%22%2C%22name%22%3A%22%E9%A3%9F%E5%A0%82"
       "%20A%26B%3DC%2BD%2FE%3FF%23G%25H%22%2C%22negative%22%3A-3%2C%22none%22"
       "%3Anull%2C%22ok%22%3Atrue%2C%22pageNum%22%3A1%2C%22pageSize%22%3A10%2C"
       "%22price%22%3A12.5%2C%22quote%22%3A%22say%20%5C%22hi%5C%22%5Cn%5Cttab"
       "%5C%5C%22%7D&client=apple&clientVersion={clientVersion}&d_brand=apple"
       "&d_model={d_model}&networkType=wifi&openudid={openudid}"
       "&osVersion={osVersion}&pin=13800138000&screen={screen}&uuid={uuid}\n"},
      {"a POST without parameters", call("getNoticeList", nullptr),
       "POST /ugw-web/getNoticeList?\n"
       "Accept: */*\n"
       "Content-Length: {length}\n"
       "Content-Type: application/x-www-form-urlencoded; charset=utf-8\n"
       "User-Agent: Talvenor/{clientVersion}\n"
       "\n"
       "client=apple&clientVersion={clientVersion}&d_brand=apple"
       "&d_model={d_model}&networkType=wifi&openudid={openudid}"
       "&osVersion={osVersion}&pin=13800138000&screen={screen}&uuid={uuid}\n"},
      {"a GET", get,
       "GET /ugw-web/getExpressInfo?body=%7B%22courier%22%3A%22%E9%A1%BA%E4%B8"
       "%B0%22%2C%22no%22%3A%22SF%201234%265%22%7D&client=apple"
       "&clientVersion={clientVersion}&d_brand=apple&d_model={d_model}"
       "&networkType=wifi&openudid={openudid}&osVersion={osVersion}"
       "&pin=13800138000&screen={screen}&uuid={uuid}\n"
       "Accept: */*\n"
       "User-Agent: Talvenor/{clientVersion}\n"
       "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(exchange(*network, c.setup), c.recorded);
  }
  EXPECT_EQ(withPortNamed(TLNetwork::cacheKeyForSetup(*cached), server.port()),
            "http://{host}/ugw-web/getBannerList?body=%7B%22bad%22%3A%22a%EF%BF%BD"
            "%22%2C%22control%22%3A%22%5Cu0001%22%2C%22emoji%22%3A%22%F0%9F%98%80%22"
            "%2C%22items%22%3A[1%2C%22%E4%BA%8C%22%2C%7B%22k%22%3A%22v%22%7D]%2C"
            "%22location%22%3A%22rollPg_bannerList%24value%24%22%2C%22name%22%3A%22"
            "%E9%A3%9F%E5%A0%82%20A%26B%3DC%2BD%2FE%3FF%23G%25H%22%2C%22negative%22"
            "%3A-3%2C%22none%22%3Anull%2C%22ok%22%3Atrue%2C%22pageNum%22%3A1%2C"
            "%22pageSize%22%3A10%2C%22price%22%3A12.5%2C%22quote%22%3A%22say%20%5C"
            "%22hi%5C%22%5Cn%5Cttab%5C%5C%22%7D#user=13800138000");
  EXPECT_TRUE(platform::ReplyCache::shared()->get(TLNetwork::cacheKeyForSetup(*cached)));
}

// A plain manager sends the parameters as they are, each as a field, with
// client fields of the caller's own (a later field replaces an earlier one
// of the same name) and extra headers.
TEST_F(WireRecordTest, APlainManagerCallWithFieldsOfItsOwnIsSentAsRecorded) {
  auto network = TLNetwork::network();
  auto setup = call("postIt", {{"page", 2}, {"flag", true}, {"word", "a b+c"}, {"list", {1, 2}}});
  setup->setServerURL(server.baseURL() + "postIt?");
  setup->setRequestHeader({{"X-Campus", "north"}});
  setup->setSpecialParamsBlock([] { return json{{"client", "apple"}, {"page", "override"}}; });
  EXPECT_EQ(exchange(*network, setup),
            "POST /ugw-web/postIt?\n"
            "Accept: */*\n"
            "Content-Length: {length}\n"
            "Content-Type: application/x-www-form-urlencoded; charset=utf-8\n"
            "User-Agent: Talvenor/{clientVersion}\n"
            "X-Campus: north\n"
            "\n"
            "flag=1&list=%5B1%2C2%5D&word=a%20b%2Bc&client=apple&page=override\n");
}

}  // namespace
