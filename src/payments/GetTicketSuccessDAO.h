// GetTicketSuccessDAO: "getTicketSuccess", the coupons a paid order earned.
// "code" "0" finishes with the reply (its "ticketItems" are the coupons);
// another "code" fails without user info; a transport failure fails with
// {"NetError": true}. Without an order id nothing is sent and it fails at
// once without user info.
//
// Ownership: shared, owned by the payment manager, which lives as long as
// the process and is its delegate (held weakly); a reply that finds the
// object gone is dropped. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class TLZNetwork;

inline constexpr const char* kGetTicketSuccessFunctionId = "getTicketSuccess";

class GetTicketSuccessDAO : public TLBaseDAO {
 public:
  GetTicketSuccessDAO();
  ~GetTicketSuccessDAO() override;

  const std::optional<std::string>& orderId() const { return orderId_; }
  void setOrderId(std::optional<std::string> v) { orderId_ = std::move(v); }

  void getTicketSuccess();

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  std::optional<std::string> orderId_;
  std::shared_ptr<TLZNetwork> network_;
};
