// The property-list reader on the shapes the app's tables have, and on
// broken files: every one gives none, never a half-read table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/PropertyList.h"

namespace property_list_test {
namespace {

using nlohmann::json;

constexpr const char* kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

std::string plist(const std::string& body) {
  std::string text = kHead;
  text += "<plist version=\"1.0\">\n";
  text += body;
  text += "\n</plist>\n";
  return text;
}

TEST(PropertyListTest, ReadsArraysDictionariesAndStrings) {
  struct Case {
    std::string body;
    json expected;
  };
  const Case cases[] = {
      {"<array><string>#E-01</string><string>#E-02</string></array>",
       json::array({"#E-01", "#E-02"})},
      {"<dict>\n  <key>#E-01</key>\n  <string>[微笑]</string>\n  <key>b</key><string></string>"
       "\n</dict>",
       {{"#E-01", "[微笑]"}, {"b", ""}}},
      {"<string>a &amp; b &lt;c&gt;  </string>", "a & b <c>  "},
      {"<array/>", json::array()},
      {"<dict></dict>", json::object()},
      {"<dict><key>list</key><array><dict><key>k</key><string>v</string></dict></array></dict>",
       {{"list", json::array({{{"k", "v"}}})}}},
  };
  for (const auto& c : cases) {
    const auto read = platform::propertyListFromText(plist(c.body));
    ASSERT_TRUE(read) << c.body;
    EXPECT_EQ(*read, c.expected) << c.body;
  }
}

TEST(PropertyListTest, AnythingMalformedOrUnsupportedGivesNone) {
  const std::string broken[] = {
      "",
      "not xml at all",
      std::string(kHead),                              // no plist element
      plist(""),                                       // no value
      plist("<array><string>a</string>"),              // unclosed
      plist("<array><string>a</array></string>"),      // crossed
      plist("<string>a</string><string>b</string>"),   // two values
      plist("<dict><key>a</key></dict>"),              // key without value
      plist("<dict><string>a</string></dict>"),        // value without key
      plist("<dict><key>a</key><key>b</key></dict>"),  // two keys in a row
      plist("<dict><key>a</key><string>1</string><key>a</key><string>2</string></dict>"),
      plist("<array><integer>1</integer></array>"),  // not a kind the tables use
      plist("<array><true/></array>"),
      plist("<array>stray<string>a</string></array>"),  // text between elements
      plist("<string>a<string>b</string></string>"),    // element inside text
      plist("<key>a</key>"),                            // key outside a dict
      "<array><string>a</string></array>",              // no plist around it
      plist("<string>\xff\xfe</string>"),               // not UTF-8
  };
  for (const auto& text : broken) {
    EXPECT_FALSE(platform::propertyListFromText(text)) << text;
  }
}

TEST(PropertyListTest, FilesAreReadWholeAndMissingOnesGiveNone) {
  const auto folder = platform::AppFolders::documents();
  std::filesystem::create_directories(folder);
  const auto file = folder / "table.plist";
  {
    std::ofstream out(file, std::ios::binary);
    out << plist("<dict><key>#E-01</key><string>wx</string></dict>");
  }
  const auto read = platform::propertyListFromFile(file);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, json({{"#E-01", "wx"}}));
  EXPECT_FALSE(platform::propertyListFromFile(folder / "missing.plist"));
  EXPECT_FALSE(platform::propertyListFromFile(folder)) << "a folder is no file";
}

}  // namespace
}  // namespace property_list_test
