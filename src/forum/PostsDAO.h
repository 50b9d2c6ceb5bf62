// PostsDAO: one post list ("getPostsList"), ten posts a page, for the talk
// board (type 1), the job board (2) or one's own posts (3). It keeps the
// posts in dataArr() (PostsModel, server order) and reads a page as the
// lists expect:
//
// - every reply ends the reload; the posts held stay until a good reply to
//   page 1 replaces them (and again when refresh() is 1 and posts came);
// - a transport error steps a further page back and reports
//   {"NetError": true}; a good reply stored earlier is served instead;
// - a refusal steps a further page back and tells nobody, or on a first
//   page reports with no information;
// - only a non-empty "postItems" array holds posts; hasMore() is true
//   exactly when "count" is the page size; a reply without posts steps a
//   further page back and reports {"NoData": true, "IsEmpty": …}.
//
// With nobody logged in "pin" goes out empty: the call must still be sent
// (a pushed list can open before a login).
//
// Ownership: shared (std::make_shared), owned by its list, its delegate
// (held weakly); cancels its request manager when it goes away. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLPagedDAO.h"

class PostsModel;

inline constexpr const char* kGetPostsListFunctionId = "getPostsList";

class PostsDAO : public TLPagedDAO {
 public:
  static constexpr std::int64_t kRefreshReload = 1;
  static constexpr std::int64_t kRefreshMore = 2;
  // A good reply is kept this long (and served whatever its age when the
  // exchange fails).
  static constexpr double kCacheSeconds = 432000;

  PostsDAO();

  // The list tag of a post type: "talk_postsList$value$" for 1 …
  static std::string locationForType(std::int64_t type);

  void fetchData() override;

  std::int64_t type() const { return type_; }
  void setType(std::int64_t type) { type_ = type; }
  const std::string& pin() const { return pin_; }
  void setPin(std::string pin) { pin_ = std::move(pin); }
  std::int64_t refresh() const { return refresh_; }
  void setRefresh(std::int64_t refresh) { refresh_ = refresh; }
  const std::string& PaySubmit() const { return paySubmit_; }
  void setPaySubmit(std::string tag) { paySubmit_ = std::move(tag); }

  // The post at `index`; none past the end.
  std::shared_ptr<PostsModel> postAt(std::size_t index) const;

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  std::int64_t type_ = 1;
  std::string pin_;
  std::int64_t refresh_ = 0;
  std::string paySubmit_;
};
