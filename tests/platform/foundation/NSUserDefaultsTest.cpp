#include "platform/foundation/NSUserDefaults.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The stored form of bytes set with setData.
json binaryOf(std::string_view bytes) {
  return json::binary(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

std::vector<std::string> gLogLines;
void recordLog(std::string_view line) {
  gLogLines.emplace_back(line);
}

class NSUserDefaultsTest : public testing::Test {
 protected:
  void SetUp() override {
    NSUserDefaults::resetForTesting();
    gLogLines.clear();
    platform::setLogSinkForTesting(recordLog);
    std::error_code ec;
    fs::remove(damagedPath(), ec);
  }
  void TearDown() override {
    platform::setLogSinkForTesting(nullptr);
    NSUserDefaults::resetForTesting();
  }

  static fs::path path() { return NSUserDefaults::defaultPath(); }
  static fs::path damagedPath() { return fs::path(path().string() + ".damaged"); }
  // What the next launch of the app would read.
  static NSUserDefaults relaunched() { return NSUserDefaults(path()); }

  static bool loggedAbout(std::string_view word) {
    for (const auto& line : gLogLines) {
      if (line.find(word) != std::string::npos) return true;
    }
    return false;
  }
};

}  // namespace

TEST_F(NSUserDefaultsTest, TypesSurviveARestart) {
  auto& defaults = NSUserDefaults::standardUserDefaults();
  const std::string bytes(
      "\x00\x01\xFF"
      "abc",
      6);
  defaults.setString("text", "12");
  defaults.setInteger("integer", 12);
  defaults.setObject("real", 12.5);
  defaults.setObject("wholeReal", 12.0);
  defaults.setBool("flag", true);
  defaults.setObject("array", json::array({1, "2", 3.5, false}));
  defaults.setObject("dictionary", {{"nested", {{"k", "v"}}}, {"n", 1}});
  defaults.setData("bytes", bytes);
  defaults.setData("empty", "");
  ASSERT_TRUE(defaults.synchronize());

  NSUserDefaults reloaded = relaunched();
  EXPECT_TRUE(reloaded.objectForKey("text").is_string());
  EXPECT_EQ(reloaded.objectForKey("text"), "12");
  EXPECT_TRUE(reloaded.objectForKey("integer").is_number_integer());
  EXPECT_EQ(reloaded.objectForKey("integer"), 12);
  EXPECT_TRUE(reloaded.objectForKey("real").is_number_float());
  EXPECT_EQ(reloaded.objectForKey("real"), 12.5);
  EXPECT_TRUE(reloaded.objectForKey("wholeReal").is_number_float());
  EXPECT_TRUE(reloaded.objectForKey("flag").is_boolean());
  EXPECT_EQ(reloaded.arrayForKey("array"), json::array({1, "2", 3.5, false}));
  EXPECT_EQ(reloaded.dictionaryForKey("dictionary")["nested"]["k"], "v");
  EXPECT_EQ(reloaded.objectForKey("bytes"), binaryOf(bytes));
  EXPECT_EQ(reloaded.objectForKey("empty"), binaryOf(""));
  EXPECT_TRUE(reloaded.objectForKey("missing").is_null());
}

TEST_F(NSUserDefaultsTest, ChangesAreWrittenThroughWithoutSynchronize) {
  auto& defaults = NSUserDefaults::standardUserDefaults();
  defaults.setInteger("kept", 1);
  defaults.setInteger("removed", 2);
  defaults.removeObjectForKey("removed");
  defaults.removeObjectForKey("neverSet");

  NSUserDefaults reloaded = relaunched();
  EXPECT_EQ(reloaded.integerForKey("kept"), 1);
  EXPECT_TRUE(reloaded.objectForKey("removed").is_null());
  // Only its owner may read the file.
  EXPECT_EQ(fs::status(path()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

// The file is replaced on each write, so its inode tells whether one happened.
TEST_F(NSUserDefaultsTest, SettingTheValueAKeyHoldsWritesNothing) {
  const auto inode = [] {
    struct stat info {};
    return ::stat(path().c_str(), &info) == 0 ? info.st_ino : ino_t{0};
  };
  auto& defaults = NSUserDefaults::standardUserDefaults();
  defaults.setString("token", "ab12");
  defaults.setObject("count", 12);
  const ino_t written = inode();
  ASSERT_NE(written, ino_t{0});

  defaults.setString("token", "ab12");
  defaults.setObject("count", 12);
  EXPECT_EQ(inode(), written);

  // The same number as a real is another value: it keeps its type.
  defaults.setObject("count", 12.0);
  EXPECT_NE(inode(), written);
  EXPECT_TRUE(relaunched().objectForKey("count").is_number_float());
}

TEST_F(NSUserDefaultsTest, TypedReadersConvertLikeThePhone) {
  struct Case {
    const char* key;
    json value;  // null: leave the key unset
    std::optional<std::string> text;
    bool flag;
    long long integer;
  };
  const std::vector<Case> cases = {
      {"digitsText", "12abc", "12abc", true, 12},
      {"yesText", "YES", "YES", true, 0},
      {"noText", "NO", "NO", false, 0},
      {"integer", 12, "12", true, 12},
      {"real", 1.5, "1.5", true, 1},
      {"wholeReal", 3.0, "3", true, 3},
      {"true", true, "1", true, 1},
      {"false", false, "0", false, 0},
      {"array", json::array({1}), std::nullopt, false, 0},
      {"dictionary", json::object({{"a", 1}}), std::nullopt, false, 0},
      {"absent", nullptr, std::nullopt, false, 0},
  };
  auto& defaults = NSUserDefaults::standardUserDefaults();
  for (const auto& c : cases) {
    if (!c.value.is_null()) {
      ASSERT_TRUE(defaults.setObject(c.key, c.value)) << c.key;
    }
  }
  for (const auto& c : cases) {
    EXPECT_EQ(defaults.stringForKey(c.key), c.text) << c.key;
    EXPECT_EQ(defaults.boolForKey(c.key), c.flag) << c.key;
    EXPECT_EQ(defaults.integerForKey(c.key), c.integer) << c.key;
  }
  EXPECT_TRUE(defaults.arrayForKey("dictionary").is_null());
  EXPECT_TRUE(defaults.dictionaryForKey("array").is_null());
  EXPECT_FALSE(defaults.objectForKey("digitsText").is_binary());
}

TEST_F(NSUserDefaultsTest, NullAndNonFiniteValuesAreRefusedAndLogged) {
  auto& defaults = NSUserDefaults::standardUserDefaults();
  defaults.setInteger("kept", 7);
  const std::vector<json> refused = {
      nullptr,      json::array({1, nullptr}), json::object({{"a", {{"b", nullptr}}}}),
      std::nan(""), json::array({HUGE_VAL}),
  };
  for (const auto& value : refused) {
    gLogLines.clear();
    EXPECT_FALSE(defaults.setObject("kept", value)) << value;
    EXPECT_TRUE(loggedAbout("\"kept\"")) << value;
  }
  EXPECT_EQ(defaults.objectForKey("kept"), 7);
  EXPECT_EQ(relaunched().objectForKey("kept"), 7);
}

TEST_F(NSUserDefaultsTest, BytesAndDictionariesThatLookLikeTheirEncodingStayApart) {
  auto& defaults = NSUserDefaults::standardUserDefaults();
  const json looksLikeBytes = {{"$data", "AAEC"}};
  const json looksLikeWrapped = {{"$dict", {{"x", 1}}}};
  const json mixed = {{"$data", "AAEC"}, {"$other", json::array({json::binary({1, 2})})}};
  defaults.setObject("looksLikeBytes", looksLikeBytes);
  defaults.setObject("looksLikeWrapped", looksLikeWrapped);
  defaults.setObject("mixed", mixed);
  defaults.setObject("nestedBytes", json::array({json::binary({0, 255}), "text"}));
  defaults.setData("$data", "\x01\x02");

  NSUserDefaults reloaded = relaunched();
  EXPECT_EQ(reloaded.dictionaryForKey("looksLikeBytes"), looksLikeBytes);
  EXPECT_FALSE(reloaded.objectForKey("looksLikeBytes").is_binary());
  EXPECT_EQ(reloaded.dictionaryForKey("looksLikeWrapped"), looksLikeWrapped);
  EXPECT_EQ(reloaded.objectForKey("mixed"), mixed);
  EXPECT_EQ(reloaded.arrayForKey("nestedBytes"), json::array({json::binary({0, 255}), "text"}));
  EXPECT_EQ(reloaded.objectForKey("$data"), binaryOf("\x01\x02"));
}

TEST_F(NSUserDefaultsTest, ADamagedFileIsSetAsideAndTheStoreStartsEmpty) {
  const std::vector<std::string> damaged = {"not json", "[1,2]",    "\"text\"",
                                            "",         "{\"a\":1", std::string("\x00\xFF", 2)};
  for (const auto& contents : damaged) {
    SCOPED_TRACE(testing::PrintToString(contents));
    std::error_code ec;
    fs::remove(damagedPath(), ec);
    gLogLines.clear();
    ASSERT_TRUE(platform::writeFileAtomically(path(), contents));

    NSUserDefaults defaults(path());
    EXPECT_TRUE(defaults.objectForKey("a").is_null());
    EXPECT_TRUE(loggedAbout("damaged"));
    std::string aside;
    ASSERT_TRUE(platform::readFile(damagedPath(), aside));
    EXPECT_EQ(aside, contents);

    defaults.setInteger("a", 2);
    EXPECT_EQ(relaunched().integerForKey("a"), 2);
  }
}

TEST_F(NSUserDefaultsTest, ResetForTestingEmptiesTheSharedStoreAndItsFile) {
  NSUserDefaults::standardUserDefaults().setBool("flag", true);
  ASSERT_TRUE(fs::exists(path()));
  NSUserDefaults::resetForTesting();
  EXPECT_FALSE(NSUserDefaults::standardUserDefaults().boolForKey("flag"));
  EXPECT_FALSE(fs::exists(path()));
}
