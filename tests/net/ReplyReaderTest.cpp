// The reply road reads replies with a reader of its own and leaves what it
// does not read plainly to the JSON library. Whatever the bytes, the outcome
// must be the library's: the same values of the same kinds (an unsigned, a
// signed and a floating number are not the same kind though they compare
// equal), the same error. The reference below is the library's reader with
// the road's own rules around it (a reply starts with "{" or "[", bytes
// that are not UTF-8 are unreadable, "{}" and "[]" are empty).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/TLReplyParsing.h"

namespace {

using json = nlohmann::json;

struct ReadOutcome {
  json object;
  std::optional<NSError> error;
};

ReadOutcome libraryReading(std::string_view bytes) {
  ReadOutcome out;
  const NSError unreadable{kParserJsonErrorDomain, kParserJsonErrorUnreadable,
                           kParserJsonUnreadableText};
  if (bytes.empty() || (bytes.front() != '{' && bytes.front() != '[') || !isValidUTF8(bytes)) {
    out.error = unreadable;
    return out;
  }
  try {
    out.object = json::parse(bytes);
  } catch (const json::exception& e) {
    out.error = NSError{kJSONReaderErrorDomain, kJSONReaderErrorCode, e.what()};
    return out;
  }
  if (bytes == "{}" || bytes == "[]") {
    out.error = NSError{kParserJsonErrorDomain, kParserJsonErrorEmpty, kParserJsonEmptyText};
  }
  return out;
}

// Equal values of equal kinds all the way down; doubles to the bit.
bool sameTree(const json& a, const json& b) {
  if (a.type() != b.type()) return false;
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
      if (i.key() != j.key() || !sameTree(*i, *j)) return false;
    }
    return true;
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!sameTree(a[i], b[i])) return false;
    }
    return true;
  }
  if (a.is_number_float()) {
    const double x = a.get<double>(), y = b.get<double>();
    return std::memcmp(&x, &y, sizeof x) == 0;
  }
  return a == b;
}

void expectReadAsTheLibraryReads(const std::string& bytes) {
  json object = "untouched";
  const auto error = parseJSONReply(bytes, object);
  const ReadOutcome expected = libraryReading(bytes);
  ASSERT_EQ(error.has_value(), expected.error.has_value()) << testing::PrintToString(bytes);
  if (error) {
    EXPECT_EQ(error->domain, expected.error->domain) << testing::PrintToString(bytes);
    EXPECT_EQ(error->code, expected.error->code) << testing::PrintToString(bytes);
    EXPECT_EQ(error->localizedDescription, expected.error->localizedDescription);
  }
  EXPECT_TRUE(sameTree(object, expected.object))
      << testing::PrintToString(bytes) << " read " << object.dump() << " not "
      << expected.object.dump();
}

TEST(ReplyReaderTest, ReadsEveryKindOfValueAsTheLibraryDoes) {
  const std::vector<std::string> cases = {
      R"({"code":"0","errorMsg":"","list":[{"id":1,"title":"食堂新品上架"}]})",
      R"([0,-0,1,-1,18446744073709551615,18446744073709551616,-9223372036854775808])",
      R"([-9223372036854775809,1.5,-0.0,1e5,1E-5,2.5e+3,0.1,123456789012345678901234567890])",
      R"([1e400,-1e400,1e-400,4.9e-324,2.2250738585072014e-308,1.7976931348623157e308])",
      R"({"a":1,"a":2,"b":{"a":3},"":null})",
      R"({"s":"\"\\\/\b\f\n\r\t\u0041\u00e9\u4e2d\ud83d\ude00\u0000x"})",
      " \t\r\n{ \"a\" : [ true , false , null ] } \n",
      R"({"raw":"é中😀"})",
      std::string("{\"del\":\"\x7f\"}"),
      // Refused, each for its own reason.
      R"({"a":01})",
      R"({"a":-})",
      R"({"a":1.})",
      R"({"a":1e})",
      R"({"a":.5})",
      R"({"a":+1})",
      R"({"a":tru})",
      R"({"a":nul})",
      R"({"a":1,})",
      R"([1,])",
      R"({"a" 1})",
      R"({1:2})",
      R"({"a":"\x"})",
      R"({"a":"\u12"})",
      R"({"a":"\ud800"})",
      R"({"a":"\udc00"})",
      R"({"a":"\ud800\u0041"})",
      R"({"a":"unended)",
      R"({"a":1}})",
      R"([1] [2])",
      std::string("{\"a\":\"\x01\"}"),
      std::string("{\"a\":\"\0\"}", 8),
      std::string("[\0]", 3),
      "{\"a\":\"\xff\"}",
      "{\"a\":\"\xed\xa0\x80\"}",
      "{\"a\":\"\xf4\x90\x80\x80\"}",
      "{\"a\":\"\xe4\xb8\"}",
      "{}",
      "[]",
      "{ }",
      "[ ]",
      "",
      " {}",
      "null",
      "{",
      "[",
      std::string(200, '[') + std::string(200, ']'),
      std::string(100, '[') + "1" + std::string(100, ']'),
  };
  for (const auto& bytes : cases) expectReadAsTheLibraryReads(bytes);
}

