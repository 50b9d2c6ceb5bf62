// The pictures a start draws first: the names the main thread asks for are
// kept, each once and in order, for the next start, which decodes them ahead
// on a thread of its own; an unchanged list is not written again. The list
// is anyone's file: it names plain pictures only, is not read through a
// link, and neither it nor a picture can hold the start or the exit.
#include "shell/LaunchPictures.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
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
#include "support/Watchdog.h"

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
  // resources/`name`.png, or `file` when given.
  void picture(const std::string& name, fs::path file = {}) {
    UIGraphicsBeginImageContextWithOptions({3, 3}, true, 1);
    const auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    if (file.empty()) file = folder_ / "resources" / (name + ".png");
    platform::writeFileAtomically(file, platform::fastPNGBytes(*image));
  }
  // Whether a start that read the list decoded `name` ahead: its files are
  // gone, so only imageNamed's cache can still have it.
  static bool decodedAhead(const std::string& name, const std::vector<fs::path>& files) {
    for (const auto& file : files) fs::remove(file);
    return UIImage::imageNamed(name) != nullptr;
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
  LaunchPictures::start(list(), 2)->finishDecodingForTesting();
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

TEST_F(LaunchPicturesTest, OnlyPlainPictureNamesAreReadOrKept) {
  const fs::path outside = folder_ / "outside.png";
  const std::string absolute = (folder_ / "outside").string();
  picture("", outside);
  picture("", folder_ / "above.png");
  platform::writeFileAtomically(list(), absolute + "\n../above\n");
  {
    const auto pictures = LaunchPictures::start(list(), 2);
    UIImage::imageNamed("../nowhere");
    UIImage::imageNamed("/nowhere");
    UIImage::imageNamed("tab");
    EXPECT_EQ(pictures->recorded(), Names{"tab"});
    pictures->finishDecodingForTesting();
  }
  EXPECT_FALSE(decodedAhead(absolute, {outside}));
  EXPECT_FALSE(decodedAhead("../above", {folder_ / "above.png"}));
}

TEST_F(LaunchPicturesTest, AListBehindALinkOrOverItsCapIsNotRead) {
  // A link to a list of a real picture: not followed.
  picture("linked");
  platform::writeFileAtomically(folder_ / "elsewhere.txt", "linked\n");
  fs::create_symlink(folder_ / "elsewhere.txt", list());
  LaunchPictures::start(list(), 2)->finishDecodingForTesting();
  EXPECT_FALSE(decodedAhead("linked", {folder_ / "resources" / "linked.png"}));

  // A list longer than any the app writes is not its own.
  fs::remove(list());
  picture("capped");
  platform::writeFileAtomically(list(),
                                "capped\n" + std::string(LaunchPictures::kMostListBytes, '\n'));
  LaunchPictures::start(list(), 2)->finishDecodingForTesting();
  EXPECT_FALSE(decodedAhead("capped", {folder_ / "resources" / "capped.png"}));

  // A link to an endless file: read whole it would take all the memory
  // there is; here (in a child with a bounded address space, unless the
  // sanitizers, which map memory of their own, are built in) it is not read.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  constexpr bool kBoundedSpace = false;
#else
  constexpr bool kBoundedSpace = true;
#endif
  fs::remove(list());
  fs::create_symlink("/dev/zero", list());
  EXPECT_EXIT(
      {
        rlimit space{};
        ::getrlimit(RLIMIT_AS, &space);
        long pages = 0;
        if (FILE* status = std::fopen("/proc/self/statm", "r")) {
          if (std::fscanf(status, "%ld", &pages) != 1) pages = 0;
          std::fclose(status);
        }
        const rlim_t bound =
            static_cast<rlim_t>(pages) * static_cast<rlim_t>(::getpagesize()) + (rlim_t{1} << 30);
        if (kBoundedSpace && pages > 0 &&
            (space.rlim_max == RLIM_INFINITY || bound < space.rlim_max)) {
          space.rlim_cur = bound;
          ::setrlimit(RLIMIT_AS, &space);
        }
        { const auto pictures = LaunchPictures::start(list(), 2); }
        ::_exit(0);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(LaunchPicturesTest, APictureThatIsAFIFODoesNotHoldTheExit) {
  const fs::path fifo = folder_ / "resources" / "fifo@2x.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  platform::writeFileAtomically(list(), "fifo\n");
  auto pictures = LaunchPictures::start(list(), 2);
  auto ended = std::async(std::launch::async, [&pictures] { pictures.reset(); });
  if (ended.wait_for(std::chrono::duration<double>(kWatchdog)) != std::future_status::ready) {
    // A reader held in open: a writer that comes and goes lets it through.
    while (ended.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
    }
    ADD_FAILURE() << "the exit waited for a writer of the FIFO";
  }
}

}  // namespace
