/*
 * Turns the filters set on each request object into JSON parameters, sends them, and parses an
 * accepted reply into records appended to dataArr(). The paged list goes through send() and the
 * base's readPage(), while the state and detail requests use start() and judge the reply
 * themselves. Those two append their records before reportFinish(), so the records are in place by
 * the time success is reported.
 */
#include "ordering/OrderListDAOs.h"

#include <nlohmann/json.hpp>

#include "net/TLModel.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "ordering/OrderRecords.h"
#include "payments/PaymentReply.h"
#include "platform/foundation/JSONValue.h"

MyOrderDao::MyOrderDao() = default;

void MyOrderDao::getOrderFormList() {
  // A reload that cancels the call still out, but of the page the caller
  // set: a fresh list sets 1 first.
  const auto page = pageNum();
  reloadData();
  // The page goes back before send(), which reads pageNum() for its parameters; set afterwards,
  // the request would carry whatever page reloadData() left.
  setPageNum(page);
  send(true);
}

void MyOrderDao::getOrderMoreFormList() {
  send(false);
}

void MyOrderDao::fetchData() {
  // Page 1 or lower takes the reload path; page 2 and up sends without one.
  if (pageNum() <= 1) return getOrderFormList();
  getOrderMoreFormList();
}

void MyOrderDao::send(bool withLocation) {
  nlohmann::json params = {{"statusId", statusId_}, {"pageNum", pageNum()}};
  if (typeId_) params["typeId"] = *typeId_;
  if (withLocation) params["location"] = kOrderFormListLocation;
  // Kept apart from typeId_ because the setter may run while the call is out: rows asked for under
  // "1" keep "1" even if the filter is "2" when they arrive.
  sentTypeId_ = typeId_;
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kGetOrderFormListFunctionId);
  setup->setParams(params);
  setLoadingData(true);
  network_->startWithSetup(setup, replyHandler(&MyOrderDao::didFinishRequest), [] {});
}

void MyOrderDao::didFinishRequest(const nlohmann::json& reply,
                                  const std::optional<NSError>& error) {
  readPage(reply, error,
           {.listKey = "orderItems",
            .emptying = PageReading::Emptying::FirstPageReply,
            .laterRefusal = PageReading::LaterRefusal::Unexplained,
            .errorCodeFailsWithReply = true,
            .firstRefusal = PageReading::FirstRefusal::NetError,
            .finishWithReply = true},
           [this](const nlohmann::json& rows) {
             for (const auto& element : rows) {
               auto row = MyOrderModel::modelWithDic(element);
               row->setTypeId(sentTypeId_);
               dataArr().push_back(std::move(row));
             }
           });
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
  // A missing or non-array list appends nothing, yet the call still finishes as a success.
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
  // detail() reads the front record, so an earlier order left in dataArr() would hide this one;
  // the array must be empty beforehand.
  dataArr().push_back(OrderDetailModel::modelWithDic(reply));
  reportFinish(reply);
}
