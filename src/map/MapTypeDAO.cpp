/*
 * Requests the place types and turns a good reply into records. getMapTypeList starts the
 * exchange, and didFinishRequest sorts its outcome into network error, refusal, empty list or
 * success, with one report for each reply it handles.
 */
#include "map/MapTypeDAO.h"

#include <nlohmann/json.hpp>

#include "map/MapTypeModel.h"
#include "net/TLModel.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "platform/foundation/JSONValue.h"

MapTypeDAO::MapTypeDAO() : network_(TLZNetwork::network()) {}

MapTypeDAO::~MapTypeDAO() {
  network_->cancel();
}

void MapTypeDAO::cancel() {
  network_->cancel();
}

std::vector<std::shared_ptr<MapTypeModel>> MapTypeDAO::types() const {
  std::vector<std::shared_ptr<MapTypeModel>> list;
  for (const auto& item : dataArr()) {
    // The shared list holds a more general type, so each entry is cast, and one that is no
    // MapTypeModel is left out.
    if (auto type = std::dynamic_pointer_cast<MapTypeModel>(item)) list.push_back(type);
  }
  return list;
}

void MapTypeDAO::getMapTypeList() {
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kGetMapTypeListFunctionId);
  setup->setParams({{"location", kLocation}});
  network_->startWithSetup(setup, replyHandler(&MapTypeDAO::didFinishRequest), [] {});
}

void MapTypeDAO::didFinishRequest(const nlohmann::json& reply,
                                  const std::optional<NSError>& error) {
  if (error) return reportFail({{"NetError", true}});
  if (TLModel::descriptionForKey(reply, "code") != "0") return reportFail(nullptr);
  dataArr().clear();
  const auto* items = platform::json::find(reply, "mapTypeItems");
  // A list that is missing, is no array or has no elements is reported the same way, with the old
  // types already gone.
  if (!items || !items->is_array() || items->empty()) {
    return reportFail({{"NoData", true}, {"IsEmpty", true}});
  }
  for (const auto& item : *items) dataArr().push_back(MapTypeModel::modelWithDic(item));
  reportFinish(nullptr);
}
