/*
 * Turns a server reply into a verdict, finished or failed, with the user information to report.
 * Each judge looks at the transfer error first, so the reply's content counts only once the
 * transfer has worked. Two of them then ask for "code" as the text "0" before "errorCode" picks
 * the outcome; the third goes by which texts are present.
 */
#include "account/AccountReply.h"

#include <utility>

#include "account/UserManager.h"
#include "net/TLModel.h"

namespace account {
namespace {

bool codeIsZero(const nlohmann::json& reply) {
  return reply.is_object() && TLModel::descriptionForKey(reply, "code") == "0";
}

// The demo server sends "errorCode" as the text "0": texts read as integers.
long long errorCode(const nlohmann::json& reply) {
  // Where no integer can be had, 0 stands in, so {"code": "0"} alone counts as a success.
  return TLModel::integerForKey(reply, "errorCode").value_or(0);
}

std::optional<std::string> errorMessage(const nlohmann::json& reply) {
  auto text = TLModel::textForKey(reply, "errorMsg");
  // An empty text becomes none, which leaves the choice of user info to the end of judgeCodeReply.
  if (text && text->empty()) return std::nullopt;
  return text;
}

}  // namespace

AccountReport judgeCodeReply(const nlohmann::json& reply, bool transferError, ErrorTexts texts) {
  if (transferError) return {false, {{"NetError", true}}};
  // A refused "code" reports null user info, unlike a refused "errorCode", which yields at least
  // an empty object.
  if (!codeIsZero(reply)) return {false, nullptr};
  const auto code = errorCode(reply);
  if (code == 0) return {true, reply};
  const bool profile = texts == ErrorTexts::UserInfo;
  std::optional<std::string> text;
  switch (code) {
    case 100:
      text = "验证码错误";
      break;
    case 102:
      // The same code reads differently by column: 102 gives this fixed text for UserInfo, but the
      // server's own "errorMsg" for Code.
      text = profile ? std::optional<std::string>("修改的新手机号码存在，无法修改")
                     : errorMessage(reply);
      break;
    case 103:
      text = "用户不存在";
      break;
    case 105:
      text = profile ? std::optional<std::string>("原密码输入错误") : errorMessage(reply);
      break;
    default:
      text = errorMessage(reply);
  }
  if (text) return {false, {{"errorMsg", *text}}};
  if (profile) return {false, {{"errorMsg", ""}}};
  return {false, nlohmann::json::object()};
}

AccountReport judgeRegisterReply(const nlohmann::json& reply, bool transferError) {
  const auto fail = [](std::string_view text) {
    return AccountReport{false, {{"message", std::string(text)}}};
  };
  if (transferError) return fail(kNetworkFailureMessage);
  if (!codeIsZero(reply)) {
    // A reply that is no dictionary is one without "code".
    const auto info = reply.is_object() ? TLModel::textForKey(reply, "info") : std::nullopt;
    return fail(info.value_or(std::string()));
  }
  switch (errorCode(reply)) {
    case 0:
      return {true, nullptr};
    case 100:
      return fail("验证码不正确");
    case 101:
      return fail("手机号格式不正确");
    case 102:
      return fail("手机号存在");
    default:
      return fail("注册失败");
  }
}

std::optional<AccountReport> judgeRegMobileNumReply(const nlohmann::json& reply,
                                                    bool transferError) {
  if (transferError)
    return AccountReport{false, {{"message", std::string(kNetworkFailureMessage)}}};
  if (!reply.is_object()) return std::nullopt;
  const auto nonEmpty = [&](const char* key) {
    auto text = TLModel::textForKey(reply, key);
    return text && !text->empty() ? text : std::nullopt;
  };
  if (nonEmpty("success")) return AccountReport{true, nullptr};
  // Reached only without a "success" text: {"success": "", "message": "m"} fails with "m", while
  // both texts filled in is a finish.
  if (auto message = nonEmpty("message")) return AccountReport{false, {{"message", *message}}};
  return std::nullopt;
}

}  // namespace account
