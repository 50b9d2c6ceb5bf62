/*
 * Sends a course request and turns its reply into a finish or fail report. The caller sets the
 * course id before send, and didFinishRequest sorts the answer.
 */
#include "schedule/ScheduleChoiceDAO.h"

#include <nlohmann/json.hpp>

#include "net/TLModel.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"

// Both texts are kept as bare pointers, so a subclass must pass strings that outlive the object,
// such as literals.
ScheduleChoiceDAO::ScheduleChoiceDAO(const char* functionId, const char* location)
    : functionId_(functionId), location_(location), network_(TLZNetwork::network()) {}

ScheduleChoiceDAO::~ScheduleChoiceDAO() {
  network_->cancel();
}

void ScheduleChoiceDAO::cancel() {
  network_->cancel();
}

void ScheduleChoiceDAO::send() {
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(functionId_);
  setup->setParams({{"id", scheduleId_}, {"location", location_}});
  network_->startWithSetup(setup, replyHandler(&ScheduleChoiceDAO::didFinishRequest), [] {});
}

void ScheduleChoiceDAO::didFinishRequest(const nlohmann::json& reply,
                                         const std::optional<NSError>& error) {
  // A transport error is reported before the reply is read.
  if (error) return reportFail({{"NetError", true}});
  if (TLModel::descriptionForKey(reply, "code") != "0") return reportFail(nullptr);
  reportFinish(reply);
}
