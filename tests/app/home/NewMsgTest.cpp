// The new-content badges: the stored baseline without nulls, the counter
// comparison, failures of either area, and replies handled by the area they
// were asked for.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/home/NewMsgManager.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "support/FakeServer.h"
#include "support/RequestFixture.h"

namespace {

using json = nlohmann::json;

// Filled by position in the order post1, post2, notice, goods, and {} means no badge at all. The
// order must match the one flags() uses below.
struct Flags {
  bool post1, post2, notice, goods;
  bool operator==(const Flags&) const = default;
};

// Lets a failed comparison print readable digits: 0100 means that only post2 is set.
std::ostream& operator<<(std::ostream& out, const Flags& f) {
  return out << f.post1 << f.post2 << f.notice << f.goods;
}

class NewMsgTest : public RequestTest {
 protected:
  void SetUp() override {
    // The base fixture goes first, so the observers are added on top of what it prepares.
    RequestTest::SetUp();
    for (const char* name : {kPost1NewMsgNotification, kPostCommentsUpdateNotification}) {
      NSNotificationCenter::defaultCenter().addObserver(observer, name,
                                                        [this](const NSNotification& n) {
                                                          // Both notifications go into one list, so the tests
                                                          // can check the order they came in as well as their
                                                          // content.
                                                          posts.push_back({n.name(), n.userInfo()});
                                                        });
    }
  }

  static std::shared_ptr<NewMsgManager> manager() { return NewMsgManager::sharedNewMsgManager(); }
  static Flags flags() {
    const auto m = manager();
    return {m->post1NewMsgState(), m->post2NewMsgState(), m->noticeNewMsgState(),
            m->dAvozezovMsgState()};
  }
  // Null when nothing has been stored.
  static json stored() {
    return NSUserDefaults::standardUserDefaults().objectForKey(kFirstPageNumberKey);
  }
  static void store(const json& counters) {
    ASSERT_TRUE(NSUserDefaults::standardUserDefaults().setObject(kFirstPageNumberKey, counters));
  }
  void waitForPosts(std::size_t count) {
    // Waits for at least the given total, so callers count from the beginning of the test.
    ASSERT_TRUE(waitFor([&] { return posts.size() >= count; }));
  }
  // One home check answered with `reply`.
  void checkHome(const json& reply) {
    server.reply("getNewMsgNotice", reply.dump());
    // Taken before the request, so the wait ends with this check's own announcement and not an
    // earlier one.
    const auto before = posts.size();
    manager()->updateNewMsgState();
    waitForPosts(before + 1);
  }

  struct Post {
    std::string name;
    json userInfo;
  };
  std::shared_ptr<NSObject> observer = std::make_shared<NSObject>();
  std::vector<Post> posts;
};

// With nothing stored, the first reply has no earlier counters to be compared with, so it is saved
// and raises no badge. The second reply is then compared with it.
TEST_F(NewMsgTest, FirstReplyBecomesTheBaselineWithoutNulls) {
  const json reply = {
      {"code", "0"},
      {"postFlag1", 5},
      {"postFlag2", "3"},
      {"noticeFlag", nullptr},
      {"extra", {{"a", nullptr}, {"b", json::array({1, nullptr, {{"c", nullptr}}})}}}};
  checkHome(reply);

  // Nulls go at every depth, from objects and arrays alike: [1, null, {"c": null}] becomes [1,
  // {}], keeping the object emptied on the way.
  EXPECT_EQ(stored(), json({{"code", "0"},
                            {"postFlag1", 5},
                            {"postFlag2", "3"},
                            {"extra", {{"b", json::array({1, json::object()})}}}}));
  EXPECT_EQ(flags(), (Flags{false, false, false, false})) << "a baseline shows no badge";
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].name, kPost1NewMsgNotification);
  // The announcement still carries the nulls, as cleaning applies to the stored copy alone.
  EXPECT_EQ(posts[0].userInfo, reply) << "the reply as it came";
  const auto request = server.requests()[0];
  EXPECT_EQ(request.functionId, "getNewMsgNotice");
  EXPECT_EQ(request.bodyJSON(),
            json({{"area", "firstPage"}, {"location", "homePg_newMsg$value$"}}));

  // postFlag1 equals the stored 5 and shows nothing. noticeFlag was null and so never stored,
  // which makes 1 count as new.
  checkHome({{"code", "0"}, {"postFlag1", 5}, {"noticeFlag", 1}});
  EXPECT_EQ(flags(), (Flags{false, false, true, false}));
}

