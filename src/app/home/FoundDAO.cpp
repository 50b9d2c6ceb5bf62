/*
 * Requests the discovery list and turns each usable element of its "items" into a group in the
 * shared array. The paging base judges the reply and hands over the items; the code here only
 * converts them, dropping those whose model is not a record.
 */
#include "app/home/FoundDAO.h"

#include <nlohmann/json.hpp>

#include "app/home/GroupModel.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"

FoundDAO::FoundDAO() = default;

void FoundDAO::fetchData() {
  setLoadingData(true);
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kGetDiscoveryListFunctionId);
  network_->startWithSetup(setup, replyHandler(&FoundDAO::didFinishRequest), [] {});
}

void FoundDAO::didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error) {
  readPage(reply, error, {.listKey = "items"}, [this](const nlohmann::json& items) {
    for (const auto& item : items) {
      auto group = GroupModel::modelWithDic(item);
      if (group->isRecord()) dataArr().push_back(std::move(group));
    }
  });
}
