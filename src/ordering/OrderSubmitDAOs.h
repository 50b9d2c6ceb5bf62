// The order submissions: PaymentCommodityDAO sends a goods order
// ("checkItemOrder", with its coupon), PaymentDishDAO a canteen order
// ("checkDishesOrder"). The forms check the input; these send what they
// are given (an absent field is left out) under the loading box "提交中" in
// the delegate's view, which goes before the reply is judged.
//
// "amount" is the cart total in whole fen before any coupon: text for
// goods, a number for dishes. Without a coupon "ticket_id" goes as "".
//
// Reports: "code" "0" with "errorCode" absent, null or of integer value 0
// (the text "0" too) makes the whole reply the RechargeResultModel of
// result(), in place of any earlier one, and finishes with the reply; any
// other reply fails with the whole reply (the form shows its "errorMsg"),
// leaving the earlier result; a transport error fails with
// {"NetError": true}.
//
// Ownership: shared (make_shared), owned by its form, its delegate (held
// weakly); going away cancels its call. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "ordering/OrderingDAO.h"

class RechargeResultModel;
class ShopItemModel;

inline constexpr const char* kCheckItemOrderFunctionId = "checkItemOrder";
inline constexpr const char* kCheckDishesOrderFunctionId = "checkDishesOrder";
inline constexpr const char* kCheckItemOrderLocation = "market_checkItemOrder$value$";
inline constexpr const char* kOrderSubmitLoadingText = "提交中";
inline constexpr const char* kTicketSelected = "selected";
inline constexpr const char* kTicketUnselected = "unselected";

class OrderSubmitDAO : public OrderingDAO {
 public:
  using Text = std::optional<std::string>;

  // The latest accepted order; none.
  std::shared_ptr<RechargeResultModel> result() const;

  const Text& name() const { return name_; }
  void setName(Text v) { name_ = std::move(v); }
  const Text& schoolName() const { return schoolName_; }
  void setSchoolName(Text v) { schoolName_ = std::move(v); }
  const Text& phone() const { return phone_; }
  void setPhone(Text v) { phone_ = std::move(v); }
  // The room number typed.
  const Text& dormNo() const { return dormNo_; }
  void setDormNo(Text v) { dormNo_ = std::move(v); }
  // The building chosen.
  const Text& dormRoom() const { return dormRoom_; }
  void setDormRoom(Text v) { dormRoom_ = std::move(v); }
  const Text& desc() const { return desc_; }
  void setDesc(Text v) { desc_ = std::move(v); }
  // Whole fen as decimal text (the form's total, taken when it loaded).
  const Text& amount() const { return amount_; }
  void setAmount(Text v) { amount_ = std::move(v); }
  // The order's lines, as each line's dictionary, in cart order.
  void setItems(const std::vector<std::shared_ptr<ShopItemModel>>& lines);
  // The lines' dictionaries; null when none were set.
  const nlohmann::json& items() const;

  // The parameters the next submission sends.
  virtual nlohmann::json params() const = 0;

 protected:
  OrderSubmitDAO();
  void submit(const char* functionId);
  // The delivery fields every order carries, absent ones left out.
  nlohmann::json deliveryParams() const;

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  Text name_, schoolName_, phone_, dormNo_, dormRoom_, desc_, amount_;
  std::shared_ptr<const nlohmann::json> items_;
};

class PaymentCommodityDAO : public OrderSubmitDAO {
 public:
  PaymentCommodityDAO();

  void paymentCommOdityAction();
  nlohmann::json params() const override;

  // kTicketSelected with a coupon; kTicketUnselected (the default) without.
  const Text& ticketPayFlag() const { return ticketPayFlag_; }
  void setTicketPayFlag(Text v) { ticketPayFlag_ = std::move(v); }
  // The chosen coupon's ticketID.
  const Text& ticketId() const { return ticketId_; }
  void setTicketId(Text v) { ticketId_ = std::move(v); }

 private:
  Text ticketPayFlag_ = kTicketUnselected, ticketId_;
};

class PaymentDishDAO : public OrderSubmitDAO {
 public:
  PaymentDishDAO();

  void paymentDishAction();
  nlohmann::json params() const override;
};
