// PostsModel: one post as the post lists show it (talk board, job board,
// one's own posts), also the input of the post editor and the carrier of
// the full-screen viewer's pictures (TLImageItemsSource).
//
// Filled from one reply dictionary; anything but a dictionary leaves the
// record exactly as it was, and a key missing or null clears its field.
// imageItems is one list the record owns and refills in place: the viewer
// and the rows may hold a reference to it across a refill.
//
// Ownership: shared; a list owns its records through its PostsDAO and hands
// those very records to the screens it opens. Thread: main.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "net/TLModel.h"
#include "ui/TLImageItemsSource.h"

class PostsModel : public TLModelOf<PostsModel>, public TLImageItemsSource {
 public:
  using Text = std::optional<std::string>;
  using ImageItems = TLImageItemsSource::Items;

  void setDataWithDic(const nlohmann::json& dic) override;

  std::int64_t postId() const { return postId_; }
  void setPostId(std::int64_t id) { postId_ = id; }
  // The author's user name; the post is one's own when it equals the
  // logged-in user's name.
  const Text& userPin() const { return userPin_; }
  void setUserPin(Text v) { userPin_ = std::move(v); }
  // "1" the talk board, "2" the job board.
  const Text& type() const { return type_; }
  void setType(Text v) { type_ = std::move(v); }
  const Text& content() const { return content_; }
  void setContent(Text v) { content_ = std::move(v); }
  const Text& title() const { return title_; }
  void setTitle(Text v) { title_ = std::move(v); }
  const Text& authorIcon() const { return authorIcon_; }
  void setAuthorIcon(Text v) { authorIcon_ = std::move(v); }
  // Shown as it arrives.
  const Text& dateTime() const { return dateTime_; }
  void setDateTime(Text v) { dateTime_ = std::move(v); }
  // "1" with pictures; views show them only when its integer value is >= 1.
  const Text& imageTag() const { return imageTag_; }
  void setImageTag(Text v) { imageTag_ = std::move(v); }
  std::int64_t commentNum() const { return commentNum_; }
  void setCommentNum(std::int64_t n) { commentNum_ = n; }
  const Text& authorNickName() const { return authorNickName_; }
  void setAuthorNickName(Text v) { authorNickName_ = std::move(v); }
  const Text& reportNum() const { return reportNum_; }
  void setReportNum(Text v) { reportNum_ = std::move(v); }
  const Text& supportNum() const { return supportNum_; }
  void setSupportNum(Text v) { supportNum_ = std::move(v); }

  // Each element a URL text or an ImageItemModel.
  const ImageItems& imageItems() const override { return imageItems_; }
  // Refills the owned list with these elements; the record's own list
  // leaves it whole.
  void setImageItems(const ImageItems& items);
  // A reply's list: a dictionary becomes an ImageItemModel, a text stays a
  // URL text, anything else an ImageItemModel without a URL.
  void setImageItems(const nlohmann::json& items);

  // Whether the post shows its pictures: imageTag >= 1 and at least one.
  bool showsImages() const;
  // The picture's address at `index` whichever form it has; none past the end.
  std::optional<std::string> imageUrlAt(std::size_t index) const;

 private:
  std::int64_t postId_ = 0;
  Text userPin_, type_, content_, title_, authorIcon_, dateTime_, imageTag_;
  std::int64_t commentNum_ = 0;
  Text authorNickName_, reportNum_, supportNum_;
  ImageItems imageItems_;
};
