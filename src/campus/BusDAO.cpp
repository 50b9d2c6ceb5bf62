/*
 * Requests one page of bus notices and merges it into the list held so far. fetchData sends the
 * current page number and size; the reply comes back to didFinishRequest, which hands the paging
 * and failure rules to readPage and supplies only the step that adds items.
 */
#include "campus/BusDAO.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "campus/BusModel.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"

BusDAO::BusDAO() = default;

BusDAO::~BusDAO() {
  setDelegate({});
}

void BusDAO::fetchData() {
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kGetBusListFunctionId);
  setup->setParams(
      {{"pageSize", pageSize()}, {"pageNum", currentPage()}, {"location", kBusListLocation}});
  setup->waitDailog(showWaitDialog(), canCancel());
  setup->setShouldCache(true);
  setLoadingData(true);
  network_->startWithSetup(setup, replyHandler(&BusDAO::didFinishRequest), [] {});
}

void BusDAO::didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error) {
  readPage(reply, error,
           {.listKey = "busItems",
            .more = PageReading::More::HeldBelowCount,
            .laterRefusal = PageReading::LaterRefusal::Unexplained},
           [this](const nlohmann::json& items) {
             for (const auto& item : items) dataArr().push_back(BusModel::modelWithDic(item));
             // The whole array is sorted again, not just the new page: with 3 and 7 held, a page
             // bringing 5 must give 3, 5, 7. The static casts rely on this array holding nothing
             // but BusModel objects.
             std::stable_sort(dataArr().begin(), dataArr().end(), [](const auto& a, const auto& b) {
               return std::static_pointer_cast<BusModel>(a)->busId() <
                      std::static_pointer_cast<BusModel>(b)->busId();
             });
           });
}
