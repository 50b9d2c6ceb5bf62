#include "map/MapDAO.h"

#include <nlohmann/json.hpp>

#include "map/TLMapModel.h"
#include "net/TLModel.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "platform/foundation/JSONValue.h"

MapDAO::MapDAO() : network_(TLZNetwork::network()) {}

MapDAO::~MapDAO() {
  network_->cancel();
}

void MapDAO::cancel() {
  network_->cancel();
}

std::vector<std::shared_ptr<TLMapModel>> MapDAO::places() const {
  std::vector<std::shared_ptr<TLMapModel>> list;
  for (const auto& item : dataArr()) {
    if (auto place = std::dynamic_pointer_cast<TLMapModel>(item)) list.push_back(place);
  }
  return list;
}

void MapDAO::reloadData() {
  restartPaging();
  network_->cancel();
}

void MapDAO::fetchData() {
  setLoadingData(true);
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kGetSchoolMapListFunctionId);
  setup->setParams({{"schoolId", schoolId_}, {"location", kLocation}});
  // A school's places may be a hundred thousand: their models are made
  // one by one as the long reply is read, off the main thread, so the
  // reply's list is never held whole beside them.
  setup->setReplyListMaker("items", [](const nlohmann::json& item) -> std::shared_ptr<NSObject> {
    return TLMapModel::modelWithDic(item);
  });
  placesSetup_ = setup;
  network_->startWithSetup(setup, replyHandler(&MapDAO::didFinishRequest), [] {});
}

void MapDAO::didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error) {
  setLoadingData(false);
  if (isReloading) {
    dataArr().clear();
    isReloading = false;
  }
  if (error) return reportFail({{"NetError", true}});
  // The places made where the reply was read, whose list the reply then
  // left out; else (no maker ran) the reply's own list.
  std::shared_ptr<TLBaseDAO::Items> made;
  if (auto setup = placesSetup_.lock())
    made = setup->takeReplyRecord().take<TLRequestSetup::ListRecord>();
  if (TLModel::descriptionForKey(reply, "code") != "0") return reportFail(nullptr);
  if (!made) {
    const auto* items = platform::json::find(reply, "items");
    if (items && items->is_array()) {
      made = std::make_shared<TLBaseDAO::Items>();
      for (const auto& item : *items) made->push_back(TLMapModel::modelWithDic(item));
    }
  }
  if (!made || made->empty()) {
    return reportFail({{"NoData", true}, {"IsEmpty", dataArr().empty()}});
  }
  auto& list = dataArr();
  if (list.empty() && made.use_count() == 1) {
    // The usual reply, into an emptied list: its places taken whole, not
    // a hundred thousand moved one by one on the main thread.
    list = std::move(*made);
  } else {
    list.reserve(list.size() + made->size());
    for (auto& place : *made) list.push_back(std::move(place));
  }
  reportFinish(nullptr);
}
