// The demo forum on its own: the boards and one's own posts, and what each
// write changes (counts, a new post first, edits and deletes of one's own
// only, nothing without a session).
#include "demo-server/DemoForum.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "demo-server/DemoServer.h"

namespace {

using nlohmann::json;

constexpr const char* kMe = "13800138000";

class DemoForumTest : public testing::Test {
 protected:
  // An empty `account` means nobody is logged in. The reply passed in already says success, so
  // `code` "0" alone does not prove a write; the tests read the forum again to see what changed.
  json call(const std::string& functionId, const json& params,
            const std::optional<std::string>& account = kMe) {
    return forum.answer(functionId, params, {{"code", "0"}, {"errorCode", "0"}, {"errorMsg", ""}},
                        account);
  }
  // Types 1 and 2 are the two boards, and 3 lists the account's own posts from both. `pin` is
  // empty, so whose posts these are depends on `account`.
  json list(const char* type, const std::optional<std::string>& account = kMe) {
    return call("getPostsList", {{"type", type}, {"pin", ""}}, account)["postItems"];
  }
  // Looks through both boards and gives a JSON null when the post is on neither, which is how a
  // deletion is checked.
  json post(long long id) {
    for (const char* type : {"1", "2"}) {
      for (const auto& p : list(type)) {
        if (p["id"] == id) return p;
      }
    }
    return nullptr;
  }

  demo::DemoForum forum{demo::DemoServer::defaultDataDir() / "forum" / "forum.json"};
};

TEST_F(DemoForumTest, BoardsHoldTheirPostsAndOnesOwnAreListedFromBoth) {
  const auto talk = list("1"), job = list("2"), mine = list("3");
  EXPECT_GE(talk.size(), 20u);
  EXPECT_GE(job.size(), 20u);
  ASSERT_FALSE(mine.empty());
  bool both[2] = {false, false};
  for (const auto& p : mine) {
    EXPECT_EQ(p["author"], kMe);
    // The comparison serves as the index: a post of type "1" sets `both[0]`, one of type "2" sets
    // `both[1]`. Both must end up true.
    both[p["type"] == "2"] = true;
  }
  EXPECT_TRUE(both[0] && both[1]);
  EXPECT_TRUE(list("3", std::nullopt).empty()) << "nobody logged in has no posts";
  bool bigCount = false;
  for (const auto& p : talk) bigCount = bigCount || p["commentNum"].get<long long>() > 9999;
  EXPECT_TRUE(bigCount);
}

TEST_F(DemoForumTest, WritesChangeTheForumAndNeedASession) {
  const long long id = list("1")[0]["id"];
  const long long comments = post(id)["commentNum"];
  EXPECT_EQ(call("commentSubmit", {{"id", id}, {"content", "好#E-01"}})["code"], "0");
  EXPECT_EQ(post(id)["commentNum"], comments + 1);
  const auto detail = call("getPostInfo", {{"id", id}});
  EXPECT_EQ(detail["commentItems"].back()["content"], "好#E-01");
  EXPECT_EQ(detail["commentTotal"], comments + 1);

  // `supportNum` and `reportNum` are strings in the posts, while `commentNum` is a number, hence
  // the conversions here and not above.
  const auto likes = std::stoll(post(id)["supportNum"].get<std::string>());
  call("supportPost", {{"id", id}, {"flag", "1"}});
  EXPECT_EQ(post(id)["supportNum"], std::to_string(likes + 1));
  // Takes back more likes than there are. With 5 at the start, the like above makes 6, and 8
  // withdrawals would reach -2 if the count did not stop at 0.
  for (int i = 0; i < likes + 3; ++i) call("supportPost", {{"id", id}, {"flag", "2"}});
  EXPECT_EQ(post(id)["supportNum"], "0") << "never below 0";
  const auto reports = std::stoll(post(id)["reportNum"].get<std::string>());
  call("reportPost", {{"id", id}});
  EXPECT_EQ(post(id)["reportNum"], std::to_string(reports + 1));

  // Nothing is written without a session: the data file's reply comes back.
  EXPECT_EQ(call("supportPost", {{"id", id}, {"flag", "1"}}, std::nullopt)["code"], "0");
  EXPECT_EQ(post(id)["supportNum"], "0");
}

TEST_F(DemoForumTest, ANewPostComesFirstAndOnlyOnesOwnCanBeEditedOrDeleted) {
  const auto before = list("3").size();
  // Title and text are both empty, but the picture makes the post acceptable. The same post
  // without a picture is refused below.
  ASSERT_EQ(
      call("postAddSubmit", {{"type", "2"},
                             {"title", ""},
                             {"content", ""},
                             {"imageTag", "1"},
                             {"imageItems", json::array({{{"url", "http://p/1.png"}}})}})["code"],
      "0");
  const auto made = list("2")[0];
  EXPECT_EQ(made["author"], kMe);
  // A picture is sent under `url` and listed under `imageUrl`; the forum renames the key when it
  // stores the post.
  EXPECT_EQ(made["imageItems"], json::array({{{"imageUrl", "http://p/1.png"}}}));
  EXPECT_EQ(list("3").size(), before + 1);
  EXPECT_EQ(call("postAddSubmit", {{"type", "2"}, {"title", ""}, {"content", ""}})["code"], "1")
      << "an empty post";
  // 3 selects one's own posts when listing but is no board, so nothing can be posted to it, even
  // with a title.
  EXPECT_EQ(call("postAddSubmit", {{"type", "3"}, {"title", "t"}})["code"], "1");

  const long long id = made["id"];
  EXPECT_EQ(
      call("postEditSubmit", {{"id", id}, {"title", "新标题"}, {"content", "新内容"}})["code"],
      "0");
  EXPECT_EQ(post(id)["title"], "新标题");
  // The edit sent no pictures, so the one the post was made with is gone and the tag falls back to
  // "0".
  EXPECT_EQ(post(id)["imageTag"], "0");

  // Picks a post on the first board by another author; both the delete and the edit of it must be
  // refused.
  long long theirs = 0;
  for (const auto& p : list("1")) {
    if (p["author"] != kMe) theirs = p["id"];
  }
  EXPECT_EQ(call("deletePost", {{"id", theirs}})["code"], "1");
  EXPECT_EQ(call("postEditSubmit", {{"id", theirs}, {"title", "x"}})["code"], "1");
  EXPECT_EQ(call("deletePost", {{"id", id}})["code"], "0");
  EXPECT_TRUE(post(id).is_null());
  EXPECT_EQ(list("3").size(), before);

  forum.reset();
  EXPECT_EQ(list("3").size(), before);
}

}  // namespace
