// ScheduleChoiceDAO: the base of the two requests that join or quit a course
// (SelectScheduleDAO, CancelScheduleDAO): {"id": scheduleId, "location": the
// request's tag}, no loading view. Reports: finish with the whole reply for
// "code" "0"; fail with {"NetError": true} for a transport error, and with
// no information for any other reply (the server's "errorMsg" is not passed
// on: the screens say what failed in their own words).
//
// Ownership: shared (std::make_shared), owned by its screen, its delegate
// (held weakly); cancels its request manager when it goes away. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class TLZNetwork;

class ScheduleChoiceDAO : public TLBaseDAO {
 public:
  ~ScheduleChoiceDAO() override;

  std::int64_t scheduleId() const { return scheduleId_; }
  void setScheduleId(std::int64_t id) { scheduleId_ = id; }
  void cancel() override;

 protected:
  ScheduleChoiceDAO(const char* functionId, const char* location);
  void send();

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  const char* functionId_;
  const char* location_;
  std::shared_ptr<TLZNetwork> network_;
  std::int64_t scheduleId_ = 0;
};
