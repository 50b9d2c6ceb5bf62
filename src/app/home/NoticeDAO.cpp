/*
 * Loads notices page by page into the inherited array: fetchData() sends the request for the
 * current page, and readPage() hands the reply's items to a lambda that makes a model of each.
 */
#include "app/home/NoticeDAO.h"

#include <nlohmann/json.hpp>

#include "app/home/NoticeModel.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"

NoticeDAO::NoticeDAO() = default;

void NoticeDAO::fetchData() {
  setLoadingData(true);
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kGetNoticeListFunctionId);
  setup->setParams(
      {{"pageSize", pageSize()}, {"pageNum", currentPage()}, {"location", kNoticeListLocation}});
  setup->waitDailog(showWaitDialog(), canCancel());
  setup->setShouldCache(true);
  network_->startWithSetup(setup, replyHandler(&NoticeDAO::didFinishRequest), [] {});
}

void NoticeDAO::didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error) {
  readPage(reply, error, {.listKey = "noticeItems", .emptying = PageReading::Emptying::ByTaker},
           [this](const nlohmann::json& items) {
             // Clearing here, with the new items already in hand, lets a reload replace the list,
             // while other loads append to it.
             if (refresh_ == kRefreshReload) dataArr().clear();
             for (const auto& item : items) dataArr().push_back(NoticeModel::modelWithDic(item));
           });
}
