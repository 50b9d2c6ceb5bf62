// The requests that read the user's goods orders: MyOrderDao pages the
// orders of one category and state ("getOrderFormList"),
// OrderStatusTypeDAO fetches the states to filter by
// ("getOrderStatusTypeList"), OrderDetailInfoDAO one order in full
// ("getOrderDetailInfo").
//
// MyOrderDao pages with pageNum (kept in the base's currentPage(), so the
// base's fetchMoreData() steps it) and sends no "pageSize": the server's
// pages are ten long. The first page carries the location tag, further
// pages do not. getOrderFormList() asks for the page set (a caller sets 1
// for a fresh list) and cancels the call still out, so a reply to an
// earlier filter or a load-more pending under it never fills the list. A reply is read by the
// shared page reading: a reply to page 1 that arrives empties the list
// whatever it says; a
// transport error steps a further page back and reports {"NetError": true};
// a "code" other than "0" reports {"NetError": true} on the first page, and
// on a further page steps back and reports with no user info (so a list
// never stays loading); an "errorCode" of non-zero integer value steps back
// and fails with the whole reply; a non-empty "orderItems" appends its rows
// (each with the request's typeId) and finishes with the reply, hasMore()
// exactly when "count" is 10; else it steps back and reports
// {"NoData": true, "IsEmpty": …}.
//
// OrderStatusTypeDAO and OrderDetailInfoDAO only append (a caller empties
// first); they report {"NetError": true} for a transport error, no user
// info for a "code" other than "0", else success with the whole reply.
//
// Ownership: shared (make_shared), owned by the order screens, their
// delegate (held weakly); going away cancels the call. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLPagedDAO.h"
#include "ordering/OrderingDAO.h"

class OrderDetailModel;

inline constexpr const char* kGetOrderFormListFunctionId = "getOrderFormList";
inline constexpr const char* kGetOrderStatusTypeListFunctionId = "getOrderStatusTypeList";
inline constexpr const char* kGetOrderDetailInfoFunctionId = "getOrderDetailInfo";
inline constexpr const char* kOrderFormListLocation = "order_classifyOrderForm$value$";
inline constexpr const char* kOrderDetailInfoLocation = "order_detailInfo$value$";

class MyOrderDao : public TLPagedDAO {
 public:
  using Text = std::optional<std::string>;

  MyOrderDao();

  // The first page's request (with the location tag): a reload from
  // page 1 that cancels the call still out.
  void getOrderFormList();
  // A further page's request (no location tag).
  void getOrderMoreFormList();
  // The request of pageNum: the first page's or a further one's.
  void fetchData() override;

  const Text& typeId() const { return typeId_; }
  void setTypeId(Text v) { typeId_ = std::move(v); }
  // 0: every state.
  std::int64_t statusId() const { return statusId_; }
  void setStatusId(std::int64_t v) { statusId_ = v; }
  std::int64_t pageNum() const { return currentPage(); }
  void setPageNum(std::int64_t v) { setCurrentPage(v); }

 private:
  void send(bool withLocation);
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  Text typeId_;
  std::int64_t statusId_ = 0;
  // The category of the request under way, which its rows take.
  Text sentTypeId_;
};

class OrderStatusTypeDAO : public OrderingDAO {
 public:
  void getOrderStatustypeList();

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);
};

class OrderDetailInfoDAO : public OrderingDAO {
 public:
  using Text = std::optional<std::string>;

  void getOrderDetailInfo();
  // The first record read; none.
  std::shared_ptr<OrderDetailModel> detail() const;

  const Text& orderId() const { return orderId_; }
  void setOrderId(Text v) { orderId_ = std::move(v); }
  const Text& typeId() const { return typeId_; }
  void setTypeId(Text v) { typeId_ = std::move(v); }

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  Text orderId_, typeId_;
};
