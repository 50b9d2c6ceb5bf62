/*
 * Keeps a small forum in memory: posts in a vector, comments in a map by post id, both filled from
 * a seed file. Each call enters at answer, which takes the lock, picks the State method by
 * function name and lays its result over the given reply; State's methods rely on that lock.
 * Reading works without an account, while changes need one. Posts are looked up by id on each
 * call, and deleting or editing also requires the caller to be the post's author.
 */
#include "demo-server/DemoForum.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "demo-server/DemoParams.h"

namespace demo {
namespace {

using nlohmann::json;

constexpr const char* kNoPost = "帖子不存在";
constexpr const char* kNotYours = "只能操作自己的帖子";
constexpr const char* kEmptyComment = "评论内容不能为空";
constexpr const char* kEmptyPost = "帖子内容不能为空";
constexpr const char* kBadBoard = "帖子类型有误";

const std::set<std::string>& readers() {
  static const std::set<std::string> names = {"getPostsList", "getPostInfo"};
  return names;
}

// These need an account: when a caller without one asks for them, answer returns the reply
// unchanged.
const std::set<std::string>& writers() {
  static const std::set<std::string> names = {"commentSubmit", "supportPost",   "reportPost",
                                              "deletePost",    "postAddSubmit", "postEditSubmit"};
  return names;
}

json refusal(const char* message) {
  return {{"code", "1"}, {"errorCode", "1"}, {"errorMsg", message}};
}

json readSeed(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // An unreadable or malformed file gives a discarded value, hence an empty object and a forum
  // without posts.
  auto seed = json::parse(text.str(), nullptr, false);
  return seed.is_object() ? seed : json::object();
}

std::string now() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

long long counter(const json& post, const char* key) {
  return wholeParameter(post, key).value_or(0);
}

}  // namespace

struct DemoForum::State {
  explicit State(std::filesystem::path file) : seedFile(std::move(file)) { load(); }

  void load() {
    const json seed = readSeed(seedFile);
    author = seed.value("author", json::object());
    posts.clear();
    comments.clear();
    nextId = 1;
    for (const auto& post : seed.value("posts", json::array())) {
      if (!post.is_object()) continue;
      posts.push_back(post);
      // Keeps new ids above the seeded ones, so a post added later cannot share an id.
      nextId = std::max(nextId, post.value("id", 0LL) + 1);
    }
    const json seeded = seed.value("comments", json::object());
    long long commentId = 1;
    // The keys are post ids as text; std::stoll throws on one that does not begin with a number.
    // Comment ids are given afresh, running on from post to post, and replace those in the seed.
    for (const auto& [id, list] : seeded.items()) {
      auto& kept = comments[std::stoll(id)];
      for (auto comment : list) {
        comment["id"] = commentId++;
        kept.push_back(std::move(comment));
      }
    }
    nextCommentId = commentId;
  }

  // The pointer leads into the vector and is good only until a post is added or removed. Callers
  // pass 0 for a missing id, and added posts are numbered from 1.
  json* find(long long id) {
    auto it = std::find_if(posts.begin(), posts.end(),
                           [id](const json& post) { return post.value("id", 0LL) == id; });
    return it == posts.end() ? nullptr : &*it;
  }

  // The session account as an author: the seed's profile for the demo
  // account, the bare name for another.
  json authorOf(const std::string& account) const {
    if (author.value("pin", std::string()) == account) {
      json who = author;
      who["author"] = account;
      // The name is under "author" by now; left in, "pin" would go into the posts and comments
      // made from this profile.
      who.erase("pin");
      return who;
    }
    return {{"author", account}, {"authorNickName", account}};
  }

  // Items without a string "url" are dropped, and the key becomes "imageUrl".
  static json pictures(const json& params) {
    json items = json::array();
    for (const auto& item : params.value("imageItems", json::array())) {
      if (item.is_object() && item.contains("url") && item["url"].is_string()) {
        items.push_back({{"imageUrl", item["url"]}});
      }
    }
    return items;
  }

  json list(const json& params, const std::optional<std::string>& account) {
    const auto type = parameterText(params, "type");
    json items = json::array();
    for (const auto& post : posts) {
      const bool mine = account && post.value("author", std::string()) == *account;
      // Type "3" means the caller's own posts from either board, so a caller without an account
      // gets none; another type must equal the post's.
      if (type == "3" ? mine : post.value("type", std::string()) == type) items.push_back(post);
    }
    return {{"code", "0"},
            {"postItems", items},
            {"$page", {{"list", "postItems"}, {"count", "count"}}}};
  }

  json detail(const json& params) {
    const auto* post = find(wholeParameter(params, "id").value_or(0));
    if (!post) return refusal(kNoPost);
    json reply = *post;
    reply["code"] = "0";
    reply["commentItems"] = comments[post->value("id", 0LL)];
    // Taken from the post's counter, not from the list's length, so the two agree only if they do
    // in the seed.
    reply["commentTotal"] = post->value("commentNum", 0LL);
    return reply;
  }

  json comment(const json& params, const std::string& account) {
    auto* post = find(wholeParameter(params, "id").value_or(0));
    if (!post) return refusal(kNoPost);
    const auto content = parameterText(params, "content");
    if (content.empty()) return refusal(kEmptyComment);
    json made = authorOf(account);
    // Only posts need "author", which remove and edit compare with the caller; comments have no
    // such check.
    made.erase("author");
    made["id"] = nextCommentId++;
    made["content"] = content;
    made["dateTime"] = now();
    comments[post->value("id", 0LL)].push_back(made);
    (*post)["commentNum"] = post->value("commentNum", 0LL) + 1;
    return {{"code", "0"}};
  }

