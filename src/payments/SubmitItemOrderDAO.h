// SubmitItemOrderDAO: the wallet payment "submitItemOrder" of an order the
// server has created, confirmed with the payment password.
//
// The password is hashed (upper-case hexadecimal MD5) as soon as it is
// given, and the plain digits are wiped: they never reach a field, the
// request or the log. "amount" is the integer value of the yuan text, the
// fraction dropped (12.50 sends 12): the server names the amount by the
// order id, so this whole-yuan figure is what it has always been sent.
//
// Reports: "code" "0" finishes with the reply (the payment manager reads its
// "errorMsg"); any other reply fails with the reply; a transport failure
// fails with {"NetError": true}. Without an order id, a trade type or a
// password nothing is sent and it fails at once without user info.
//
// Ownership: shared, owned by the payment manager, its delegate (held
// weakly); going away cancels its call. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class TLZNetwork;

inline constexpr const char* kSubmitItemOrderFunctionId = "submitItemOrder";

class SubmitItemOrderDAO : public TLBaseDAO {
 public:
  using Text = std::optional<std::string>;

  SubmitItemOrderDAO();
  ~SubmitItemOrderDAO() override;

  const Text& orderId() const { return orderId_; }
  void setOrderId(Text v) { orderId_ = std::move(v); }
  // In yuan, as the payment page set it on the order record.
  const Text& money() const { return money_; }
  void setMoney(Text v) { money_ = std::move(v); }
  const Text& payType() const { return payType_; }
  void setPayType(Text v) { payType_ = std::move(v); }
  const Text& tradeType() const { return tradeType_; }
  void setTradeType(Text v) { tradeType_ = std::move(v); }
  // The location tag; an unset one travels as "(null)".
  const Text& paySubmit() const { return paySubmit_; }
  void setPaySubmit(Text v) { paySubmit_ = std::move(v); }
  // Takes the plain digits and keeps only their hash; empty keeps none.
  void setPayPassword(std::string digits);
  const Text& payPasswordHash() const { return payPasswordHash_; }

  void submitItemOrderDao();
  void cancel() override;

  // The parameters sent for the current fields; none when one is missing.
  std::optional<nlohmann::json> params() const;

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  Text orderId_, money_, payType_, tradeType_, paySubmit_, payPasswordHash_;
  std::shared_ptr<TLZNetwork> network_;
};
