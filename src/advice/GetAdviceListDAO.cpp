#include "advice/GetAdviceListDAO.h"

#include <nlohmann/json.hpp>

#include "advice/EAdviceModel.h"
#include "net/TLModel.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "platform/foundation/JSONValue.h"

GetAdviceListDAO::GetAdviceListDAO() : network_(TLZNetwork::network()) {}

// Nothing is cancelled here: a reply that comes after the object is gone
// finds no receiver and is dropped.
GetAdviceListDAO::~GetAdviceListDAO() = default;

void GetAdviceListDAO::getAdviceList() {
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kGetAdviceListFunctionId);
  setup->setParams({{"code", codeString_}, {"location", kAdviceListLocation}});
  network_->startWithSetup(setup, replyHandler(&GetAdviceListDAO::didFinishRequest), [] {});
}

void GetAdviceListDAO::didFinishRequest(const nlohmann::json& reply,
                                        const std::optional<NSError>& error) {
  if (error) return reportFail({{"NetError", true}});
  if (TLModel::descriptionForKey(reply, "code") != "0") return reportFail(nullptr);
  // Only a list holds records; any other value counts as none rather than
  // being walked as one.
  const auto* items = platform::json::find(reply, "items");
  if (!items || !items->is_array() || items->empty()) {
    return reportFail({{"NoData", true}, {"IsEmpty", true}});
  }
  for (const auto& item : *items) dataArr().push_back(EAdviceModel::modelWithDic(item));
  reportFinish(nullptr);
}
