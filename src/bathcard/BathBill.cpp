#include "bathcard/BathBill.h"

#include <nlohmann/json.hpp>

#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"

void BillModel::setDataWithDic(const nlohmann::json& dic) {
  if (!dic.is_object()) return;
  billId_ = descriptionForKey(dic, "id");
  desc_ = descriptionForKey(dic, "desc");
  amout_ = descriptionForKey(dic, "amout");
  time_ = descriptionForKey(dic, "time");
  stuentNum_ = descriptionForKey(dic, "studentNo");
}

BillDAO::BillDAO() = default;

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
  fetchMoreOrDecline();
}

void BillDAO::didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error) {
  readPage(reply, error,
           {.listKey = "rechargeItems",
            .laterRefusal = PageReading::LaterRefusal::Declined,
            .emptyRows = [this] { rechargeArr_.clear(); },
            .holdsNothing = [] { return true; }},
           [this](const nlohmann::json& items) {
             for (const auto& item : items) rechargeArr_.push_back(BillModel::modelWithDic(item));
           });
}
