/*
 * Requests one page of posts and turns the reply into PostsModel objects in dataArr(). fetchData()
 * sends the pin, type, page and location tag as they stand at the call, so they must be set first.
 * didFinishRequest() leaves reading the reply to readPage() and supplies only the step that stores
 * the posts.
 */
#include "forum/PostsDAO.h"

#include <nlohmann/json.hpp>

#include "forum/PostsModel.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"

PostsDAO::PostsDAO() = default;

std::string PostsDAO::locationForType(std::int64_t type) {
  switch (type) {
    case 1:
      return "talk_postsList$value$";
    case 2:
      return "job_postsList$value$";
    default:
      return "myPost_postsList$value$";
  }
}

void PostsDAO::fetchData() {
  setLoadingData(true);
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kGetPostsListFunctionId);
  setup->setParams({{"pin", pin_},
                    {"type", std::to_string(type_)},
                    {"pageNum", currentPage()},
                    {"pageSize", pageSize()},
                    {"location", paySubmit_}});
  setup->waitDailog(showWaitDialog(), canCancel());
  setup->setShouldCache(true);
  network_->startWithSetup(setup, replyHandler(&PostsDAO::didFinishRequest), [] {});
}

std::shared_ptr<PostsModel> PostsDAO::postAt(std::size_t index) const {
  if (index >= dataArr().size()) return nullptr;
  // The list holds base-class items, so an item of another class gives null, as an index past the
  // end does.
  return std::dynamic_pointer_cast<PostsModel>(dataArr()[index]);
}

void PostsDAO::didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error) {
  readPage(reply, error,
           {.listKey = "postItems", .emptying = PageReading::Emptying::AcceptedFirstPage},
           [this](const nlohmann::json& items) {
             // refresh_ is read when the reply arrives, not when the request was sent.
             if (refresh_ == kRefreshReload) dataArr().clear();
             for (const auto& item : items) dataArr().push_back(PostsModel::modelWithDic(item));
           });
}
