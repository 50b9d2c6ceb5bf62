// The real program when libcurl cannot be opened: a libcurl.so.4 that is
// not a library, and one that lacks libcurl's functions, come first on the
// library path. The app ends as the loader would have: exit status 2 and
// one line naming the library and the loader's reason, whatever else it
// had begun meanwhile.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramRun.h"

namespace {

namespace fs = std::filesystem;

class LibraryLoadTest : public testing::Test {
 protected:
  void SetUp() override {
    folder = program_run::makeRunFolder("curl-load");
    ASSERT_FALSE(folder.empty());
    fs::create_directories(folder / "home");
    fs::create_directories(folder / "shots");
    fs::create_directories(folder / "not-a-library");
    std::ofstream(folder / "not-a-library" / "libcurl.so.4") << "not a shared library\n";
    std::ofstream(folder / "road.script") << "wait \"洗浴\"\n";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  program_run::Ended runWithLibraryPath(const fs::path& libraries) const {
    auto env = program_run::programEnvironment((folder / "home").string(),
                                               (folder / "no-settings.json").string(), {});
    std::erase_if(env, [](const std::string& e) { return e.rfind("LD_LIBRARY_PATH=", 0) == 0; });
    env.push_back("LD_LIBRARY_PATH=" + libraries.string());
    return program_run::runProgram(
        {TALVENOR_BINARY, "--headless", "--script", (folder / "road.script").string(), "--shots",
         (folder / "shots").string()},
        env, nullptr);
  }

  fs::path folder;
};

TEST_F(LibraryLoadTest, ALibcurlThatCannotBeOpenedEndsTheAppWithOneLineAndStatusTwo) {
  const struct {
    fs::path libraries;
    std::string reason;
  } cases[] = {
      {folder / "not-a-library", (folder / "not-a-library" / "libcurl.so.4").string()},
      {TALVENOR_NOT_CURL_DIR, "undefined symbol: curl_"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.libraries.string());
    const auto ended = runWithLibraryPath(c.libraries);
    EXPECT_EQ(ended.status, 2) << ended.log;
    const std::string head = "talvenor: cannot load libcurl.so.4: ";
    const auto at = ended.log.find(head);
    ASSERT_NE(at, std::string::npos) << ended.log;
    const std::string line = ended.log.substr(at, ended.log.find('\n', at) - at);
    EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    EXPECT_EQ(ended.log.find(head, at + 1), std::string::npos) << "said once: " << ended.log;
  }
}

}  // namespace
