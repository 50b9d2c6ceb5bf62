/*
 * Checks the helpers that read loosely typed JSON: lookup by key, kind tests, conversion to
 * numbers and text, dumping, parsing and the removal of nulls. The conversion tests walk a table
 * in which a row holds one value and the answer expected from several readers, so a row shows
 * where they differ on the same input. Unsuitable input is expected to give a fallback or a
 * discarded value, not an exception. The tests share no state.
 */
#include "platform/foundation/JSONValue.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pj = platform::json;
using nlohmann::json;

TEST(JSONValue, FindTellsAnAbsentKeyFromAJsonNull) {
  const json reply = json::parse(R"({"name": "x", "avatar": null})");
  // A key that holds null gives a non-null pointer, an absent key gives nullptr. The ASSERT ends
  // the test before the next line could dereference a null pointer.
  ASSERT_NE(pj::find(reply, "avatar"), nullptr);
  EXPECT_TRUE(pj::isNull(*pj::find(reply, "avatar")));
  EXPECT_EQ(pj::find(reply, "missing"), nullptr);
  EXPECT_EQ(pj::find(json::array({1}), "name"), nullptr);
  EXPECT_EQ(pj::find(json("text"), "name"), nullptr);

  // For callers that do not care, both read as null.
  EXPECT_TRUE(pj::objectForKey(reply, "missing").is_null());
  EXPECT_TRUE(pj::objectForKey(json(), "missing").is_null());
  EXPECT_EQ(pj::objectForKey(reply, "name"), "x");
}

TEST(JSONValue, KindsTellStringsDictionariesAndNull) {
  EXPECT_TRUE(pj::isString(json("1")));
  EXPECT_TRUE(pj::isDictionary(json::object()));
  EXPECT_FALSE(pj::isDictionary(json()));
  EXPECT_TRUE(pj::isNull(json()));
}

TEST(JSONValue, NumericReadersAcceptEveryShapeWithoutThrowing) {
  struct Case {
    json value;
    long long integer;
    double real;
    bool truth;
  };
  const double nan = std::nan("");
  // Reals are cut toward zero, so -3.9 gives -3, and those outside long long stop at its limits,
  // so 1e30 gives LLONG_MAX. NaN gives the integer 0 yet counts as true. A text is read by its
  // leading number: "12abc" gives 12, while "YES" gives 0 but is still true.
  const std::vector<Case> cases = {
      {12, 12, 12, true},
      {0, 0, 0, false},
      {-3.9, -3, -3.9, true},
      {0.5, 0, 0.5, true},
      {0.0, 0, 0, false},
      {1e30, LLONG_MAX, 1e30, true},
      {-1e30, LLONG_MIN, -1e30, true},
      {nan, 0, nan, true},
      {std::numeric_limits<std::uint64_t>::max(), LLONG_MAX, 18446744073709551615.0, true},
      {"12abc", 12, 12, true},
      {" -4.5", -4, -4.5, true},
      {"YES", 0, 0, true},
      {"no", 0, 0, false},
      {"", 0, 0, false},
      {true, 1, 1, true},
      {false, 0, 0, false},
      {nullptr, 0, 0, false},
      {json::array({1}), 0, 0, false},
      {json::object({{"a", 1}}), 0, 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pj::integerValue(c.value), c.integer) << c.value;
    // NaN never compares equal to itself, so its row needs isnan where the others use EXPECT_EQ.
    if (std::isnan(c.real)) {
      EXPECT_TRUE(std::isnan(pj::doubleValue(c.value))) << c.value;
    } else {
      EXPECT_EQ(pj::doubleValue(c.value), c.real) << c.value;
    }
    EXPECT_EQ(pj::boolValue(c.value), c.truth) << c.value;
  }
}

