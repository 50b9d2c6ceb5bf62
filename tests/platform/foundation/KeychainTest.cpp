/*
 * Exercises a store of secrets keyed by service and account, which answers from memory and writes
 * its "items" and "key" files behind the caller's back. Tests that look at the files first call
 * waitForWritesForTesting or reopen, because a successful store may not have reached the disk yet.
 * Reopening also discards the memory, so a read after it shows what the files hold. The keychain,
 * its folder and the recorded log lines are shared by the whole process, so the fixture resets
 * them around each test.
 */
#include "platform/foundation/Keychain.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedObject.h"

namespace fs = std::filesystem;
using platform::Keychain;

namespace {

// Kept at namespace scope so that the free function given as the log sink can reach it. The
// fixture empties it before each test.
std::vector<std::string> gKeychainLogLines;
void recordKeychainLog(std::string_view line) {
  gKeychainLogLines.emplace_back(line);
}

class KeychainTest : public testing::Test {
 protected:
  // The lines are cleared after the reset and before the sink is installed, so a test sees only
  // what was logged from its own start.
  void SetUp() override {
    Keychain::resetForTesting();
    gKeychainLogLines.clear();
    platform::setLogSinkForTesting(recordKeychainLog);
  }
  // The sink is taken out first, so whatever the reset logs is not recorded.
  void TearDown() override {
    platform::setLogSinkForTesting(nullptr);
    Keychain::resetForTesting();
  }

  // Ends the keychain as the app's exit does; the next call reads its files.
  static void reopen() { platform::endSharedObjects(); }
  static fs::path folder() { return platform::AppFolders::library() / "Keychain"; }
  // lstat reports on a symbolic link itself instead of its target. The mask keeps the permission
  // bits along with setuid, setgid and sticky, so a stray special bit also fails a comparison with
  // 0700. A path that cannot be examined gives 0, which matches none of the expected modes.
  static unsigned mode(const fs::path& p) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
  }
  static std::string contents(const fs::path& p) {
    std::string bytes;
    platform::readFile(p, bytes);
    return bytes;
  }
};

}  // namespace

TEST_F(KeychainTest, ItemsAreKeyedByServiceAndAccount) {
  ASSERT_TRUE(Keychain::store("mail", "ann", "pw-mail-ann"));
  ASSERT_TRUE(Keychain::store("mail", "bob", "pw-mail-bob"));
  ASSERT_TRUE(Keychain::store("chat", "ann", "pw-chat-ann"));

  EXPECT_EQ(Keychain::read("mail", "ann"), "pw-mail-ann");
  EXPECT_EQ(Keychain::read("mail", "bob"), "pw-mail-bob");
  EXPECT_EQ(Keychain::read("chat", "ann"), "pw-chat-ann");
  EXPECT_EQ(Keychain::read("chat", "bob"), std::nullopt);

  // Storing under an existing pair replaces its secret. Removing reports whether there was
  // something to remove, so the second remove of the same item answers false.
  ASSERT_TRUE(Keychain::store("mail", "ann", "replaced"));
  EXPECT_EQ(Keychain::read("mail", "ann"), "replaced");

  ASSERT_TRUE(Keychain::remove("mail", "ann"));
  EXPECT_EQ(Keychain::read("mail", "ann"), std::nullopt);
  EXPECT_EQ(Keychain::read("mail", "bob"), "pw-mail-bob");
  EXPECT_FALSE(Keychain::remove("mail", "ann"));
}

TEST_F(KeychainTest, SecretsAreKeptByteForByte) {
  // The explicit length keeps the NUL inside "a\0b"; without it the string would end after "a".
  // The empty secret has to come back as an empty string, which differs from the nullopt of a
  // missing item.
  const std::vector<std::string> secrets = {"", std::string("a\0b", 3), "\xFF\xFE", "\u5BC6\u7801",
                                            std::string(10000, 'x')};
  for (std::size_t i = 0; i < secrets.size(); ++i) {
    ASSERT_TRUE(Keychain::store("svc", "acct" + std::to_string(i), secrets[i]));
  }
  // Reading starts only after every secret is stored, so an item that overwrote its neighbour
  // would show up here.
  for (std::size_t i = 0; i < secrets.size(); ++i) {
    EXPECT_EQ(Keychain::read("svc", "acct" + std::to_string(i)), secrets[i]) << i;
  }
}

