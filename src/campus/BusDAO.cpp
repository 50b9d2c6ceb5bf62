#include "campus/BusDAO.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "campus/BusModel.h"
#include "net/TLModel.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "platform/foundation/JSONValue.h"

BusDAO::BusDAO() : request_(TLZNetwork::network()) {}

BusDAO::~BusDAO() {
  setDelegate({});
  request_->cancel();
}

void BusDAO::cancel() {
  request_->cancel();
  setLoadingData(false);
}

void BusDAO::reloadData() {
  isReloading = true;
  setHasMore(false);
  setLoadingData(false);
  setCurrentPage(1);
  request_->cancel();
}

void BusDAO::fetchData() {
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kGetBusListFunctionId);
  setup->setParams(
      {{"pageSize", pageSize()}, {"pageNum", currentPage()}, {"location", kBusListLocation}});
  setup->waitDailog(showWaitDialog(), canCancel());
  setup->setShouldCache(true);
  setLoadingData(true);
  request_->startWithSetup(setup, replyHandler(&BusDAO::didFinishRequest), [] {});
}

void BusDAO::didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error) {
  setLoadingData(false);
  if (isReloading) {
    dataArr().clear();
    isReloading = false;
  }
  const auto pageBack = [this] {
    if (hasMore()) setCurrentPage(currentPage() - 1);
  };
  if (error) {
    pageBack();
    return reportFail({{"NetError", true}});
  }
  if (TLModel::descriptionForKey(reply, "code") != "0") {
    pageBack();
    return reportFail(nullptr);
  }
  const auto* items = platform::json::find(reply, "busItems");
  const bool hasNotices = items && items->is_array() && !items->empty();
  if (hasNotices) {
    for (const auto& item : *items) dataArr().push_back(BusModel::modelWithDic(item));
  }
  std::stable_sort(dataArr().begin(), dataArr().end(), [](const auto& a, const auto& b) {
    return std::static_pointer_cast<BusModel>(a)->busId() <
           std::static_pointer_cast<BusModel>(b)->busId();
  });
  if (!hasNotices) pageBack();
  setTotalCount(static_cast<std::int32_t>(TLModel::integerForKey(reply, "count").value_or(0)));
  setHasMore(static_cast<std::int64_t>(dataArr().size()) < totalCount());
  if (hasNotices) return reportFinish(nullptr);
  reportFail({{"NoData", true}, {"IsEmpty", dataArr().empty()}});
}
