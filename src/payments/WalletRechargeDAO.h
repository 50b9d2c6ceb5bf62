// WalletRechargeDAO: "checkWalletRecharge", a new wallet top-up order of the
// remembered user: {"pin", "amount": the record's whole yuan text times
// 100, in fen ("30" sends 3000), "location":
// "mine_rechargeSubmit$value$"}, under the loading box "提交中..." in the
// delegate's view.
//
// Each call empties the items first. "code" "0" with "errorCode" 0 (absent
// or null counts as 0) adds the reply's RechargeResultModel as the only item
// and finishes with the reply; anything else fails with the reply; a
// transport failure fails with {"NetError": true}. Without a remembered user
// or an amount, or with one that is not whole yuan above zero within the
// money ceiling, nothing is sent and it fails at once without user info.
//
// rechargeCheck() asks the bath-card check "rechargeCheck" for the record's
// card holder instead: {"schoolId", "studentId", "realName", "amout" in
// fen, "location": "bath_check$"}, judged and reported the same way. No
// screen asks it of this object (the bath-card form has RechargeDAO).
//
// Ownership: shared, owned by the recharge screen, its delegate (held
// weakly); going away cancels its call. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class RechargeModel;
class RechargeResultModel;
class TLZNetwork;

inline constexpr const char* kCheckWalletRechargeFunctionId = "checkWalletRecharge";

class WalletRechargeDAO : public TLBaseDAO {
 public:
  static constexpr const char* kLocation = "mine_rechargeSubmit$value$";
  static constexpr const char* kLoadingText = "提交中...";
  static constexpr const char* kCheckLocation = "bath_check$";

  WalletRechargeDAO();
  ~WalletRechargeDAO() override;

  void rechargeSubmit(const RechargeModel& model);
  void rechargeCheck(const RechargeModel& model);
  void cancel() override;

  // The order of the last success; none otherwise.
  std::shared_ptr<RechargeResultModel> result() const;

  // Declared with the object; nothing reads or writes it.
  const std::optional<std::string>& monye() const { return monye_; }
  void setMonye(std::optional<std::string> v) { monye_ = std::move(v); }

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  void send(const char* functionId, const nlohmann::json& params);

  std::shared_ptr<TLZNetwork> network_;
  std::optional<std::string> monye_;
};