TEST_F(NewMsgTest, BadgesCompareIntegerValuesAndLeaveTheStoreAlone) {
  // A badge shows when the reply's integer is above the stored one, with a missing counter taken
  // as 0. "12abc" reads as 12, above 9, though as text it would sort below it; 1.5 reads as 1,
  // above a missing 0. Equal, lower, missing or null values in the reply show nothing.
  struct Case {
    const char* name;
    json stored;
    json reply;
    Flags expected;
  } cases[] = {
      {"equal as number and text", {{"postFlag2", 3}}, {{"postFlag2", "3"}}, {}},
      {"raised", {{"postFlag2", 3}}, {{"postFlag2", 4}}, {false, true, false, false}},
      {"lowered", {{"postFlag2", 3}}, {{"postFlag2", 2}}, {}},
      {"text by its leading integer",
       {{"postFlag1", "9"}},
       {{"postFlag1", "12abc"}},
       {true, false, false, false}},
      {"missing from the reply", {{"noticeFlag", 1}}, json::object(), {}},
      {"null in the reply", {{"noticeFlag", 0}}, {{"noticeFlag", nullptr}}, {}},
      {"missing from the store",
       {{"postFlag1", 1}},
       {{"dAvozeZovFlag", 1}},
       {false, false, false, true}},
      {"all four",
       json::object(),
       {{"postFlag1", 1}, {"postFlag2", "1"}, {"noticeFlag", 1.5}, {"dAvozeZovFlag", "2"}},
       {true, true, true, true}},
  };
  for (const auto& c : cases) {
    store(c.stored);
    json reply = c.reply;
    // Marks the reply as a success, without which it would be handled as a failure.
    reply["code"] = "0";
    checkHome(reply);
    EXPECT_EQ(flags(), c.expected) << c.name;
    // Unlike the first reply, a later one does not replace the baseline, even when that is an
    // empty object, so a badge stays until a counter is copied.
    EXPECT_EQ(stored(), c.stored) << c.name;
    EXPECT_EQ(posts.back().userInfo, reply) << c.name;
  }
}

TEST_F(NewMsgTest, AFailureOfEitherAreaHidesEveryBadge) {
  FakeServer::Reply dropped;
  // The server takes the request and then drops the connection, so no reply arrives at all.
  dropped.fault = FakeServer::Fault::DisconnectAfterRequest;
  struct Case {
    const char* name;
    bool personPage;
    FakeServer::Reply reply;
  } cases[] = {
      {"home refused", false, FakeServer::Reply::json(R"({"code":"1"})")},
      {"home dropped", false, dropped},
      {"personal page refused", true, FakeServer::Reply::json(R"({"code":"2"})")},
  };
  for (const auto& c : cases) {
    // An empty object is a baseline too, so the ones below count as raised and are not just saved.
    store(json::object());
    checkHome({{"code", "0"},
               {"postFlag1", 1},
               {"postFlag2", 1},
               {"noticeFlag", 1},
               {"dAvozeZovFlag", 1}});
    // All four must be on before the failure, or their being off afterwards would show nothing.
    ASSERT_EQ(flags(), (Flags{true, true, true, true})) << c.name;

    server.reply("getNewMsgNotice", c.reply);
    const auto before = posts.size();
    c.personPage ? manager()->updateLeastPostCommentsNumber() : manager()->updateNewMsgState();
    waitForPosts(before + 1);
    EXPECT_EQ(flags(), (Flags{false, false, false, false})) << c.name;
    // A failed personal page check also announces itself under the home notification, with no user
    // info, so the home page hides its badges.
    EXPECT_EQ(posts.back().name, kPost1NewMsgNotification) << c.name;
    EXPECT_TRUE(posts.back().userInfo.is_null()) << c.name;
    EXPECT_EQ(stored(), json::object()) << c.name;
  }
}