TEST(JSONValue, DescriptionStringValueAndTextOrEmpty) {
  struct Case {
    json value;
    std::string description, stringValue, textOrEmpty;
  };
  // textOrEmpty answers only for a text, stringValue also prints numbers and booleans, and
  // description covers null, containers and bytes too. Bytes are printed in groups of four, so
  // five of them give "<010203ab 05>".
  const std::vector<Case> cases = {
      {"text", "text", "text", "text"},
      {12, "12", "12", ""},
      {-5, "-5", "-5", ""},
      {std::numeric_limits<std::uint64_t>::max(), "18446744073709551615", "18446744073709551615",
       ""},
      {1.5, "1.5", "1.5", ""},
      {0.1, "0.1", "0.1", ""},
      {3.0, "3", "3", ""},
      {1e20, "1e+20", "1e+20", ""},
      {-0.25, "-0.25", "-0.25", ""},
      {true, "1", "1", ""},
      {false, "0", "0", ""},
      {nullptr, "<null>", "", ""},
      {json::array({1, "a"}), R"([1,"a"])", "", ""},
      {json::object({{"a", 1}}), R"({"a":1})", "", ""},
      {json::binary({1, 2, 3, 0xAB, 5}), "<010203ab 05>", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pj::description(c.value), c.description) << c.value;
    EXPECT_EQ(pj::stringValue(c.value), c.stringValue) << c.value;
    EXPECT_EQ(pj::textOrEmpty(c.value), c.textOrEmpty) << c.value;
  }
  // A real read from a reply prints the same as one built in code.
  EXPECT_EQ(pj::description(json::parse("12.0")), "12");
}

TEST(JSONValue, DumpIsCompactUtf8AndRepairsInvalidText) {
  // The literal is split after \xFF because a "b" right behind it would be read as one more hex
  // digit. The default json object sorts its keys, which is why "bad" comes out before "name".
  const json value = {{"name", "\u4E2D"},
                      {"bad",
                       "a\xFF"
                       "b"}};
  std::string out;
  ASSERT_NO_THROW(out = pj::dump(value));
  EXPECT_EQ(out, "{\"bad\":\"a\uFFFDb\",\"name\":\"\u4E2D\"}");
  EXPECT_EQ(pj::parse(out)["bad"], "a\uFFFDb");
}

TEST(JSONValue, ParseAnswersDiscardedForAnythingThatIsNotJson) {
  const std::vector<std::string> bad = {
      "",
      "{",
      "nul",
      "[1,]",
      "{\"a\":1} trailing",
      "\"a\xFF\"",                   // invalid UTF-8 inside a text
      std::string(100000, '['),      // deep and unterminated
      std::string("{\"a\":\0}", 8),  // an embedded NUL
  };
  for (const auto& text : bad) {
    // A fresh json is null, not discarded, so the check below can pass only if parse itself
    // returned a discarded value.
    json parsed;
    ASSERT_NO_THROW(parsed = pj::parse(text)) << testing::PrintToString(text.substr(0, 20));
    EXPECT_TRUE(parsed.is_discarded()) << testing::PrintToString(text.substr(0, 20));
  }
  EXPECT_EQ(pj::parse(R"({"a":[1,2.5,"x",null]})"),
            json::object({{"a", json::array({1, 2.5, "x", nullptr})}}));
  EXPECT_EQ(pj::parse(" 7 "), 7);
}

TEST(JSONValue, WithoutNullsDropsNullAtEveryDepthAndKeepsTheRestInOrder) {
  const auto in =
      pj::parse(R"({"a": null, "b": [1, null, {"c": null, "d": 2}], "e": {"f": null}})");
  // Removing its only member leaves "e" as an empty object; the key itself stays.
  EXPECT_EQ(pj::withoutNulls(in), pj::parse(R"({"b": [1, {"d": 2}], "e": {}})"));
  EXPECT_EQ(pj::withoutNulls(pj::Value()), pj::Value()) << "a lone null stays a null";
  EXPECT_EQ(pj::withoutNulls(pj::Value("text")), pj::Value("text"));
}
