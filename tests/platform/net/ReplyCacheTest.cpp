#include "platform/net/ReplyCache.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"

using platform::ReplyCache;
using platform::RunLoop;
namespace fs = std::filesystem;

namespace {

constexpr double kFiveDays = 432000;

std::vector<std::string>& logLines() {
  static std::vector<std::string> lines;
  return lines;
}

class ReplyCacheTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        platform::AppFolders::tmp() / testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = dir_ / "replies.sqlite";
    logLines().clear();
    platform::setLogSinkForTesting([](std::string_view line) { logLines().emplace_back(line); });
  }
  void TearDown() override {
    platform::setLogSinkForTesting(nullptr);
    platform::Settings::setForTesting(nlohmann::json::object());
    fs::remove_all(dir_);
  }

  std::string bytesAt(ReplyCache& cache, const std::string& key) {
    auto entry = cache.get(key);
    return entry ? entry->bytes : "<none>";
  }

  fs::path dir_;
  fs::path path_;
};

std::string readAll(const fs::path& path) {
  std::string bytes;
  return platform::readFile(path, bytes) ? bytes : "<unreadable>";
}

TEST_F(ReplyCacheTest, AnswersAcrossARestartWhateverTheAge) {
  const double now = RunLoop::main().now();
  {
    auto cache = ReplyCache::open(path_);
    ASSERT_TRUE(cache->put("http://h/ugw-web/getBannerList?body=%7B%7D", R"({"code":"0"})", now,
                           kFiveDays));
    ASSERT_TRUE(cache->put("recent", std::string("\0binary\xff", 8), now + 3 * 86400, kFiveDays));
  }
  RunLoop::main().advance(6 * 86400);  // the first entry is a day past its age now

  auto cache = ReplyCache::open(path_);
  auto old = cache->get("http://h/ugw-web/getBannerList?body=%7B%7D");
  ASSERT_TRUE(old);
  EXPECT_EQ(old->bytes, R"({"code":"0"})");
  EXPECT_DOUBLE_EQ(old->storedAt, now);
  EXPECT_DOUBLE_EQ(old->maxAge, kFiveDays);
  EXPECT_FALSE(old->fresh);

  auto recent = cache->get("recent");
  ASSERT_TRUE(recent);
  EXPECT_EQ(recent->bytes, std::string("\0binary\xff", 8));
  EXPECT_TRUE(recent->fresh);

  EXPECT_FALSE(cache->get("never stored"));
}

