// The string table: a listed key gives its text, anything else gives the key.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/foundation/NSBundleStrings.h"

namespace platform {
namespace {

TEST(NSBundleStringsTest, ListedKeyGivesItsTextOtherKeysGiveThemselves) {
  setLocalizedStringsForTesting({{"unknow error", "未知错误"}, {"count", 3}});
  EXPECT_EQ(localizedString("unknow error"), "未知错误");
  EXPECT_EQ(localizedString("count"), "count");  // not a text: no entry
  EXPECT_EQ(localizedString("missing key"), "missing key");
  EXPECT_EQ(localizedString(""), "");
  setLocalizedStringsForTesting(nullptr);
  EXPECT_EQ(localizedString("unknow error"), "unknow error");  // no table in the resources
}

}  // namespace
}  // namespace platform
