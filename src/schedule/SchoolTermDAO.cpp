/*
 * Asks for the terms and turns a good reply into records in the base class's dataArr(), which both
 * lookups read. Each reply handled here ends in exactly one reportFinish or reportFail.
 */
#include "schedule/SchoolTermDAO.h"

#include <nlohmann/json.hpp>

#include "net/TLModel.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "platform/foundation/JSONValue.h"
#include "schedule/ScheduleTermModel.h"

SchoolTermDAO::SchoolTermDAO() : network_(TLZNetwork::network()) {}

SchoolTermDAO::~SchoolTermDAO() {
  network_->cancel();
}

void SchoolTermDAO::cancel() {
  network_->cancel();
}

// Entries that are not terms are left out, so positions here can differ from termAtIndex, which
// counts in dataArr() itself: with a null entry at 1, terms()[1] is termAtIndex(2).
std::vector<std::shared_ptr<ScheduleTermModel>> SchoolTermDAO::terms() const {
  std::vector<std::shared_ptr<ScheduleTermModel>> list;
  for (const auto& item : dataArr()) {
    if (auto term = std::dynamic_pointer_cast<ScheduleTermModel>(item)) list.push_back(term);
  }
  return list;
}

std::shared_ptr<ScheduleTermModel> SchoolTermDAO::termAtIndex(std::int64_t index) const {
  // A stored index may come from a longer list; with three terms, 3 and -1 both give none.
  if (index < 0 || static_cast<std::size_t>(index) >= dataArr().size()) return nullptr;
  return std::dynamic_pointer_cast<ScheduleTermModel>(dataArr()[static_cast<std::size_t>(index)]);
}

void SchoolTermDAO::getClassSchoolTerm() {
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kGetClassSchoolTermFunctionId);
  setup->setParams(nlohmann::json::object());
  network_->startWithSetup(setup, replyHandler(&SchoolTermDAO::didFinishRequest), [] {});
}

void SchoolTermDAO::didFinishRequest(const nlohmann::json& reply,
                                     const std::optional<NSError>& error) {
  if (error) return reportFail({{"NetError", true}});
  if (TLModel::descriptionForKey(reply, "code") != "0") return reportFail(nullptr);
  // Cleared only after both checks, so a failed reload keeps the earlier terms and a good one
  // replaces them.
  dataArr().clear();
  const auto* items = platform::json::find(reply, "classScheduleItems");
  if (!items || !items->is_array() || items->empty()) {
    return reportFail({{"NoData", true}, {"IsEmpty", true}});
  }
  for (const auto& item : *items) dataArr().push_back(ScheduleTermModel::modelWithDic(item));
  reportFinish(reply);
}
