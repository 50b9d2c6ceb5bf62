/*
 * Takes one order at a time through payment and hands its result to a callback. payOrder() checks
 * the order's signature, presents a sheet and waits; the choice made there, a result address
 * coming back or a testing call then ends in answer(). The pending callback and the serial are
 * what these paths share: each order raises the serial, and a new order replaces a pending one
 * without answering it.
 */
#include "platform/services/OutsidePaymentClient.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/JSONValue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/foundation/WeakBind.h"
#include "platform/services/PaymentStandInSheet.h"

namespace {

// The service wraps the result once more under "memo" in its address.
nlohmann::json resultFromQuery(const std::string& query) {
  // With exceptions turned off, malformed text parses to a discarded value, which is not an
  // object, so the caller gets an empty object instead of a throw.
  auto parsed = nlohmann::json::parse(platform::percentDecode(query), nullptr, false);
  if (!parsed.is_object()) return nlohmann::json::object();
  if (parsed.contains("memo") && parsed["memo"].is_object()) return parsed["memo"];
  return parsed;
}

constexpr std::string_view kSignatureField = "&sign=\"";

// The value of `key="…"` in an order text; empty when absent.
std::string orderField(const std::string& order, const std::string& key) {
  const std::string opening = key + "=\"";
  // A key counts only at the very start or right after "&", so asking for "fee" does not match
  // inside total_fee="5".
  std::size_t at = order.starts_with(opening) ? 0 : order.find("&" + opening);
  if (at == std::string::npos) return "";
  // Skips the "&" as well when the field is not the first: in a="1"&b="2" the search for b stops
  // at 5, the opening is 3 long, and the value starts at 9.
  at += order[at] == '&' ? opening.size() + 1 : opening.size();
  const auto end = order.find('"', at);
  return end == std::string::npos ? "" : order.substr(at, end - at);
}

// Whether the order carries an RSA signature of its text by the key of the
// public-key setting.
bool signatureVerifies(const std::string& order) {
  const auto at = order.find(kSignatureField);
  if (at == std::string::npos) return false;
  const std::string rest = order.substr(at + kSignatureField.size());
  const auto close = rest.find('"');
  // The signature must be followed by exactly this ending, so no further field can trail behind
  // the signed text.
  if (close == std::string::npos || rest.substr(close + 1) != "&sign_type=\"RSA\"") return false;
  const auto keyFile =
      platform::Settings::shared().text(OutsidePaymentClient::kPublicKeyFileSetting).value_or("");
  std::string publicKey;
  // A missing setting or an unreadable key file counts as a signature that does not verify.
  if (keyFile.empty() || !platform::readFile(keyFile, publicKey)) return false;
  const auto signature =
      platform::crypto::base64Decode(platform::percentDecode(rest.substr(0, close)));
  // The signed text is everything before "&sign="; the signature itself is percent-decoded first,
  // then base64-decoded.
  return signature && platform::crypto::rsaSha1Verify(
                          publicKey, std::string_view(order).substr(0, at), *signature);
}

nlohmann::json resultWithStatus(const std::string& status) {
  return {{"resultStatus", status}, {"memo", ""}, {"result", ""}};
}

}  // namespace

std::shared_ptr<OutsidePaymentClient> OutsidePaymentClient::shared() {
  static platform::SharedObject<OutsidePaymentClient> slot(
      {.stage = platform::SharedObjectStage::Service});
  return slot.get();
}

