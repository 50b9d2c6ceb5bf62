// The pure codings of the request layer: URL and HTML escapes, Base64, the
// JSON reply reader and the reply cache's choice.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "net/NSDataBase64Additions.h"
#include "net/TLNetwork.h"
#include "net/TLReplyParsing.h"
#include "net/TLURICode.h"

namespace {

TEST(CodingTest, QueryEscapeAndCacheKeyEscapeKeepDifferentSets) {
  struct Case {
    std::string in, query, cacheKey;
  };
  const Case cases[] = {
      {"a b&c", "a%20b%26c", "a%20b%26c"},
      {"-._~", "-._~", "-._%7E"},
      {"[x].", "%5Bx%5D.", "[x]."},
      {"!*'();:@=+$,/?%#", "%21%2A%27%28%29%3B%3A%40%3D%2B%24%2C%2F%3F%25%23",
       "%21%2A%27%28%29%3B%3A%40%3D%2B%24%2C%2F%3F%25%23"},
      {"食", "%E9%A3%9F", "%E9%A3%9F"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TLURICode::escapeURIComponent(c.in), c.query) << c.in;
    EXPECT_EQ(TLURICode::escapeCacheKey(c.in), c.cacheKey) << c.in;
  }
  EXPECT_EQ(TLURICode::escapeURIComponent(std::nullopt), std::nullopt);
}

TEST(CodingTest, UnescapeURIComponentGivesNoneForBytesThatAreNotUTF8) {
  EXPECT_EQ(TLURICode::unescapeURIComponent("a%20b%e9%A3%9f%2"), "a b食%2");
  EXPECT_EQ(TLURICode::unescapeURIComponent("%zz%"), "%zz%");
  EXPECT_EQ(TLURICode::unescapeURIComponent("%FF%FE"), std::nullopt);
  EXPECT_EQ(TLURICode::unescapeURIComponent(std::nullopt), std::nullopt);
}

TEST(CodingTest, HTMLEscapesFollowTheirRules) {
  EXPECT_EQ(TLURICode::escapeHTML("a <b> & \"c\""),
            "a&nbsp;&lt;b&gt;&nbsp;&amp;&nbsp;&quot;c&quot;");
  const std::pair<std::string, std::string> cases[] = {
      {"&lt;b&gt;", "<b>"},
      {"&amp;&nbsp;&quot;", "& \""},
      {"&#65;", " "},  // an unlisted number gives a space, not the letter
      {"&#146;&#147;&#151;&#133;&#123;&#125;", "'\"-...{}"},
      {"&#;", " "},
      {"&copy; &AMP; &#x41;", "&copy; &AMP; &#x41;"},  // unknown entities stay as they are
      {"a && b &lt;", "a && b <"},
      {"&abcde;", "&abcde;"},      // unknown, closed in time: copied
      {"&abcdef;x", "&abcdef;x"},  // five characters followed: the sixth closes nothing
      {"x &lt", "x &lt"},          // unfinished at the end
      {"tail;", "tail;"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(TLURICode::unescapeHTML(in), out) << in;
}

TEST(CodingTest, Base64EncodesWithFeedsAfterFullLinesAndDecodesLeniently) {
  EXPECT_EQ(base64Encoding("abc"), "YWJj");
  EXPECT_EQ(base64EncodingWithLineLength("abcdef", 8), "YWJjZGVm\n");
  EXPECT_EQ(base64EncodingWithLineLength("abcdefg", 6), "YWJjZGVm\nZw==");
  EXPECT_EQ(base64Encoding(""), "");
  EXPECT_EQ(base64Encoding(std::string("\xff\x00", 2)), "/wA=");
  EXPECT_EQ(base64Encoding(std::string(100, 'a')).find('\n'), std::string::npos);

  const std::pair<std::string, std::string> decodes[] = {
      {"YWJj", "abc"},      {"YW\nJj ZG\r\nVm", "abcdef"},
      {"YWJjZA==", "abcd"}, {"YWJjZGU=", "abcde"},
      {"YWJjZA", "abcd"},   {"YWJjZGU", "abcde"},
      {"YWJjZ", "abc"},     {"YWJj=ZGVm", "abc"},
      {"*YW-Jj!", "abc"},   {"", ""},
  };
  for (const auto& [in, out] : decodes) EXPECT_EQ(dataWithBase64EncodedString(in), out) << in;
  EXPECT_EQ(dataWithBase64EncodedString(std::nullopt), "");
}

TEST(CodingTest, ReplyParseTable) {
  struct Case {
    std::string bytes;
    nlohmann::json object;
    std::optional<long> code;
    std::string domain;
  };
  const Case cases[] = {
      {"{}", nlohmann::json::object(), 2, "paserJsonError"},
      {"[]", nlohmann::json::array(), 2, "paserJsonError"},
      {"null", nullptr, 1, "paserJsonError"},
      {"", nullptr, 1, "paserJsonError"},
      {"<html><body>502</body></html>", nullptr, 1, "paserJsonError"},
      {" {\"code\":\"0\"}", nullptr, 1, "paserJsonError"},
      {"{\"t\":\"\xff\"}", nullptr, 1, "paserJsonError"},
      // Bytes that are not UTF-8 are unreadable wherever they stand, bad JSON
      // in good UTF-8 is the reader's error.
      {"{\"t\":\"\xed\xa0\x80\"}", nullptr, 1, "paserJsonError"},
      {"{\"t\":\"\xc0\xaf\"}", nullptr, 1, "paserJsonError"},
      {"{\"t\":1}\xff", nullptr, 1, "paserJsonError"},
      {"{\"t\":\"食\"", nullptr, 3840, "NSCocoaErrorDomain"},
      {"{\"t\":\"食\"}x", nullptr, 3840, "NSCocoaErrorDomain"},
      {"{\"code\":", nullptr, 3840, "NSCocoaErrorDomain"},
      {"{\"code\":\"0\",\"x\":null}", {{"code", "0"}, {"x", nullptr}}, std::nullopt, ""},
      {"[1]", {1}, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    nlohmann::json object = "untouched";
    auto error = TLNetwork::parserJsonWithData(c.bytes, object);
    EXPECT_EQ(object, c.object) << c.bytes;
    ASSERT_EQ(error.has_value(), c.code.has_value()) << c.bytes;
    if (error) {
      EXPECT_EQ(error->code, *c.code) << c.bytes;
      EXPECT_EQ(error->domain, c.domain) << c.bytes;
    }
  }
  nlohmann::json object;
  EXPECT_EQ(TLNetwork::parserJsonWithData("{}", object)->localizedDescription, "服务器返回空数据");
  EXPECT_EQ(TLNetwork::parserJsonWithData("", object)->localizedDescription, "无法解析JSON数据");
}

TEST(CodingTest, OnlyAGoodDictionaryIsStorable) {
  EXPECT_TRUE(isStorableReply({{"code", "0"}, {"list", {1}}}));
  for (const nlohmann::json& bad :
       {nlohmann::json{{"code", "1"}}, nlohmann::json{{"code", 0}}, nlohmann::json::object(),
        nlohmann::json::array({{{"code", "0"}}}), nlohmann::json()}) {
    EXPECT_FALSE(isStorableReply(bad)) << bad.dump();
  }
}

TEST(CodingTest, MD5KeysAreLowerCaseHexOfNonEmptyText) {
  EXPECT_EQ(TLNetworkUtils::md5Encode(""), std::nullopt);
  EXPECT_EQ(TLNetworkUtils::md5Encode(12), std::nullopt);
  EXPECT_EQ(TLNetworkUtils::md5Encode("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_TRUE(TLNetworkUtils::validateArray({1}));
  EXPECT_FALSE(TLNetworkUtils::validateArray(nlohmann::json::array()));
}

}  // namespace
