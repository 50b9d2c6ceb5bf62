/*
 * Packs each call's values into request parameters for the call base; submitting and cancelling
 * show a HUD, rating does not.
 */
#include "repairs/RepairCalls.h"

#include <string>

#include <nlohmann/json.hpp>

#include "repairs/ReportModel.h"

void ReportDAO::report(const ReportModel& model) {
  sendWithHUD(kRepairSubmitFunctionId, model.reportParams(), kHUDText);
}

void RepairCancelDAO::repairCancel() {
  sendWithHUD(kRepairCancelFunctionId,
              {{"id", repairId_}, {"location", "repair_repairCancel$value$"}}, kHUDText);
}

void PairStarDAO::repairStarSubmit() {
  // The stars travel as text, 4 as "4", while the id stays a number.
  send(kRepairStarSubmitFunctionId, {{"id", pairId_}, {"star", std::to_string(starNum_)}});
}
