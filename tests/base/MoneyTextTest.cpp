// The one reading of server amounts: what is money, what is not, and how it
// reads in yuan.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/TLMoneyText.h"

namespace {

using nlohmann::json;

// The reading's text in yuan, or "unreadable".
std::string shown(const std::optional<platform::Decimal>& fen) {
  return fen ? talvenor::yuanText(*fen) : "unreadable";
}

// Each value is read once as fen and once as yuan. Fen must be whole: "1250" is 12.50 yuan and
// "30.00" is 30 fen, or 0.30, but "12.5" is refused. Yuan may be split down to a fen: "0.01" is
// read and "0.005" is not, while "12.500" passes because its last digit is zero.
TEST(MoneyTextTest, ReadsFenAndYuanExactlyAndRefusesWhatIsNoMoney) {
  struct Case {
    json value;
    std::string asFen;
    std::string asYuan;
  };
  const Case cases[] = {
      {1250, "12.50", "1250.00"},
      {0, "0.00", "0.00"},
      {"1250", "12.50", "1250.00"},
      {" 12.5 ", "unreadable", "12.50"},
      {12.5, "unreadable", "12.50"},
      {"30.00", "0.30", "30.00"},
      {"0.01", "unreadable", "0.01"},
      {"0.005", "unreadable", "unreadable"},
      {"12.500", "unreadable", "12.50"},
      {-1, "unreadable", "unreadable"},
      {"-0.01", "unreadable", "unreadable"},
      {1e308, "unreadable", "unreadable"},
      {"abc", "unreadable", "unreadable"},
      {"NaN", "unreadable", "unreadable"},
      {"inf", "unreadable", "unreadable"},
      {"", "unreadable", "unreadable"},
      {nullptr, "unreadable", "unreadable"},
      {json::array({1}), "unreadable", "unreadable"},
      {true, "unreadable", "unreadable"},
      // The ceiling: a million yuan is money, a fen more is not.
      {100000000, "1000000.00", "unreadable"},
      {100000001, "unreadable", "unreadable"},
      {"1000000", "10000.00", "1000000.00"},
      {"1000000.01", "unreadable", "unreadable"},
      {"99999999999999999999", "unreadable", "unreadable"},
  };
  for (const Case& c : cases) {
    // Names the value in a failure, since the rows share the same checks.
    SCOPED_TRACE(c.value.dump());
    EXPECT_EQ(shown(talvenor::readFen(c.value)), c.asFen);
    // The text readers take strings, so only string rows go through them. readFenText must agree
    // with readFen on the same text.
    if (c.value.is_string()) {
      const std::string text = c.value.get<std::string>();
      EXPECT_EQ(shown(talvenor::readFenText(text)), c.asFen);
      EXPECT_EQ(shown(talvenor::readYuanText(text)), c.asYuan);
    }
  }
}

TEST(MoneyTextTest, OnlyAReadableAmountAboveZeroIsPayable) {
  // One fen is the smallest payable amount. Zero is readable but not payable, and -100 is already
  // refused by the reading, so it arrives here as no amount.
  EXPECT_TRUE(talvenor::payableFen(talvenor::readFen(1)));
  EXPECT_FALSE(talvenor::payableFen(talvenor::readFen(0)));
  EXPECT_FALSE(talvenor::payableFen(talvenor::readFen(-100)));
  EXPECT_FALSE(talvenor::payableFen(std::nullopt));
  // Without an amount the fallback text shows, "--" unless the caller gives another, even an empty
  // one. A readable amount is unaffected: 5 fen show as 0.05.
  EXPECT_EQ(talvenor::yuanTextOr(std::nullopt), "--");
  EXPECT_EQ(talvenor::yuanTextOr(std::nullopt, ""), "");
  EXPECT_EQ(talvenor::yuanTextOr(talvenor::readFen(5)), "0.05");
}

}  // namespace
