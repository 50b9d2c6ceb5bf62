/*
 * Asks for the counters of the area set beforehand and hands the whole reply to the delegate,
 * which calls replyArea() during the report to learn which request is being answered.
 */
#include "app/home/NewMsgDAO.h"

#include "platform/foundation/WeakBind.h"

#include <nlohmann/json.hpp>

#include "net/TLModel.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"

NewMsgDAO::NewMsgDAO() : network_(TLZNetwork::network()) {}

NewMsgDAO::~NewMsgDAO() {
  network_->cancel();
}

void NewMsgDAO::getNewMsgList() {
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kGetNewMsgNoticeFunctionId);
  setup->setParams({{"area", areaStr_}, {"location", kNewMsgLocation}});
  // The area travels with the call, so a reply is never taken for the other
  // area's when both are open.
  network_->startWithSetup(setup, platform::weakBind(this, &NewMsgDAO::didFinishRequest, areaStr_),
                           [] {});
}

void NewMsgDAO::didFinishRequest(const std::string& area, const nlohmann::json& reply,
                                 const std::optional<NSError>& error) {
  replyArea_ = area;
  if (error) {
    reportFail({{"NetError", true}});
  } else if (TLModel::descriptionForKey(reply, "code") != "0") {
    reportFail(nullptr);
  } else {
    dataArr().clear();
    reportFinish(reply);
  }
  // The manager holds this string by reference while it handles a finish report, so it is emptied
  // only once the report has returned.
  replyArea_.clear();
}
