// The post and comment records: how a reply fills them, what a value of
// the wrong kind does, and the picture list that is refilled in place.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "forum/CommentInfoModel.h"
#include "forum/PostInfoModel.h"
#include "forum/PostsModel.h"
#include "ui/ImageItemModel.h"

namespace {

using nlohmann::json;

// Fills post, detail and comment records from small JSON replies and reads them back through their
// getters, with no server or view involved. The tests either build a record in one step with
// modelWithDic or refill an existing one with setDataWithDic and setImageItems, because the two
// paths must agree on missing, null and wrongly typed values. A post's pictures are a list of
// variants, each a shared picture model or a plain string, so most checks on them go through a
// helper that picks out the model.
constexpr const char* kPicture = "http://pics.example/1.png";

// Gives null when the element is a plain string, while an index past the end throws from at().
// That is why the tests assert the list's size before they look at an element.
std::shared_ptr<ImageItemModel> modelAt(const PostsModel& post, std::size_t i) {
  const auto* model = std::get_if<std::shared_ptr<ImageItemModel>>(&post.imageItems().at(i));
  return model ? *model : nullptr;
}

TEST(ForumRecordsTest, APostReadsEveryFieldAndIdsAsTextOrNumber) {
  const json reply = {{"id", "42"},
                      {"author", "13800138000"},
                      {"type", "1"},
                      {"content", "正文"},
                      {"title", "标题"},
                      {"authorIcon", kPicture},
                      {"dateTime", "2026-12-01 10:00"},
                      {"imageTag", "1"},
                      {"commentNum", "12"},
                      {"authorNickName", "小北"},
                      {"reportNum", "3"},
                      {"supportNum", "7"}};
  const auto post = PostsModel::modelWithDic(reply);
  EXPECT_EQ(post->postId(), 42);
  EXPECT_EQ(post->userPin(), "13800138000");
  EXPECT_EQ(post->type(), "1");
  EXPECT_EQ(post->title(), "标题");
  EXPECT_EQ(post->content(), "正文");
  EXPECT_EQ(post->dateTime(), "2026-12-01 10:00");
  EXPECT_EQ(post->commentNum(), 12);
  EXPECT_EQ(post->reportNum(), "3");
  EXPECT_EQ(post->supportNum(), "7");

  struct IdCase {
    json id;
    std::int64_t expected;
  } ids[] = {{"42", 42}, {42, 42}, {nullptr, 0}, {"abc", 0}};
  // Text "42" and number 42 both give 42. Null and "abc" hold no number and give 0, the same id as
  // a record that was never filled.
  for (const auto& c : ids) {
    EXPECT_EQ(PostsModel::modelWithDic({{"id", c.id}})->postId(), c.expected) << c.id.dump();
  }
}

TEST(ForumRecordsTest, PicturesBecomeModelsAndARefillReplacesThemInPlace) {
  // The second element, 5, is not a dictionary. It still takes its place as a model without an
  // address, so positions in the list match positions in the reply.
  auto post = PostsModel::modelWithDic(
      {{"imageTag", "1"}, {"imageItems", json::array({{{"imageUrl", kPicture}}, 5})}});
  ASSERT_EQ(post->imageItems().size(), 2u);
  ASSERT_TRUE(modelAt(*post, 0));
  EXPECT_EQ(modelAt(*post, 0)->imageUrl(), kPicture);
  ASSERT_TRUE(modelAt(*post, 1));
  EXPECT_FALSE(modelAt(*post, 1)->imageUrl());

  // The list's address is noted so that a refill which swaps in another list is caught. Three
  // elements followed by two must end as two: appending would leave more, and overwriting without
  // shrinking would leave "c" at the end.
  const auto* list = &post->imageItems();
  post->setDataWithDic(
      {{"imageItems",
        json::array({{{"imageUrl", "a"}}, {{"imageUrl", "b"}}, {{"imageUrl", "c"}}})}});
  post->setDataWithDic({{"imageItems", json::array({{{"imageUrl", "d"}}, {{"imageUrl", "e"}}})}});
  EXPECT_EQ(&post->imageItems(), list);
  ASSERT_EQ(post->imageItems().size(), 2u);
  EXPECT_EQ(post->imageUrlAt(1), "e");

  // A reply without the list (or with null) leaves an empty list, and the
  // other fields are cleared as well.
  post->setDataWithDic({{"imageItems", nullptr}});
  EXPECT_TRUE(post->imageItems().empty());
  EXPECT_FALSE(post->showsImages());
}

TEST(ForumRecordsTest, SetImageItemsCopiesElementsAndLeavesItsOwnListWhole) {
  auto post = PostsModel::model();
  post->setImageItems(json::array({"u1", "u2", "u3"}));
  ASSERT_EQ(post->imageItems().size(), 3u);
  EXPECT_EQ(std::get<std::string>(post->imageItems()[2]), "u3");

  // The argument is the record's own list, so clearing the target before copying from it would
  // leave nothing of the three elements.
  post->setImageItems(post->imageItems());
  EXPECT_EQ(post->imageItems().size(), 3u);

  post->setImageItems(json::array({{{"imageUrl", kPicture}}}));
  ASSERT_EQ(post->imageItems().size(), 1u);
  EXPECT_EQ(modelAt(*post, 0)->imageUrl(), kPicture);

  // imageUrlAt reads both kinds of element, the model's address and the plain string, and gives no
  // value for index 2, just past the end.
  const PostsModel::ImageItems given = {ImageItemModel::itemWithUrl("x"), std::string("y")};
  post->setImageItems(given);
  EXPECT_EQ(post->imageUrlAt(0), "x");
  EXPECT_EQ(post->imageUrlAt(1), "y");
  EXPECT_FALSE(post->imageUrlAt(2));
}

TEST(ForumRecordsTest, AValueThatIsNotADictionaryLeavesTheRecordAsItWas) {
  // Unlike a dictionary that lacks a key, which clears the field, these values change nothing: id
  // 5 and title "t" stay. A record newly made from one keeps its defaults, id 0 and no title.
  for (const json& notADictionary : {json::array({1}), json("text"), json(nullptr)}) {
    auto post = PostsModel::modelWithDic({{"id", 5}, {"title", "t"}});
    post->setDataWithDic(notADictionary);
    EXPECT_EQ(post->postId(), 5);
    EXPECT_EQ(post->title(), "t");
    EXPECT_EQ(PostsModel::modelWithDic(notADictionary)->postId(), 0);
    EXPECT_FALSE(PostsModel::modelWithDic(notADictionary)->title());
  }
}

TEST(ForumRecordsTest, TheDetailKeepsItsCommentsInOrderAndThePicturesAsTheyCame) {
  const json pictures = json::array({{{"imageUrl", kPicture}}});
  const auto info = PostInfoModel::modelWithDic(
      {{"title", "标题"},
       {"commentTotal", "2"},
       {"imageItems", pictures},
       {"commentItems",
        json::array({{{"id", 1}, {"content", "第一"}, {"authorNickName", "甲"}},
                     {{"id", "2"}, {"content", "第二#E-01"}, {"dateTime", "昨天"}}})}});
  EXPECT_EQ(info->commentTotal(), 2);
  // The detail record holds the pictures as the JSON it received, where the list's record turns
  // them into models. Without the key the value is JSON null, not an empty array.
  EXPECT_EQ(info->imageItems(), pictures);
  ASSERT_EQ(info->commentItems().size(), 2u);
  EXPECT_EQ(info->commentItems()[1]->commentId(), 2);
  EXPECT_EQ(info->commentItems()[1]->content(), "第二#E-01");
  EXPECT_EQ(info->commentItems()[0]->authorNickName(), "甲");

  const auto bare = PostInfoModel::modelWithDic({{"title", "t"}});
  EXPECT_TRUE(bare->commentItems().empty());
  EXPECT_TRUE(bare->imageItems().is_null());
}

}  // namespace
