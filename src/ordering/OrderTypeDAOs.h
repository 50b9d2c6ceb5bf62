// The categories of the shops and of the order list: OrderTypeDAO asks the
// goods shop's categories ("getOrderTypeList") or the order categories
// ("getAppCodeList" with code "ddlx"); DishesOrderTypeDAO the canteen's
// ("getAppCodeList" with code "app_st_cylx"). type() chooses the reply's
// list: 1 "appCodeItems", anything else "orderTypeItems".
//
// Neither ever empties its records: a second request appends the categories
// again, so a caller asks once or empties the list first (reloadData()).
// Reports: a transport error {"NetError": true}; a "code" other than "0"
// with no user info; else success with the whole reply, the list's elements
// appended when it has any.
//
// Ownership: shared (make_shared), owned by its screen, its delegate (held
// weakly); going away cancels its call. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLModel.h"
#include "ordering/OrderingDAO.h"

inline constexpr const char* kGetOrderTypeListFunctionId = "getOrderTypeList";
inline constexpr const char* kGetAppCodeListFunctionId = "getAppCodeList";
inline constexpr const char* kOrderTypeListLocation = "market_orderTypeList$value$";
inline constexpr const char* kOrderCategoriesCode = "ddlx";
inline constexpr const char* kCanteenCategoriesCode = "app_st_cylx";
inline constexpr const char* kCanteenCategoriesLocation = "order_appCode$value$";

// One category: "id" and "name" as they came ("%@" texts), null as absent.
class OrderTypeModel : public TLModelOf<OrderTypeModel> {
 public:
  void setDataWithDic(const nlohmann::json& dic) override;

  const std::optional<std::string>& typeId() const { return typeId_; }
  const std::optional<std::string>& typeName() const { return typeName_; }

 private:
  std::optional<std::string> typeId_, typeName_;
};

// One category of the canteen.
class DishesOrderTypeModel : public TLModelOf<DishesOrderTypeModel, OrderTypeModel> {};

class OrderTypeDAO : public OrderingDAO {
 public:
  // The goods shop's categories.
  void getOrderTypeList();
  // The order categories; the caller sets type 1 first.
  virtual void getAppCodeList();

  std::int64_t type() const { return type_; }
  void setType(std::int64_t v) { type_ = v; }

 protected:
  void send(const char* functionId, const nlohmann::json& params);
  virtual std::shared_ptr<OrderTypeModel> record(const nlohmann::json& element) const;

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  std::int64_t type_ = 0;
};

class DishesOrderTypeDAO : public OrderTypeDAO {
 public:
  // The canteen's categories; sets type 1 itself.
  void getAppCodeList() override;

 protected:
  std::shared_ptr<OrderTypeModel> record(const nlohmann::json& element) const override;
};
