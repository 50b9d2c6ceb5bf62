/*
 * Fills the order records from reply dictionaries, copying each known key into an optional text
 * field. Each reader checks for an object first and otherwise returns with its fields untouched.
 * The detail reader also descends into two nested arrays, building one commodity record for each
 * element of "items".
 */
#include "ordering/OrderRecords.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/JSONValue.h"

void MyOrderModel::setDataWithDic(const nlohmann::json& dic) {
  if (!dic.is_object()) return;
  imgUrl_ = descriptionForKey(dic, "imgUrl");
  orderId_ = descriptionForKey(dic, "orderId");
  orderTime_ = descriptionForKey(dic, "orderTime");
  payment_ = descriptionForKey(dic, "payment");
  statusName_ = descriptionForKey(dic, "statusName");
  statusId_ = descriptionForKey(dic, "statusId");
}

void OrderStatusModel::setDataWithDic(const nlohmann::json& dic) {
  if (!dic.is_object()) return;
  statusId_ = descriptionForKey(dic, "id");
  statusName_ = descriptionForKey(dic, "name");
}

void OrderCommodityModel::setDataWithDic(const nlohmann::json& dic) {
  if (!dic.is_object()) return;
  commodityId_ = descriptionForKey(dic, "id");
  commodityName_ = descriptionForKey(dic, "name");
  commodityOrigPrice_ = descriptionForKey(dic, "origPrice");
  commodityPic_ = descriptionForKey(dic, "pic");
  commoditySchprice_ = descriptionForKey(dic, "schprice");
  commoditySpecification_ = descriptionForKey(dic, "specification");
  commodityInsertTime_ = descriptionForKey(dic, "insertTime");
  commoditySalesNum_ = descriptionForKey(dic, "salesNum");
  // This key is spelled differently from the cart's, so the two readings can't share a key name.
  commoditySelectNum_ = descriptionForKey(dic, "selectNum");
  commodityStatus_ = descriptionForKey(dic, "status");
  commodityIsStockout_ = descriptionForKey(dic, "isStockout");
}

void OrderDetailModel::setDataWithDic(const nlohmann::json& dic) {
  if (!dic.is_object()) return;
  dormRoom_ = descriptionForKey(dic, "dormRoom");
  phone_ = descriptionForKey(dic, "phone");
  school_ = descriptionForKey(dic, "school");
  name_ = descriptionForKey(dic, "name");
  dormNo_ = descriptionForKey(dic, "dormNo");
  desc_ = descriptionForKey(dic, "desc");
  isUsedTicket_ = descriptionForKey(dic, "isUsedTicket");
  const auto* used = platform::json::find(dic, "usedTicket");
  // The emptiness check must come before front(), which is undefined on an empty array. Without a
  // usable element ticketName_ is left as it was.
  if (used && used->is_array() && !used->empty()) {
    ticketName_ = descriptionForKey(used->front(), "name");
  }
  const auto* items = platform::json::find(dic, "items");
  if (items && items->is_array()) {
    // Lines are appended without clearing listArr_, so a record is meant to be filled once:
    // reading a two-line reply twice would leave four lines.
    for (const auto& item : *items) listArr_.push_back(OrderCommodityModel::modelWithDic(item));
  }
}
