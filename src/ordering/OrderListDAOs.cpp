#include "ordering/OrderListDAOs.h"

#include <nlohmann/json.hpp>

#include "net/TLModel.h"
#include "ordering/OrderRecords.h"
#include "payments/PaymentReply.h"
#include "platform/foundation/JSONValue.h"

MyOrderDao::MyOrderDao() = default;

void MyOrderDao::getOrderFormList() {
  send(true);
}

void MyOrderDao::getOrderMoreFormList() {
  send(false);
}

void MyOrderDao::fetchData() {
  send(pageNum() <= 1);
}

void MyOrderDao::reloadData() {
  dataArr().clear();
}

void MyOrderDao::send(bool withLocation) {
  nlohmann::json params = {{"statusId", statusId_}, {"pageNum", pageNum()}};
  if (typeId_) params["typeId"] = *typeId_;
  if (withLocation) params["location"] = kOrderFormListLocation;
  sentTypeId_ = typeId_;
  start(setupFor(kGetOrderFormListFunctionId, params), replyHandler(&MyOrderDao::didFinishRequest));
}

void MyOrderDao::didFinishRequest(const nlohmann::json& reply,
                                  const std::optional<NSError>& error) {
  setLoadingData(false);
  // A further page that fails is asked again by the next load-more; page 1
  // is never stepped below.
  const bool furtherPage = hasMore() && pageNum() > 1;
  const auto stepBack = [this, furtherPage] {
    if (furtherPage) setPageNum(pageNum() - 1);
  };
  if (error) {
    stepBack();
    return reportFail(payments::netError());
  }
  if (pageNum() == 1) dataArr().clear();
  if (!payments::codeIsZero(reply)) {
    if (!furtherPage) return reportFail(payments::netError());
    stepBack();
    return reportFail(nullptr);
  }
  if (!payments::errorCodeIsZero(reply)) {
    stepBack();
    return reportFail(reply);
  }
  const auto* rows = platform::json::find(reply, "orderItems");
  if (rows && rows->is_array() && !rows->empty()) {
    setTotalCount(TLModel::integerForKey(reply, "count").value_or(0));
    setHasMore(totalCount() == pageSize());
    for (const auto& element : *rows) {
      auto row = MyOrderModel::modelWithDic(element);
      row->setTypeId(sentTypeId_);
      dataArr().push_back(std::move(row));
    }
    return reportFinish(reply);
  }
  stepBack();
  reportFail({{"NoData", true}});
}

void OrderStatusTypeDAO::getOrderStatustypeList() {
  start(setupFor(kGetOrderStatusTypeListFunctionId, nlohmann::json::object()),
        replyHandler(&OrderStatusTypeDAO::didFinishRequest));
}

void OrderStatusTypeDAO::didFinishRequest(const nlohmann::json& reply,
                                          const std::optional<NSError>& error) {
  setLoadingData(false);
  if (error) return reportFail(payments::netError());
  if (!payments::codeIsZero(reply)) return reportFail(nullptr);
  const auto* states = platform::json::find(reply, "statusTypeItems");
  if (states && states->is_array()) {
    for (const auto& element : *states)
      dataArr().push_back(OrderStatusModel::modelWithDic(element));
  }
  reportFinish(reply);
}

void OrderDetailInfoDAO::getOrderDetailInfo() {
  nlohmann::json params = {{"location", kOrderDetailInfoLocation}};
  if (orderId_) params["orderId"] = *orderId_;
  if (typeId_) params["typeId"] = *typeId_;
  start(setupFor(kGetOrderDetailInfoFunctionId, params),
        replyHandler(&OrderDetailInfoDAO::didFinishRequest));
}

std::shared_ptr<OrderDetailModel> OrderDetailInfoDAO::detail() const {
  if (dataArr().empty()) return nullptr;
  return std::dynamic_pointer_cast<OrderDetailModel>(dataArr().front());
}

void OrderDetailInfoDAO::didFinishRequest(const nlohmann::json& reply,
                                          const std::optional<NSError>& error) {
  setLoadingData(false);
  if (error) return reportFail(payments::netError());
  if (!payments::codeIsZero(reply)) return reportFail(nullptr);
  dataArr().push_back(OrderDetailModel::modelWithDic(reply));
  reportFinish(reply);
}
