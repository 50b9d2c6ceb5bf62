/*
 * Collects the form's fields into JSON parameters, submits them and keeps the accepted reply as
 * the result. Each subclass's action calls submit() with its function ID; submit() asks the
 * virtual params() for the body, which starts from the shared deliveryParams() and adds what that
 * kind of order needs. Fields must therefore be set before the action runs.
 */
#include "ordering/OrderSubmitDAOs.h"

#include <nlohmann/json.hpp>

#include "ordering/ShopItemModels.h"
#include "payments/PaymentReply.h"
#include "payments/RechargeResultModel.h"
#include "platform/foundation/Text.h"
#include "ui/TLRequestProgress.h"

OrderSubmitDAO::OrderSubmitDAO() = default;

std::shared_ptr<RechargeResultModel> OrderSubmitDAO::result() const {
  if (dataArr().empty()) return nullptr;
  return std::dynamic_pointer_cast<RechargeResultModel>(dataArr().front());
}

void OrderSubmitDAO::setItems(const std::vector<std::shared_ptr<ShopItemModel>>& lines) {
  auto items = nlohmann::json::array();
  for (const auto& line : lines) {
    // Null lines are skipped, since the next call dereferences the pointer.
    if (line) items.push_back(line->getDicWithCommodityModel());
  }
  items_ = std::make_shared<const nlohmann::json>(std::move(items));
}

const nlohmann::json& OrderSubmitDAO::items() const {
  // Static, so the returned reference stays valid when no items were set. A reference to real
  // items holds only until setItems() replaces them.
  static const nlohmann::json kNone;
  return items_ ? *items_ : kNone;
}

nlohmann::json OrderSubmitDAO::deliveryParams() const {
  auto params = nlohmann::json::object();
  // Leaves an absent value's key out altogether rather than sending a JSON null; a present but
  // empty text is still sent.
  const auto put = [&params](const char* key, const Text& value) {
    if (value) params[key] = *value;
  };
  put("name", name_);
  put("schoolName", schoolName_);
  put("phone", phone_);
  put("dormNo", dormNo_);
  put("dormRoom", dormRoom_);
  if (items_) params["items"] = *items_;
  put("desc", desc_);
  return params;
}

void OrderSubmitDAO::submit(const char* functionId) {
  auto setup = setupFor(functionId, params());
  auto box = showLoadingBox(*this, *setup, kOrderSubmitLoadingText);
  start(setup, removingThen(box, weakSelf<OrderSubmitDAO>(), &OrderSubmitDAO::didFinishRequest));
}

void OrderSubmitDAO::didFinishRequest(const nlohmann::json& reply,
                                      const std::optional<NSError>& error) {
  setLoadingData(false);
  if (error) return reportFail(payments::netError());
  if (!payments::isAccepted(reply)) return reportFail(reply);
  // Clearing first makes the new record the front one, which result() reads; the refusals above
  // return before this.
  dataArr().clear();
  dataArr().push_back(RechargeResultModel::modelWithDic(reply));
  reportFinish(reply);
}

PaymentCommodityDAO::PaymentCommodityDAO() = default;

nlohmann::json PaymentCommodityDAO::params() const {
  auto params = deliveryParams();
  if (amount()) params["amount"] = *amount();
  if (ticketPayFlag_) params["ticket_pay_flag"] = *ticketPayFlag_;
  // Without a coupon the key still goes, empty: the server ignores it then.
  params["ticket_id"] = ticketId_.value_or("");
  params["location"] = kCheckItemOrderLocation;
  return params;
}

void PaymentCommodityDAO::paymentCommOdityAction() {
  submit(kCheckItemOrderFunctionId);
}

PaymentDishDAO::PaymentDishDAO() = default;

nlohmann::json PaymentDishDAO::params() const {
  auto params = deliveryParams();
  // The text is converted here, so "1980" goes out as the number 1980, while the goods order sends
  // the text itself.
  if (amount()) params["amount"] = platform::text::integerValue(*amount());
  return params;
}

void PaymentDishDAO::paymentDishAction() {
  submit(kCheckDishesOrderFunctionId);
}
