#include "payments/WalletBill.h"

#include <nlohmann/json.hpp>

#include "net/TLNetKeys.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "payments/PaymentReply.h"
#include "payments/RechargeResultModel.h"
#include "platform/foundation/NSUserDefaults.h"

void WalletRechargeModel::setDataWithDic(const nlohmann::json& dic) {
  if (!dic.is_object()) return;
  type_ = descriptionForKey(dic, "type");
  order_id_ = descriptionForKey(dic, "order_id");
  time_ = descriptionForKey(dic, "time");
  amount_ = descriptionForKey(dic, "amount");
  type_name_ = descriptionForKey(dic, "type_name");
}

std::string WalletRechargeModel::absoluteYuanText() const {
  std::string fen = amount_.value_or("");
  if (!fen.empty() && (fen.front() == '-' || fen.front() == '+')) fen.erase(0, 1);
  return RechargeResultModel::yuanTextOfFen(fen);
}

WalletBillDAO::WalletBillDAO() = default;

void WalletBillDAO::fetchData() {
  const auto pin = NSUserDefaults::standardUserDefaults().stringForKey(kRememberedUserNameKey);
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kGetWalletHisFunctionId);
  setup->setParams({{"pin", pin.value_or("")},
                    {"type", requestType_ + 2},
                    {"pageNum", currentPage()},
                    {"location", kLocation}});
  setup->setShouldCache(true);
  setLoadingData(true);
  network_->startWithSetup(setup, replyHandler(&WalletBillDAO::didFinishRequest), [] {});
}

void WalletBillDAO::fetchMoreBills() {
  if (loadingData() || !hasMore()) return reportFail({{"Declined", true}});
  setCurrentPage(currentPage() + 1);
  fetchData();
}

void WalletBillDAO::didFinishRequest(const nlohmann::json& reply,
                                     const std::optional<NSError>& error) {
  setLoadingData(false);
  if (isReloading) {
    listOf(requestType_).clear();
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
  const auto items = reply.is_object() ? reply.find("orderHisItems") : reply.end();
  if (!reply.is_object() || items == reply.end() || !items->is_array() || items->empty()) {
    if (laterPage) setCurrentPage(currentPage() - 1);
    setTotalCount(0);
    setHasMore(false);
    return reportFail({{"NoData", true}, {"IsEmpty", true}});
  }
  setTotalCount(static_cast<std::int64_t>(items->size()));
  setHasMore(totalCount() == pageSize());
  auto& list = listOf(requestType_);
  for (const auto& item : *items) list.push_back(WalletRechargeModel::modelWithDic(item));
  reportFinish(nullptr);
}
