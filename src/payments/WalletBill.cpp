/*
 * Fetches the wallet's bills page by page and turns each item into a model in the list of its
 * kind. The request type ties the steps together: it sets the "type" sent and, when the reply
 * comes, the list that is emptied or appended to.
 */
#include "payments/WalletBill.h"

#include <nlohmann/json.hpp>

#include "net/TLNetKeys.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "payments/RechargeResultModel.h"
#include "platform/foundation/NSUserDefaults.h"

// Anything but an object leaves the fields as they were; an object sets all five anew.
void WalletRechargeModel::setDataWithDic(const nlohmann::json& dic) {
  if (!dic.is_object()) return;
  type_ = descriptionForKey(dic, "type");
  order_id_ = descriptionForKey(dic, "order_id");
  time_ = descriptionForKey(dic, "time");
  amount_ = descriptionForKey(dic, "amount");
  type_name_ = descriptionForKey(dic, "type_name");
}

// One leading sign is dropped before the reading, which gives "--" for a negative amount: "-1250"
// becomes "1250" and then "12.50". A missing amount is read as empty text.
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
  fetchMoreOrDecline();
}

void WalletBillDAO::didFinishRequest(const nlohmann::json& reply,
                                     const std::optional<NSError>& error) {
  // The list is picked by the type at the time of the reply, not of the send. Change the type only
  // together with a reload, or rows under way could land in the other kind's list.
  auto& list = listOf(requestType_);
  readPage(reply, error,
           {.listKey = "orderHisItems",
            .more = PageReading::More::RowsFillPage,
            .laterRefusal = PageReading::LaterRefusal::Declined,
            .emptyRows = [&list] { list.clear(); },
            .holdsNothing = [] { return true; }},
           [&list](const nlohmann::json& items) {
             for (const auto& item : items) list.push_back(WalletRechargeModel::modelWithDic(item));
           });
}
