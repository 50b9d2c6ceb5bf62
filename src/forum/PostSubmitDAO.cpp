/*
 * Turns a post record into the parameters of an add or an edit request and sends it with a
 * progress text. Both requests build their pictures with imageItemsParam and replace missing texts
 * with empty strings. Only an add reads the stored tag, so setPaySubmit has to come before
 * postAddSubmit.
 */
#include "forum/PostSubmitDAO.h"

#include <nlohmann/json.hpp>

#include "forum/PostsModel.h"

std::optional<std::string> PostSubmitDAO::locationForType(const std::string& postType) {
  if (postType == "1") return "talk_postSubmit$value$";
  if (postType == "2") return "job_postSubmit$value$";
  // There is no fallback board: "3" or an empty type gives no tag.
  return std::nullopt;
}

nlohmann::json PostSubmitDAO::imageItemsParam(const PostsModel& post) {
  auto items = nlohmann::json::array();
  for (std::size_t i = 0; i < post.imageItems().size(); ++i) {
    // A picture without a URL still gets an entry, with "", so three pictures give three entries
    // in the same positions.
    items.push_back({{"url", post.imageUrlAt(i).value_or("")}});
  }
  return items;
}

void PostSubmitDAO::postAddSubmit(const PostsModel& post) {
  const auto type = post.type().value_or("");
  nlohmann::json params = {{"type", type},
                           {"title", post.title().value_or("")},
                           {"content", post.content().value_or("")},
                           {"imageTag", post.imageTag().value_or("")},
                           {"imageItems", imageItemsParam(post)}};
  // The tag goes whatever the record's type: the editor chose it, or left
  // the one this request already had.
  if (!paySubmit_.empty()) params["location"] = paySubmit_;
  sendWithHUD(kPostAddSubmitFunctionId, params, kAddingText);
}

void PostSubmitDAO::postEditSubmit(const PostsModel& post) {
  sendWithHUD(kPostEditSubmitFunctionId,
              {{"id", post.postId()},
               {"type", post.type().value_or("")},
               {"title", post.title().value_or("")},
               {"contentTag", "1"},
               {"content", post.content().value_or("")},
               {"imageTag", post.imageTag().value_or("")},
               {"titleTag", "1"},
               {"imageItems", imageItemsParam(post)}},
              kEditingText);
}
