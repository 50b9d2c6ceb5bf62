/*
 * Gives the order actions one shared path for request and reply. Each action calls send() with its
 * function id and extra parameters, and didFinishRequest() sorts the reply. Once the transport and
 * the "code" have passed, accepts() may still refuse the reply, and take() keeps what is needed
 * from it. Only the payment overrides these two hooks.
 */
#include "ordering/GoodsOrderActionDAOs.h"

#include <nlohmann/json.hpp>

#include "payments/PaymentReply.h"
#include "payments/RechargeResultModel.h"

GoodsOrderActionDAO::GoodsOrderActionDAO() = default;

void GoodsOrderActionDAO::send(const char* functionId, const nlohmann::json& more) {
  auto params = nlohmann::json::object();
  if (orderId_) params["orderId"] = *orderId_;
  if (typeId_) params["typeId"] = *typeId_;
  // Applied last, so an action's own value wins over an order field with the same key.
  params.update(more);
  start(setupFor(functionId, params), replyHandler(&GoodsOrderActionDAO::didFinishRequest));
}

bool GoodsOrderActionDAO::accepts(const nlohmann::json&) const {
  return true;
}

void GoodsOrderActionDAO::take(const nlohmann::json&) {}

void GoodsOrderActionDAO::didFinishRequest(const nlohmann::json& reply,
                                           const std::optional<NSError>& error) {
  setLoadingData(false);
  if (error) return reportFail(payments::netError());
  if (!payments::codeIsZero(reply)) return reportFail(nullptr);
  if (!accepts(reply)) return reportFail(reply);
  // Stored before the report, so the delegate can already read result() while handling it.
  take(reply);
  reportFinish(reply);
}

void PayGoodsOrderDAO::PayGoodsOrderDao() {
  dataArr().clear();
  send(kPayGoodsOrderFunctionId, {{"location", kPayGoodsOrderLocation}});
}

std::shared_ptr<RechargeResultModel> PayGoodsOrderDAO::result() const {
  if (dataArr().empty()) return nullptr;
  return std::dynamic_pointer_cast<RechargeResultModel>(dataArr().front());
}

bool PayGoodsOrderDAO::accepts(const nlohmann::json& reply) const {
  return payments::errorCodeIsZero(reply);
}

void PayGoodsOrderDAO::take(const nlohmann::json& reply) {
  dataArr().push_back(RechargeResultModel::modelWithDic(reply));
}

void CancelGoodsOrderDAO::cancelGoodsOrder() {
  send(kCancelGoodsOrderFunctionId, {{"location", kCancelGoodsOrderLocation}});
}

void CompleteGoodsOrderDAO::completeGoodsOrderDao() {
  send(kCompleteGoodsOrderFunctionId, {{"location", kCompleteGoodsOrderLocation}});
}

void RefundGoodsOrderDAO::refundGoodsOrderDao() {
  auto more = nlohmann::json::object();
  // An unset reason or tag leaves its key out altogether instead of sending a null.
  if (content_) more["content"] = *content_;
  if (paySubmit_) more["location"] = *paySubmit_;
  send(kRefundGoodsOrderFunctionId, more);
}
