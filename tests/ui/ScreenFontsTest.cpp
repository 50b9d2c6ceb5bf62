// The screens' font sizes looked up ahead must be every size the code asks
// for by number: a size left out makes its screen's first frame wait for
// the text engine's look-up threads again.
#include "ui/ScreenFonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

bool holds(std::span<const double> sizes, double size) {
  return std::find(sizes.begin(), sizes.end(), size) != sizes.end();
}

TEST(ScreenFontsTest, EverySizeTheCodeAsksForByNumberIsLookedUpAhead) {
  const char* source = std::getenv("TALVENOR_TEST_SOURCE_DIR");
  ASSERT_TRUE(source && *source) << "TALVENOR_TEST_SOURCE_DIR names the source folder";
  const std::regex asked(R"((bold)?[sS]ystemFontOfSize\(\s*([0-9]+(\.[0-9]+)?)\s*\))");
  int found = 0;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(source) / "src")) {
    if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string code = text.str();
    for (auto it = std::sregex_iterator(code.begin(), code.end(), asked);
         it != std::sregex_iterator(); ++it) {
      const bool bold = (*it)[1].matched;
      const double size = std::stod((*it)[2].str());
      EXPECT_TRUE(holds(bold ? talvenor::boldScreenFontSizes() : talvenor::screenFontSizes(), size))
          << (bold ? "bold " : "") << size << " in " << entry.path();
      ++found;
    }
  }
  EXPECT_GT(found, 100);
}

}  // namespace
