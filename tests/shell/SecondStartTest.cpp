// A second start in the same home, seen from outside: the real program
// decodes the first screen's pictures ahead, from the list the first start
// left, and draws the very same home page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramRun.h"
#include "platform/foundation/AppFolders.h"
#include "platform/graphics/UIImage.h"

namespace {

namespace fs = std::filesystem;
using program_run::runProgram;

class SecondStartTest : public testing::Test {
 protected:
  void SetUp() override {
    folder = program_run::makeRunFolder("second-start");
    ASSERT_FALSE(folder.empty());
    fs::create_directories(folder / "home");
    std::ofstream(folder / "home.script") << "wait \"添加更多\"\nadvance 3\nshot home\n";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  // One start to the home page; its shot's bytes.
  std::string startAndShoot(const std::string& shots) const {
    fs::create_directories(folder / shots);
    const auto ended =
        runProgram({TALVENOR_BINARY, "--headless", "--script", (folder / "home.script").string(),
                    "--shots", (folder / shots).string()},
                   program_run::programEnvironment((folder / "home").string(),
                                                   (folder / "no-settings.json").string(), {}),
                   nullptr);
    EXPECT_EQ(ended.status, 0) << ended.log;
    std::string bytes;
    platform::readFile(folder / shots / "home.png", bytes);
    return bytes;
  }

  fs::path folder;
};

TEST_F(SecondStartTest, DecodesTheFirstScreensPicturesAheadAndDrawsTheSameHomePage) {
  const std::string first = startAndShoot("first");
  std::string list;
  ASSERT_TRUE(platform::readFile(folder / "home/Library/Caches/launch-pictures.txt", list));
  EXPECT_NE(list.find("home_btn_bath\n"), std::string::npos) << list;

  const std::string second = startAndShoot("second");
  const auto before = UIImage::imageWithData(first);
  const auto after = UIImage::imageWithData(second);
  ASSERT_TRUE(before && after);
  EXPECT_EQ(before->pixelWidth(), after->pixelWidth());
  EXPECT_TRUE(before->pixels() == after->pixels()) << "the second start drew another home page";
}

}  // namespace