// A file an earlier version wrote keeps its entries, their ages and their
// order of use (which is not the order its rows were written in): the
// first layout had the key as its primary key, the second found keys by
// their digest (made again from the keys when moved) and kept an index of
// use.
TEST_F(ReplyCacheTest, AFileOfTheEarlierLayoutKeepsItsEntries) {
  struct Layout {
    const char* name;
    const char* sql;
  };
  const Layout layouts[] = {
      {"key as primary key",
       "CREATE TABLE replies(key TEXT PRIMARY KEY NOT NULL, bytes BLOB NOT NULL,"
       " stored_at REAL NOT NULL, max_age REAL NOT NULL, used INTEGER NOT NULL,"
       " size INTEGER NOT NULL);"
       "CREATE INDEX replies_used ON replies(used);"
       "INSERT INTO replies VALUES('newer', 'reply', 200, 60, 2, 10);"
       "INSERT INTO replies VALUES('old', X'7B7D', 100, 50, 1, 5);"},
      {"digests and an index of use",
       "CREATE TABLE reply_entries(key_digest INTEGER NOT NULL, key TEXT NOT NULL,"
       " bytes BLOB NOT NULL, stored_at REAL NOT NULL, max_age REAL NOT NULL,"
       " used INTEGER NOT NULL, size INTEGER NOT NULL);"
       "CREATE INDEX reply_entries_digest ON reply_entries(key_digest);"
       "CREATE INDEX reply_entries_used ON reply_entries(used);"
       "INSERT INTO reply_entries VALUES(1, 'newer', 'reply', 200, 60, 7, 10);"
       "INSERT INTO reply_entries VALUES(2, 'old', X'7B7D', 100, 50, 3, 5);"},
  };
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, layout.sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    // Room for one of them and a new entry: the least recently used goes.
    auto cache = ReplyCache::open(path_, 20);
    EXPECT_EQ(cache->totalBytesForTesting(), 15u);
    cache->put("new", "1234", 300, 10);
    EXPECT_EQ(bytesAt(*cache, "old"), "<none>");
    const auto newer = cache->get("newer");
    ASSERT_TRUE(newer);
    EXPECT_EQ(newer->bytes, "reply");
    EXPECT_DOUBLE_EQ(newer->storedAt, 200);
    EXPECT_DOUBLE_EQ(newer->maxAge, 60);
    EXPECT_EQ(bytesAt(*cache, "new"), "1234");
    cache.reset();

    // Moved once: a second open finds the same entries and the same count.
    cache = ReplyCache::open(path_, 20);
    EXPECT_EQ(cache->totalBytesForTesting(), 17u);
    EXPECT_EQ(bytesAt(*cache, "newer"), "reply");
    cache->put("next", "12345", 400, 10);  // 24 bytes now: "new" is the oldest
    EXPECT_EQ(bytesAt(*cache, "new"), "<none>");
    EXPECT_EQ(bytesAt(*cache, "newer"), "reply");
  }
}

