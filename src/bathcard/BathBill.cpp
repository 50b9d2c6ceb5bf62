#include "bathcard/BathBill.h"

#include <nlohmann/json.hpp>

#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "payments/PaymentReply.h"

void BillModel::setDataWithDic(const nlohmann::json& dic) {
  if (!dic.is_object()) return;
  billId_ = descriptionForKey(dic, "id");
  desc_ = descriptionForKey(dic, "desc");
  amout_ = descriptionForKey(dic, "amout");
  time_ = descriptionForKey(dic, "time");
  stuentNum_ = descriptionForKey(dic, "studentNo");
}

BillDAO::BillDAO() : network_(TLZNetwork::network()) {}

BillDAO::~BillDAO() {
  network_->cancel();
}

void BillDAO::cancel() {
  network_->cancel();
  setLoadingData(false);
}

void BillDAO::reloadData() {
  isReloading = true;
  setHasMore(false);
  setLoadingData(false);
  setCurrentPage(1);
  network_->cancel();
}

void BillDAO::fetchData() {
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kGetRechargeListFunctionId);
  setup->setParams({{"type", kRechargeType},
                    {"pageNum", currentPage()},
                    {"pageSize", pageSize()},
                    {"location", kLocation}});
  setup->setShouldCache(true);
  setLoadingData(true);
  network_->startWithSetup(setup, replyHandler(&BillDAO::didFinishRequest), [] {});
}

void BillDAO::fetchMoreBills() {
  if (loadingData() || !hasMore()) return reportFail({{"Declined", true}});
  setCurrentPage(currentPage() + 1);
  fetchData();
}

void BillDAO::didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error) {
  setLoadingData(false);
  if (isReloading) {
    rechargeArr_.clear();
    isReloading = false;
  }
  const bool laterPage = hasMore();
  if (error) {
    if (laterPage) setCurrentPage(currentPage() - 1);
    return reportFail(payments::netError());
  }
  if (!payments::codeIsZero(reply)) {
    if (!laterPage) return reportFail(nullptr);
    setCurrentPage(currentPage() - 1);
    return reportFail({{"Declined", true}});
  }
  setTotalCount(TLModel::integerForKey(reply, "count").value_or(0));
  setHasMore(totalCount() == pageSize());
  const auto items = reply.find("rechargeItems");
  if (items == reply.end() || !items->is_array() || items->empty()) {
    if (laterPage) setCurrentPage(currentPage() - 1);
    return reportFail({{"NoData", true}, {"IsEmpty", true}});
  }
  for (const auto& item : *items) rechargeArr_.push_back(BillModel::modelWithDic(item));
  reportFinish(nullptr);
}
