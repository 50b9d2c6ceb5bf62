// The chat store on its own: the schema version it keeps in the file, which
// its log's restarts leave alone, arrivals stored with their conversations
// in the order they came, writes handed over at once and stored in their
// order (a store let go of in another's turn too), and read marks that change only the unread rows
// and outlive a reopen.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/AppFolders.h"
#include "platform/services/IMConversation.h"
#include "platform/services/IMStore.h"
#include "platform/services/IMWriteAheadLog.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kStoreTestPeer = "kefu2002";
constexpr const char* kStoreTestOwner = "lin";

fs::path freshStoreFolder(const std::string& name) {
  const auto folder = platform::AppFolders::library() / "store-tests" / name;
  fs::remove_all(folder);
  return folder;
}

fs::path messagesFile(const fs::path& folder) {
  return folder / "messages.sqlite";
}

// Runs `sql` on a connection of the test's own; the first column of the
// first row, as an integer (0 when none).
std::int64_t sqlOnFile(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  std::int64_t value = 0;
  if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      value = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return value;
}

// Message `i` of the peer's conversation: from the peer when `incoming`.
nlohmann::json storedMessage(int i, bool incoming, bool read) {
  return {{"id", "m" + std::to_string(i)},
          {"chatter", kStoreTestPeer},
          {"from", incoming ? kStoreTestPeer : kStoreTestOwner},
          {"to", incoming ? kStoreTestOwner : kStoreTestPeer},
          {"timestamp", 1'000'000 + i},
          {"delivery", 2},
          {"read", read},
          {"bodies", nlohmann::json::array({{{"kind", 1}, {"text", "第" + std::to_string(i)}}})}};
}

// Saves the messages until the log has been folded back and started again
// by the worker at least once more.
void foldAndRestartTheLog(im::IMStore& store) {
  auto* log = store.writeAheadLogForTesting();
  ASSERT_TRUE(log);
  log->waitUntilIdleForTesting();
  const int starts = log->logStartsForTesting();
  store.save(storedMessage(0, true, true));
  // Stored before the fold, which then folds the whole log back.
  store.waitUntilStored();
  log->checkpointSoon();
  log->waitUntilIdleForTesting();
  EXPECT_GT(log->logStartsForTesting(), starts);
}

