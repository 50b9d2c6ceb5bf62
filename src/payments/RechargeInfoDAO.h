// RechargeInfoDAO: "getTextConfig", one of the server's explanation texts
// under the recharge and card-loss forms, split into lines at every "$"
// (empty fields kept: "a$$b$" is "a", "", "b", ""). Type 2 reads
// "lossReportText", any other type "rechargeText"; "pin" carries the type as
// a number, not a user. An activity indicator turns in the delegate's view
// while the call is open.
//
// Reports: a transport failure fails with {"NetError": true} and keeps the
// lines; otherwise the lines are emptied first, then another "code" than "0"
// fails without user info, and "code" "0" finishes with the reply, with the
// text's lines (none for a missing or null text).
//
// Ownership: shared, owned by a form screen, its delegate (held weakly);
// going away cancels its call. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class TLZNetwork;
class UIView;

inline constexpr const char* kGetTextConfigFunctionId = "getTextConfig";
// The location tag of the recharge explanation on the bath-card recharge
// form, whose layout in code asks for it (type 1).
inline constexpr const char* kBathRechargeTextConfigLocation = "bath_rechargeTextConfig$value$";

class RechargeInfoDAO : public TLBaseDAO {
 public:
  RechargeInfoDAO();
  ~RechargeInfoDAO() override;

  // 1 the recharge explanation, 2 the card-loss explanation.
  std::int64_t type() const { return type_; }
  void setType(std::int64_t v) { type_ = v; }
  // The location tag; without one the call carries no "location".
  const std::optional<std::string>& paySubmit() const { return paySubmit_; }
  void setPaySubmit(std::optional<std::string> v) { paySubmit_ = std::move(v); }

  void getTextConfig();
  void cancel() override;

  // The lines of the last good reply.
  const std::vector<std::string>& lines() const { return lines_; }

  // "a$$b$" gives "a", "", "b", "".
  static std::vector<std::string> splitLines(std::string_view text);

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);
  void removeIndicator();

  std::int64_t type_ = 0;
  std::optional<std::string> paySubmit_;
  std::vector<std::string> lines_;
  std::weak_ptr<UIView> indicator_;
  std::shared_ptr<TLZNetwork> network_;
};
