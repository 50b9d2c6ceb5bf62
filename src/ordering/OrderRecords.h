// The user's goods orders as the order requests read them: MyOrderModel
// (one row of the order list), OrderStatusModel (a state the list filters
// by), OrderDetailModel (one order in full) and OrderCommodityModel (one of
// its lines). Every field is the reply's value as text ("%@": numbers in
// decimal), a JSON null or a missing key giving none; a reply element that
// is not a dictionary leaves the record empty. Amounts are whole fen.
//
// Ownership: shared; held by the request that read them and by the order
// screens. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "net/TLModel.h"

class MyOrderModel : public TLModelOf<MyOrderModel> {
 public:
  using Text = std::optional<std::string>;

  void setDataWithDic(const nlohmann::json& dic) override;

  const Text& imgUrl() const { return imgUrl_; }
  const Text& orderId() const { return orderId_; }
  const Text& orderTime() const { return orderTime_; }
  // Paid or to pay, whole fen.
  const Text& payment() const { return payment_; }
  const Text& statusName() const { return statusName_; }
  const Text& statusId() const { return statusId_; }
  // The order's category: the list request's, never the reply's.
  const Text& typeId() const { return typeId_; }
  void setTypeId(Text v) { typeId_ = std::move(v); }

 private:
  Text imgUrl_, orderId_, orderTime_, payment_, statusName_, statusId_, typeId_;
};

class OrderStatusModel : public TLModelOf<OrderStatusModel> {
 public:
  void setDataWithDic(const nlohmann::json& dic) override;

  const std::optional<std::string>& statusId() const { return statusId_; }
  const std::optional<std::string>& statusName() const { return statusName_; }

 private:
  std::optional<std::string> statusId_, statusName_;
};

class OrderCommodityModel : public TLModelOf<OrderCommodityModel> {
 public:
  using Text = std::optional<std::string>;

  void setDataWithDic(const nlohmann::json& dic) override;

  const Text& commodityId() const { return commodityId_; }
  const Text& commodityName() const { return commodityName_; }
  const Text& commodityOrigPrice() const { return commodityOrigPrice_; }
  const Text& commodityPic() const { return commodityPic_; }
  const Text& commoditySchprice() const { return commoditySchprice_; }
  const Text& commoditySpecification() const { return commoditySpecification_; }
  const Text& commodityInsertTime() const { return commodityInsertTime_; }
  const Text& commoditySalesNum() const { return commoditySalesNum_; }
  // The quantity ordered, from "selectNum" (not the cart's "select_num").
  const Text& commoditySelectNum() const { return commoditySelectNum_; }
  const Text& commodityStatus() const { return commodityStatus_; }
  const Text& commodityIsStockout() const { return commodityIsStockout_; }

 private:
  Text commodityId_, commodityName_, commodityOrigPrice_, commodityPic_, commoditySchprice_,
      commoditySpecification_, commodityInsertTime_, commoditySalesNum_, commoditySelectNum_,
      commodityStatus_, commodityIsStockout_;
};

class OrderDetailModel : public TLModelOf<OrderDetailModel> {
 public:
  using Text = std::optional<std::string>;

  void setDataWithDic(const nlohmann::json& dic) override;

  const Text& dormRoom() const { return dormRoom_; }
  const Text& phone() const { return phone_; }
  const Text& school() const { return school_; }
  const Text& name() const { return name_; }
  const Text& dormNo() const { return dormNo_; }
  const Text& desc() const { return desc_; }
  // "t" when a coupon was used.
  const Text& isUsedTicket() const { return isUsedTicket_; }
  // The "name" of the first "usedTicket" element; none when there is none.
  const Text& ticketName() const { return ticketName_; }
  // The lines, in reply order; empty without "items".
  const std::vector<std::shared_ptr<OrderCommodityModel>>& listArr() const { return listArr_; }

 private:
  Text dormRoom_, phone_, school_, name_, dormNo_, desc_, isUsedTicket_, ticketName_;
  std::vector<std::shared_ptr<OrderCommodityModel>> listArr_;
};
