/*
 * Holds shop items as reply values and writes them back as order lines. Goods are filled from a
 * whole dictionary, dishes key by key, and both pass through setValue(), where the integer fields
 * are converted and the rest kept as they came. Changes to values that count toward an order raise
 * a shared edit counter, which tells holders of sums to work them out again.
 */
#include "ordering/ShopItemModels.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/JSONValue.h"

ShopReplyValue::ShopReplyValue(const nlohmann::json& value) {
  // JSON null is stored as no pointer, so null and absent are one case afterwards. The copy is
  // immutable, and copies of a ShopReplyValue share it.
  if (!value.is_null()) value_ = std::make_shared<const nlohmann::json>(value);
}

std::optional<std::string> ShopReplyValue::text() const {
  if (!value_) return std::nullopt;
  return platform::json::description(*value_);
}

const nlohmann::json& ShopReplyValue::json() const {
  // A static null gives absent values something to refer to. For a present value the reference is
  // good only while some ShopReplyValue still holds it, so don't keep it across a setter.
  static const nlohmann::json kNone;
  return value_ ? *value_ : kNone;
}

namespace {

// Puts `value` under `key` unless it is absent.
void putPresent(nlohmann::json& line, const char* key, const ShopReplyValue& value) {
  if (value) line[key] = value.json();
}

}  // namespace

ShopItemModel::ShopItemModel() = default;
ShopItemModel::~ShopItemModel() = default;

bool ShopItemModel::setValue(std::string_view key, const nlohmann::json& value) {
  using platform::json::integerValue;
  // Counted before the key is looked at, so an unknown key, which returns false, counts as an edit
  // too. That costs at most a needless new sum.
  noteEdit();
  if (key == "id") {
    ID_ = integerValue(value);
  } else if (key == "select_num") {
    select_num_ = integerValue(value);
  } else if (key == "isStockout") {
    isStockout_ = integerValue(value);
  } else if (key == "name") {
    name_ = ShopReplyValue(value);
  } else if (key == "origPrice") {
    origPrice_ = ShopReplyValue(value);
  } else if (key == "salesNum") {
    salesNum_ = ShopReplyValue(value);
  } else if (key == "schprice") {
    schprice_ = ShopReplyValue(value);
  } else if (key == "pic") {
    pic_ = ShopReplyValue(value);
  } else if (key == "specification") {
    specification_ = ShopReplyValue(value);
  } else if (key == "insertTime") {
    insertTime_ = ShopReplyValue(value);
  } else if (key == "status") {
    status_ = ShopReplyValue(value);
  } else {
    return false;
  }
  return true;
}

nlohmann::json ShopItemModel::getDicWithCommodityModel() const {
  using platform::json::integerValue;
  // These four keys are written even when their value is absent: without a "salesNum" the line
  // carries "sales_num" 0, and a "schprice" of "990" goes out as the number 990. The keys below
  // are left out when absent and keep the form they came in.
  nlohmann::json line = {{"id", ID_},
                         {"select_num", select_num_},
                         {"sales_num", integerValue(salesNum_.json())},
                         {"sch_price", integerValue(schprice_.json())}};
  putPresent(line, "pic", pic_);
  putPresent(line, "name", name_);
  putPresent(line, "specification", specification_);
  putPresent(line, "insert_time", insertTime_);
  putPresent(line, "status", status_);
  return line;
}

void CommodityModel::setDataWithDic(const nlohmann::json& dic) {
  if (!dic.is_object()) return;
  using platform::json::objectForKey;
  // Goes through the fixed keys rather than those of the dictionary, so a key missing from `dic`
  // clears the old value when a record is filled again. withValues() touches only the keys it is
  // given.
  for (const char* key : {"id", "name", "origPrice", "salesNum", "schprice", "pic", "specification",
                          "insertTime", "status", "select_num", "isStockout"}) {
    setValue(key, objectForKey(dic, key));
  }
  // The six fields below are assigned directly, past assign(), so the edit is counted here once
  // for them.
  noteEdit();
  startTime_ = ShopReplyValue(objectForKey(dic, "startTime"));
  endTime_ = ShopReplyValue(objectForKey(dic, "endTime"));
  personGoodsNum_ = ShopReplyValue(objectForKey(dic, "personGoodsNum"));
  activiCode_ = ShopReplyValue(objectForKey(dic, "activityCode"));
  activityType_ = ShopReplyValue(objectForKey(dic, "activityType"));
  currentTime_ = ShopReplyValue(objectForKey(dic, "currentTime"));
}

nlohmann::json CommodityModel::getDicWithCommodityModel() const {
  auto line = ShopItemModel::getDicWithCommodityModel();
  putPresent(line, "startTime", startTime_);
  putPresent(line, "endTime", endTime_);
  putPresent(line, "personGoodsNum", personGoodsNum_);
  putPresent(line, "activityCode", activiCode_);
  putPresent(line, "activityType", activityType_);
  putPresent(line, "currentTime", currentTime_);
  return line;
}

bool CommodityModel::isFlashSale() const {
  // Compares the JSON value with the text, so an absent type or a number is no sale.
  return activityType_.json() == kFlashSale;
}

bool CommodityModel::isCapped() const {
  return isFlashSale() || activityType_.json() == kMemberSale;
}

std::int64_t CommodityModel::personCap() const {
  return platform::json::integerValue(personGoodsNum_.json());
}

std::shared_ptr<DishesCommodityModel> DishesCommodityModel::withValues(const nlohmann::json& dic) {
  auto dish = model();
  if (dic.is_object()) {
    // A dictionary of just {"id": "7"} gives a dish with ID 7 and the defaults elsewhere; anything
    // but a dictionary gives a dish with ID 0.
    for (const auto& [key, value] : dic.items()) dish->setValue(key, value);
  }
  return dish;
}
