// The repair service's single calls, each on the forum's call base (one
// request manager, a failed exchange {"NetError": true}, a "code" other
// than "0" a failure with no information, success with the reply):
//
// - ReportDAO: report() sends one repair ("repairSubmit") under the HUD
//   "提交中..." on the key window, hidden before the reply is handled.
// - RepairCancelDAO: repairCancel() cancels repairId() ("repairCancel")
//   under the HUD "取消报修".
// - PairStarDAO: repairStarSubmit() rates pairId() with starNum() stars
//   ("repairStarSubmit"); the card-loss detail rates through it too.
//
// Ownership: shared (std::make_shared), owned by their screen, their
// delegate (held weakly). Thread: main.
#pragma once

#include <cstdint>

#include "forum/PostCallDAO.h"

class ReportModel;

inline constexpr const char* kRepairSubmitFunctionId = "repairSubmit";
inline constexpr const char* kRepairCancelFunctionId = "repairCancel";
inline constexpr const char* kRepairStarSubmitFunctionId = "repairStarSubmit";

class ReportDAO : public PostCallDAO {
 public:
  static constexpr const char* kHUDText = "提交中...";
  void report(const ReportModel& model);
};

class RepairCancelDAO : public PostCallDAO {
 public:
  static constexpr const char* kHUDText = "取消报修";
  std::int64_t repairId() const { return repairId_; }
  void setRepairId(std::int64_t id) { repairId_ = id; }
  void repairCancel();

 private:
  std::int64_t repairId_ = 0;
};

class PairStarDAO : public PostCallDAO {
 public:
  std::int64_t pairId() const { return pairId_; }
  void setPairId(std::int64_t id) { pairId_ = id; }
  std::int64_t starNum() const { return starNum_; }
  void setStarNum(std::int64_t stars) { starNum_ = stars; }
  void repairStarSubmit();

 private:
  std::int64_t pairId_ = 0;
  std::int64_t starNum_ = 0;
};
