// The pictures a start draws first: the names the main thread asks for are
// kept, each once and in order, for the next start, which decodes them ahead
// on a thread of its own; an unchanged list is not written again.
#include "shell/LaunchPictures.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/PNGFile.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"

namespace {

namespace fs = std::filesystem;
using shell::LaunchPictures;
using Names = std::vector<std::string>;

class LaunchPicturesTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::RunLoop::main();  // this thread is the main one
    folder_ = platform::AppFolders::tmp() / "launch-pictures";
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "resources");
    ::setenv("TALVENOR_RESOURCES", (folder_ / "resources").c_str(), 1);
    platform::Settings::setForTesting({{"screenScale", 2}});
    for (const char* name : {"tab", "grid", "banner"}) picture(name);
  }
  void TearDown() override {
    ::unsetenv("TALVENOR_RESOURCES");
    platform::Settings::setForTesting(nlohmann::json::object());
    fs::remove_all(folder_);
  }
  void picture(const std::string& name) {
    UIGraphicsBeginImageContextWithOptions({3, 3}, true, 1);
    const auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    platform::writeFileAtomically(folder_ / "resources" / (name + ".png"),
                                  platform::fastPNGBytes(*image));
  }
  fs::path list() const { return folder_ / "launch-pictures.txt"; }
  std::string listText() const {
    std::string text;
    platform::readFile(list(), text);
    return text;
  }
  ino_t listInode() const {
    struct stat info {};
    return ::stat(list().c_str(), &info) == 0 ? info.st_ino : ino_t{0};
  }

  fs::path folder_;
};

TEST_F(LaunchPicturesTest, TheNamesAskedAreKeptAndTheNextStartDecodesThemAhead) {
  {
    const auto pictures = LaunchPictures::start(list(), 2);
    UIImage::imageNamed("tab");
    UIImage::imageNamed("grid");
    UIImage::imageNamed("tab");
    UIImage::imageNamed("two\nlines");
    std::thread([] { UIImage::imageNamed("elsewhere"); }).join();  // not the main thread
    EXPECT_EQ(pictures->recorded(), (Names{"tab", "grid"}));
  }
  EXPECT_EQ(listText(), "tab\ngrid\n");

  // The next start: "banner" is on the list, decoded by the start's own
  // thread, and imageNamed finds it even once its file is gone.
  platform::writeFileAtomically(list(), "banner\nmissing\n");
  { const auto pictures = LaunchPictures::start(list(), 2); }
  fs::remove(folder_ / "resources" / "banner.png");
  EXPECT_TRUE(UIImage::imageNamed("banner"));
}

TEST_F(LaunchPicturesTest, AnUnchangedListIsNotWrittenAgainAndAnEmptyOneNotAtAll) {
  platform::writeFileAtomically(list(), "grid\n");
  const ino_t written = listInode();
  {
    const auto pictures = LaunchPictures::start(list(), 2);
    UIImage::imageNamed("grid");
  }
  EXPECT_EQ(listInode(), written);

  { const auto pictures = LaunchPictures::start(list(), 2); }  // nothing asked
  EXPECT_EQ(listText(), "grid\n");
}

}  // namespace