TEST_F(KeychainTest, TheFolderAndFilesAreOwnerOnlyAfterEveryWrite) {
  // A folder left with loose modes (by an older build, or by hand) is tightened.
  fs::create_directories(folder());
  ::chmod(folder().c_str(), 0777);
  ASSERT_TRUE(Keychain::store("svc", "acct", "secret"));
  Keychain::waitForWritesForTesting();
  EXPECT_EQ(mode(folder()), 0700u);
  EXPECT_EQ(mode(folder() / "items"), 0600u);
  EXPECT_EQ(mode(folder() / "key"), 0600u);

  ::chmod((folder() / "items").c_str(), 0644);
  ::chmod((folder() / "key").c_str(), 0666);
  ::chmod(folder().c_str(), 0755);
  // A store of another account is enough to have both files and the folder tightened again, and
  // the first item must survive that write.
  ASSERT_TRUE(Keychain::store("svc", "other", "secret2"));
  Keychain::waitForWritesForTesting();
  EXPECT_EQ(mode(folder()), 0700u);
  EXPECT_EQ(mode(folder() / "items"), 0600u);
  EXPECT_EQ(mode(folder() / "key"), 0600u);
  EXPECT_EQ(Keychain::read("svc", "acct"), "secret");
}

TEST_F(KeychainTest, NoSecretOrNameAppearsInTheFilesOrTheLog) {
  const std::string secret = "hunter2-very-secret";
  ASSERT_TRUE(Keychain::store("com.example.service", "ann@example.com", secret));
  // Ending the store puts the pending write on disk, so the search below looks at a finished file.
  // It also empties the memory, so the read after the key is removed has to go to the files.
  reopen();
  const std::string items = contents(folder() / "items");
  EXPECT_EQ(items.find(secret), std::string::npos);
  EXPECT_EQ(items.find("ann@example.com"), std::string::npos);
  EXPECT_EQ(items.find("com.example.service"), std::string::npos);

  // Even the paths that log (damage, failure) keep the item to themselves.
  fs::remove(folder() / "key");
  EXPECT_EQ(Keychain::read("com.example.service", "ann@example.com"), std::nullopt);
  Keychain::setFailureForTesting(true);
  Keychain::store("com.example.service", "ann@example.com", secret);
  // Without a recorded line the loop below would check nothing and still pass.
  ASSERT_FALSE(gKeychainLogLines.empty());
  for (const auto& line : gKeychainLogLines) {
    EXPECT_EQ(line.find(secret), std::string::npos) << line;
    EXPECT_EQ(line.find("ann@example.com"), std::string::npos) << line;
  }
}

TEST_F(KeychainTest, UnreadableItemsAreSetAsideAndTheStoreStartsOver) {
  struct Damage {
    const char* name;
    void (*apply)(const fs::path& folder);
  };
  // Each entry spoils the folder in its own way while no store is open. The flipped byte differs
  // from the original in a single bit, since it is XORed with 0x01, and the file keeps its length;
  // so the change has to be noticed from the content alone.
  const std::vector<Damage> damages = {
      {"a flipped byte",
       [](const fs::path& f) {
         std::string bytes;
         platform::readFile(f / "items", bytes);
         bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x01);
         platform::writeFileAtomically(f / "items", bytes,
                                       fs::perms::owner_read | fs::perms::owner_write);
       }},
      {"a truncated file",
       [](const fs::path& f) {
         platform::writeFileAtomically(f / "items", "TKC1",
                                       fs::perms::owner_read | fs::perms::owner_write);
       }},
      {"a lost key", [](const fs::path& f) { fs::remove(f / "key"); }},
      {"another key",
       [](const fs::path& f) {
         platform::writeFileAtomically(f / "key", std::string(32, 'k'),
                                       fs::perms::owner_read | fs::perms::owner_write);
       }},
  };
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.name);
    Keychain::resetForTesting();
    ASSERT_TRUE(Keychain::store("svc", "acct", "before"));
    // Reopening has to come before the damage. Otherwise the read could be answered from memory,
    // or a write still pending could replace the damaged file.
    reopen();
    damage.apply(folder());

    EXPECT_EQ(Keychain::read("svc", "acct"), std::nullopt);
    EXPECT_TRUE(fs::exists(folder() / "items.damaged"));

    ASSERT_TRUE(Keychain::store("svc", "acct", "after"));
    // Reopened once more, so "after" has to come from newly written files that can be read back.
    reopen();
    EXPECT_EQ(Keychain::read("svc", "acct"), "after");
  }
}

