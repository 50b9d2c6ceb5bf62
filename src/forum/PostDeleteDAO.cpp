/*
 * Sends the set post id with a fixed location tag to delete that post.
 */
#include "forum/PostDeleteDAO.h"

#include <nlohmann/json.hpp>

void PostDeleteDAO::deletePost() {
  send(kDeletePostFunctionId, {{"id", postId_}, {"location", kDeletePostLocation}});
}
