// The private files helper: whatever the umask (the usual 022, and 0, which
// takes nothing away), what it makes is 0600 or 0700, and what an earlier
// version left looser is narrowed.
#include "platform/foundation/PrivateFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/foundation/AppFolders.h"

namespace private_files_test {

namespace fs = std::filesystem;
using platform::PrivateFiles;

mode_t modeOf(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

std::string contentsOf(const fs::path& path) {
  std::string bytes;
  return platform::readFile(path, bytes) ? bytes : "<unreadable>";
}

class PrivateFilesTest : public testing::TestWithParam<mode_t> {
 protected:
  void SetUp() override {
    oldMask_ = ::umask(GetParam());
    std::string made = (fs::temp_directory_path() / "talvenor-private-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(made.data()));
    root = made;
  }
  void TearDown() override {
    ::umask(oldMask_);
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  fs::path root;

 private:
  mode_t oldMask_ = 022;
};

TEST_P(PrivateFilesTest, EveryWayOfMakingAFileGivesAnOwnerOnlyFileInOwnerOnlyFolders) {
  const auto written = root / "a" / "b" / "written.bin";
  ASSERT_TRUE(PrivateFiles::writeAtomically(written, "secret"));
  EXPECT_EQ(contentsOf(written), "secret");

  const auto opened = root / "c" / "opened.wav";
  ASSERT_TRUE(PrivateFiles::createDirectories(opened.parent_path()));
  {
    auto handle = PrivateFiles::openForWriting(opened);
    ASSERT_TRUE(handle);
    ASSERT_TRUE(handle.write("RIFF"));
    ASSERT_TRUE(handle.close());
  }
  EXPECT_EQ(contentsOf(opened), "RIFF");

  const auto created = root / "d" / "store.sqlite";
  ASSERT_TRUE(PrivateFiles::createDirectories(created.parent_path()));
  ASSERT_TRUE(PrivateFiles::createFile(created));
  const auto copied = root / "e" / "copy.mp4";
  ASSERT_TRUE(PrivateFiles::copy(written, copied));
  EXPECT_EQ(contentsOf(copied), "secret");
  ASSERT_TRUE(PrivateFiles::createDirectories(root / "f" / "g" / "h"));

  for (const auto& file : {written, opened, created, copied}) {
    EXPECT_EQ(modeOf(file), 0600u) << file;
  }
  for (const char* folder : {"a", "a/b", "c", "d", "e", "f", "f/g", "f/g/h"}) {
    EXPECT_EQ(modeOf(root / folder), 0700u) << folder;
  }
  EXPECT_EQ(fs::directory_iterator(root / "a" / "b")->path(), written) << "no temporary left";
}

TEST_P(PrivateFilesTest, WhatAnEarlierVersionLeftOpenIsNarrowedAndKeptOrReplacedAsAsked) {
  const auto folder = root / "Library";
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms(0755));
  const auto store = folder / "store.sqlite";
  const auto recording = folder / "voice.wav";
  const auto defaults = folder / "defaults.json";
  for (const auto& file : {store, recording, defaults}) {
    std::ofstream(file) << "old";
    fs::permissions(file, fs::perms(0644));
  }

  ASSERT_TRUE(PrivateFiles::createDirectories(folder));
  EXPECT_EQ(modeOf(folder), 0700u);
  ASSERT_TRUE(PrivateFiles::createFile(store));
  EXPECT_EQ(contentsOf(store), "old") << "a store keeps what it holds";
  ASSERT_TRUE(PrivateFiles::openForWriting(recording));
  EXPECT_EQ(contentsOf(recording), "") << "a recording starts empty";
  ASSERT_TRUE(PrivateFiles::writeAtomically(defaults, "new"));
  EXPECT_EQ(contentsOf(defaults), "new");
  for (const auto& file : {store, recording, defaults}) {
    EXPECT_EQ(modeOf(file), 0600u) << file;
  }

  // A library's own tree: folders and files narrowed, a link left alone.
  const auto cache = root / "fontconfig";
  fs::create_directories(cache / "inner");
  fs::permissions(cache / "inner", fs::perms(0755));
  std::ofstream(cache / "inner" / "x.cache-9") << "cache";
  fs::permissions(cache / "inner" / "x.cache-9", fs::perms(0644));
  const auto outside = root / "outside.txt";
  std::ofstream(outside) << "not ours";
  fs::permissions(outside, fs::perms(0644));
  fs::create_symlink(outside, cache / "link");
  PrivateFiles::narrowTree(cache);
  EXPECT_EQ(modeOf(cache), 0700u);
  EXPECT_EQ(modeOf(cache / "inner"), 0700u);
  EXPECT_EQ(modeOf(cache / "inner" / "x.cache-9"), 0600u);
  EXPECT_EQ(modeOf(outside), 0644u) << "a link's target is not the tree's";
}

TEST_P(PrivateFilesTest, AFileInTheWayOfAFolderFailsWithoutTouchingIt) {
  const auto blocker = root / "blocker";
  std::ofstream(blocker) << "plain";
  fs::permissions(blocker, fs::perms(0644));
  EXPECT_FALSE(PrivateFiles::createDirectories(blocker));
  EXPECT_FALSE(PrivateFiles::createDirectories(blocker / "below"));
  EXPECT_FALSE(PrivateFiles::writeAtomically(blocker / "below" / "file", "x"));
  EXPECT_FALSE(PrivateFiles::openForWriting(blocker / "file"));
  EXPECT_FALSE(PrivateFiles::openForWriting(root / "no-folder" / "x.wav"))
      << "a recorder's folder is made by its owner";
  EXPECT_FALSE(fs::exists(root / "no-folder"));
  EXPECT_FALSE(PrivateFiles::copy(root / "missing", root / "copy"));
  EXPECT_FALSE(fs::exists(root / "copy"));
  EXPECT_EQ(modeOf(blocker), 0644u);
  EXPECT_EQ(contentsOf(blocker), "plain");
}

std::string umaskName(const testing::TestParamInfo<mode_t>& param) {
  char name[16];
  std::snprintf(name, sizeof name, "umask%03o", static_cast<unsigned>(param.param));
  return name;
}

INSTANTIATE_TEST_SUITE_P(Umasks, PrivateFilesTest, testing::Values(mode_t{022}, mode_t{0}),
                         umaskName);

// The home and the folders the app names in it are private too, also when
// an earlier version made them 0755.
TEST(AppFoldersPrivacy, TheHomeAndItsFoldersAreOwnerOnly) {
  const mode_t oldMask = ::umask(022);
  const char* previous = std::getenv("TALVENOR_HOME");
  const std::string saved = previous ? previous : "";
  std::string made = (fs::temp_directory_path() / "talvenor-home-XXXXXX").string();
  ASSERT_TRUE(::mkdtemp(made.data()));
  const fs::path home = fs::path(made) / "talvenor";
  fs::create_directories(home / "Library");
  fs::permissions(home, fs::perms(0755));
  fs::permissions(home / "Library", fs::perms(0755));
  ::setenv("TALVENOR_HOME", home.c_str(), 1);
  platform::AppFolders::resetForTesting();

  platform::AppFolders::preferences();
  platform::AppFolders::caches();
  platform::AppFolders::documents();
  platform::AppFolders::tmp();
  for (const char* folder :
       {"", "Library", "Library/Preferences", "Library/Caches", "Documents", "tmp"}) {
    EXPECT_EQ(modeOf(home / folder), 0700u) << "\"" << folder << "\"";
  }

  ::setenv("TALVENOR_HOME", saved.c_str(), 1);
  platform::AppFolders::resetForTesting();
  ::umask(oldMask);
  std::error_code ec;
  fs::remove_all(made, ec);
}

}  // namespace private_files_test
