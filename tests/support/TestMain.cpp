// The main of every test program: each program gets a private home folder,
// and each test starts with that folder empty, empty settings, a fresh
// manual clock, no shared objects (platform::SharedObject) and an empty run
// loop, notification centre, defaults store and keychain: as if it ran in a
// process of its own, so a test never meets what an earlier one left.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"

namespace {

class FreshLoopPerTest : public testing::EmptyTestEventListener {
 public:
  explicit FreshLoopPerTest(std::filesystem::path home) : home_(std::move(home)) {}

 private:
  // Shared objects end first, while the loop and the centre still hold what
  // they registered there, so their destructors find it. Before the test too:
  // something may have made one between tests, and a fixture that configures
  // a shared object in SetUp must meet a fresh one.
  void OnTestStart(const testing::TestInfo&) override {
    platform::endSharedObjects();
    // What the shared objects kept on disk (accounts of the chat service,
    // pictures in the cache, the defaults file) ends with them, and the
    // folders are made again on first use. tmp stays: the program's own
    // scratch, such as keys made once for all its tests.
    emptyHome();
    platform::Settings::setForTesting(nlohmann::json::object());
    platform::RunLoop::main().resetForTesting();
    platform::RunLoop::main().useManualClockForTesting();
    NSNotificationCenter::defaultCenter().resetForTesting();
    NSUserDefaults::resetForTesting();
    platform::Keychain::resetForTesting();
  }
  void OnTestEnd(const testing::TestInfo&) override {
    platform::endSharedObjects();
    platform::RunLoop::main().resetForTesting();
    NSNotificationCenter::defaultCenter().resetForTesting();
  }

  // A test that pointed the home elsewhere is undone too.
  void emptyHome() const {
    std::error_code ec;
    std::vector<std::filesystem::path> entries;
    for (const auto& entry : std::filesystem::directory_iterator(home_, ec)) {
      if (entry.path().filename() != "tmp") entries.push_back(entry.path());
    }
    for (const auto& entry : entries) std::filesystem::remove_all(entry, ec);
    ::setenv("TALVENOR_HOME", home_.c_str(), 1);
    platform::AppFolders::resetForTesting();
  }

  std::filesystem::path home_;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);

  std::string home = (std::filesystem::temp_directory_path() / "talvenor-test-XXXXXX").string();
  if (!::mkdtemp(home.data())) return 2;
  ::setenv("TALVENOR_HOME", home.c_str(), 1);
  ::setenv("TALVENOR_CONFIG", (home + "/no-settings.json").c_str(), 1);
  platform::AppFolders::resetForTesting();
  platform::Settings::setForTesting(nlohmann::json::object());
  (void)platform::RunLoop::main();  // this thread is the main thread

  testing::UnitTest::GetInstance()->listeners().Append(new FreshLoopPerTest(home));
  int result = RUN_ALL_TESTS();
  platform::endSharedObjects();

  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  return result;
}
