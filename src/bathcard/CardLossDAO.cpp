/*
 * Requests one page of loss reports at a time and merges it into the list the base class holds.
 * fetchData() sends the current page number; the reply reaches didFinishRequest(), where
 * readPage() hands the records to a callback that appends and re-sorts them.
 */
#include "bathcard/CardLossDAO.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "repairs/FaultPairModel.h"

CardLossDAO::CardLossDAO() = default;

void CardLossDAO::fetchData() {
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kGetCardLossListFunctionId);
  setup->setParams({{"pageNum", currentPage()}, {"pageSize", pageSize()}, {"location", kLocation}});
  setup->setShouldCache(true);
  // Set before the call starts, so a fetchMoreLosses() made meanwhile is declined.
  setLoadingData(true);
  network_->startWithSetup(setup, replyHandler(&CardLossDAO::didFinishRequest), [] {});
}

void CardLossDAO::fetchMoreLosses() {
  fetchMoreOrDecline();
}

std::shared_ptr<FaultPairModel> CardLossDAO::recordAt(std::size_t index) const {
  // An index past the end gives null, as does a record of another type.
  if (index >= dataArr().size()) return nullptr;
  return std::dynamic_pointer_cast<FaultPairModel>(dataArr()[index]);
}

void CardLossDAO::didFinishRequest(const nlohmann::json& reply,
                                   const std::optional<NSError>& error) {
  // Times are compared as text, so "2024-01-10" precedes "2024-01-09"; a missing time counts as
  // empty and sinks to the end, and equal times keep their order.
  readPage(reply, error,
           {.listKey = "cardItems", .laterRefusal = PageReading::LaterRefusal::Declined},
           [this](const nlohmann::json& items) {
             for (const auto& item : items) dataArr().push_back(FaultPairModel::modelWithDic(item));
             // All pages as one list: a later page may hold a newer report.
             std::stable_sort(dataArr().begin(), dataArr().end(), [](const auto& a, const auto& b) {
               const auto* left = dynamic_cast<const FaultPairModel*>(a.get());
               const auto* right = dynamic_cast<const FaultPairModel*>(b.get());
               return (left ? left->dateTime().value_or("") : std::string()) >
                      (right ? right->dateTime().value_or("") : std::string());
             });
           });
}
