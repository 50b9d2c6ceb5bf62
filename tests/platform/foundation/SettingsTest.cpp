/*
 * Checks how settings are read from a JSON file, how start-up values are laid over the shared
 * settings, and how a file on disk is replaced as a whole. The loading tests write their input to
 * the app's temporary folder and compare what the getters return. The start-up test changes the
 * shared settings, so the fixture sets them to an empty object after each of its tests.
 */
#include "platform/foundation/Settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/foundation/AppFolders.h"

using platform::Settings;

namespace {

std::filesystem::path writeTemp(const std::string& name, const std::string& contents) {
  // The unnamed stream closes at the end of its statement, so the contents are on file before the
  // path is returned.
  auto path = platform::AppFolders::tmp() / name;
  std::ofstream(path) << contents;
  return path;
}

class SettingsTest : public testing::Test {
 protected:
  void TearDown() override { Settings::setForTesting(nlohmann::json::object()); }
};

}  // namespace

TEST_F(SettingsTest, DefaultsWhenTheFileIsMissingOrDamaged) {
  for (const char* contents : {"", "not json", "[1, 2]"}) {
    SCOPED_TRACE(contents);
    // The empty text stands for the missing file: nothing is written for it. "[1, 2]" is valid
    // JSON but not an object, and must give the defaults too.
    auto path = *contents ? writeTemp("damaged.json", contents)
                          : platform::AppFolders::tmp() / "missing.json";
    Settings s = Settings::loadFile(path.string());
    EXPECT_EQ(s.serverBaseURL(), "");
    EXPECT_EQ(s.systemVersion(), "9.3");
    EXPECT_EQ(s.deviceKeyPhrase(), "") << "no phrase is built in";
    EXPECT_DOUBLE_EQ(s.screenWidth(), 375);
    EXPECT_DOUBLE_EQ(s.screenHeight(), 667);
    EXPECT_DOUBLE_EQ(s.screenScale(), 2);
  }
}

TEST_F(SettingsTest, ReadsValuesAndSecretsKeptInTheirOwnFiles) {
  // The line break at the end of the secret file must not become part of the password.
  auto secret = writeTemp("chat-password", "s3cret\n");
  auto path = writeTemp("settings.json",
                        nlohmann::json{
                            {"serverBaseURL", "https://campus.example/ugw-web/"},
                            {"chatPassword", {{"file", secret.string()}}},
                            {"deviceKeyPhrase", {{"file", "/nonexistent/key"}}},
                            {"screenScale", 3},
                            {"systemVersion", 10},
                        }
                            .dump());
  Settings s = Settings::loadFile(path.string());
  EXPECT_EQ(s.serverBaseURL(), "https://campus.example/ugw-web/");
  EXPECT_EQ(s.chatPassword(), "s3cret");
  EXPECT_EQ(s.deviceKeyPhrase(), "") << "an unreadable secret file counts as unset";
  EXPECT_DOUBLE_EQ(s.screenScale(), 3);
  EXPECT_EQ(s.systemVersion(), "9.3") << "a number where a text belongs is ignored";
}

TEST_F(SettingsTest, StartupValuesOverrideTheSharedSettings) {
  Settings::setForTesting({{"webServerURL", "http://pages.example/"}, {"chatPassword", "x"}});
  // Only the keys given here are replaced; the two set above must survive.
  Settings::applyStartupValues({{"serverBaseURL", "http://127.0.0.1:1234/ugw-web/"}});
  EXPECT_EQ(Settings::shared().serverBaseURL(), "http://127.0.0.1:1234/ugw-web/");
  EXPECT_EQ(Settings::shared().webServerURL(), "http://pages.example/");
  EXPECT_EQ(Settings::shared().chatPassword(), "x");
}

TEST(AppFolders, AtomicWritesReplaceWholeFilesWithTheGivenMode) {
  auto path = platform::AppFolders::tmp() / "atomic.txt";
  ASSERT_TRUE(platform::writeFileAtomically(path, "first"));
  ASSERT_TRUE(platform::writeFileAtomically(
      path, "second", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write));
  std::string bytes;
  ASSERT_TRUE(platform::readFile(path, bytes));
  EXPECT_EQ(bytes, "second");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask keeps the permission bits alone; 0600 is the owner's read and write asked for above.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // No temporary files are left behind.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(path.parent_path())) {
    // rfind from position 0 matches only at the start, so a leftover such as the name with a
    // suffix would be counted as well.
    entries += e.path().filename().string().rfind("atomic.txt", 0) == 0;
  }
  EXPECT_EQ(entries, 1);
  EXPECT_FALSE(platform::writeFileAtomically("/proc/definitely/not/writable", "x"));
}