void OutsidePaymentClient::payOrder(const std::string& orderString, const std::string& scheme,
                                    ResultCallback callback) {
  log_.record("payOrder", orderString + ", " + scheme);
  withdrawSheet();
  pending_ = std::move(callback);
  pendingOrder_ = orderString;
  // Raised for every order, so an answer still on its way for the previous one no longer matches.
  const unsigned serial = ++serial_;
  const std::weak_ptr<OutsidePaymentClient> weak = weakSelf<OutsidePaymentClient>();
  if (!signatureVerifies(orderString)) {
    platform::log("payment client: the order's signature does not verify with the public key of " +
                  std::string(kPublicKeyFileSetting) + "; answered 4000");
    // Posted instead of called, so this answer arrives after payOrder() has returned; the serial
    // lets answer() drop it if another order was placed meanwhile.
    platform::RunLoop::main().post(platform::weakBind(weak, &OutsidePaymentClient::answer, serial,
                                                      resultWithStatus("4000"), true));
    return;
  }
  const std::string amount = orderField(orderString, "total_fee");
  const auto over = PaymentStandInSheet::topScreenOfKeyWindow();
  auto sheet = PaymentStandInSheet::present(
      over, orderField(orderString, "subject"), {"金额：" + amount + " 元"},
      [weak, serial](PaymentStandInSheet::Answer chosen) {
        const char* status = chosen == PaymentStandInSheet::Answer::Paid        ? "9000"
                             : chosen == PaymentStandInSheet::Answer::Cancelled ? "6001"
                                                                                : "4000";
        if (auto self = weak.lock()) self->answer(serial, resultWithStatus(status), true);
      });
  // Where isOnScreen(over) is false, an order without a sheet stays pending until a result address
  // or a testing call answers it.
  sheet_ = sheet;
  // A window that refuses the sheet would leave the order waiting for ever.
  if (!sheet && PaymentStandInSheet::isOnScreen(over)) {
    platform::log("payment client: its window could not be shown; answered 4000");
    platform::RunLoop::main().post(platform::weakBind(weak, &OutsidePaymentClient::answer, serial,
                                                      resultWithStatus("4000"), true));
  }
}

void OutsidePaymentClient::answer(unsigned serial, const nlohmann::json& resultDic, bool settles) {
  // Drops late and repeated answers: if order 1's sheet answers after order 2 raised the serial to
  // 2, serial 1 no longer matches, and a second answer to the same order finds nothing pending.
  if (!pending_ || serial != serial_) return;
  // Taken out first: the callback may place the next order.
  auto callback = std::exchange(pending_, nullptr);
  const std::string order = std::exchange(pendingOrder_, std::string());
  withdrawSheet();
  // The settlement hears the order text and its status before the callback runs. Results that came
  // by address pass settles as false and skip it.
  if (settles && settlement_) {
    settlement_(order, platform::json::description(
                           platform::json::objectForKey(resultDic, "resultStatus")));
  }
  callback(resultDic);
}

void OutsidePaymentClient::withdrawSheet() {
  if (auto sheet = sheet_.lock()) sheet->withdraw();
  sheet_.reset();
}

bool OutsidePaymentClient::processOrderWithPaymentResult(const std::string& url,
                                                         ResultCallback callback) {
  return process("processOrderWithPaymentResult", kPaymentResultHost, url, callback);
}

bool OutsidePaymentClient::processAuthResult(const std::string& url, ResultCallback callback) {
  return process("processAuthResult", kAuthResultHost, url, callback);
}

bool OutsidePaymentClient::process(const char* name, const char* host, const std::string& url,
                                   const ResultCallback& callback) {
  log_.record(name, url);
  const auto address = NSURL::URLWithString(url);
  // An address that does not parse or has another host is left alone: false is returned and no
  // callback runs.
  if (!address || address->host() != host) return false;
  const auto result = resultFromQuery(address->query().value_or(""));
  // Host texts are compared here, not pointers. A pending order's own callback takes a payment
  // result, and the callback passed in goes unused; it is called only when no order is waiting or
  // for an authorisation result.
  if (host == std::string_view(kPaymentResultHost) && pending_) {
    answer(serial_, result, false);
  } else if (callback) {
    callback(result);
  }
  // True means the address was recognised, even when there was no callback to tell.
  return true;
}

bool OutsidePaymentClient::finishOrderForTesting(const nlohmann::json& resultDic) {
  if (!pending_) return false;
  // Settles as a choice on the sheet does, under the current serial, so it always reaches the
  // pending order.
  answer(serial_, resultDic, true);
  return true;
}

bool OutsidePaymentClient::finishOrderWithStatusForTesting(const std::string& resultStatus) {
  if (!pending_) return false;
  answer(serial_, nlohmann::json{{"resultStatus", resultStatus}, {"memo", ""}, {"result", ""}},
         true);
  return true;
}
