/*
 * Fills a user record from a reply dictionary through two tolerant readers, one for text and one
 * for integers, so a value of an unexpected kind clears its field instead of stopping the fill.
 * Each field read here is overwritten on every call; nothing is merged with the earlier value.
 */
#include "account/UserModel.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/JSONValue.h"

namespace {

// Text as it comes; a number (a numeric "pin" or "phone") as its decimal
// text; any other kind counts as absent rather than throwing mid-login.
UserModel::Text textField(const nlohmann::json& dic, std::string_view key) {
  const auto* value = platform::json::find(dic, key);
  if (!value) return std::nullopt;
  if (value->is_string()) return value->get<std::string>();
  if (value->is_number()) return platform::json::description(*value);
  return std::nullopt;
}

// Zero stands for a missing key and for kinds such as booleans, lists and null, so callers cannot
// tell these from a real 0.
std::int64_t integerField(const nlohmann::json& dic, std::string_view key) {
  const auto* value = platform::json::find(dic, key);
  if (!value || !(value->is_number() || value->is_string())) return 0;
  return platform::json::integerValue(*value);
}

}  // namespace

void UserModel::setDataWithDic(const nlohmann::json& dic) {
  if (!dic.is_object()) return;
  uid_ = integerField(dic, "uid");
  userName_ = textField(dic, "pin");
  phoneNumber_ = textField(dic, "phone");
  schoolId_ = integerField(dic, "schoolId");
  studentId_ = textField(dic, "studentId");
  weixin_ = textField(dic, "weixin");
  avatarUrl_ = textField(dic, "avatarUrl");
  roomAddr_ = textField(dic, "roomAddr");
  realName_ = textField(dic, "realname");
  nickName_ = textField(dic, "nickname");
  qq_ = textField(dic, "qq");
  gender_ = integerField(dic, "gender");
  isRechage_ = textField(dic, "isRechage");
  schoolName_ = textField(dic, "schoolName");
  roomAddrNo_ = textField(dic, "roomAddrNo");
  memberFlag_ = integerField(dic, "memberFlag");
}