// SQLite makes the file and its -wal and -shm companions itself, with modes
// of its own unless the file it opens is already private.
TEST_F(ReplyCacheTest, TheFileAndItsJournalsAreOwnerOnlyWhateverTheUmask) {
  const mode_t oldMask = ::umask(022);
  const auto folder = dir_ / "Caches";
  auto cache = ReplyCache::open(folder / "replies.sqlite");
  ASSERT_TRUE(cache->put("a", "reply", RunLoop::main().now(), 10));
  cache->flush();
  std::vector<std::string> seen;
  for (const auto& entry : fs::directory_iterator(folder)) {
    struct stat st {};
    ASSERT_EQ(::stat(entry.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << entry.path();
    seen.push_back(entry.path().filename().string());
  }
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(seen.size(), 3u) << "the file and its -wal and -shm, still open";
  ::umask(oldMask);
}

TEST_F(ReplyCacheTest, PutReplacesAndRemoveAndClearForget) {
  auto cache = ReplyCache::open(path_);
  const double now = RunLoop::main().now();
  cache->put("a", "first", now, 10);
  cache->put("a", "second", now + 1, 20);
  cache->put("b", "bee", now, 10);
  EXPECT_EQ(bytesAt(*cache, "a"), "second");
  EXPECT_DOUBLE_EQ(cache->get("a")->storedAt, now + 1);
  EXPECT_EQ(cache->totalBytesForTesting(),
            std::string("asecond").size() + std::string("bbee").size());

  cache->remove("a");
  EXPECT_EQ(bytesAt(*cache, "a"), "<none>");
  EXPECT_EQ(bytesAt(*cache, "b"), "bee");

  cache->clear();
  EXPECT_EQ(bytesAt(*cache, "b"), "<none>");
  EXPECT_EQ(cache->totalBytesForTesting(), 0u);
  // Forgetting is stored too.
  cache.reset();
  EXPECT_EQ(ReplyCache::open(path_)->totalBytesForTesting(), 0u);
}

TEST_F(ReplyCacheTest, WhatWasCommittedIsSeenByAnotherInstanceAndSurvivesACrash) {
  const double now = RunLoop::main().now();
  // A process that stores a reply and dies at once, without closing anything.
  EXPECT_EXIT(
      {
        auto cache = ReplyCache::open(path_);
        bool stored = cache->put("crash", "committed before the crash", now, kFiveDays);
        cache->flush();
        ::_exit(stored ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");

  auto first = ReplyCache::open(path_);
  EXPECT_EQ(bytesAt(*first, "crash"), "committed before the crash");

  // Two instances on one file (two app processes) see each other's commits.
  auto second = ReplyCache::open(path_);
  // A write lands on the cache's own thread; once it has, the other sees it.
  first->put("shared", "from the first", now, kFiveDays);
  first->flush();
  EXPECT_EQ(bytesAt(*second, "shared"), "from the first");
}

// Opening a file of this layout only reads it, so another process in the
// middle of a write does not keep the cache from its entries.
TEST_F(ReplyCacheTest, AFileOpensWhileAnotherProcessHoldsItsWriteLock) {
  ReplyCache::open(path_)->put("kept", "reply", 0, kFiveDays);  // closed, its writes landed
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &writer), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  logLines().clear();
  {
    auto cache = ReplyCache::open(path_);
    EXPECT_EQ(bytesAt(*cache, "kept"), "reply");
    EXPECT_TRUE(logLines().empty()) << logLines()[0];
    ASSERT_EQ(sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  sqlite3_close(writer);
}

// Writes land on the cache's own thread: whoever reads afterwards sees them
// in the order they were handed over, whichever thread handed them, and
// closing the cache lands what is still waiting. A healthy file is never
// given the full check.
TEST_F(ReplyCacheTest, WritesLandInTheOrderHandedOverAndAreSeenByTheNextRead) {
  const int checksBefore = ReplyCache::quickChecksForTesting();
  const double now = RunLoop::main().now();
  {
    auto cache = ReplyCache::open(path_);
    for (int i = 0; i < 50; ++i) cache->put("v", "version " + std::to_string(i), now, kFiveDays);
    EXPECT_EQ(bytesAt(*cache, "v"), "version 49");

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&cache, t, now] {
        for (int i = 0; i < 20; ++i) {
          cache->put("t" + std::to_string(t), std::to_string(i), now, kFiveDays);
        }
        cache->remove("v");
      });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(bytesAt(*cache, "t" + std::to_string(t)), "19");
    EXPECT_EQ(bytesAt(*cache, "v"), "<none>");

    cache->put("last", "handed over just before closing", now, kFiveDays);
    cache->clear();
    cache->put("last", "after the clear", now, kFiveDays);
  }
  auto reopened = ReplyCache::open(path_);
  EXPECT_EQ(bytesAt(*reopened, "last"), "after the clear");
  EXPECT_EQ(bytesAt(*reopened, "t0"), "<none>");
  EXPECT_EQ(ReplyCache::quickChecksForTesting(), checksBefore);
}

TEST_F(ReplyCacheTest, EvictsTheLeastRecentlyUsedPastTheCap) {
  const std::string reply(99, 'x');  // with a one-letter key, 100 bytes an entry
  const double now = RunLoop::main().now();
  {
    auto cache = ReplyCache::open(path_, 300);
    cache->put("a", reply, now, kFiveDays);
    cache->put("b", reply, now, kFiveDays);
    cache->put("c", reply, now, kFiveDays);
    ASSERT_TRUE(cache->get("a"));  // reading counts as use: "b" is now the oldest
    cache->put("d", reply, now, kFiveDays);
    EXPECT_FALSE(cache->get("b"));
    EXPECT_TRUE(cache->get("a"));
    EXPECT_LE(cache->totalBytesForTesting(), 300u);
  }
  // The order of use is kept with the entries: "c" is now the least recently
  // used, then "d", then "a".
  auto cache = ReplyCache::open(path_, 300);
  cache->put("e", reply, now, kFiveDays);
  EXPECT_FALSE(cache->get("c"));
  for (const char* kept : {"a", "d", "e"}) EXPECT_TRUE(cache->get(kept)) << kept;

  // A reply larger than the whole cap is refused and evicts nothing.
  EXPECT_FALSE(cache->put("huge", std::string(400, 'y'), now, kFiveDays));
  EXPECT_FALSE(cache->get("huge"));
  EXPECT_EQ(cache->totalBytesForTesting(), 300u);
}

// The same reply stored again keeps its bytes and renews its time and use;
// the size count stays right when another connection (another process)
// writes to the same file in between.
TEST_F(ReplyCacheTest, AnEqualReplyRenewsItsUseAndTheCountFollowsOtherWriters) {
  const std::string reply(99, 'x');
  const double now = RunLoop::main().now();
  auto cache = ReplyCache::open(path_, 300);
  cache->put("a", reply, now, kFiveDays);
  cache->put("b", reply, now, kFiveDays);
  cache->put("a", reply, now + 5, 7);  // equal bytes: "b" is now the oldest
  auto renewed = cache->get("a");
  ASSERT_TRUE(renewed);
  EXPECT_EQ(renewed->bytes, reply);
  EXPECT_DOUBLE_EQ(renewed->storedAt, now + 5);
  EXPECT_DOUBLE_EQ(renewed->maxAge, 7);
  EXPECT_EQ(cache->totalBytesForTesting(), 200u);

  auto other = ReplyCache::open(path_, 300);
  other->put("c", reply, now, kFiveDays);
  other->flush();
  cache->put("d", reply, now, kFiveDays);  // 400 bytes now: one entry must go
  EXPECT_FALSE(cache->get("b"));
  for (const char* kept : {"a", "c", "d"}) EXPECT_TRUE(cache->get(kept)) << kept;
  EXPECT_EQ(cache->totalBytesForTesting(), 300u);
}

TEST_F(ReplyCacheTest, ADamagedFileIsSetAsideAndAFreshOneMade) {
  struct Case {
    const char* name;
    void (*damage)(const fs::path& path);
  };
  const Case cases[] = {
      {"not a database",
       [](const fs::path& path) {
         std::ofstream(path, std::ios::binary) << std::string(5000, 'z');
       }},
      {"cut short",
       [](const fs::path& path) {
         {
           auto cache = ReplyCache::open(path);
           for (int i = 0; i < 40; ++i) {
             cache->put("key" + std::to_string(i), std::string(3000, 'r'), 0, kFiveDays);
           }
         }  // closing folds the log into the file
         fs::resize_file(path, fs::file_size(path) / 2);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.damage(path_);
    const std::string damaged = readAll(path_);
    logLines().clear();

    auto cache = ReplyCache::open(path_);
    EXPECT_TRUE(cache->put("after", "works", 0, kFiveDays));
    EXPECT_EQ(bytesAt(*cache, "after"), "works");
    EXPECT_EQ(readAll(dir_ / "replies.sqlite.damaged"), damaged);
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_NE(logLines()[0].find("damaged"), std::string::npos) << logLines()[0];

    cache.reset();
    EXPECT_EQ(bytesAt(*ReplyCache::open(path_), "after"), "works");
  }
}

TEST_F(ReplyCacheTest, SharedCacheLivesInCachesAndTakesItsCapFromTheSettings) {
  platform::Settings::setForTesting({{ReplyCache::kMaxBytesSetting, 4096}});
  platform::endSharedObjectForTesting<ReplyCache>();
  auto cache = ReplyCache::shared();
  EXPECT_EQ(cache, ReplyCache::shared());
  EXPECT_EQ(cache->maxBytes(), 4096u);
  EXPECT_EQ(cache->path(), platform::AppFolders::caches() / "replies.sqlite");

  platform::Settings::setForTesting(nlohmann::json::object());
  platform::endSharedObjectForTesting<ReplyCache>();
  EXPECT_EQ(ReplyCache::shared()->maxBytes(), ReplyCache::kDefaultMaxBytes);
}

}  // namespace
