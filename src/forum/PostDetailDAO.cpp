/*
 * Asks for one post and reads its reply into a PostInfoModel with guessed row heights; the maker
 * builds both where the reply is read, and the accept hook moves them into this object's state.
 */
#include "forum/PostDetailDAO.h"

#include <nlohmann/json.hpp>

#include "forum/CommentInfoModel.h"
#include "forum/PostInfoModel.h"

std::string PostDetailDAO::locationForType(const std::string& postType) {
  if (postType == "1") return "talk_postInfo$value$";
  if (postType == "2") return "job_postInfo$value$";
  return "myPost_postInfo$value$";
}

void PostDetailDAO::getPostInfo() {
  send(kGetPostInfoFunctionId, {{"id", postId_}, {"location", paySubmit_}});
}

std::shared_ptr<PostInfoModel> PostDetailDAO::info() const {
  if (dataArr().empty()) return nullptr;
  return std::dynamic_pointer_cast<PostInfoModel>(dataArr().front());
}

TLRequestSetup::ReplyRecordMaker PostDetailDAO::replyRecordMaker() const {
  // The estimate is captured by value, so a later setRowEstimate leaves the guesses of a running
  // call alone.
  return [estimate = rowEstimate_](const nlohmann::json& reply) {
    auto read = std::make_shared<Reply>();
    read->info = PostInfoModel::modelWithDic(reply);
    if (estimate) {
      const auto& comments = read->info->commentItems();
      read->rowHeights.reserve(comments.size());
      for (const auto& comment : comments) read->rowHeights.push_back(estimate(*comment));
    }
    return TLRequestSetup::ReplyRecord::of(std::move(read));
  };
}

void PostDetailDAO::willReportAccepted(const nlohmann::json& reply) {
  auto read = takeReplyRecord().take<Reply>();
  // Post and heights are cleared together, so no height outlives the comments it was guessed for.
  dataArr().clear();
  estimatedRowHeights_.clear();
  if (read && read->info) {
    dataArr().push_back(std::move(read->info));
    estimatedRowHeights_ = std::move(read->rowHeights);
  } else {
    // With no record the model is read here from the reply, and the heights stay empty.
    dataArr().push_back(PostInfoModel::modelWithDic(reply));
  }
}

void PostDetailDAO::willReportRefused() {
  dataArr().clear();
  estimatedRowHeights_.clear();
}