  json support(const json& params) {
    auto* post = find(wholeParameter(params, "id").value_or(0));
    if (!post) return refusal(kNoPost);
    // Flag "2" takes support back and another value adds it; the floor of 0 below keeps a count of
    // "0" at "0" when support is taken back.
    const long long step = parameterText(params, "flag") == "2" ? -1 : 1;
    (*post)["supportNum"] = std::to_string(std::max(0LL, counter(*post, "supportNum") + step));
    return {{"code", "0"}};
  }

  json report(const json& params) {
    auto* post = find(wholeParameter(params, "id").value_or(0));
    if (!post) return refusal(kNoPost);
    (*post)["reportNum"] = std::to_string(counter(*post, "reportNum") + 1);
    return {{"code", "0"}};
  }

  json remove(const json& params, const std::string& account) {
    auto* post = find(wholeParameter(params, "id").value_or(0));
    if (!post) return refusal(kNoPost);
    if (post->value("author", std::string()) != account) return refusal(kNotYours);
    // Copied because erasing the post ends the pointer's use, and the id is still needed for the
    // comments.
    const auto id = post->value("id", 0LL);
    posts.erase(std::find_if(posts.begin(), posts.end(),
                             [id](const json& p) { return p.value("id", 0LL) == id; }));
    comments.erase(id);
    return {{"code", "0"}};
  }

  // The fields an author sends; false when there is nothing to post.
  static bool fill(json& post, const json& params) {
    // The fields are written before emptiness is judged, so callers pass a new post or a copy, not
    // the stored one.
    post["title"] = parameterText(params, "title");
    post["content"] = parameterText(params, "content");
    post["imageItems"] = pictures(params);
    post["imageTag"] = post["imageItems"].empty() ? "0" : "1";
    return !post["title"].get<std::string>().empty() ||
           !post["content"].get<std::string>().empty() || !post["imageItems"].empty();
  }

  json add(const json& params, const std::string& account) {
    const auto type = parameterText(params, "type");
    // Type "3" is no board to post to, as list reads it as the caller's own posts.
    if (type != "1" && type != "2") return refusal(kBadBoard);
    json post = authorOf(account);
    post["id"] = nextId++;
    post["type"] = type;
    post["dateTime"] = now();
    post["commentNum"] = 0;
    post["reportNum"] = "0";
    post["supportNum"] = "0";
    if (!fill(post, params)) return refusal(kEmptyPost);
    posts.insert(posts.begin(), std::move(post));
    return {{"code", "0"}};
  }

  json edit(const json& params, const std::string& account) {
    auto* post = find(wholeParameter(params, "id").value_or(0));
    if (!post) return refusal(kNoPost);
    if (post->value("author", std::string()) != account) return refusal(kNotYours);
    // Working on a copy leaves the stored post as it was when the edit is refused; id, type, date
    // and counters carry over.
    json changed = *post;
    if (!fill(changed, params)) return refusal(kEmptyPost);
    *post = std::move(changed);
    return {{"code", "0"}};
  }

  std::filesystem::path seedFile;
  json author;
  // Newest first.
  std::vector<json> posts;
  std::map<long long, json> comments;
  long long nextId = 1;
  long long nextCommentId = 1;
  std::mutex mutex;
};

// state_ receives a function that makes the State, and the seed file is read when that function
// runs.
DemoForum::DemoForum(std::filesystem::path seedFile)
    : state_([file = std::move(seedFile)] { return std::make_unique<State>(file); }) {}

DemoForum::~DemoForum() = default;

bool DemoForum::handles(const std::string& functionId) {
  return readers().count(functionId) > 0 || writers().count(functionId) > 0;
}

bool DemoForum::writes(const std::string& functionId) {
  return writers().count(functionId) > 0;
}

json DemoForum::answer(const std::string& functionId, const json& params, const json& reply,
                       const std::optional<std::string>& account) {
  std::lock_guard lock(state_->mutex);
  json answer;
  if (functionId == "getPostsList") {
    answer = state_->list(params, account);
  } else if (functionId == "getPostInfo") {
    answer = state_->detail(params);
  } else if (!account) {
    return reply;
  } else if (functionId == "commentSubmit") {
    answer = state_->comment(params, *account);
  } else if (functionId == "supportPost") {
    answer = state_->support(params);
  } else if (functionId == "reportPost") {
    answer = state_->report(params);
  } else if (functionId == "deletePost") {
    answer = state_->remove(params, *account);
  } else if (functionId == "postAddSubmit") {
    answer = state_->add(params, *account);
  } else if (functionId == "postEditSubmit") {
    answer = state_->edit(params, *account);
  }
  json merged = reply;
  // update needs an object: a function outside handles would leave answer null and throw here.
  // Where both hold a key, the one from answer wins.
  merged.update(answer);
  return merged;
}

void DemoForum::reset() {
  std::lock_guard lock(state_->mutex);
  state_->load();
}

json DemoForum::digestForTesting() const {
  std::lock_guard lock(state_->mutex);
  json comments = json::object();
  for (const auto& [id, list] : state_->comments) {
    // detail can create an empty entry for a post without comments; skipping those keeps a read
    // from showing as a change.
    if (!list.empty()) comments[std::to_string(id)] = list;
  }
  return {{"posts", state_->posts},
          {"comments", std::move(comments)},
          {"nextId", state_->nextId},
          {"nextCommentId", state_->nextCommentId}};
}

}  // namespace demo