TEST(IMStoreSchema, TheVersionInTheFileIsTheStoresAndLogRestartsLeaveIt) {
  struct Case {
    const char* name;
    std::int64_t versionBefore;  // -1: no file yet
    std::int64_t versionAfter;
  };
  const Case cases[] = {
      {"a new file", -1, im::IMStore::kSchemaVersion},
      {"a file of the store before it kept a version", 0, im::IMStore::kSchemaVersion},
      {"a file of a newer store", im::IMStore::kSchemaVersion + 6, im::IMStore::kSchemaVersion + 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto folder = freshStoreFolder("version");
    if (c.versionBefore >= 0) {
      // The tables as the earliest store made them, without the unread index.
      fs::create_directories(folder);
      sqlOnFile(messagesFile(folder),
                "CREATE TABLE messages(id TEXT PRIMARY KEY NOT NULL, chatter TEXT NOT NULL,"
                " ts INTEGER NOT NULL, unread INTEGER NOT NULL, body TEXT NOT NULL);");
      sqlOnFile(messagesFile(folder), "PRAGMA user_version=" + std::to_string(c.versionBefore));
    }
    {
      auto store = im::IMStore::open(folder);
      ASSERT_TRUE(store);
      foldAndRestartTheLog(*store);
      foldAndRestartTheLog(*store);
      EXPECT_TRUE(store->find("m0"));
    }
    EXPECT_EQ(sqlOnFile(messagesFile(folder), "PRAGMA user_version"), c.versionAfter);
    // The restarts wrote their own table, nothing of the store's.
    EXPECT_GE(sqlOnFile(messagesFile(folder), "SELECT starts FROM write_ahead_log"), 3);
    EXPECT_EQ(sqlOnFile(messagesFile(folder), "SELECT COUNT(*) FROM messages"), 1);
    if (c.versionBefore < im::IMStore::kSchemaVersion) {
      EXPECT_EQ(sqlOnFile(messagesFile(folder),
                          "SELECT COUNT(*) FROM sqlite_schema WHERE name = 'messages_unread'"),
                1);
    }
  }
}

// Arrivals from two chatters, those of one within one millisecond: one
// transaction stores them with a conversation for each, and the order they
// came in is the order they read back in, after a reopen too.
TEST(IMStoreArrivals, AreStoredWithTheirConversationsInTheOrderTheyCame) {
  const auto folder = freshStoreFolder("arrivals");
  constexpr const char* kOtherPeer = "kefu3003";
  std::vector<im::IMStore::Row> rows;
  for (int i = 0; i < 30; ++i) {
    auto message = storedMessage(i, true, false);
    if (i % 3 == 0) message["chatter"] = message["from"] = kOtherPeer;
    message["timestamp"] = 5'000'000;
    rows.emplace_back(message);
  }
  const auto idsOf = [](const std::vector<nlohmann::json>& messages) {
    std::vector<std::string> ids;
    for (const auto& m : messages) ids.push_back(m.value("id", ""));
    return ids;
  };
  const auto expected = [](bool other) {
    std::vector<std::string> ids;
    for (int i = 0; i < 30; ++i) {
      if ((i % 3 == 0) == other) ids.push_back("m" + std::to_string(i));
    }
    return ids;
  };
  {
    auto store = im::IMStore::open(folder);
    ASSERT_TRUE(store);
    const auto changesBefore = store->changesForTesting();
    ASSERT_TRUE(store->saveArrivals(rows));
    EXPECT_EQ(store->changesForTesting() - changesBefore, 30 + 2) << "every row and two chats";
    EXPECT_EQ(idsOf(store->load(kStoreTestPeer, INT64_MAX, 100)), expected(false));
  }
  auto store = im::IMStore::open(folder);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->conversationChattersForTesting(),
            (std::vector<std::string>{kStoreTestPeer, kOtherPeer}));
  EXPECT_EQ(idsOf(store->load(kStoreTestPeer, INT64_MAX, 100)), expected(false));
  EXPECT_EQ(idsOf(store->load(kOtherPeer, INT64_MAX, 100)), expected(true));
  EXPECT_EQ(store->unreadCountForTesting(kStoreTestPeer), 20);
  EXPECT_EQ(store->unreadCountForTesting(kOtherPeer), 10);
}

// The store in `folder`, its log started.
std::shared_ptr<im::IMStore> settledStore(const fs::path& folder) {
  auto store = im::IMStore::open(folder);
  if (store) store->writeAheadLogForTesting()->waitUntilIdleForTesting();
  return store;
}

// A connection of the test's own holding the file's write lock (none when
// it cannot), until it rolls back.
sqlite3* holdWriteLock(const fs::path& folder) {
  sqlite3* db = nullptr;
  if (sqlite3_open(messagesFile(folder).c_str(), &db) != SQLITE_OK ||
      sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}

// Writes are handed to the store's writer and stored in the order they
// came: while another connection holds the file's write lock, the calls
// return with nothing written; once it lets go, a read finds the last of
// them, every earlier one stored before it, and nothing more.
TEST(IMStoreWrites, AreHandedOverAtOnceAndStoredInTheOrderTheyCame) {
  const auto folder = freshStoreFolder("writes");
  auto store = settledStore(folder);
  ASSERT_TRUE(store);
  sqlite3* other = holdWriteLock(folder);
  ASSERT_TRUE(other);

  auto first = storedMessage(1, true, false);
  first["ext"] = {{"isPlayed", false}};
  store->ensureConversation(kStoreTestPeer, 0);
  store->addArrivals({im::IMStore::Row(first)});
  store->markRead("m1", kStoreTestPeer, true);
  auto played = first;
  played["read"] = true;
  played["ext"]["isPlayed"] = true;
  store->saveIfStored(played);
  store->save(storedMessage(2, true, false));
  store->remove("m2");
  store->saveIfStored(storedMessage(3, true, false));  // never stored: stays out

  sqlite3_stmt* count = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT COUNT(*) FROM messages", -1, &count, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(count, 0), 0) << "the calls returned before the writes";
  sqlite3_finalize(count);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  const auto stored = store->load(kStoreTestPeer, INT64_MAX, 10);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0], played);
  EXPECT_EQ(store->unreadCountForTesting(kStoreTestPeer), 0);
  EXPECT_EQ(store->conversationChattersForTesting(), std::vector<std::string>{kStoreTestPeer});
}

