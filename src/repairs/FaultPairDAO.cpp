/*
 * Requests the current page of the repair list and turns the "repairItems" of the reply into
 * FaultPairModel records appended to dataArr(). The loading flag goes up before the request
 * starts, and didFinishRequest hands the reply to the inherited readPage together with the
 * callback that appends.
 */
#include "repairs/FaultPairDAO.h"

#include <nlohmann/json.hpp>

#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "repairs/FaultPairModel.h"

FaultPairDAO::FaultPairDAO() = default;

void FaultPairDAO::fetchData() {
  setLoadingData(true);
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kGetRepairListFunctionId);
  setup->setParams(
      {{"pageNum", currentPage()}, {"pageSize", pageSize()}, {"location", "repair_list$value$"}});
  network_->startWithSetup(setup, replyHandler(&FaultPairDAO::didFinishRequest), [] {});
}

std::shared_ptr<FaultPairModel> FaultPairDAO::recordAt(std::size_t index) const {
  // Null past the end, and also when the element is of another type, since the cast is dynamic.
  if (index >= dataArr().size()) return nullptr;
  return std::dynamic_pointer_cast<FaultPairModel>(dataArr()[index]);
}

void FaultPairDAO::didFinishRequest(const nlohmann::json& reply,
                                    const std::optional<NSError>& error) {
  readPage(reply, error, {.listKey = "repairItems"}, [this](const nlohmann::json& items) {
    for (const auto& item : items) dataArr().push_back(FaultPairModel::modelWithDic(item));
  });
}
