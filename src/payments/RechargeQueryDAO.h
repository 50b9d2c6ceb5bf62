// RechargeQueryDAO: whether an order has been paid, "rechargeQuery" for
// goods, canteen and bath-card orders and "queryWalletRecharge" for wallet
// top-ups, under the loading box "查询中..." in the delegate's view.
//
// Reports: "code" "0" with "errorCode" 0 (absent or null counts as 0)
// finishes with the reply; "code" "0" with another "errorCode" (201: not
// paid yet) fails with the reply; another "code" fails without user info; a
// transport failure fails with {"NetError": true}. Without an order id the
// parameters go empty, "type" included.
//
// Ownership: shared, owned by a payment page, its delegate (held weakly);
// going away cancels its call. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class TLZNetwork;

inline constexpr const char* kRechargeQueryFunctionId = "rechargeQuery";
inline constexpr const char* kQueryWalletRechargeFunctionId = "queryWalletRecharge";
inline constexpr const char* kRechargeQueryLoadingText = "查询中...";

class RechargeQueryDAO : public TLBaseDAO {
 public:
  RechargeQueryDAO();
  ~RechargeQueryDAO() override;

  const std::optional<std::string>& orderId() const { return orderId_; }
  void setOrderId(std::optional<std::string> v) { orderId_ = std::move(v); }
  std::int64_t requestType() const { return requestType_; }
  void setRequestType(std::int64_t v) { requestType_ = v; }

  void rechargeQuery();
  void walletRechargeRechargeQuery();
  void cancel() override;

 private:
  void query(const char* functionId);
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  std::optional<std::string> orderId_;
  std::int64_t requestType_ = 0;
  std::shared_ptr<TLZNetwork> network_;
};
