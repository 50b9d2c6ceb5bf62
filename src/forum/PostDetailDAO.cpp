#include "forum/PostDetailDAO.h"

#include <nlohmann/json.hpp>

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
  return [](const nlohmann::json& reply) {
    return TLRequestSetup::ReplyRecord::of(PostInfoModel::modelWithDic(reply));
  };
}

void PostDetailDAO::willReportAccepted(const nlohmann::json& reply) {
  auto made = takeReplyRecord().take<PostInfoModel>();
  dataArr().clear();
  dataArr().push_back(made ? std::move(made) : PostInfoModel::modelWithDic(reply));
}

void PostDetailDAO::willReportRefused() {
  dataArr().clear();
}
