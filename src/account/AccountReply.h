// AccountReply: how the account requests ("getRandomCode", "findPasswd",
// "updateUserInfo", "register") judge a reply, and the progress views they
// show in their delegate's view while a call is open.
//
// Free functions, no state. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "net/TLBaseDAO.h"
#include "net/TLRequestSetup.h"
#include "platform/ui/UIView.h"

namespace account {

// Where a report goes and with what user information (null for none).
struct AccountReport {
  bool finished = false;
  nlohmann::json userInfo;
};

// Which column of the error-code table a request reads.
enum class ErrorTexts {
  Code,      // "getRandomCode", "findPasswd": no text gives an empty user info
  UserInfo,  // "updateUserInfo": no text gives {"errorMsg": ""}
};

// The judgement of "getRandomCode", "findPasswd" and "updateUserInfo". A
// finish carries the reply; the caller drops it where it sends none.
AccountReport judgeCodeReply(const nlohmann::json& reply, bool transferError, ErrorTexts texts);
// The judgement of "register": every failure carries {"message": text}.
AccountReport judgeRegisterReply(const nlohmann::json& reply, bool transferError);

// The loading box with `text` at the centre of the DAO's host view, made the
// call's loading view; none without a host.
std::weak_ptr<UIView> showLoadingBox(const TLBaseDAO& dao, TLRequestSetup& setup,
                                     const std::string& text);
// A small activity indicator at the centre of the DAO's host view.
std::weak_ptr<UIView> showActivity(const TLBaseDAO& dao, TLRequestSetup& setup);

// Removes `shown`, then hands the reply to `handler` while the DAO lives.
template <class DAO>
TLRequestSetup::FinishBlock removingThen(std::weak_ptr<UIView> shown, std::weak_ptr<DAO> dao,
                                         void (DAO::*handler)(const nlohmann::json&,
                                                              const std::optional<NSError>&)) {
  return [shown = std::move(shown), dao = std::move(dao), handler](
             const nlohmann::json& reply, const std::optional<NSError>& error) {
    if (auto view = shown.lock()) view->removeFromSuperview();
    if (auto self = dao.lock()) (self.get()->*handler)(reply, error);
  };
}

}  // namespace account
