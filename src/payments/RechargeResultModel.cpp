#include "payments/RechargeResultModel.h"

#include <nlohmann/json.hpp>

#include "base/TLMoneyText.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/JSONValue.h"

RechargeResultModel::RechargeResultModel() = default;

RechargeResultModel::~RechargeResultModel() {
  if (payPassword_) platform::crypto::wipe(*payPassword_);
}

std::string RechargeResultModel::yuanTextOfFen(const nlohmann::json& fen) {
  return talvenor::yuanTextOr(talvenor::readFen(fen));
}

void RechargeResultModel::setDataWithDic(const nlohmann::json& dic) {
  if (!dic.is_object()) return;
  // Ids read as text even when a server sends them as numbers.
  tradeNo_ = descriptionForKey(dic, "tn");
  orderId_ = descriptionForKey(dic, "orderId");
  toUrl_ = textForKey(dic, "url");
  passsword_status_ = descriptionForKey(dic, "password_status").value_or(kPasswordStatusAbsent);
  using platform::json::objectForKey;
  purse_remaining_ = yuanTextOfFen(objectForKey(dic, "purse_remaining"));
  money_ = yuanTextOfFen(objectForKey(dic, "money"));
  coupon_money_ = yuanTextOfFen(objectForKey(dic, "coupon_money"));
  reality_money_ = yuanTextOfFen(objectForKey(dic, "reality_money"));
  order_money_ = yuanTextOfFen(objectForKey(dic, "order_money"));
  // An empty "tn" is still a trade number: "tradeNo" only stands in for none.
  if (!tradeNo_) tradeNo_ = descriptionForKey(dic, "tradeNo");
}

void RechargeResultModel::setPayPassword(std::string digits) {
  if (payPassword_) platform::crypto::wipe(*payPassword_);
  // Copied, not moved: a move leaves short texts' bytes in the source.
  payPassword_ = digits;
  platform::crypto::wipe(digits);
}

std::optional<std::string> RechargeResultModel::takePayPassword() {
  if (!payPassword_) return std::nullopt;
  std::string taken = *payPassword_;
  platform::crypto::wipe(*payPassword_);
  payPassword_.reset();
  return taken;
}