TEST_F(KeychainTest, ForcedFailureFailsEveryCallAndChangesNothing) {
  ASSERT_TRUE(Keychain::store("svc", "acct", "kept"));
  Keychain::setFailureForTesting(true);
  EXPECT_EQ(Keychain::read("svc", "acct"), std::nullopt);
  EXPECT_FALSE(Keychain::store("svc", "acct", "lost"));
  EXPECT_FALSE(Keychain::remove("svc", "acct"));

  Keychain::setFailureForTesting(false);
  // The old secret proves both halves: the refused store did not replace it and the refused remove
  // did not delete it.
  EXPECT_EQ(Keychain::read("svc", "acct"), "kept");
}

TEST_F(KeychainTest, RefusesAFolderThatIsASymbolicLink) {
  // Whoever planted the link would receive the items.
  const fs::path elsewhere = platform::AppFolders::tmp() / "planted";
  fs::create_directories(elsewhere);
  fs::create_directory_symlink(elsewhere, folder());
  // Here the link is in place before the store first opens its folder, so the call itself fails.
  EXPECT_FALSE(Keychain::store("svc", "acct", "secret"));
  EXPECT_TRUE(fs::is_empty(elsewhere));
  // Removes only the link; the directory it points to stays for the second half.
  fs::remove(folder());

  // Planted after the items were read: the writer checks again and refuses.
  ASSERT_TRUE(Keychain::store("svc", "acct", "first"));
  Keychain::waitForWritesForTesting();
  fs::remove_all(folder());
  fs::create_directory_symlink(elsewhere, folder());
  // The items are already in memory, so the call succeeds and only the later write is refused. The
  // read below therefore gives "second" although no file holds it.
  EXPECT_TRUE(Keychain::store("svc", "acct", "second")) << "kept for this run";
  Keychain::waitForWritesForTesting();
  EXPECT_TRUE(fs::is_empty(elsewhere));
  EXPECT_EQ(Keychain::read("svc", "acct"), "second");
  fs::remove(folder());
  fs::remove_all(elsewhere);
}

TEST_F(KeychainTest, AStoredSecretIsReadAtOnceAndFromItsFileOnceTheStoreEnds) {
  // Held, the write cannot have landed: the reads are the memory's.
  Keychain::holdWritesForTesting(true);
  ASSERT_TRUE(Keychain::store("svc", "acct", "made now"));
  EXPECT_FALSE(fs::exists(folder() / "items"));
  EXPECT_EQ(Keychain::read("svc", "acct"), "made now");
  std::optional<std::string> seenElsewhere;
  // Joining before the comparison means the worker has finished writing seenElsewhere when this
  // thread reads it.
  std::thread([&] { seenElsewhere = Keychain::read("svc", "acct"); }).join();
  EXPECT_EQ(seenElsewhere, "made now");

  // The hold is lifted before the wait, because held writes cannot land.
  Keychain::holdWritesForTesting(false);
  Keychain::waitForWritesForTesting();
  EXPECT_TRUE(fs::exists(folder() / "items"));
  reopen();
  EXPECT_EQ(Keychain::read("svc", "acct"), "made now");
}

// Prepared on a worker, the items are in memory: a later read touches no
// file (gone here), as a read inside a frame must not.
TEST_F(KeychainTest, PreparedOnAnotherThreadTheItemsAreReadFromMemory) {
  ASSERT_TRUE(Keychain::store("svc", "acct", "kept"));
  Keychain::waitForWritesForTesting();
  // Drops the items from memory, so that prepare on the worker has to load them from the file.
  // Only then does deleting the file show that the read no longer needs it.
  reopen();
  bool prepared = false;
  std::thread([&] { prepared = Keychain::prepare(); }).join();
  EXPECT_TRUE(prepared);
  fs::remove(folder() / "items");
  EXPECT_EQ(Keychain::read("svc", "acct"), "kept");

  Keychain::setFailureForTesting(true);
  EXPECT_FALSE(Keychain::prepare());
}

