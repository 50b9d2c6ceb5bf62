#include "repairs/FaultPairDAO.h"

#include <nlohmann/json.hpp>

#include "net/TLModel.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "platform/foundation/JSONValue.h"
#include "repairs/FaultPairModel.h"

FaultPairDAO::FaultPairDAO() : network_(TLZNetwork::network()) {}

FaultPairDAO::~FaultPairDAO() {
  network_->cancel();
}

void FaultPairDAO::reloadData() {
  isReloading = true;
  setHasMore(false);
  setLoadingData(false);
  setCurrentPage(1);
  network_->cancel();
}

void FaultPairDAO::cancel() {
  network_->cancel();
  setLoadingData(false);
}

void FaultPairDAO::fetchData() {
  setLoadingData(true);
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kGetRepairListFunctionId);
  setup->setParams(
      {{"pageNum", currentPage()}, {"pageSize", pageSize()}, {"location", "repair_list$value$"}});
  network_->startWithSetup(setup, replyHandler(&FaultPairDAO::didFinishRequest), [] {});
}

std::shared_ptr<FaultPairModel> FaultPairDAO::recordAt(std::size_t index) const {
  if (index >= dataArr().size()) return nullptr;
  return std::dynamic_pointer_cast<FaultPairModel>(dataArr()[index]);
}

void FaultPairDAO::didFinishRequest(const nlohmann::json& reply,
                                    const std::optional<NSError>& error) {
  setLoadingData(false);
  if (isReloading) {
    dataArr().clear();
    isReloading = false;
  }
  const auto stepBack = [this] {
    if (hasMore()) setCurrentPage(currentPage() - 1);
  };
  if (error) {
    stepBack();
    return reportFail({{"NetError", true}});
  }
  if (TLModel::descriptionForKey(reply, "code") != "0") {
    if (hasMore()) return stepBack();
    return reportFail(nullptr);
  }
  const auto readCount = [this, &reply] {
    setTotalCount(TLModel::integerForKey(reply, "count").value_or(0));
    setHasMore(totalCount() == pageSize());
  };
  const auto* items = platform::json::find(reply, "repairItems");
  if (items && items->is_array() && !items->empty()) {
    for (const auto& item : *items) dataArr().push_back(FaultPairModel::modelWithDic(item));
    readCount();
    return reportFinish(nullptr);
  }
  stepBack();
  readCount();
  reportFail({{"NoData", true}, {"IsEmpty", dataArr().empty()}});
}
