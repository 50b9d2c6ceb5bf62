// The actions on one goods order, all on the base GoodsOrderActionDAO:
// PayGoodsOrderDAO asks for the payment of an unpaid order ("payGoodsOrder")
// and keeps the order to pay as a RechargeResultModel; CancelGoodsOrderDAO
// ("cancelGoodsOrder"), CompleteGoodsOrderDAO (receipt confirmed,
// "completeGoodsOrder") and RefundGoodsOrderDAO (with the reason and the
// location tag its caller gives, "refundGoodsOrder") keep nothing.
//
// Each sends "orderId" and "typeId" (an absent one left out) and its
// location tag. Reports: a transport error {"NetError": true}; a "code"
// other than "0" no user info; else success with the whole reply, except
// that a payment whose "errorCode" has a non-zero integer value fails with
// the whole reply. A payment first empties its result, so it holds at most
// this request's.
//
// Ownership: shared (make_shared), owned by the order screens, their
// delegate (held weakly); going away cancels the call. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "ordering/OrderingDAO.h"

class RechargeResultModel;

inline constexpr const char* kPayGoodsOrderFunctionId = "payGoodsOrder";
inline constexpr const char* kCancelGoodsOrderFunctionId = "cancelGoodsOrder";
inline constexpr const char* kCompleteGoodsOrderFunctionId = "completeGoodsOrder";
inline constexpr const char* kRefundGoodsOrderFunctionId = "refundGoodsOrder";
inline constexpr const char* kPayGoodsOrderLocation = "order_pay$value$";
inline constexpr const char* kCancelGoodsOrderLocation = "order_cancel$value$";
inline constexpr const char* kCompleteGoodsOrderLocation = "order_complete$value$";
// What the refund-reason screen gives the refund as its location.
inline constexpr const char* kRefundGoodsOrderLocation = "order_refund$value$";

class GoodsOrderActionDAO : public OrderingDAO {
 public:
  using Text = std::optional<std::string>;

  const Text& orderId() const { return orderId_; }
  void setOrderId(Text v) { orderId_ = std::move(v); }
  const Text& typeId() const { return typeId_; }
  void setTypeId(Text v) { typeId_ = std::move(v); }

 protected:
  GoodsOrderActionDAO();
  // Sends the order's fields with `more` put over them.
  void send(const char* functionId, const nlohmann::json& more);
  // Whether a "code" "0" reply is a success.
  virtual bool accepts(const nlohmann::json& reply) const;
  // Runs before the success report.
  virtual void take(const nlohmann::json& reply);

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  Text orderId_, typeId_;
};

class PayGoodsOrderDAO : public GoodsOrderActionDAO {
 public:
  void PayGoodsOrderDao();
  // The order to pay of the latest success; none.
  std::shared_ptr<RechargeResultModel> result() const;

 protected:
  bool accepts(const nlohmann::json& reply) const override;
  void take(const nlohmann::json& reply) override;
};

class CancelGoodsOrderDAO : public GoodsOrderActionDAO {
 public:
  void cancelGoodsOrder();
};

class CompleteGoodsOrderDAO : public GoodsOrderActionDAO {
 public:
  void completeGoodsOrderDao();
};

class RefundGoodsOrderDAO : public GoodsOrderActionDAO {
 public:
  void refundGoodsOrderDao();

  // The refund reason.
  const Text& content() const { return content_; }
  void setContent(Text v) { content_ = std::move(v); }
  // The location tag sent (kRefundGoodsOrderLocation from the reason screen).
  const Text& PaySubmit() const { return paySubmit_; }
  void setPaySubmit(Text v) { paySubmit_ = std::move(v); }

 private:
  Text content_, paySubmit_;
};
