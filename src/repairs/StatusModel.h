// StatusModel: one step of a repair's progress ("已提交", "正在处理",
// "处理完毕"), with the two flags the timeline sets for the row that shows
// it: state 1 on the newest step, lastState on the oldest. Reading a
// dictionary resets both.
//
// Ownership: shared; made per row from the record's step dictionary.
// Thread: main.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLModel.h"

class StatusModel : public TLModelOf<StatusModel> {
 public:
  using Text = std::optional<std::string>;

  static constexpr const char* kSubmitted = "已提交";
  static constexpr const char* kHandling = "正在处理";
  static constexpr const char* kFinished = "处理完毕";

  void setDataWithDic(const nlohmann::json& dic) override;

  const Text& message() const { return message_; }
  const Text& time() const { return time_; }
  const Text& status() const { return status_; }
  const Text& status_key() const { return statusKey_; }
  std::int64_t state() const { return state_; }
  void setState(std::int64_t state) { state_ = state; }
  bool lastState() const { return lastState_; }
  void setLastState(bool last) { lastState_ = last; }

  // "time  message", as the timeline shows and measures it.
  std::string shownText() const;

 private:
  Text message_, time_, status_, statusKey_;
  std::int64_t state_ = 0;
  bool lastState_ = false;
};