// A store let go of in another's turn, while a connection of the test's
// holds the file's lock: the call returns with its writes still to store,
// and the other store's later save of the same message is not replaced by
// the earlier copy.
TEST(IMStoreWrites, AStoreLetGoOfInAnothersTurnStoresItsWritesBeforeTheOthersLaterOnes) {
  const auto folder = freshStoreFolder("release-in-turn");
  auto first = settledStore(folder);
  ASSERT_TRUE(first);
  sqlite3* other = holdWriteLock(folder);
  ASSERT_TRUE(other);

  first->save(storedMessage(1, true, false));
  const std::weak_ptr<im::IMStore> firstHeld = first;
  auto second = im::IMStore::openOnItsWriter(folder, nullptr);
  ASSERT_TRUE(second);
  second->releaseInTurn(std::move(first));
  EXPECT_FALSE(firstHeld.expired()) << "let go of on the calling thread, which waited for it";
  second->save(storedMessage(1, true, true));

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  const auto stored = second->load(kStoreTestPeer, INT64_MAX, 10);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0], storedMessage(1, true, true));
  EXPECT_TRUE(firstHeld.expired());
}

class IMStoreReadMarks : public testing::Test {
 protected:
  void SetUp() override {
    folder = freshStoreFolder("read-marks");
    store = im::IMStore::open(folder);
    ASSERT_TRUE(store);
    // 60 messages, every third one ours; of the last ten, the peer's seven
    // are not read yet.
    std::vector<im::IMStore::Row> messages;
    for (int i = 0; i < kMessages; ++i) {
      const bool incoming = i % 3 != 0;
      const bool read = !incoming || i < kMessages - 10;
      messages.emplace_back(storedMessage(i, incoming, read));
      if (incoming) ++incoming_;
      if (incoming && !read) unread_.push_back("m" + std::to_string(i));
    }
    ASSERT_TRUE(store->saveArrivals(messages));
    ASSERT_EQ(unread_.size(), 7u);
    live = std::make_shared<im::IMLiveMessages>();
    conversation = std::make_shared<im::IMConversation>(kStoreTestPeer, 0, store, live);
  }

  std::map<std::string, nlohmann::json> everyMessage() {
    std::map<std::string, nlohmann::json> out;
    for (auto& message : store->load(kStoreTestPeer, 1'000'000 + kMessages, kMessages)) {
      out[message.value("id", "")] = message;
    }
    return out;
  }

  void reopen() {
    conversation.reset();
    store.reset();
    store = im::IMStore::open(folder);
    ASSERT_TRUE(store);
    conversation = std::make_shared<im::IMConversation>(kStoreTestPeer, 0, store, live);
  }

  static constexpr int kMessages = 60;
  fs::path folder;
  std::shared_ptr<im::IMStore> store;
  std::shared_ptr<im::IMLiveMessages> live;
  std::shared_ptr<im::IMConversation> conversation;
  int incoming_ = 0;
  std::vector<std::string> unread_;
};

