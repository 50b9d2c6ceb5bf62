/*
 * Asks for a category list and turns the elements of the reply into records. Each public request
 * passes through send(), which ties the reply to didFinishRequest(); that one handler serves the
 * base and the canteen subclass, which differ in their parameters and in the record() they
 * override.
 */
#include "ordering/OrderTypeDAOs.h"

#include <nlohmann/json.hpp>

#include "payments/PaymentReply.h"
#include "platform/foundation/JSONValue.h"

void OrderTypeModel::setDataWithDic(const nlohmann::json& dic) {
  // A value that is no dictionary leaves both fields as they were, so a fresh record made from one
  // has neither id nor name.
  if (!dic.is_object()) return;
  typeId_ = descriptionForKey(dic, "id");
  typeName_ = descriptionForKey(dic, "name");
}

void OrderTypeDAO::getOrderTypeList() {
  send(kGetOrderTypeListFunctionId, {{"location", kOrderTypeListLocation}});
}

void OrderTypeDAO::getAppCodeList() {
  send(kGetAppCodeListFunctionId, {{"code", kOrderCategoriesCode}});
}

void OrderTypeDAO::send(const char* functionId, const nlohmann::json& params) {
  start(setupFor(functionId, params), replyHandler(&OrderTypeDAO::didFinishRequest));
}

std::shared_ptr<OrderTypeModel> OrderTypeDAO::record(const nlohmann::json& element) const {
  return OrderTypeModel::modelWithDic(element);
}

void OrderTypeDAO::didFinishRequest(const nlohmann::json& reply,
                                    const std::optional<NSError>& error) {
  setLoadingData(false);
  if (error) return reportFail(payments::netError());
  if (!payments::codeIsZero(reply)) return reportFail(nullptr);
  // type_ is read when the reply comes, not when the call is sent, so it must not change in
  // between. A reply without the chosen list still finishes, with nothing appended.
  const auto* list = platform::json::find(reply, type_ == 1 ? "appCodeItems" : "orderTypeItems");
  if (list && list->is_array()) {
    for (const auto& element : *list) dataArr().push_back(record(element));
  }
  reportFinish(reply);
}

void DishesOrderTypeDAO::getAppCodeList() {
  // Set before sending, so that the handler looks under "appCodeItems".
  setType(1);
  send(kGetAppCodeListFunctionId,
       {{"code", kCanteenCategoriesCode}, {"location", kCanteenCategoriesLocation}});
}

std::shared_ptr<OrderTypeModel> DishesOrderTypeDAO::record(const nlohmann::json& element) const {
  return DishesOrderTypeModel::modelWithDic(element);
}
