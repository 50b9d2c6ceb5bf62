// RechargeResultModel: the reply to an order submission (a bath-card
// recharge, a goods or canteen order, a wallet top-up) and the record the
// payment travels in from the submitting screen to the payment page and the
// payment manager.
//
// Amounts arrive in fen, as a number or a numeric text, and are kept as yuan
// texts with two decimals through the one money reading; an absent or
// unreadable amount is "--", which no page takes for money. A reply that is not a
// dictionary leaves every field absent. The payment password is held in
// plain only between the password sheet and the payment request:
// takePayPassword() hands it over and wipes it here.
//
// Ownership: shared (model(), modelWithDic()); held by the screens and the
// request that pays it. Thread: main.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLModel.h"

class RechargeResultModel : public TLModelOf<RechargeResultModel> {
 public:
  using Text = std::optional<std::string>;

  // What the pages take for "no payment password yet".
  static constexpr const char* kPasswordNotSet = "0";
  // passsword_status when the reply has no "password_status": taken as set.
  static constexpr const char* kPasswordStatusAbsent = "(null)";

  RechargeResultModel();
  ~RechargeResultModel() override;

  void setDataWithDic(const nlohmann::json& dic) override;

  // The yuan text of a fen amount, two decimals: 1999 and "1999" give
  // "19.99"; anything unreadable gives "--".
  static std::string yuanTextOfFen(const nlohmann::json& fen);

  const Text& tradeNo() const { return tradeNo_; }
  void setTradeNo(Text v) { tradeNo_ = std::move(v); }
  const Text& orderId() const { return orderId_; }
  void setOrderId(Text v) { orderId_ = std::move(v); }
  const Text& toUrl() const { return toUrl_; }
  void setToUrl(Text v) { toUrl_ = std::move(v); }
  // In yuan: from the reply, then usually the amount to pay set by the caller.
  const Text& money() const { return money_; }
  void setMoney(Text v) { money_ = std::move(v); }
  const Text& message() const { return message_; }
  void setMessage(Text v) { message_ = std::move(v); }
  const Text& indefier() const { return indefier_; }
  void setIndefier(Text v) { indefier_ = std::move(v); }
  const Text& purse_remaining() const { return purse_remaining_; }
  void setPurse_remaining(Text v) { purse_remaining_ = std::move(v); }
  const Text& passsword_status() const { return passsword_status_; }
  void setPasssword_status(Text v) { passsword_status_ = std::move(v); }
  const Text& tradeType() const { return tradeType_; }
  void setTradeType(Text v) { tradeType_ = std::move(v); }
  const Text& resultPrompt() const { return resultPrompt_; }
  void setResultPrompt(Text v) { resultPrompt_ = std::move(v); }
  const Text& coupon_money() const { return coupon_money_; }
  void setCoupon_money(Text v) { coupon_money_ = std::move(v); }
  const Text& reality_money() const { return reality_money_; }
  void setReality_money(Text v) { reality_money_ = std::move(v); }
  const Text& order_money() const { return order_money_; }
  void setOrder_money(Text v) { order_money_ = std::move(v); }
  bool show() const { return show_; }
  void setShow(bool v) { show_ = v; }

  // The plain digits typed for a wallet payment.
  void setPayPassword(std::string digits);
  // The digits, leaving none behind (the copy kept here is wiped).
  std::optional<std::string> takePayPassword();

 private:
  friend class RechargeResultModelTestApi;

  Text tradeNo_, orderId_, toUrl_, money_, message_, indefier_, purse_remaining_, passsword_status_,
      tradeType_, payPassword_, resultPrompt_, coupon_money_, reality_money_, order_money_;
  bool show_ = false;
};
