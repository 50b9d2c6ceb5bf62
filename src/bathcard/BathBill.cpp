/*
 * Fetches recharge bills a page at a time and turns each row into a BillModel. fetchData() asks
 * for the current page and names didFinishRequest() as the reply's handler, which leaves the
 * paging rules to readPage() and supplies only what is particular to bills: the list's key, how to
 * empty it and how to append rows.
 */
#include "bathcard/BathBill.h"

#include <nlohmann/json.hpp>

#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"

void BillModel::setDataWithDic(const nlohmann::json& dic) {
  // A row that is not an object changes nothing, so a fresh model keeps its fields without a
  // value.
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
  setup->setParams({{"type", requestType_},
                    {"pageNum", currentPage()},
                    {"pageSize", pageSize()},
                    {"location", kLocation}});
  setup->setShouldCache(true);
  // Set before the call starts, because fetchMoreBills() is declined while a load is under way.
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
            .emptyRows = [this] { emptyListOfType(); },
            .holdsNothing = [] { return true; }},
           [this](const nlohmann::json& items) {
             for (const auto& item : items) rechargeArr_.push_back(BillModel::modelWithDic(item));
           });
}

void BillDAO::emptyListOfType() {
  // Goes by the type at the moment the reply is read; a type outside 1 to 3 empties nothing.
  switch (requestType_) {
    case 1:
      dataArr().clear();
      break;
    case kRechargeType:
      rechargeArr_.clear();
      break;
    case 3:
      comsumeArr_.clear();
      break;
    default:
      break;
  }
}