TEST_F(IMStoreReadMarks, MarkingReadChangesOnlyTheUnreadRowsAndOutlivesAReopen) {
  const auto before = everyMessage();
  // One of them is on screen: its live object follows the mark.
  const auto shown = conversation->loadMessagesBefore(1'000'000 + kMessages, 1);
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_FALSE(shown[0]->isRead());
  EXPECT_EQ(store->unreadCountForTesting(kStoreTestPeer), 7);

  const auto changes = store->changesForTesting();
  conversation->markAllMessagesAsRead(true);
  EXPECT_EQ(store->changesForTesting() - changes, 7);
  EXPECT_TRUE(shown[0]->isRead());
  EXPECT_EQ(store->unreadCountForTesting(kStoreTestPeer), 0);
  // Nothing left to mark: nothing changes.
  conversation->markAllMessagesAsRead(true);
  EXPECT_EQ(store->changesForTesting() - changes, 7);

  reopen();
  EXPECT_EQ(store->unreadCountForTesting(kStoreTestPeer), 0);
  const auto after = everyMessage();
  ASSERT_EQ(after.size(), before.size());
  for (const auto& [id, message] : after) {
    SCOPED_TRACE(id);
    auto expected = before.at(id);
    if (std::find(unread_.begin(), unread_.end(), id) != unread_.end()) expected["read"] = true;
    EXPECT_EQ(message, expected);
  }
  // A new store reads the marks back into the messages it makes.
  auto stored = im::IMMessage::fromJSON(after.at(unread_.front()));
  EXPECT_TRUE(stored->isRead());
}

TEST_F(IMStoreReadMarks, MarkingUnreadTouchesTheReceivedMessagesAlone) {
  conversation->markAllMessagesAsRead(true);
  const auto changes = store->changesForTesting();
  conversation->markAllMessagesAsRead(false);
  EXPECT_EQ(store->changesForTesting() - changes, incoming_);
  EXPECT_EQ(store->unreadCountForTesting(kStoreTestPeer), incoming_);
  for (const auto& [id, message] : everyMessage()) {
    SCOPED_TRACE(id);
    const bool incoming = message.value("from", "") == kStoreTestPeer;
    EXPECT_EQ(message.value("read", false), !incoming);
  }
  // Another conversation's messages are not this one's.
  im::IMConversation other("kefu1001", 0, store, live);
  other.markAllMessagesAsRead(true);
  EXPECT_EQ(store->unreadCountForTesting(kStoreTestPeer), incoming_);
}

TEST_F(IMStoreReadMarks, OneMessageIsMarkedByItsIdWithinItsConversation) {
  // m59 is the peer's and unread, m57 ours.
  const auto shown = conversation->loadMessagesBefore(1'000'000 + kMessages, 1);
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_EQ(shown[0]->messageId(), "m59");
  im::IMConversation other("kefu1001", 0, store, live);
  struct Case {
    const char* name;
    im::IMConversation* in;
    const char* id;
    bool read;
    int changes;
    int unreadAfter;
  };
  const Case cases[] = {
      {"the peer's, read", conversation.get(), "m59", true, 1, 6},
      {"ours, unread: not counted", conversation.get(), "m57", false, 1, 6},
      {"the peer's, from another conversation", &other, "m58", true, 0, 6},
      {"an id the store does not hold", conversation.get(), "m999", true, 0, 6},
      {"the peer's, unread again", conversation.get(), "m59", false, 1, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto changes = store->changesForTesting();
    c.in->markMessageWithId(c.id, c.read);
    EXPECT_EQ(store->changesForTesting() - changes, c.changes);
    EXPECT_EQ(store->unreadCountForTesting(kStoreTestPeer), c.unreadAfter);
    if (c.changes > 0) {
      EXPECT_EQ(store->find(c.id)->value("read", !c.read), c.read);
    }
  }
  EXPECT_FALSE(shown[0]->isRead()) << "the live object follows the last mark";
}

}  // namespace
