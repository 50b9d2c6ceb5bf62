/*
 * Sends the stored post id, text and location tag as one request, so all three must be set before
 * commentSubmit.
 */
#include "forum/CommentSubmitDAO.h"

#include <nlohmann/json.hpp>

std::string CommentSubmitDAO::locationForType(const std::string& postType) {
  if (postType == "1") return "talk_comment$value$";
  if (postType == "2") return "job_comment$value$";
  // Also the tag for an empty type.
  return "myPost_comment$value$";
}

void CommentSubmitDAO::commentSubmit() {
  sendWithLoadingBox(kCommentSubmitFunctionId,
                     {{"id", postId_}, {"content", content_}, {"location", paySubmit_}},
                     kSendingText);
}
