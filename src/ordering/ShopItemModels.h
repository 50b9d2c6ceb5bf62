// The shops' item records: CommodityModel, one goods item of the goods
// shop, and DishesCommodityModel, one dish of the canteen, on the base
// ShopItemModel that holds what both have. The list requests make them from
// a reply page; the very same objects become the cart's lines (their
// select_num is the quantity chosen), so a list row and its cart line show
// one count; an order form turns each line back into the dictionary of an
// order's "items".
//
// Values are kept as they came (text or number, ShopReplyValue) and go back
// into the line dictionary in that form; the integer fields (ID, select_num,
// isStockout) take the platform's integer reading, so "id" 1024 and "1024"
// are one ID. A missing "isStockout" reads 0, which the rows show as sold
// out. Prices are whole fen as decimal text; the cart store prices them.
//
// Ownership: shared; held by a list request's items and by the cart store
// at once. Thread: main.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json_fwd.hpp>

#include "net/TLModel.h"

// One reply value in the form it came in; none for JSON null or an absent key.
class ShopReplyValue {
 public:
  ShopReplyValue() = default;
  explicit ShopReplyValue(const nlohmann::json& value);

  explicit operator bool() const { return value_ != nullptr; }
  // As "%@" shows it ("990" for the text and for the number); none when absent.
  std::optional<std::string> text() const;
  // The value itself; null when absent.
  const nlohmann::json& json() const;

 private:
  std::shared_ptr<const nlohmann::json> value_;
};

class ShopItemModel : public TLModel {
 public:
  ShopItemModel();
  ~ShopItemModel() override;

  // Key-value assignment by reply key: "id", "select_num" and "isStockout"
  // take the integer reading, "name", "origPrice", "salesNum", "schprice",
  // "pic", "specification", "insertTime" and "status" the value as it came.
  // Any other key is ignored (false).
  virtual bool setValue(std::string_view key, const nlohmann::json& value);
  // The line of an order's "items": "id", "select_num", "pic", "name",
  // "specification", "sales_num" and "sch_price" (integer readings),
  // "insert_time", "status"; absent values left out, never "origPrice".
  virtual nlohmann::json getDicWithCommodityModel() const;

  // Counts the edits of every record's values (key by key, a whole reply's
  // dictionary, a quantity), so that what is summed over records (the
  // cart's totals) knows when it may no longer hold.
  static std::uint64_t editCount() { return editCount_.load(std::memory_order_relaxed); }

  std::int64_t ID() const { return ID_; }
  void setID(std::int64_t v) {
    ID_ = v;
    noteEdit();
  }
  std::int64_t select_num() const { return select_num_; }
  void setSelect_num(std::int64_t v) {
    select_num_ = v;
    noteEdit();
  }
  std::int64_t isStockout() const { return isStockout_; }
  void setIsStockout(std::int64_t v) { isStockout_ = v; }
  // A value set here counts as an edit, so the cart sums its totals again.
  const ShopReplyValue& name() const { return name_; }
  void setName(ShopReplyValue v) { assign(name_, std::move(v)); }
  const ShopReplyValue& origPrice() const { return origPrice_; }
  void setOrigPrice(ShopReplyValue v) { assign(origPrice_, std::move(v)); }
  const ShopReplyValue& salesNum() const { return salesNum_; }
  void setSalesNum(ShopReplyValue v) { assign(salesNum_, std::move(v)); }
  const ShopReplyValue& schprice() const { return schprice_; }
  void setSchprice(ShopReplyValue v) { assign(schprice_, std::move(v)); }
  const ShopReplyValue& pic() const { return pic_; }
  void setPic(ShopReplyValue v) { assign(pic_, std::move(v)); }
  const ShopReplyValue& specification() const { return specification_; }
  void setSpecification(ShopReplyValue v) { assign(specification_, std::move(v)); }
  const ShopReplyValue& insertTime() const { return insertTime_; }
  void setInsertTime(ShopReplyValue v) { assign(insertTime_, std::move(v)); }
  const ShopReplyValue& status() const { return status_; }
  void setStatus(ShopReplyValue v) { assign(status_, std::move(v)); }

 protected:
  static void noteEdit() { editCount_.fetch_add(1, std::memory_order_relaxed); }
  static void assign(ShopReplyValue& field, ShopReplyValue v) {
    field = std::move(v);
    noteEdit();
  }

 private:
  static inline std::atomic<std::uint64_t> editCount_{0};
  std::int64_t ID_ = 0, select_num_ = 0, isStockout_ = 0;
  ShopReplyValue name_, origPrice_, salesNum_, schprice_, pic_, specification_, insertTime_,
      status_;
};

// A goods item, with its sale: "lm_sale" a flash sale (priced at schprice for
// everyone), "hy_sale" a member sale; both capped per person by
// personGoodsNum.
class CommodityModel : public TLModelOf<CommodityModel, ShopItemModel> {
 public:
  static constexpr const char* kFlashSale = "lm_sale";
  static constexpr const char* kMemberSale = "hy_sale";

  // Every field from its key when `dic` is a dictionary; else nothing.
  void setDataWithDic(const nlohmann::json& dic) override;
  // The base's keys, then "startTime", "endTime", "personGoodsNum",
  // "activityCode", "activityType" and "currentTime".
  nlohmann::json getDicWithCommodityModel() const override;

  bool isFlashSale() const;
  // A flash or member sale, which a person may buy only so many of.
  bool isCapped() const;
  // The integer reading of personGoodsNum: 0 when absent.
  std::int64_t personCap() const;

  const ShopReplyValue& startTime() const { return startTime_; }
  void setStartTime(ShopReplyValue v) { assign(startTime_, std::move(v)); }
  const ShopReplyValue& endTime() const { return endTime_; }
  void setEndTime(ShopReplyValue v) { assign(endTime_, std::move(v)); }
  const ShopReplyValue& personGoodsNum() const { return personGoodsNum_; }
  void setPersonGoodsNum(ShopReplyValue v) { assign(personGoodsNum_, std::move(v)); }
  const ShopReplyValue& activiCode() const { return activiCode_; }
  void setActiviCode(ShopReplyValue v) { assign(activiCode_, std::move(v)); }
  const ShopReplyValue& activityType() const { return activityType_; }
  void setActivityType(ShopReplyValue v) { assign(activityType_, std::move(v)); }
  // The server's time when the page came ("currentTime" of the reply).
  const ShopReplyValue& currentTime() const { return currentTime_; }
  void setCurrentTime(ShopReplyValue v) { currentTime_ = std::move(v); }
  // The run loop's time when the page came: a sale's countdown counts from
  // it. Never part of the line dictionary.
  double loadedAt() const { return loadedAt_; }
  void setLoadedAt(double v) { loadedAt_ = v; }

 private:
  ShopReplyValue startTime_, endTime_, personGoodsNum_, activiCode_, activityType_, currentTime_;
  double loadedAt_ = 0;
};

// A dish of the canteen: the base's fields alone, filled key by key.
class DishesCommodityModel : public TLModelOf<DishesCommodityModel, ShopItemModel> {
 public:
  // A record with every key of `dic` assigned (setValue); unknown keys ignored.
  static std::shared_ptr<DishesCommodityModel> withValues(const nlohmann::json& dic);
};