// The personal page's request goes out while the home reply is held back:
// each reply is still handled as its own area's.
TEST_F(NewMsgTest, EachReplyIsHandledByTheAreaItWasAskedFor) {
  store({{"postFlag1", 1}});
  auto held = FakeServer::Reply::json(R"({"code":"0","postFlag1":2})");
  held.stall = true;
  server.reply("getNewMsgNotice", held);
  manager()->updateNewMsgState();
  // The first request must have reached the server before the reply is changed, or it would be
  // answered with the personal page's.
  ASSERT_TRUE(waitFor([&] { return server.requestCount() == 1; }));
  server.reply("getNewMsgNotice", R"({"code":"0","myPostCommentFlag":"4"})");
  manager()->updateLeastPostCommentsNumber();
  // The manager now names the later area while the home request is still open, so the home reply
  // cannot be sorted by this value when it arrives.
  EXPECT_EQ(manager()->requestType(), "personPage");
  waitForPosts(1);
  EXPECT_EQ(posts[0].name, kPostCommentsUpdateNotification);
  // The count is announced as the text it came as, not turned into a number.
  EXPECT_EQ(posts[0].userInfo, "4");

  server.releaseStalled();
  waitForPosts(2);
  EXPECT_EQ(posts[1].name, kPost1NewMsgNotification);
  // The home reply raised postFlag1 from 1 to 2, which shows that it was still compared as a home
  // reply after the personal one.
  EXPECT_EQ(flags(), (Flags{true, false, false, false}));
  EXPECT_EQ(server.requests()[1].bodyJSON()["area"], "personPage");

  // A personal reply without the count announces none.
  server.reply("getNewMsgNotice", R"({"code":"0","myPostCommentFlag":null})");
  manager()->updateLeastPostCommentsNumber();
  waitForPosts(3);
  EXPECT_EQ(posts[2].name, kPostCommentsUpdateNotification);
  // The notification is still posted when the count is null, with nothing in it, so listeners hear
  // that the check has ended.
  EXPECT_TRUE(posts[2].userInfo.is_null());
}

// The home page's copy of one counter when an entry is opened.
TEST(NewMsgCounters, CopyingACounterNeedsAKnownValue) {
  // One counter as text, one null and one number; dAvozeZovFlag is left out to serve as the absent
  // one.
  const json reply = {{"postFlag1", "7"}, {"noticeFlag", nullptr}, {"postFlag2", 4}};
  // An empty optional means nothing is stored, which differs from an empty object. A counter that
  // is absent or null must leave the store exactly as it was.
  struct Case {
    const char* name;
    std::optional<json> before;
    json reply;
    const char* key;
    std::optional<json> after;  // none: nothing stored
  } cases[] = {
      {"no reply, nothing stored", std::nullopt, nullptr, "postFlag1", std::nullopt},
      {"no reply", json{{"postFlag1", 3}}, nullptr, "postFlag1", json{{"postFlag1", 3}}},
      {"counter absent", json{{"dAvozeZovFlag", 3}}, reply, "dAvozeZovFlag",
       json{{"dAvozeZovFlag", 3}}},
      {"counter null", json{{"noticeFlag", 2}}, reply, "noticeFlag", json{{"noticeFlag", 2}}},
      {"text kept as text", json{{"postFlag2", 1}}, reply, "postFlag1",
       json{{"postFlag2", 1}, {"postFlag1", "7"}}},
      {"nothing stored yet", std::nullopt, reply, "postFlag2", json{{"postFlag2", 4}}},
  };
  auto& defaults = NSUserDefaults::standardUserDefaults();
  for (const auto& c : cases) {
    // Cleared for every case, so one without a stored value does not see what the previous case
    // left.
    defaults.removeObjectForKey(kFirstPageNumberKey);
    if (c.before) defaults.setObject(kFirstPageNumberKey, *c.before);
    // Copies one counter and keeps the others: with postFlag2 stored as 1, copying postFlag1 gives
    // both, although the reply also has a new postFlag2.
    NewMsgManager::saveCounterFromReply(c.reply, c.key);
    const json now = defaults.objectForKey(kFirstPageNumberKey);
    if (c.after) {
      EXPECT_EQ(now, *c.after) << c.name;
    } else {
      // Copying from no reply must not create an empty entry, as that would then count as a
      // baseline.
      EXPECT_TRUE(now.is_null()) << c.name;
    }
  }
}

}  // namespace
