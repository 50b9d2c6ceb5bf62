// RechargeDAO: the bath-card recharge orders. "rechargeCheck" (the card
// recharge form) runs under a spinner without text over the key window;
// "rechargeSubmit" (the confirmation) under the loading box "提交中..." in
// the delegate's view. Both send the school id as a number, the student
// number, the name and "amout" (spelt so by the server): the whole yuan
// text times 100, in fen ("12" sends 1200; the form filters what may be
// typed).
//
// Each call empties the items first. "code" "0" with "errorCode" 0 (absent
// or null counts as 0) adds the reply's RechargeResultModel as the only item
// and finishes with the reply; anything else fails with the whole reply; a
// transport failure fails with {"NetError": true}. A model without student
// number, name or amount, or whose amount is not whole yuan above zero
// within the money ceiling, sends nothing and fails at once without user
// info.
//
// Ownership: shared, owned by a form screen, its delegate (held weakly);
// going away cancels its call and hides its progress. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class ProgressHUD;
class RechargeModel;
class RechargeResultModel;
class TLZNetwork;

inline constexpr const char* kRechargeCheckFunctionId = "rechargeCheck";
inline constexpr const char* kRechargeCheckLocation = "market_paySubmit$value$";
inline constexpr const char* kRechargeSubmitFunctionId = "rechargeSubmit";
inline constexpr const char* kRechargeSubmitLocation = "bath_submitOrder$value$";
inline constexpr const char* kRechargeSubmitLoadingText = "提交中...";

class RechargeDAO : public TLBaseDAO {
 public:
  RechargeDAO();
  ~RechargeDAO() override;

  void rechargeCheck(const RechargeModel& model);
  void rechargeSubmit(const RechargeModel& model);
  void cancel() override;

  // The order of the last success; none otherwise.
  std::shared_ptr<RechargeResultModel> result() const;

  // The parameters sent for a model and location tag; none when a value is
  // missing or the amount does not fit.
  static std::optional<nlohmann::json> params(const RechargeModel& model,
                                              const std::string& location);

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  std::weak_ptr<ProgressHUD> hud_;
  std::shared_ptr<TLZNetwork> network_;
};
