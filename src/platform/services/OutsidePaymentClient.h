// OutsidePaymentClient: the outside payment service's client as the app
// frame calls it, here a stand-in. payOrder() first checks the order's
// signature as the service would: the signed text is everything before
// `&sign="`, the signature is unescaped and Base64-decoded, sign_type must
// be "RSA", and it must verify with RSA-SHA1 against the public key named by
// the paymentPublicKeyFile setting. An order that fails is answered "4000"
// on the main loop, with a log line that shows nothing of the order. A good
// order shows a small modal window over the top screen of the key window
// (its subject and total_fee, and "支付成功", "取消支付", "支付失败"), whose
// choice answers "9000", "6001" or "4000"; without a window it waits for
// the answer a test feeds. A screen being dismissed hands the window over
// to the screen it uncovers; a window that still refuses the sheet is
// answered "4000" on the main loop with a log line, never left waiting. The result also comes back
// the way the real service sends it, through the app's own address
// ("<scheme>://safepay/?<result as JSON, percent-encoded>"), which the app
// hands to processOrderWithPaymentResult(): while an order waits, that
// answers it, once.
//
// Every answer comes once, never inside payOrder(). The settlement
// listener, when one is set (the in-process demo server), hears the order
// and the status of the stand-in's own answers (its window's choice, its
// refusal) before the app's callback runs, as the real service tells the
// server first. An address that answers the waiting order settles nothing:
// any program can open it, so it is only a claim, which the paying page
// checks with the server.
//
// Result dictionaries carry "resultStatus" ("9000" paid, "8000" being
// processed, "4000" failed, "6001" cancelled, "6002" network error),
// "memo" and "result".
//
// Ownership: one shared instance (a platform::SharedObject), made on first
// use. Thread: main.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/NSObject.h"
#include "platform/services/ServiceCallLog.h"

class PaymentStandInSheet;

class OutsidePaymentClient : public NSObject {
 public:
  using ResultCallback = std::function<void(const nlohmann::json& resultDic)>;
  // Told the order string and the result status of each answered order.
  using SettlementListener =
      std::function<void(const std::string& orderString, const std::string& resultStatus)>;

  static constexpr const char* kPaymentResultHost = "safepay";
  static constexpr const char* kAuthResultHost = "platformapi";
  // The setting naming the PEM public key that order signatures must verify with.
  static constexpr const char* kPublicKeyFileSetting = "paymentPublicKeyFile";

  static std::shared_ptr<OutsidePaymentClient> shared();

  // A later order replaces an unanswered one; its callback is dropped.
  void payOrder(const std::string& orderString, const std::string& scheme, ResultCallback callback);
  // Answers only addresses whose host is kPaymentResultHost (false for
  // others): the waiting order if there is one, else `callback`.
  bool processOrderWithPaymentResult(const std::string& url, ResultCallback callback);
  // Answers only addresses whose host is kAuthResultHost; false for others.
  bool processAuthResult(const std::string& url, ResultCallback callback);

  void setSettlementListener(SettlementListener listener) { settlement_ = std::move(listener); }

  const std::vector<std::string>& callsForTesting() const { return log_.calls(); }
  bool hasPendingOrderForTesting() const { return static_cast<bool>(pending_); }
  // The waiting order's callback hears `resultDic` at once, as the
  // stand-in's own answer (the settlement listener hears it first); false
  // when no order waits.
  bool finishOrderForTesting(const nlohmann::json& resultDic);
  // The same with only a status ("9000").
  bool finishOrderWithStatusForTesting(const std::string& resultStatus);

 private:
  bool process(const char* name, const char* host, const std::string& url,
               const ResultCallback& callback);
  // Answers the order numbered `serial` if it still waits; the settlement
  // listener hears it only when the stand-in itself decided (`settles`).
  void answer(unsigned serial, const nlohmann::json& resultDic, bool settles);
  void withdrawSheet();

  platform::ServiceCallLog log_;
  ResultCallback pending_;
  std::string pendingOrder_;
  unsigned serial_ = 0;
  std::weak_ptr<PaymentStandInSheet> sheet_;
  SettlementListener settlement_;
};