// Replies broken at random: bytes changed, dropped, doubled or put in, from
// a fixed seed, so a difference shows as the same case on every run.
TEST(ReplyReaderTest, BrokenRepliesEndAsTheLibraryEndsThem) {
  const std::vector<std::string> seeds = {
      R"({"code":"0","msg":"成功","data":{"list":[{"id":1,"price":12.50,"ok":true,"none":null}]}})",
      R"([{"k":"v\n\u4e2d"},-3,4e2,[[]],{"":{}}])",
  };
  const std::string alphabet = "{}[]\":,\\u0123456789eE+-.tfn \x7f\xc3\xa9\xe4\xb8\xad\xff";
  std::mt19937 random(20261224);
  for (int round = 0; round < 4000; ++round) {
    std::string bytes = seeds[round % seeds.size()];
    const int changes = 1 + static_cast<int>(random() % 3);
    for (int k = 0; k < changes && !bytes.empty(); ++k) {
      const std::size_t at = random() % bytes.size();
      const char c = alphabet[random() % alphabet.size()];
      switch (random() % 4) {
        case 0:
          bytes[at] = c;
          break;
        case 1:
          bytes.erase(at, 1);
          break;
        case 2:
          bytes.insert(at, 1, c);
          break;
        default:
          bytes.insert(at, bytes.substr(at, 1 + random() % 8));
          break;
      }
    }
    expectReadAsTheLibraryReads(bytes);
    if (testing::Test::HasFailure()) break;
  }
}

// Parameters become their compact text on every call, through a writer of
// the road's own for plain values; any value must come out as the library
// writes it, texts to escape or repair and floating numbers included.
TEST(ReplyReaderTest, CompactTextIsTheLibrarysCompactText) {
  const std::vector<json> cases = {
      json::object(),
      json::array(),
      nullptr,
      true,
      false,
      0,
      -1,
      std::int64_t{-9223372036854775807 - 1},
      std::uint64_t{18446744073709551615u},
      1.5,
      -0.0,
      1e300,
      "",
      "plain",
      "quote \" backslash \\ slash / del \x7f",
      "食堂新品上架 😀",
      "line\nbreak\ttab\x01\x1f",
      "not UTF-8 \xff\xe4\xb8 end",
      {{"schoolId", "10086"}, {"pageNum", 1}, {"pageSize", 20}},
      {{"b", {1, "two", nullptr, false, json::array(), json::object()}},
       {"a", {{"nested", {{"deeper", -3}}}}},
       {"\"key\\", "v"}},
      {{"price", 9.9}, {"name", "x"}},
      {{"bad", "\xc0\xaf"}, {"ok", 1}},
      json::binary({1, 2, 3}),
      {json::binary({4}), 1},
  };
  for (const auto& value : cases) {
    EXPECT_EQ(compactJSONText(value), value.dump(-1, ' ', false, json::error_handler_t::replace))
        << testing::PrintToString(value.dump(-1, ' ', true, json::error_handler_t::replace));
  }
}

// A reply is let go of by the road's own walk down to a depth, and by the
// library's below it: a reply nested far past that depth ends like any other.
TEST(ReplyReaderTest, ReleasedRepliesEndNullWhateverTheirDepth) {
  const std::size_t deep = 100000;
  // Moved in, never copied: the library copies a value level by level.
  std::vector<json> cases;
  cases.push_back(
      json::parse(R"({"code":"0","data":{"list":[{"id":1,"tags":["a",[]]},{}],"n":null}})"));
  cases.push_back(json::parse(std::string(deep, '[') + std::string(deep, ']')));
  cases.push_back(json::parse("{\"a\":" + std::string(deep, '[') + std::string(deep, ']') + "}"));
  cases.push_back(json::binary({1, 2}));
  cases.push_back("text");
  for (auto& reply : cases) {
    releaseReply(reply);
    EXPECT_TRUE(reply.is_null());
  }
}

}  // namespace

// The long list read element by element: the elements handed over are the
// library's list in order (each once, also when the reading starts over),
// and the reply is the library's without that list.
TEST(ReplyReaderTest, AListReadElementByElementIsTheLibrarysListLeftOut) {
  const std::string deep = std::string(130, '[') + std::string(130, ']');
  const std::vector<std::string> replies = {
      R"({"code":"0","items":[{"id":1},{"id":2,"name":"教学楼"},3],"count":3})",
      R"({"items":[],"code":"0"})",
      R"({"code":"0"})",
      R"({"code":"0","items":3})",
      R"({"code":"0","more":{"items":[1,2]}})",
      // Left to the library: an element nested past the one-pass reader's
      // depth, and a second list under the key.
      R"({"code":"0","items":[1,)" + deep + "]}",
      R"({"items":[1,2],"code":"0","items":[3]})",
      R"({"code":"0","items":[1,2)",
      R"([{"items":[1]}])",
      "{}",
  };
  for (const auto& bytes : replies) {
    SCOPED_TRACE(bytes);
    std::vector<json> handed;
    int startedOver = 0;
    bool listRead = true;
    json object = "untouched";
    const auto error = parseJSONReplyReadingList(
        bytes, object, "items", [&](const json& element) { handed.push_back(element); },
        [&] {
          ++startedOver;
          handed.clear();
        },
        listRead);
    ReadOutcome expected = libraryReading(bytes);
    ASSERT_EQ(error.has_value(), expected.error.has_value());
    if (error) {
      EXPECT_EQ(error->code, expected.error->code);
      continue;
    }
    json list;
    if (expected.object.is_object() && expected.object.contains("items") &&
        expected.object["items"].is_array()) {
      list = expected.object["items"];
      expected.object.erase("items");
    }
    EXPECT_EQ(listRead, list.is_array());
    EXPECT_TRUE(sameTree(object, expected.object)) << object.dump();
    EXPECT_TRUE(sameTree(json(handed), list.is_array() ? list : json::array()))
        << json(handed).dump();
    EXPECT_LE(startedOver, 1);
  }
}