TEST_F(KeychainTest, ChangesLandOnDiskInTheOrderTheyWereMade) {
  struct Step {
    enum { Store, Remove } kind;
    const char* account;
    // Is nullptr for a Remove, whose branch does not read it.
    const char* secret;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::pair<const char*, std::optional<std::string>>> expected;
  };
  const std::vector<Case> cases = {
      {"a store, then a remove",
       {{Step::Store, "a", "1"}, {Step::Remove, "a", nullptr}},
       {{"a", std::nullopt}}},
      {"a remove, then a store",
       {{Step::Store, "a", "1"}, {Step::Remove, "a", nullptr}, {Step::Store, "a", "2"}},
       {{"a", "2"}}},
      {"replacements of one item beside another",
       {{Step::Store, "a", "1"},
        {Step::Store, "b", "x"},
        {Step::Store, "a", "2"},
        {Step::Store, "a", "3"}},
       {{"a", "3"}, {"b", "x"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Keychain::resetForTesting();
    for (const auto& step : c.steps) {
      if (step.kind == Step::Store) {
        ASSERT_TRUE(Keychain::store("svc", step.account, step.secret));
      } else {
        ASSERT_TRUE(Keychain::remove("svc", step.account));
      }
    }
    // Each case is judged after reopening, so the expected values come from disk. A write that
    // landed out of order would leave, say, "2" where "3" was stored last.
    reopen();
    for (const auto& [account, secret] : c.expected) {
      EXPECT_EQ(Keychain::read("svc", account), secret) << account;
    }
  }

  // Many changes while earlier ones are being written: the last one stays.
  Keychain::resetForTesting();
  // The stored values run from "0" to "199", so any other answer after reopening means an earlier
  // write won.
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(Keychain::store("svc", "n", std::to_string(i)));
  reopen();
  EXPECT_EQ(Keychain::read("svc", "n"), "199");
}

TEST_F(KeychainTest, ChangesFromSeveralThreadsAreAllKept) {
  constexpr int kThreads = 4;
  constexpr int kEach = 25;
  std::vector<std::thread> threads;
  // Each thread uses accounts of its own, such as "2-7", so the 4 times 25 stores make 100
  // separate items and none may replace another. A thread also reads back its own store at once,
  // while the others are still changing the keychain.
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kEach; ++i) {
        const std::string account = std::to_string(t) + "-" + std::to_string(i);
        EXPECT_TRUE(Keychain::store("svc", account, "s" + account));
        EXPECT_EQ(Keychain::read("svc", account), "s" + account);
      }
    });
  }
  // Every thread must be done before the store is ended and read again.
  for (auto& thread : threads) thread.join();
  reopen();
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kEach; ++i) {
      const std::string account = std::to_string(t) + "-" + std::to_string(i);
      EXPECT_EQ(Keychain::read("svc", account), "s" + account) << account;
    }
  }
}

TEST_F(KeychainTest, EndingWithAWritePendingKeepsIt) {
  ASSERT_TRUE(Keychain::store("svc", "gone", "soon removed"));
  Keychain::waitForWritesForTesting();
  // Taken after the wait, so it is the finished file with the first item; an equal file later
  // shows that neither held change has been written.
  const std::string before = contents(folder() / "items");

  Keychain::holdWritesForTesting(true);
  ASSERT_TRUE(Keychain::store("svc", "acct", "kept at the end"));
  ASSERT_TRUE(Keychain::remove("svc", "gone"));
  EXPECT_EQ(contents(folder() / "items"), before) << "still pending";
  // The hold is still on here, so ending the store has to write the pending changes in spite of
  // it.
  reopen();
  EXPECT_EQ(Keychain::read("svc", "acct"), "kept at the end");
  EXPECT_EQ(Keychain::read("svc", "gone"), std::nullopt);
  EXPECT_EQ(mode(folder() / "items"), 0600u);
}
