// The shops' list requests: FruitListDAO, the goods of the goods shop by
// category or by name ("getItems", ten a page), and DishesListDAO, the
// canteen's dishes ("getDishes", twenty a page), on the base ShopListDAO
// that reads a page the same way for both:
//
// - every reply ends the load; a reload's reply, whatever it says, first
//   empties the records (a reload keeps them until then);
// - a transport error steps a further page back and reports
//   {"NetError": true} (a good reply stored earlier is served instead);
// - a reply with a non-null "errorCode" steps back and reports
//   {"errorCode": true};
// - a "code" other than "0" steps a further page back; it reports with no
//   user info, for a further page too, so a list never stays loading;
// - a non-empty list is appended, hasMore() when the page was full;
//   anything else steps back, ends paging and reports {"NoData": true,
//   "IsEmpty": whether no record is held}.
//
// Ownership: shared (make_shared), owned by its shop screen, its delegate
// (held weakly); going away cancels its call. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "ordering/OrderingDAO.h"

inline constexpr const char* kGetItemsFunctionId = "getItems";
inline constexpr const char* kGetDishesFunctionId = "getDishes";
inline constexpr const char* kClassifyItemsLocation = "market_classifyItems$value$";
inline constexpr const char* kSearchItemsLocation = "market_searchItems$value$";

class ShopListDAO : public OrderingDAO {
 public:
  // A good reply is kept this long, and served whatever its age when the
  // exchange fails.
  static constexpr double kCacheSeconds = 432000;

  // Back to page 1; cancels a page under way, whose reply never comes. The
  // records stay until the next reply.
  void reloadData() override;
  // Sends page currentPage().
  void fetchData() override;

  const std::string& goodsName() const { return goodsName_; }
  void setGoodsName(std::string v) { goodsName_ = std::move(v); }
  // The category, sent as its integer value.
  const std::optional<std::string>& goodsType() const { return goodsType_; }
  void setGoodsType(std::optional<std::string> v) { goodsType_ = std::move(v); }
  // FruitListDAO: 1 lists a category, anything else is a search (the
  // location tag tells which). DishesListDAO: the screen's, not sent.
  std::int64_t type() const { return type_; }
  void setType(std::int64_t v) { type_ = v; }

 protected:
  ShopListDAO();

  virtual const char* functionId() const = 0;
  virtual nlohmann::json params() const = 0;
  virtual const char* listKey() const = 0;
  // Appends the records of one non-empty page.
  virtual void takePage(const nlohmann::json& reply, const nlohmann::json& list) = 0;

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  std::string goodsName_;
  std::optional<std::string> goodsType_;
  std::int64_t type_ = 0;
};

// Goods: CommodityModel records, each stamped with the reply's "currentTime"
// and the run loop's time of its arrival.
class FruitListDAO : public ShopListDAO {
 public:
  FruitListDAO();

 protected:
  const char* functionId() const override { return kGetItemsFunctionId; }
  nlohmann::json params() const override;
  const char* listKey() const override { return "goodsItems"; }
  void takePage(const nlohmann::json& reply, const nlohmann::json& list) override;
};

// Dishes: DishesCommodityModel records, in the order the screen asks for.
class DishesListDAO : public ShopListDAO {
 public:
  static constexpr std::int64_t kPageSize = 20;

  DishesListDAO();

  // "saleQuantity", "price" or "onlineTime".
  const std::optional<std::string>& orderByFlag() const { return orderByFlag_; }
  void setOrderByFlag(std::optional<std::string> v) { orderByFlag_ = std::move(v); }
  // "desc" or "asc".
  const std::optional<std::string>& orderByDesc() const { return orderByDesc_; }
  void setOrderByDesc(std::optional<std::string> v) { orderByDesc_ = std::move(v); }

 protected:
  const char* functionId() const override { return kGetDishesFunctionId; }
  nlohmann::json params() const override;
  const char* listKey() const override { return "dishesItems"; }
  void takePage(const nlohmann::json& reply, const nlohmann::json& list) override;

 private:
  std::optional<std::string> orderByFlag_, orderByDesc_;
};
