// OnlinePayDAO: "gettn", the trade number with which the bank-card plugin
// pays a fixed amount for a student: {"schoolId", "studentId", "amout": the
// amount in fen}. No page asks for one; the payment manager's
// getBankCardPayInfoWithPayId() is its only sender.
//
// Reports: "code" "0" whose "result" object has "resultCode" "0" finishes
// with that "result" object (its "payMessage" is the trade number); any
// other reply fails with the reply; a transport failure fails with
// {"NetError": true}.
//
// Ownership: shared, owned by the payment manager, its delegate (held
// weakly); going away cancels its call. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class TLZNetwork;

inline constexpr const char* kGetTnFunctionId = "gettn";

class OnlinePayDAO : public TLBaseDAO {
 public:
  // The trade number's key in the finished report.
  static constexpr const char* kPayMessageKey = "payMessage";

  OnlinePayDAO();
  ~OnlinePayDAO() override;

  const std::optional<std::string>& schoolId() const { return schoolId_; }
  void setSchoolId(std::optional<std::string> v) { schoolId_ = std::move(v); }
  const std::optional<std::string>& studentId() const { return studentId_; }
  void setStudentId(std::optional<std::string> v) { studentId_ = std::move(v); }
  // In fen.
  std::int64_t momeyAmount() const { return momeyAmount_; }
  void setMomeyAmount(std::int64_t v) { momeyAmount_ = v; }

  void getBankCardTnInfo();
  void cancel() override;

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  std::optional<std::string> schoolId_;
  std::optional<std::string> studentId_;
  std::int64_t momeyAmount_ = 0;
  std::shared_ptr<TLZNetwork> network_;
};
