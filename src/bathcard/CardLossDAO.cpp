#include "bathcard/CardLossDAO.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "payments/PaymentReply.h"
#include "platform/foundation/JSONValue.h"
#include "repairs/FaultPairModel.h"

CardLossDAO::CardLossDAO() : network_(TLZNetwork::network()) {}

CardLossDAO::~CardLossDAO() {
  network_->cancel();
}

void CardLossDAO::cancel() {
  network_->cancel();
  setLoadingData(false);
}

void CardLossDAO::reloadData() {
  isReloading = true;
  setHasMore(false);
  setLoadingData(false);
  setCurrentPage(1);
  network_->cancel();
}

void CardLossDAO::fetchData() {
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kGetCardLossListFunctionId);
  setup->setParams({{"pageNum", currentPage()}, {"pageSize", pageSize()}, {"location", kLocation}});
  setup->setShouldCache(true);
  setLoadingData(true);
  network_->startWithSetup(setup, replyHandler(&CardLossDAO::didFinishRequest), [] {});
}

void CardLossDAO::fetchMoreLosses() {
  if (loadingData() || !hasMore()) return reportFail({{"Declined", true}});
  setCurrentPage(currentPage() + 1);
  fetchData();
}

std::shared_ptr<FaultPairModel> CardLossDAO::recordAt(std::size_t index) const {
  if (index >= dataArr().size()) return nullptr;
  return std::dynamic_pointer_cast<FaultPairModel>(dataArr()[index]);
}

void CardLossDAO::didFinishRequest(const nlohmann::json& reply,
                                   const std::optional<NSError>& error) {
  setLoadingData(false);
  if (isReloading) {
    dataArr().clear();
    isReloading = false;
  }
  const bool laterPage = hasMore();
  const auto stepBack = [this, laterPage] {
    if (laterPage) setCurrentPage(currentPage() - 1);
  };
  if (error) {
    stepBack();
    return reportFail(payments::netError());
  }
  if (!payments::codeIsZero(reply)) {
    if (!laterPage) return reportFail(nullptr);
    stepBack();
    return reportFail({{"Declined", true}});
  }
  const auto readCount = [this, &reply] {
    setTotalCount(TLModel::integerForKey(reply, "count").value_or(0));
    setHasMore(totalCount() == pageSize());
  };
  const auto* items = platform::json::find(reply, "cardItems");
  if (items && items->is_array() && !items->empty()) {
    for (const auto& item : *items) dataArr().push_back(FaultPairModel::modelWithDic(item));
    // All pages as one list: a later page may hold a newer report.
    std::stable_sort(dataArr().begin(), dataArr().end(), [](const auto& a, const auto& b) {
      const auto* left = dynamic_cast<const FaultPairModel*>(a.get());
      const auto* right = dynamic_cast<const FaultPairModel*>(b.get());
      return (left ? left->dateTime().value_or("") : std::string()) >
             (right ? right->dateTime().value_or("") : std::string());
    });
    readCount();
    return reportFinish(nullptr);
  }
  stepBack();
  readCount();
  reportFail({{"NoData", true}, {"IsEmpty", dataArr().empty()}});
}
